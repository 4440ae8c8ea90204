// 保留设置 of the envelope window: the pair of rows and the forms of their values, the
// already-saved check, the envelope's tables kept apart from the label's, a save that the
// database refuses, and saved layouts that cannot be read.
#include "savedenvelope.h"

#include "data/storeconditions.h"
#include "support/layoutaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

using savedtest::kEnvelopeSettings;
using savedtest::kEnvelopeStyles;
using savedtest::SavedEnvelopeTest;
using savedtest::setDistinctEnvelope;
using savedtest::setDistinctLayout;

TEST_F(SavedEnvelopeTest, SaveWritesThePairAtOneHundredPercentInTheStoredForms) {
    printFm3* w = openEnvelopes();  // the preview at 50 %
    layout::LayoutState& l = layoutOf<printFm3>().layout;
    layout::EnvelopeState& e = layoutOf<printFm3>().envelope;
    setDistinctEnvelope(w);
    // The load's digit offsets and line length; the appendices' sizes by their own stems.
    e.postcodeDigitOffsetBase = {0, 0, 0.5, 0.6, 0.6, 0.7, 1.3};
    l.addressLineChars = 25;
    l.unitLineChars = 3;  // not kept
    l.fontSizeBase[5] = 12;
    l.fontSizeBase[8] = 9;
    l.textItemFont[9].FontName = QStringLiteral(" 宋体 ");  // as held, blanks and all
    e.envelopeNumber = QStringLiteral(" 5号信封 ");
    w->Text1->setText(QStringLiteral(" 5号231*110 "));
    w->setEnvelopePlace(-3.25, 12.5);
    e.postcodeBoxShiftXBase = 1.1f;
    e.envCodeTopBase = -1;
    w->redrawEnvelope();
    const layout::LayoutState working = l;
    const layout::EnvelopeState workingEnvelope = e;
    envPreview.clearRecording();

    s.layoutTag = QStringLiteral("标签的");  // the tag typed last in the label window
    saveEnvelope(w, {QStringLiteral("  信封甲 ")});
    ASSERT_EQ(dlg->shown.size(), 2u);
    EXPECT_EQ(dlg->shown[0].text, "请为此设置输入一个标记名（<= 10字符）：");
    EXPECT_EQ(dlg->shown[0].defaultText, "标签的");
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("保存设置成功!")});
    EXPECT_EQ(s.layoutTag, "  信封甲 ");  // as typed

    ASSERT_EQ(rowCount(kEnvelopeSettings), 1);
    ASSERT_EQ(rowCount(kEnvelopeStyles), 1);
    EXPECT_EQ(rowCount(QStringLiteral("structureTable1")), 0);
    const struct {
        const char* column;
        const char* text;
    } texts[] = {
        {"标记", "信封甲"},       {"信封编号", "5号信封"},  {"信封规格", "5号231*110"},
        {"第一附语字尺寸", "12"}, {"第二附语字尺寸", "9"},  {"邮字符尺寸", "8.5"},
        {"代码字体", " 宋体 "},   {"行字符数", "25"},       {"ax_11", "0"},
        {"ax_22", "0.5"},         {"ax_33", "0.6"},         {"ax_44", "0.6"},
        {"ax_55", "0.7"},         {"ax_66", "1.3"},         {"shape1_XX", "1.1"},
        {"shape1_YY", "-0.7"},    {"picture2_Top", "12.5"}, {"picture2_Left", "-3.25"},
        {"代码上边距", "-1"},     {"邮编上边距", "1.25"},  // lineSpacingBase
        {"备用名左边距", "6.25"},                          // the last shared offset
        {"收上边距", "30.25"},                             // envReceiveWordTopBase
    };
    for (const auto& t : texts)
        EXPECT_EQ(stored(kEnvelopeSettings, QString::fromUtf8(t.column)).toString(),
                  QString::fromUtf8(t.text))
            << t.column;
    // Every column of both rows holds a value.
    for (const QString& table : {kEnvelopeSettings, kEnvelopeStyles}) {
        QSqlQuery q = sql(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        ASSERT_TRUE(q.next());
        for (int i = 0; i < q.record().count(); ++i)
            EXPECT_FALSE(q.value(i).isNull())
                << table.toStdString() << " " << q.record().fieldName(i).toStdString();
    }
    EXPECT_EQ(stored(kEnvelopeStyles, QStringLiteral("标记")).toString(), "信封甲");
    EXPECT_EQ(stored(kEnvelopeStyles, QStringLiteral("FontBold8")).toInt(),
              l.textItemFont[8].FontBold);
    EXPECT_EQ(stored(kEnvelopeStyles, QStringLiteral("ForeColor11")).toInt(), 0x010203 * 11);

    // Nothing changed and nothing was drawn.
    EXPECT_TRUE(envPreview.items.empty());
    EXPECT_EQ(l.zoomFactor, 0.5);
    EXPECT_EQ(e.envAddressLeft, workingEnvelope.envAddressLeft);
    EXPECT_EQ(l.textItemFont[4].FontSize, working.textItemFont[4].FontSize);
    EXPECT_EQ(l.unitLineChars, 3);
}

TEST_F(SavedEnvelopeTest, AnEqualLayoutUnderAnyTagIsNamedAndAChangeAsksAgain) {
    printFm3* w = openEnvelopes();
    layout::LayoutState& l = layoutOf<printFm3>().layout;
    layout::EnvelopeState& e = layoutOf<printFm3>().envelope;
    saveDistinct(w, QStringLiteral("甲"));
    ASSERT_EQ(rowCount(kEnvelopeSettings), 1);

    // At another zoom the same layout is found, and nothing is asked.
    w->zoom_Click(0);
    dlg->clear();
    saveEnvelope(w, {});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为甲")});
    EXPECT_EQ(dlg->shown[0].title, "信息提示");
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(rowCount(kEnvelopeSettings), 1);

    // One value differs: the tag prompt comes (and its cancel writes nothing).
    const struct {
        const char* what;
        std::function<void(bool)> change;
    } changes[] = {
        {"the place by 0.5 mm",
         [w](bool on) { w->setEnvelopePlace(w->Picture2->Left() + (on ? 0.5 : -0.5), 7.25); }},
        {"one underline",
         [&l](bool) { l.textItemFont[6].FontUnderline = !l.textItemFont[6].FontUnderline; }},
        {"the size caption",
         [w](bool on) {
             w->Text1->setText(on ? QStringLiteral("C5/C4/ 229*162")
                                  : QStringLiteral("C5/C4/ 229*160"));
         }},
        {"the line length", [&l](bool on) { l.addressLineChars += on ? 1 : -1; }},
        {"a font name's blank",
         [&l](bool on) { l.textItemFont[2].FontName += on ? QStringLiteral(" ") : QString(); }},
        {"a digit offset", [&e](bool on) { e.postcodeDigitOffsetBase[6] += on ? 0.25 : -0.25; }},
        {"the box shift", [&e](bool on) { e.postcodeBoxShiftYBase += on ? 1.0f : -1.0f; }},
        {"the envelope number",
         [&e](bool on) {
             e.envelopeNumber = on ? QStringLiteral("5号信封") : QStringLiteral("C5/C4");
         }},
    };
    const QString name2 = l.textItemFont[2].FontName;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change(true);
        dlg->clear();
        saveEnvelope(w, {});
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].kind, "input");
        EXPECT_EQ(s.layoutTag, "");
        EXPECT_EQ(rowCount(kEnvelopeSettings), 1);
        EXPECT_EQ(rowCount(kEnvelopeStyles), 1);
        c.change(false);
        l.textItemFont[2].FontName = name2;
        dlg->clear();
        saveEnvelope(w, {});
        EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为甲")});
    }
    // What an envelope layout does not keep plays no part.
    l.unitLineChars = 99;
    l.paperWidth += 10;
    s.receiveWord = QStringLiteral("启");
    dlg->clear();
    saveEnvelope(w, {});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为甲")});
}

TEST_F(SavedEnvelopeTest, LabelAndEnvelopeLayoutsAreKeptApart) {
    printFm1* labels = openLabels();
    setDistinctLayout(layoutOf<printFm1>());
    save(labels, {QStringLiteral("甲")});
    printFm3* w = openEnvelopes();
    // The envelope's check and tag test see only envelope layouts: the label layout's tag is
    // free here.
    dlg->clear();
    saveEnvelope(w, {QStringLiteral("甲")});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("保存设置成功!")});
    saveDistinct(w, QStringLiteral("乙"), 1);
    EXPECT_EQ(tags(QStringLiteral("structureTable1")), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(tags(kEnvelopeSettings), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(tags(kEnvelopeStyles), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    // Each window's chooser lists its own layouts, whichever window was active before.
    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.layoutChooserMode, 3);
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Envelope);
    EXPECT_EQ(c->Text1->text(), "2/2");  // on the layout saved last
    ASSERT_EQ(c->DataGrid1->model()->rowCount(), 2);
    EXPECT_EQ(c->DataGrid1->model()->columnCount(), 63);
    EXPECT_EQ(c->DataGrid1->model()->index(1, 0).data().toString(), "乙");
    c->Command1_Click();
    platform::forms().activate(labels);
    c = choose(labels);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Label);
    EXPECT_EQ(c->DataGrid1->model()->rowCount(), 1);
    // Asked for by the envelope window while open: its layouts.
    c = chooseEnvelope(w);
    EXPECT_EQ(c->kind(), savedlayouts::LayoutKind::Envelope);
    EXPECT_EQ(c->DataGrid1->model()->rowCount(), 2);

    // 删除 there takes the envelope pair and leaves the label layout of the same tag.
    c->Command4_Click(0);
    c->Command3_Click();
    EXPECT_EQ(tags(kEnvelopeSettings), QStringList{QStringLiteral("乙")});
    EXPECT_EQ(tags(kEnvelopeStyles), QStringList{QStringLiteral("乙")});
    EXPECT_EQ(tags(QStringLiteral("structureTable1")), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(tags(QStringLiteral("structureTable11")), QStringList{QStringLiteral("甲")});
}

TEST_F(SavedEnvelopeTest, ASaveTheDatabaseRefusesWritesNeitherRowAndSaysWhy) {
    printFm3* w = openEnvelopes();
    // The settings row is refused after the font-style row went in.
    sql(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON structureTable3 "
                       "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    saveDistinct(w, QStringLiteral("甲"));
    EXPECT_EQ(rowCount(kEnvelopeSettings) + rowCount(kEnvelopeStyles), 0);
    ASSERT_EQ(dlg->shown.size(), 2u);
    EXPECT_EQ(dlg->shown[1].title, "提示信息");
    EXPECT_TRUE(dlg->shown[1].text.contains(QStringLiteral("磁盘已满")))
        << dlg->shown[1].text.toStdString();
}

TEST_F(SavedEnvelopeTest, NothingIsSavedOrChosenWithoutOpenPrintRecords) {
    printFm3* w = openEnvelopes();
    EXPECT_EQ(chooseEnvelope(w), nullptr);  // nothing saved
    saveDistinct(w, QStringLiteral("甲"));
    s.printRecordset->close();
    dlg->clear();
    saveEnvelope(w, {QStringLiteral("乙")});
    EXPECT_EQ(chooseEnvelope(w), nullptr);
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(rowCount(kEnvelopeSettings), 1);
}

// Another program holds the store: 选择设置 says once that the saved envelope layouts cannot be
// read, and 保留设置 that the layout was not saved, each why and what helps, under the window's
// title of the store's failures, each after one wait; once the store is let go, the chooser
// opens.
TEST_F(SavedEnvelopeTest, LayoutsThatCannotBeReadAreSaidNamedAsTheWindowCallsThem) {
    printFm3* w = openEnvelopes();
    saveDistinct(w, QStringLiteral("甲"));
    const QString path = s.ownDbConnection->path();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        storetest::countStoreWaits();
        struct SystemNapsBack {
            ~SystemNapsBack() { platform::OwnDb::setBusyNap({}); }
        } systemNapsBack;
        const int waitsBefore = storetest::storeWaits().begun;
        dlg->clear();
        EXPECT_EQ(chooseEnvelope(w), nullptr);
        QCoreApplication::processEvents();  // the next click
        saveEnvelope(w, {QStringLiteral("乙")});
        const QString why =
            QStringLiteral(
                "：本程序的数据库 %1 无法读取（数据库正被另一个程序使用）。\n请关闭正在使用它的"
                "程序（例如另一个正在运行的本程序），然后再试一次。")
                .arg(QDir::toNativeSeparators(path));
        EXPECT_EQ(dlg->messages(), QStringList({QStringLiteral("无法读取保存的信封设置") + why,
                                                QStringLiteral("设置没有保存") + why}));
        for (const auto& shown : dlg->shown) EXPECT_EQ(shown.title, "提示信息");
        EXPECT_EQ(storetest::storeWaits().begun - waitsBefore, 2);
        EXPECT_EQ(storetest::storeWaits().napsWithoutHourglass, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    dlg->clear();
    QCoreApplication::processEvents();
    printFm7* chooser = chooseEnvelope(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->DataGrid1->model()->rowCount(), 1);
    EXPECT_TRUE(dlg->shown.empty());
}
