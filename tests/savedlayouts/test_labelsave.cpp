// 保留设置 of the label window: the pair of rows and the forms of their values, the
// already-saved check, the tag prompts, a save that the database refuses and one that it
// cannot write or read.
#include "savedfixture.h"

#include "basic/programfolder.h"
#include "data/storeconditions.h"
#include "savedlayouts/labelformat.h"
#include "savedlayouts/layoutcolumns.h"
#include "savedlayouts/layoutstore.h"
#include "support/layoutaccess.h"
#include "support/regexliteral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>

using savedtest::SavedLayoutTest;
using savedtest::setDistinctLayout;

namespace {

const char* const kSettings = "structureTable1";
const char* const kStyles = "structureTable11";

}  // namespace

TEST_F(SavedLayoutTest, SaveWritesThePairAtOneHundredPercentInTheStoredForms) {
    printFm1* w = openLabels();  // the preview at 35 %
    layout::LayoutState& l = layoutOf<printFm1>();
    setDistinctLayout(l);
    // The label window's code (item 8) and second appendix (item 9).
    l.fontSizeBase[8] = 14;
    l.textItemFont[8].FontName = QStringLiteral("黑体");
    l.textItemFont[8].FontBold = true;
    l.fontSizeBase[9] = 10;
    l.textItemFont[9].FontName = QStringLiteral("宋体");
    l.textItemFont[9].FontBold = false;
    l.thirdColumnShiftBase = -1;
    l.lineSpacingBase = 0.5;
    l.paperWidth = 210;
    l.codeTopBase = 1.5;
    l.appendix2TopBase = 2.5;
    w->sf1_Setup();
    w->sf1_Setup2();

    save(w, {QStringLiteral("  标签甲 ")});
    ASSERT_EQ(dlg->shown.size(), 2u);
    EXPECT_EQ(dlg->shown[0].kind, "input");
    EXPECT_EQ(dlg->shown[0].text, "请为此设置输入一个标记名（<= 10字符）：");
    EXPECT_EQ(dlg->shown[0].title, "信息提示");
    EXPECT_EQ(dlg->shown[0].defaultText, "");
    EXPECT_EQ(dlg->shown[1].text, "保存设置成功!");
    EXPECT_EQ(dlg->shown[1].title, "信息提示");
    EXPECT_EQ(dlg->shown[1].icon, platform::MsgIcon::None);
    EXPECT_EQ(s.layoutTag, "  标签甲 ");  // as typed

    ASSERT_EQ(rowCount(kSettings), 1);
    ASSERT_EQ(rowCount(kStyles), 1);
    const struct {
        const char* column;
        const char* text;
    } texts[] = {
        {"标记", "标签甲"},         {"第二附语字体", "黑体"}, {"第二附语字尺寸", "14"},
        {"代码字体", "宋体"},       {"代码字尺寸", "10"},     {"邮字符尺寸", "8.5"},
        {"第三列中间分割点", "-1"}, {"行距", "0.5"},          {"纸宽", "210"},
        {"纸高", "260.25"},         {"代码上边距", "1.5"},    {"第二附语上边距", "2.5"},
        {"第二列中间分割点", "-3"}, {"备用名左边距", "4.75"}, {"规格", "18"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(stored(kSettings, QString::fromUtf8(t.column)).toString(),
                  QString::fromUtf8(t.text))
            << t.column;
    EXPECT_EQ(stored(kStyles, QStringLiteral("标记")).toString(), "标签甲");
    EXPECT_EQ(stored(kStyles, QStringLiteral("FontBold8")).toInt(), 1);
    EXPECT_EQ(stored(kStyles, QStringLiteral("FontBold9")).toInt(), 0);
    EXPECT_EQ(stored(kStyles, QStringLiteral("ForeColor11")).toInt(), 0x010203 * 11);
    // 列 is a number, not a text.
    QSqlQuery q = sql(QStringLiteral("SELECT typeof(\"列\"), \"列\" FROM structureTable1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "integer");
    EXPECT_EQ(q.value(1).toInt(), 3);

    // The working layout is back at the zoom; nothing was redrawn.
    EXPECT_EQ(l.zoomFactor, 0.35);
    EXPECT_DOUBLE_EQ(l.columnPitch, l.columnPitchBase * 0.35);
    EXPECT_DOUBLE_EQ(l.textItemFont[8].FontSize, 14 * 0.35);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 210 * 0.35f);
}

TEST_F(SavedLayoutTest, AnEqualLayoutUnderAnyTagIsNamedAndAChangeAsksAgain) {
    printFm1* w = openLabels();
    layout::LayoutState& l = layoutOf<printFm1>();
    setDistinctLayout(l);
    save(w, {QStringLiteral("甲")});
    ASSERT_EQ(rowCount(kSettings), 1);

    // At another zoom the same layout is found, and nothing is asked.
    w->zoom_Click(0);
    dlg->clear();
    save(w, {});
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "该设置已保存，标记为甲");
    EXPECT_EQ(dlg->shown[0].title, "信息提示");
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(rowCount(kSettings), 1);

    // One style flag, the sheet height or the columns differ: the tag prompt comes (and its
    // cancel writes nothing).
    const std::function<void(bool)> changes[] = {
        [&l](bool) { l.textItemFont[11].FontBold = !l.textItemFont[11].FontBold; },
        [&l](bool on) { l.paperHeight += on ? 1.0f : -1.0f; },
        [&l](bool on) { l.labelColumns = on ? 2 : 3; },
        [&l](bool on) { l.textItemFont[3].ForeColor += on ? 1 : -1; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i](true);
        dlg->clear();
        save(w, {});
        ASSERT_EQ(dlg->shown.size(), 1u) << i;
        EXPECT_EQ(dlg->shown[0].kind, "input") << i;
        EXPECT_EQ(s.layoutTag, "") << i;
        EXPECT_EQ(rowCount(kSettings), 1) << i;
        EXPECT_EQ(rowCount(kStyles), 1) << i;
        changes[i](false);
        dlg->clear();
        save(w, {});
        EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为甲")}) << i;
    }

    // A stored row whose font-style row is gone holds no layout: the prompt comes.
    sql(QStringLiteral("DELETE FROM structureTable11"));
    dlg->clear();
    save(w, {QStringLiteral("乙")});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("保存设置成功!")});
    EXPECT_EQ(tags(kSettings), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

TEST_F(SavedLayoutTest, ATagEqualToAStoredOneApartFromBlanksIsAskedForAgain) {
    printFm1* w = openLabels();
    layout::LayoutState& l = layoutOf<printFm1>();
    setDistinctLayout(l, 0);
    save(w, {QStringLiteral("甲")});
    setDistinctLayout(l, 1);
    dlg->clear();
    save(w, {QStringLiteral(" 甲 "), QStringLiteral("甲"), QStringLiteral("乙")});
    ASSERT_EQ(dlg->shown.size(), 4u);
    EXPECT_EQ(dlg->shown[0].defaultText, "甲");  // the tag typed last
    EXPECT_EQ(dlg->shown[1].text, "标记名重复，请重新输入！");
    EXPECT_EQ(dlg->shown[1].title, "信息提示");
    EXPECT_EQ(dlg->shown[1].defaultText, " 甲 ");
    EXPECT_EQ(dlg->shown[2].text, "标记名重复，请重新输入！");
    EXPECT_EQ(dlg->shown[2].defaultText, "甲");
    EXPECT_EQ(dlg->shown[3].text, "保存设置成功!");

    // Letter case counts; blanks only make an empty tag, which is then taken.
    setDistinctLayout(l, 2);
    save(w, {QStringLiteral("abc")});
    setDistinctLayout(l, 3);
    save(w, {QStringLiteral("ABC")});
    setDistinctLayout(l, 4);
    save(w, {QStringLiteral("   ")});
    setDistinctLayout(l, 5);
    dlg->clear();
    save(w, {QStringLiteral("  "), QString()});
    ASSERT_EQ(dlg->shown.size(), 2u);
    EXPECT_EQ(dlg->shown[1].text, "标记名重复，请重新输入！");
    EXPECT_EQ(s.layoutTag, "");
    const QStringList want = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("abc"),
                              QStringLiteral("ABC"), QString()};
    EXPECT_EQ(tags(kSettings), want);
    EXPECT_EQ(tags(kStyles), want);
}

TEST_F(SavedLayoutTest, ASaveTheDatabaseRefusesWritesNeitherRowAndSaysWhy) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    const layout::LayoutState before = layoutOf<printFm1>();
    // The settings row is refused after the font-style row went in.
    sql(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON structureTable1 "
                       "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    save(w, {QStringLiteral("甲")});
    EXPECT_EQ(rowCount(kSettings), 0);
    EXPECT_EQ(rowCount(kStyles), 0);
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->messages()[0].contains(QStringLiteral("磁盘已满")))
        << dlg->messages()[0].toStdString();
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    // The window's layout is as it was.
    savedtest::expectSameLayout(layoutOf<printFm1>(), before);
    EXPECT_EQ(layoutOf<printFm1>().columnPitch, before.columnPitch);

    // Once the database takes it again, the same save works.
    sql(QStringLiteral("DROP TRIGGER refuse"));
    dlg->clear();
    save(w, {QStringLiteral("甲")});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("保存设置成功!")});
    EXPECT_EQ(rowCount(kSettings), 1);
    EXPECT_EQ(rowCount(kStyles), 1);
}

TEST_F(SavedLayoutTest, NothingIsSavedWithoutOpenPrintRecords) {
    printFm1* w = platform::forms().show<printFm1>();
    save(w, {QStringLiteral("甲")});
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(rowCount(kSettings), 0);
}

TEST_F(SavedLayoutTest, TheStoreFindsAFontStyleRowByItsWholeTag) {
    using savedlayouts::ColumnValues;
    savedlayouts::LayoutStore store(s.ownDbConnection, savedlayouts::LayoutKind::Label);
    ASSERT_EQ(store.reload(), savedlayouts::LayoutStore::Reading::Read);
    // Tags that would change a statement spliced from them, and a tag that only such a
    // statement would match.
    const QStringList tagsToStore = {QStringLiteral("O'Neil"), QStringLiteral("a\"b"),
                                     QStringLiteral("x' OR '1'='1"), QStringLiteral("%"),
                                     QStringLiteral("O'Neil")};
    layout::LayoutState l;
    for (int i = 0; i < tagsToStore.size(); ++i) {
        l.textItemFont[1].ForeColor = i;
        int position = 0;
        QString error;
        ASSERT_TRUE(store.appendPair(savedlayouts::labelSettingsRow(l, tagsToStore[i]),
                                     savedlayouts::fontStyleRow(l, tagsToStore[i]), &position,
                                     &error))
            << error.toStdString();
        EXPECT_EQ(position, i + 1);
    }
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("O'Neil")), 1);  // the first of two
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("a\"b")), 2);
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("x' OR '1'='1")), 3);
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("o'neil")), 0);
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("x")), 0);
    EXPECT_EQ(store.fontStyleRowOf(QStringLiteral("%")), 4);

    // Deleting the second O'Neil takes the first font-style row of that tag with it.
    QString error;
    ASSERT_TRUE(store.deletePair(5, &error)) << error.toStdString();
    EXPECT_EQ(store.layoutCount(), 4);
    EXPECT_EQ(store.fontStyles()->recordCount(), 4);
    const int left = store.fontStyleRowOf(QStringLiteral("O'Neil"));
    ASSERT_GT(left, 0);
    EXPECT_EQ(store.fontStyleValue(left, QStringLiteral("ForeColor1")),
              platform::Value(int64_t{4}));
}

namespace {

// The stores of the cases below, in folders the test made, found by its child processes.
constexpr char kStoresVariable[] = "ENVLABELS_TEST_LABELSAVE_STORES";

}  // namespace

// 保留设置, then 选择设置 and 删除 in the layout chooser, on an own database that cannot be
// written or read, as on a user's machine: a file-size limit, a full disk, another program
// reading the store (a commit waits for it, then fails), another program holding it (nothing can
// be read). Each click says once, in its box, what failed (the label layouts named as the window
// calls them), the store and why, and what helps, and waits for another program at most once,
// with the hourglass up; the saved layouts stay as they were, and no journal is left.
TEST_F(SavedLayoutTest, ASaveOrDeleteTheOwnDatabaseCannotWriteOrReadSaysWhyOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using storetest::Condition;
    const std::string inUse = testsupport::regexLiteral(
        QStringLiteral("请关闭正在使用它的程序（例如另一个正在运行的本程序），然后再试一次。"));
    const struct {
        const char* name;
        Condition condition;
        QString reason;
        std::string advice;  // a regular expression
        bool readable;       // the layouts can be read: the chooser opens, 删除 fails
        int waits;
    } cases[] = {
        {"file-size-limit", Condition::FileSizeLimit, "文件大小超出限制",
         "本程序的文件大小上限（ulimit -f）只有 8 KB，而本程序的数据库已有 [0-9]+ "
         "KB（写入时还会变大）：请放宽或取消这个上限（例如 ulimit -f unlimited），"
         "然后重新启动本程序。",
         true, 0},
        {"full-disk", Condition::FullDisk, "磁盘已满",
         testsupport::regexLiteral(
             QStringLiteral("请在这个文件夹所在的磁盘上腾出空间，然后再试一次。")),
         true, 0},
        {"read-by-another-program", Condition::ReadByAnotherProgram, "数据库正被另一个程序使用",
         inUse, true, 2},
        {"in-use", Condition::InUse, "数据库正被另一个程序使用", inUse, false, 2},
    };
    // In the child process: a layout saved, then another saved, the chooser asked for and the
    // first deleted under the case's condition; the program back in its event loop between the
    // clicks.
    auto saveChooseAndDeleteFailing = [&](Condition condition, const QString& caseFolder) {
        storetest::useStoreIn(caseFolder, folder, *dlg);
        printFm1* w = openLabels();
        setDistinctLayout(layoutOf<printFm1>());
        save(w, {QStringLiteral("甲")});
        setDistinctLayout(layoutOf<printFm1>(), 1);
        storetest::countStoreWaits();
        // The file-size limit lets the store grow by no page.
        const bool made = condition == Condition::FileSizeLimit
                              ? storetest::limitFileSize(8 * 1024)
                              : storetest::makeCondition(condition, s.ownDbConnection->path());
        if (!made) std::_Exit(2);
        dlg->clear();
        save(w, {QStringLiteral("乙")});
        QCoreApplication::processEvents();
        printFm7* chooser = choose(w);
        QCoreApplication::processEvents();
        if (chooser) chooser->Command3_Click();
        storetest::endShowing(*dlg, storetest::waitsShown());
    };

    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = shared.caseFolder(c.name);
        ASSERT_FALSE(caseFolder.isEmpty());
        const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
        // A box of the label window saying that `what` failed.
        auto failed = [&](const QString& what) {
            return testsupport::regexLiteral(
                       QStringLiteral("[提示信息] %1：本程序的数据库 %2 %3（%4）。\n")
                           .arg(
                               what, QDir::toNativeSeparators(store),
                               c.readable ? QStringLiteral("无法写入") : QStringLiteral("无法读取"),
                               c.reason)) +
                   c.advice + "\n";
        };
        const std::string boxes = c.readable ? failed(QStringLiteral("设置没有保存")) +
                                                   testsupport::regexLiteral(QStringLiteral(
                                                       "[提示信息] 确实要删除这条记录吗 ？\n")) +
                                                   failed(QStringLiteral("设置没有删除"))
                                             : failed(QStringLiteral("设置没有保存")) +
                                                   failed(QStringLiteral("无法读取保存的标签设置"));
        EXPECT_EXIT(
            saveChooseAndDeleteFailing(c.condition, caseFolder), testing::ExitedWithCode(0),
            "messages:\n" + boxes + "end\n" +
                testsupport::regexLiteral(
                    QStringLiteral("waits: %1, naps without the hourglass: 0, pointer left: no")
                        .arg(c.waits)));
        if (inChild) continue;
        EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal")));
        QString error;
        const platform::OwnDbPtr caseStore = platform::OwnDb::open(caseFolder, &error);
        ASSERT_TRUE(caseStore) << error.toStdString();
        QSqlQuery q(caseStore->database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), "ok");
        for (const char* table : {kSettings, kStyles}) {
            const platform::RecordsetPtr rows = caseStore->openTable(QString::fromLatin1(table));
            ASSERT_EQ(rows->recordCount(), 1) << table;
            EXPECT_EQ(rows->field(savedlayouts::tagColumn()), platform::Value("甲")) << table;
        }
    }
}
