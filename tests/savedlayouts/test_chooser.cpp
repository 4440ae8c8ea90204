// The layout chooser printFm7 opened from the label window: listing, navigation, 删除, 确认
// (applying a label layout) and 返回; layouts read back after a restart; damaged rows refused.
#include "savedfixture.h"

#include "data/storeconditions.h"
#include "print/windows.h"

#include "savedlayouts/labelformat.h"
#include "savedlayouts/layoutcolumns.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSqlDatabase>

using savedtest::expectSameLayout;
using savedtest::SavedLayoutTest;
using savedtest::setDistinctLayout;

namespace {

const char* const kSettings = "structureTable1";
const char* const kStyles = "structureTable11";

// The postcodes of each drawing on the preview (a drawing begins by clearing it).
std::vector<std::vector<platform::RecordingCanvas::Item>> postcodesPerDrawing(
    const platform::RecordingCanvas& c) {
    std::vector<std::vector<platform::RecordingCanvas::Item>> drawings;
    for (const auto& item : c.items) {
        if (item.kind == platform::RecordingCanvas::Kind::Cls)
            drawings.emplace_back();
        else if (!drawings.empty() && item.kind == platform::RecordingCanvas::Kind::Text &&
                 item.text.startsWith(QStringLiteral("1000")))
            drawings.back().push_back(item);
    }
    return drawings;
}

// Runs statements on the store at `path` through a connection of its own, as another program
// would while this one runs.
void asAnotherProgram(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("changingProgram");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// The tags the chooser lists, in its order.
QStringList listedTags(const printFm7* c) {
    QStringList tags;
    const QAbstractItemModel* m = c->DataGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) tags << m->index(r, 0).data().toString();
    return tags;
}

}  // namespace

TEST_F(SavedLayoutTest, LayoutsSavedComeBackAfterARestartValueForValue) {
    printFm1* w = openLabels();
    // The open label window's layout (another window after the restart).
    auto l = []() -> layout::LayoutState& { return layoutOf<printFm1>(); };
    setDistinctLayout(l(), 0);
    save(w, {QStringLiteral("三列")});
    const layout::LayoutState first = l();
    setDistinctLayout(l(), 1);
    l().labelColumns = 2;
    l().labelsPerPage = 12;
    save(w, {QStringLiteral("两列")});
    const layout::LayoutState second = l();

    restart();
    w = openLabels();
    EXPECT_EQ(w->Text4->text(), "14 2*7");
    EXPECT_EQ(layoutOf<printFm1>().labelColumns, 2);
    dlg->clear();
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "选择设置参数");
    EXPECT_EQ(s.layoutChooserMode, 1);
    EXPECT_EQ(c->Text1->text(), "1/2");
    ASSERT_EQ(c->DataGrid1->model()->rowCount(), 2);
    EXPECT_EQ(c->DataGrid1->model()->columnCount(), 59);
    EXPECT_EQ(c->DataGrid1->model()->headerData(0, Qt::Horizontal).toString(), "标记");
    EXPECT_EQ(c->DataGrid1->model()->index(1, 0).data().toString(), "两列");
    EXPECT_FALSE(c->DataGrid1->model()->flags(c->DataGrid1->model()->index(0, 0)) &
                 Qt::ItemIsEditable);

    preview.clearRecording();
    c->Command2_Click();
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    EXPECT_TRUE(dlg->shown.empty());
    expectSameLayout(l(), first);
    EXPECT_EQ(s.printRecordset->pageSize(), 18);
    EXPECT_EQ(w->Text11->text(), "18");
    EXPECT_EQ(w->Text4->text(), "18");
    EXPECT_EQ(w->Text2->text(), "185.5 * 260.25");
    EXPECT_EQ(w->Combo1->currentText(), "邮编 " + first.textItemFont[1].FontName + " 8.5");
    // The list as the apply filled it, at 100 %.
    EXPECT_EQ(w->Combo1->itemText(7), "代码字符" + first.textItemFont[8].FontName + "/ 15.5");
    // The label window took the layout back at its zoom: 35 %, three columns of 18 labels.
    EXPECT_EQ(l().zoomFactor, 0.35);
    EXPECT_DOUBLE_EQ(l().columnPitch, first.columnPitchBase * 0.35);
    EXPECT_DOUBLE_EQ(l().textItemFont[9].FontSize, first.fontSizeBase[9] * 0.35);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 185.5f * 0.35f);
    EXPECT_EQ(l().labelRows, 6);
    // Drawn at 100 % by the apply, then at 35 % by the label window's activation.
    const auto drawings = postcodesPerDrawing(preview);
    ASSERT_EQ(drawings.size(), 2u);
    ASSERT_EQ(drawings[0].size(), 18u);
    ASSERT_EQ(drawings[1].size(), 18u);
    EXPECT_EQ(drawings[0][0].font.FontSize, first.fontSizeBase[1]);
    EXPECT_DOUBLE_EQ(drawings[1][0].font.FontSize, first.fontSizeBase[1] * 0.35);
    EXPECT_EQ(drawings[1][0].font.FontName, first.textItemFont[1].FontName);
    EXPECT_EQ(drawings[1][0].font.ForeColor, first.textItemFont[1].ForeColor);
    // Each font dialog opens on the applied font (the code's, item 8, at its size at 100 %).
    dlg->fontAnswers = {std::nullopt};
    w->menuItem("codeword")->trigger();
    EXPECT_EQ(dlg->lastFontInitial.FontName, first.textItemFont[8].FontName);
    EXPECT_EQ(dlg->lastFontInitial.FontSize, first.fontSizeBase[8]);

    // The other one.
    c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command4_Click(3);
    EXPECT_EQ(c->Text1->text(), "2/2");
    c->Command2_Click();
    expectSameLayout(l(), second);
    EXPECT_EQ(w->Text11->text(), "12");
    EXPECT_EQ(s.printRecordset->pageSize(), 12);

    // Saving it again finds it.
    dlg->clear();
    save(w, {});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为两列")});
}

TEST_F(SavedLayoutTest, AnApplyKeepsWhatALayoutDoesNotHoldAndBringsThePageRangeIntoTheNewPages) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    restart();
    w = openLabels();  // 30 records, 14 to a page: 3 pages
    core::paging::setRange(3, 3);
    w->stockCode = QStringLiteral("L7160");
    s.receiverMode = 4;
    s.customReceiver = QStringLiteral("收发室");
    s.receiveWord = QStringLiteral("启");
    s.appendix1Text = QStringLiteral("附一");
    layoutOf<printFm1>().addressLineChars = 17;
    layoutOf<printFm1>().unitLineChars = 19;
    w->zoom_Click(4);  // 50 %
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command2_Click();
    // 18 to a page: 2 pages, the range on the last one.
    EXPECT_EQ(s.printRecordset->pageSize(), 18);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.endPage, 2);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(w->Text6->text(), "终止页：2");
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(w->stockCode, "L7160");
    EXPECT_EQ(s.receiverMode, 4);
    EXPECT_EQ(s.customReceiver, "收发室");
    EXPECT_EQ(s.receiveWord, "启");
    EXPECT_EQ(s.appendix1Text, "附一");
    EXPECT_EQ(layoutOf<printFm1>().addressLineChars, 17);
    EXPECT_EQ(layoutOf<printFm1>().unitLineChars, 19);
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.5);
    EXPECT_EQ(w->Text3->text(), "50 % 显示");
    EXPECT_DOUBLE_EQ(layoutOf<printFm1>().recordTop, layoutOf<printFm1>().recordTopBase * 0.5);
}

TEST_F(SavedLayoutTest, NavigationDeletionAndTheEmptyList) {
    printFm1* w = openLabels();
    saveDistinctLayouts(w, 5);
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    // It stands on the layout saved last.
    EXPECT_EQ(c->Text1->text(), "5/5");
    c->Command4_Click(2);
    EXPECT_EQ(c->Text1->text(), "5/5");
    EXPECT_EQ(c->beeps(), 1);
    c->Command4_Click(0);
    EXPECT_EQ(c->Text1->text(), "1/5");
    c->Command4_Click(1);
    EXPECT_EQ(c->Text1->text(), "1/5");
    EXPECT_EQ(c->beeps(), 2);
    c->Command4_Click(2);
    c->Command4_Click(2);
    EXPECT_EQ(c->Text1->text(), "3/5");
    EXPECT_EQ(c->DataGrid1->currentIndex().row(), 2);
    EXPECT_EQ(c->beeps(), 2);
    // A line chosen in the grid.
    c->DataGrid1->setCurrentIndex(c->DataGrid1->model()->index(3, 1));
    EXPECT_EQ(c->Text1->text(), "4/5");
    c->Command4_Click(1);

    // Cancel deletes nothing.
    dlg->clear();
    dlg->messageAnswers.push_back(platform::MsgAnswer::Cancel);
    c->Command3_Click();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "确实要删除这条记录吗 ？");
    EXPECT_EQ(dlg->shown[0].title, "提示信息");
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(rowCount(kSettings), 5);

    // The third of five: the former fourth is current, and no row is left without its partner.
    c->Command3_Click();
    EXPECT_EQ(c->Text1->text(), "3/4");
    EXPECT_EQ(c->DataGrid1->model()->rowCount(), 4);
    EXPECT_EQ(c->DataGrid1->currentIndex().row(), 2);
    const QStringList four = {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t4"),
                              QStringLiteral("t5")};
    EXPECT_EQ(tags(kSettings), four);
    EXPECT_EQ(tags(kStyles), four);

    // The last of four: the new last one is current.
    c->Command4_Click(3);
    c->Command3_Click();
    EXPECT_EQ(c->Text1->text(), "3/3");
    EXPECT_EQ(tags(kSettings), four.mid(0, 3));
    EXPECT_EQ(tags(kStyles), four.mid(0, 3));

    // 返回 keeps the deletions; a layout whose font-style row is gone is still deleted.
    c->Command1_Click();
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    sql(QStringLiteral("DELETE FROM structureTable11 WHERE \"标记\" = 't1'"));
    c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Text1->text(), "1/3");  // the label window's activation put its rows on the first
    dlg->clear();
    for (int i = 0; i < 3; ++i) c->Command3_Click();
    EXPECT_EQ(dlg->messages().size(), 3);  // the questions, nothing else
    EXPECT_EQ(c->Text1->text(), "0/0");
    EXPECT_EQ(c->DataGrid1->model()->rowCount(), 0);
    EXPECT_EQ(rowCount(kSettings), 0);
    EXPECT_EQ(rowCount(kStyles), 0);

    // With no rows: no moves, no question, and 确认 only closes.
    dlg->clear();
    for (int i = 0; i < 4; ++i) c->Command4_Click(i);
    c->Command3_Click();
    EXPECT_EQ(c->Text1->text(), "0/0");
    EXPECT_EQ(c->beeps(), 0);
    EXPECT_TRUE(dlg->shown.empty());
    const int perPage = layoutOf<printFm1>().labelsPerPage;
    c->Command2_Click();
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    EXPECT_EQ(layoutOf<printFm1>().labelsPerPage, perPage);
    // And 选择设置 opens nothing now.
    EXPECT_EQ(choose(w), nullptr);
}

TEST_F(SavedLayoutTest, ATagWithQuotesSavesListsAppliesAndDeletes) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    const QString tag = QStringLiteral("O'Neil \"甲\"");
    save(w, {tag});
    const layout::LayoutState saved = layoutOf<printFm1>();
    restart();
    w = openLabels();
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DataGrid1->model()->index(0, 0).data().toString(), tag);
    c->Command2_Click();
    expectSameLayout(layoutOf<printFm1>(), saved);  // the styles came from its font-style row
    c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command3_Click();
    EXPECT_EQ(rowCount(kSettings), 0);
    EXPECT_EQ(rowCount(kStyles), 0);
}

TEST_F(SavedLayoutTest, ADamagedLayoutIsRefusedWithNothingApplied) {
    const struct {
        const char* what;
        const char* damage;
    } cases[] = {
        {"no font-style row", "DELETE FROM structureTable11"},
        {"font-style row of another tag", "UPDATE structureTable11 SET \"标记\" = '乙'"},
        {"a setting without a value", "UPDATE structureTable1 SET \"纸宽\" = NULL"},
        {"an offset without a value", "UPDATE structureTable1 SET \"回行2左边距\" = NULL"},
        {"a style without a value", "UPDATE structureTable11 SET \"FontItalic4\" = NULL"},
        {"columns without a value", "UPDATE structureTable1 SET \"列\" = NULL"},
        {"four columns", "UPDATE structureTable1 SET \"列\" = 4"},
        {"labels per page 0", "UPDATE structureTable1 SET \"规格\" = '0'"},
        {"labels per page no number", "UPDATE structureTable1 SET \"规格\" = '十四'"},
        {"a colour beyond 32 bits", "UPDATE structureTable11 SET \"ForeColor2\" = 4294967296"},
        {"a font size beyond any font", "UPDATE structureTable1 SET \"地字符尺寸\" = '1e6'"},
        // Each value with the check the window applies to it typed or chosen.
        {"a paper width in words", "UPDATE structureTable1 SET \"纸宽\" = 'abc'"},
        {"a paper height of 0", "UPDATE structureTable1 SET \"纸高\" = '0'"},
        {"a paper side over 1000 mm", "UPDATE structureTable1 SET \"纸宽\" = '1000.5'"},
        {"labels per page of no grid", "UPDATE structureTable1 SET \"规格\" = '500'"},
        {"labels per page beyond a whole number", "UPDATE structureTable1 SET \"规格\" = '1e9'"},
        {"labels per page of a grid of other columns",
         "UPDATE structureTable1 SET \"规格\" = '16'"},
        {"an empty font size", "UPDATE structureTable1 SET \"单字符尺寸\" = ''"},
        {"a negative font size", "UPDATE structureTable1 SET \"名字符尺寸\" = '-4'"},
        {"a font size below the dialog's", "UPDATE structureTable1 SET \"邮字符尺寸\" = '0.5'"},
        {"a margin beyond any paper", "UPDATE structureTable1 SET \"顶边距\" = '1e308'"},
        {"an offset over 1000 mm", "UPDATE structureTable1 SET \"名左边距\" = '-1000.5'"},
        {"an offset in words", "UPDATE structureTable1 SET \"回行1上边距\" = '毫米'"},
        {"a colour in words", "UPDATE structureTable11 SET \"ForeColor3\" = 'red'"},
        {"a negative colour", "UPDATE structureTable11 SET \"ForeColor1\" = -1"},
        {"a colour beyond white", "UPDATE structureTable11 SET \"ForeColor4\" = 16777216"},
        {"an empty font name", "UPDATE structureTable1 SET \"地字体\" = '  '"},
        {"a font name of 65 characters",
         "UPDATE structureTable1 SET \"单字体\" = replace(hex(zeroblob(32)), '0', 'x') || 'y'"},
        {"a font name of 10 MB",
         "UPDATE structureTable1 SET \"邮字体\" = replace(hex(zeroblob(5000000)), '0', 'x')"},
    };
    printFm1* w = openLabels();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        sql(QStringLiteral("DELETE FROM structureTable1"));
        sql(QStringLiteral("DELETE FROM structureTable11"));
        setDistinctLayout(layoutOf<printFm1>(), 0);
        save(w, {QStringLiteral("甲")});
        // The window shows another layout, which the refused one must leave as it is.
        setDistinctLayout(layoutOf<printFm1>(), 2);
        layoutOf<printFm1>().labelColumns = 2;
        layoutOf<printFm1>().labelsPerPage = 10;
        w->Form_Activate();
        sql(QString::fromUtf8(k.damage));
        const savedlayouts::ColumnValues before =
            savedlayouts::labelSettingsRow(layoutOf<printFm1>(), QString());
        const savedlayouts::ColumnValues stylesBefore =
            savedlayouts::fontStyleRow(layoutOf<printFm1>(), QString());
        const QString boxes =
            w->Text2->text() + w->Text4->text() + w->Text11->text() + w->Combo1->currentText();
        const int pageSize = s.printRecordset->pageSize();

        printFm7* c = choose(w);
        ASSERT_NE(c, nullptr);
        dlg->clear();
        c->Command2_Click();
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_TRUE(dlg->messages()[0].startsWith(QStringLiteral("所选设置已损坏，不能使用")))
            << dlg->messages()[0].toStdString();
        EXPECT_LT(dlg->messages()[0].size(), 100);  // it names the value, never all of it
        EXPECT_EQ(dlg->shown[0].title, "提示信息");
        EXPECT_TRUE(savedlayouts::labelSettingsRow(layoutOf<printFm1>(), QString()) == before);
        EXPECT_TRUE(savedlayouts::fontStyleRow(layoutOf<printFm1>(), QString()) == stylesBefore);
        EXPECT_EQ(
            w->Text2->text() + w->Text4->text() + w->Text11->text() + w->Combo1->currentText(),
            boxes);
        EXPECT_EQ(s.printRecordset->pageSize(), pageSize);
        // The chooser stays, to choose or delete another.
        EXPECT_EQ(platform::forms().find<printFm7>(), c);
        c->Command1_Click();
    }
}

TEST_F(SavedLayoutTest, TheChooserActsOnTheLabelTablesWhateverWasActivatedLast) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("标签")});
    // An envelope layout beside it, and the envelope tables opened last.
    sql(QStringLiteral("INSERT INTO structureTable3 (\"标记\") VALUES ('信封')"));
    sql(QStringLiteral("INSERT INTO structureTable33 (\"标记\") VALUES ('信封')"));
    s.layoutRecordset = s.ownDbConnection->openTable(QStringLiteral("structureTable3"));
    s.layoutFontRecordset = s.ownDbConnection->openTable(QStringLiteral("structureTable33"));
    const layout::LayoutState saved = layoutOf<printFm1>();
    setDistinctLayout(layoutOf<printFm1>(), 1);

    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Label);
    EXPECT_EQ(c->Text1->text(), "1/1");
    EXPECT_EQ(c->DataGrid1->model()->index(0, 0).data().toString(), "标签");
    // Another window activated meanwhile changes nothing of what it acts on.
    s.layoutRecordset = s.ownDbConnection->openTable(QStringLiteral("structureTable3"));
    c->Command2_Click();
    expectSameLayout(layoutOf<printFm1>(), saved);
    EXPECT_EQ(rowCount(QStringLiteral("structureTable3")), 1);

    // 删除 there leaves the envelope layout alone.
    c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command3_Click();
    EXPECT_EQ(rowCount(kSettings), 0);
    EXPECT_EQ(rowCount(QStringLiteral("structureTable3")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("structureTable33")), 1);
}

TEST_F(SavedLayoutTest, ConfirmAfterTheLabelWindowClosedAppliesNothing) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    w->Command11_Click();
    c->Command2_Click();
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    EXPECT_EQ(platform::forms().find<printFm1>(), nullptr);  // not made again
}

TEST_F(SavedLayoutTest, ChooseOpensNothingWithoutPrintRecordsOrLayouts) {
    printFm1* w = openLabels();
    EXPECT_EQ(choose(w), nullptr);  // nothing saved
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    s.printRecordset->close();
    dlg->clear();
    EXPECT_EQ(choose(w), nullptr);
    EXPECT_TRUE(dlg->shown.empty());
}

// A table of the saved layouts without its tag column cannot be read: 选择设置 says so, as the
// chooser does, whether or not layouts are saved, and opens nothing.
TEST_F(SavedLayoutTest, ChooseRefusesATableWithoutItsTagColumnAsTheChooserDoes) {
    const struct {
        const char* table;
        bool saved;  // a layout saved before the column went
    } cases[] = {
        {kSettings, true},
        {kSettings, false},
        {kStyles, true},
        {kStyles, false},
    };
    const QStringList refused = {
        QStringLiteral("无法读取保存的标签设置：保存标签设置的数据表缺少“标记”列")};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.table) + (k.saved ? " with a layout" : " without layouts"));
        printFm1* w = openLabels();
        if (k.saved) save(w, {QStringLiteral("甲")});
        const auto renameTag = [&](const char* from, const char* to) {
            sql(QStringLiteral("ALTER TABLE %1 RENAME COLUMN \"%2\" TO \"%3\"")
                    .arg(QString::fromLatin1(k.table), QString::fromUtf8(from),
                         QString::fromUtf8(to)));
            // The program starts again on the store so changed.
            restart();
        };
        renameTag("标记", "标签");
        w = openLabels();
        dlg->clear();
        EXPECT_EQ(choose(w), nullptr);
        EXPECT_EQ(dlg->messages(), refused);
        renameTag("标签", "标记");
        sql(QStringLiteral("DELETE FROM structureTable1"));
        sql(QStringLiteral("DELETE FROM structureTable11"));
    }
}

// Another program damages the store, or changes a table of the saved layouts, while the label
// window and the chooser are open. The chooser brought back and 选择设置 say why, as the other
// failures of the store are said, and the chooser goes on listing the layouts it read (never a
// column's name as their tags); 删除 deletes neither row of the layout and says why. (A store
// another program only holds leaves the activation's refresh silent: test_heldstore.)
TEST_F(SavedLayoutTest, AStoreDamagedOrChangedUnderTheChooserIsSaidAndNoHalfLayoutIsDeleted) {
    const QString damaged = QStringLiteral(
        "本程序的数据库 %1 已损坏，或不是本程序的数据库。\n请把这个文件移到别处（或改名），然后"
        "重新启动本程序：程序会新建一个空的数据库。");
    const QString noTag = QStringLiteral("保存标签设置的数据表缺少“标记”列");
    const struct {
        const char* name;
        QStringList statements;  // the other program's; none: it writes over the store's header
        QString why;             // of the refresh and of 选择设置; empty: they read the layouts
        QString notDeleted;      // why 删除 deletes nothing
    } cases[] = {
        {"damaged", {}, damaged, damaged},
        {"the settings' tag column dropped",
         {QStringLiteral("ALTER TABLE structureTable1 DROP COLUMN \"标记\"")},
         noTag,
         noTag},
        {"the font styles' tag column dropped",
         {QStringLiteral("ALTER TABLE structureTable11 DROP COLUMN \"标记\"")},
         noTag,
         noTag},
        {"the font-style row kept",
         {QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON structureTable11 "
                         "BEGIN SELECT RAISE(ABORT, '保留的行'); END")},
         {},
         QStringLiteral("数据库出错：保留的行")},
    };
    const QStringList saved = {QStringLiteral("t1"), QStringLiteral("t2")};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case on a store of its own.
        restartOnNewStore();
        const QString store = s.ownDbConnection->path();
        const auto shown = [&](const QString& text) {
            return QString(text).replace(QStringLiteral("%1"), QDir::toNativeSeparators(store));
        };
        const QStringList unreadable =
            k.why.isEmpty()
                ? QStringList()
                : QStringList{QStringLiteral("无法读取保存的标签设置：") + shown(k.why)};
        printFm1* w = openLabels();
        saveDistinctLayouts(w, 2);
        printFm7* c = choose(w);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(listedTags(c), saved);
        platform::forms().activate(w);
        QByteArray header;
        if (k.statements.isEmpty()) {
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            header = file.read(100);
            ASSERT_TRUE(storetest::damageStore(store));
        } else {
            asAnotherProgram(store, k.statements);
        }

        dlg->clear();
        platform::forms().activate(c);
        EXPECT_EQ(dlg->messages(), unreadable) << "brought back";
        EXPECT_EQ(listedTags(c), saved);

        platform::forms().activate(w);
        dlg->clear();
        w->Command14_Click();
        EXPECT_EQ(dlg->messages(), unreadable) << "选择设置";
        EXPECT_EQ(platform::forms().find<printFm7>(), c);
        EXPECT_EQ(listedTags(c), saved);

        dlg->clear();
        c->Command3_Click();
        EXPECT_EQ(dlg->messages(),
                  QStringList({QStringLiteral("确实要删除这条记录吗 ？"),
                               QStringLiteral("设置没有删除：") + shown(k.notDeleted)}));
        EXPECT_EQ(listedTags(c), saved);
        if (!header.isEmpty()) {
            // The other program puts the header back: the store holds what it held.
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(header), header.size());
        }
        EXPECT_EQ(rowCount(kSettings), 2);
        EXPECT_EQ(rowCount(kStyles), 2);
    }
}

// Another program drops the tag column of a table of the saved layouts, then restores the store
// whole from a backup made before (as sqlite3's ".restore" does). While the column is gone,
// 选择设置 and 保留设置 say so; the next click after the store is mended works, without a
// restart.
TEST_F(SavedLayoutTest, ATagColumnPutBackByAnotherProgramIsReadAtTheNextClick) {
    const QString noTag = QStringLiteral("保存标签设置的数据表缺少“标记”列");
    for (const char* table : {kSettings, kStyles}) {
        SCOPED_TRACE(table);
        // Each case on a store of its own.
        restartOnNewStore();
        const QString store = s.ownDbConnection->path();
        const QString backup = folder->filePath(QStringLiteral("backup.db"));
        printFm1* w = openLabels();
        save(w, {QStringLiteral("甲")});
        ASSERT_TRUE(storetest::copyStoreAsAnotherProgram(store, backup));
        asAnotherProgram(store, {QStringLiteral("ALTER TABLE %1 DROP COLUMN \"标记\"")
                                     .arg(QString::fromLatin1(table))});

        dlg->clear();
        EXPECT_EQ(choose(w), nullptr);
        save(w, {});
        EXPECT_EQ(dlg->messages(), QStringList({QStringLiteral("无法读取保存的标签设置：") + noTag,
                                                QStringLiteral("设置没有保存：") + noTag}));

        ASSERT_TRUE(storetest::copyStoreAsAnotherProgram(backup, store));
        dlg->clear();
        printFm7* c = choose(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(listedTags(c), QStringList{QStringLiteral("甲")});
        platform::forms().activate(w);
        save(w, {});
        EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为甲")});
    }
}

TEST_F(SavedLayoutTest, AnApplyOnEmptyPrintRecordsTakesEveryValueAndKeepsNoPages) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    const layout::LayoutState saved = layoutOf<printFm1>();
    restart();
    w = openLabels(0);
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command2_Click();
    expectSameLayout(layoutOf<printFm1>(), saved);
    EXPECT_EQ(w->Text11->text(), "18");
    EXPECT_EQ(s.startPage, 0);
    EXPECT_EQ(s.endPage, 0);
    EXPECT_EQ(w->Text8->text(), "第 0 页");
}

TEST_F(SavedLayoutTest, EachOpenerSeesOnlyItsOwnLayouts) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("标签")});
    sql(QStringLiteral("INSERT INTO structureTable3 (\"标记\") VALUES ('信封一')"));
    sql(QStringLiteral("INSERT INTO structureTable3 (\"标记\") VALUES ('信封二')"));
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Text1->text(), "1/1");
    // Asked for by the envelope window while open: its layouts, from the first.
    platform::forms().activate(w);
    s.layoutChooserMode = 3;
    EXPECT_EQ(print::showWindow(print::WindowName::LayoutChooser), c);
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Envelope);
    EXPECT_EQ(c->Text1->text(), "1/2");
    EXPECT_EQ(c->DataGrid1->model()->index(1, 0).data().toString(), "信封二");
    // And by the label window again: the label layouts.
    platform::forms().activate(w);
    w->Command14_Click();
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Label);
    EXPECT_EQ(c->Text1->text(), "1/1");
    EXPECT_EQ(c->DataGrid1->model()->index(0, 0).data().toString(), "标签");
}

TEST_F(SavedLayoutTest, ALayoutSavedWhileTheChooserIsOpenIsListedWhenItComesBack) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Text1->text(), "1/1");
    platform::forms().activate(w);
    setDistinctLayout(layoutOf<printFm1>(), 1);
    save(w, {QStringLiteral("乙")});
    platform::forms().activate(c);
    EXPECT_EQ(c->Text1->text(), "1/2");
    EXPECT_EQ(c->DataGrid1->model()->index(1, 0).data().toString(), "乙");
}

TEST_F(SavedLayoutTest, AnOverlongValueIsListedCutWhileConfirmReadsAndRefusesTheWholeValue) {
    printFm1* w = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(w, {QStringLiteral("甲")});
    const QString rareCharacter = QString::fromUtf8("𠀋");  // two UTF-16 units
    const struct {
        const char* column;
        QString stored;
        QString listed;
    } cases[] = {
        {"地字体", QString(255, 'a'), QString(255, 'a')},
        {"单字体", QString(256, 'b'), QString(255, 'b') + QStringLiteral("…")},
        // The cut never leaves half of a character.
        {"名字体", QString(254, 'c') + rareCharacter, QString(254, 'c') + QStringLiteral("…")},
        {"邮字体", QString(10'000'000, 'x'), QString(255, 'x') + QStringLiteral("…")},
    };
    for (const auto& k : cases) {
        QSqlQuery q(s.ownDbConnection->database());
        q.prepare(QStringLiteral("UPDATE structureTable1 SET \"%1\" = ?")
                      .arg(QString::fromUtf8(k.column)));
        q.addBindValue(k.stored);
        ASSERT_TRUE(q.exec()) << k.column;
    }

    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    const QAbstractItemModel* m = c->DataGrid1->model();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.column);
        int column = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(k.column))
                column = i;
        ASSERT_GE(column, 0);
        // Compared whole but reported by size: a failure must not print megabytes.
        const QString listed = m->index(0, column).data().toString();
        EXPECT_TRUE(listed == k.listed) << "listed " << listed.size() << " characters";
        // The rows the chooser acts on, and the table, keep the whole value.
        const QString kept = platform::valueToText(c->DataGrid1->recordset()->fieldAt(1, column));
        EXPECT_TRUE(kept == k.stored) << "kept " << kept.size() << " characters";
        const QString inTable =
            stored(QString::fromLatin1(kSettings), QString::fromUtf8(k.column)).toString();
        EXPECT_TRUE(inTable == k.stored) << "stored " << inTable.size() << " characters";
    }
    EXPECT_EQ(m->index(0, 0).data().toString(), "甲");

    // 确认 checks the whole postcode font name and refuses it by name.
    dlg->clear();
    const layout::LayoutState shown = layoutOf<printFm1>();
    c->Command2_Click();
    EXPECT_EQ(dlg->messages(),
              QStringList{QStringLiteral(
                  "所选设置已损坏，不能使用：“邮字体”不是 1 到 64 个字符的字体名。")});
    expectSameLayout(layoutOf<printFm1>(), shown);
    EXPECT_EQ(platform::forms().find<printFm7>(), c);
}

// Another program holds the store as 删除 is clicked: the box says the layout was not deleted and
// why, the chooser still lists every layout the store holds, on the same row, and each later 删除
// says so again, each click after one wait. Once the store is let go, 删除 deletes.
TEST_F(SavedLayoutTest, ADeleteRefusedByAHeldStoreKeepsTheListAndEveryClickSaysWhy) {
    printFm1* w = openLabels();
    saveDistinctLayouts(w, 3);
    printFm7* c = choose(w);
    ASSERT_NE(c, nullptr);
    c->Command4_Click(1);
    ASSERT_EQ(c->Text1->text(), "2/3");

    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        other.setDatabaseName(s.ownDbConnection->path());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        storetest::storeWaits() = {};
        storetest::countStoreWaits();
        struct SystemNapsBack {
            ~SystemNapsBack() { platform::OwnDb::setBusyNap({}); }
        } systemNapsBack;
        const QString refused =
            QStringLiteral(
                "设置没有删除：本程序的数据库 %1 无法写入（数据库正被另一个程序使用）。\n请关闭正在"
                "使用它的程序（例如另一个正在运行的本程序），然后再试一次。")
                .arg(QDir::toNativeSeparators(s.ownDbConnection->path()));
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            dlg->clear();
            c->Command3_Click();
            EXPECT_EQ(dlg->messages(),
                      QStringList({QStringLiteral("确实要删除这条记录吗 ？"), refused}));
            EXPECT_EQ(storetest::storeWaits().begun, click);
            EXPECT_EQ(c->Text1->text(), "2/3");
            ASSERT_EQ(c->DataGrid1->model()->rowCount(), 3);
            EXPECT_EQ(c->DataGrid1->currentIndex().row(), 1);
            EXPECT_EQ(c->DataGrid1->model()->index(2, 0).data().toString(), "t3");
            QCoreApplication::processEvents();  // the next click
        }
        EXPECT_EQ(storetest::storeWaits().napsWithoutHourglass, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        ASSERT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase("holder");
    c->Command3_Click();
    EXPECT_EQ(c->Text1->text(), "2/2");
    EXPECT_EQ(tags(kSettings), QStringList({QStringLiteral("t1"), QStringLiteral("t3")}));
    EXPECT_EQ(tags(kStyles), QStringList({QStringLiteral("t1"), QStringLiteral("t3")}));
}
