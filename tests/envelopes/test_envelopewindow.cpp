/*
 * Tests the envelope preview window printFm3 against the shared core::state(): loading on missing,
 * closed, empty and full print records, the defaults the load writes, the two scaling steps,
 * activation on the start page, rebuilt records and the buttons that need open records. Each test
 * sets the state before forms().show(), so the load and first activation read it.
 * layoutOf<printFm3>() exposes the layout the window works on. sf3_Setup restores the 100 % base
 * copies, and sf3_Setup2 then scales the working copies by zoomFactor. shape_setup places the
 * postcode boxes from the scaled values.
 */
#include "app/displayfm1.h"
#include "app/printfm6.h"
#include "envelopes/printfm3.h"
#include "layout/envelopelayout.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/records.h"

#include <QMenuBar>

using platform::Recordset;
using platform::Table;
using platform::Value;

namespace {

// Adds nothing to AppTest; every test below runs with its set-up and tear-down.
class EnvelopeWindow : public AppTest {};

}  // namespace

TEST_F(EnvelopeWindow, LoadOnClosedEmptyAndFullPrintRecords) {
    const struct {
        const char* what;
        platform::RecordsetPtr rs;
        bool panel;
        // A pageSize of -1 skips the page size check, since "never built" has no recordset to ask.
        int pageSize, start, current, end;
        const char* endText;
        const char* startText;
        const char* pageText;
        double zoom;
    } cases[] = {
        // Not open: the window holds an empty range of its own, never the numbers it found.
        {"never built", nullptr, true, -1, 0, 0, 0, "终止页：", "起始页：", "第 0 页", 0},
        {"closed", std::make_shared<Recordset>(), true, -1, 0, 0, 0, "终止页：", "起始页：",
         "第 0 页", 0},
        {"empty", numberedRecords(0, {"邮编", "人名"}), false, 10, 0, 0, 0, "终止页：0",
         "起始页：0", "第 0 页", 0.5},
        {"30 records", numberedRecords(30, {"邮编", "人名"}), false, 1, 1, 1, 30, "终止页：30",
         "起始页：1", "第 1 页", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the reset state, so a window or recordset from the previous case
        // cannot leak in.
        core::resetState();
        core::AppState& s = core::state();
        s.printRecordset = c.rs;
        // The range is seeded with 7, 8, 9, so the expected 0, 0, 0 or 1, 1, 30 proves the load
        // replaced it rather than keeping it.
        s.startPage = 7;
        s.currentPage = 8;
        s.endPage = 9;
        printFm3* w = platform::forms().show<printFm3>();
        EXPECT_EQ(w->windowTitle(), "打印信封浏览");
        // Picture3 is the not-ready panel: it is visible exactly in the two cases without open
        // records.
        EXPECT_EQ(!w->Picture3->isHidden(), c.panel);
        EXPECT_EQ(w->Text17->text(), c.endText);
        EXPECT_EQ(w->Text16->text(), c.startText);
        EXPECT_EQ(w->Text15->text(), c.pageText);
        if (c.pageSize > 0) {
            EXPECT_EQ(s.printRecordset->pageSize(), c.pageSize);
        }
        EXPECT_EQ(s.startPage, c.start);
        EXPECT_EQ(s.currentPage, c.current);
        EXPECT_EQ(s.endPage, c.end);
        // The zoom stays 0 unless the records are open, and open records give 50 %.
        EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, c.zoom);
        // The saved envelope layouts are read only by an activation on open print records.
        EXPECT_EQ(s.layoutRecordset != nullptr, !c.panel);
        if (c.panel) {
            // Neither zoom nor place nor base copies were set.
            EXPECT_EQ(w->Text2->text(), "缩放");
            EXPECT_EQ(layoutOf<printFm3>().layout.fontSizeBase[1], 0);
            EXPECT_EQ(layoutOf<printFm3>().envelope.envAddressLeftBase, 0);
        } else {
            EXPECT_EQ(w->Text2->text(), "50 % 显示");
            // At 50 % the page sits at 50, 35, and Text3 and Text4 echo those two numbers.
            EXPECT_DOUBLE_EQ(w->Picture2->Left(), 50);
            EXPECT_DOUBLE_EQ(w->Picture2->Top(), 35);
            EXPECT_EQ(w->Text3->text(), "50");
            EXPECT_EQ(w->Text4->text(), "35");
        }
        // 返回 must close the form, so the next case's show() builds a fresh window instead of
        // reusing this one.
        w->Command23->click();  // 返回
        EXPECT_EQ(platform::forms().find<printFm3>(), nullptr);
    }
}

TEST_F(EnvelopeWindow, LoadWritesTheSharedDefaults) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(30, {"邮编", "人名"});
    // These non-default values show which fields the load overwrites: mode 4 becomes 2, the
    // receive word becomes 收, and the appendices and tag are cleared. The custom receiver
    // survives.
    s.receiverMode = 4;
    s.customReceiver = QStringLiteral("张三");
    s.receiveWord = QStringLiteral("启");
    s.appendix1Text = QStringLiteral("a");
    s.appendix2Text = QStringLiteral("b");
    s.layoutTag = QStringLiteral("old");
    printFm3* w = platform::forms().show<printFm3>();
    const layout::LayoutState& L = layoutOf<printFm3>().layout;
    const layout::EnvelopeState& E = layoutOf<printFm3>().envelope;

    EXPECT_EQ(s.receiverMode, 2);
    EXPECT_EQ(s.customReceiver, "张三");
    EXPECT_EQ(s.receiveWord, "收");
    EXPECT_EQ(s.appendix1Text, "");
    EXPECT_EQ(s.appendix2Text, "");
    EXPECT_EQ(s.layoutTag, "");
    // The defaults are a 5号信封 of 231 by 110 mm.
    EXPECT_EQ(L.addressLineChars, 25);
    EXPECT_EQ(L.unitLineChars, 25);
    EXPECT_EQ(L.charStep, 3);
    EXPECT_FLOAT_EQ(L.paperWidth, 231);
    EXPECT_FLOAT_EQ(L.paperHeight, 110);
    EXPECT_EQ(E.envelopeNumber, "5号信封");
    EXPECT_EQ(w->Text1->text(), "5号信封231*110");
    EXPECT_EQ(w->envelopeOrientation, 1);
    EXPECT_TRUE(w->positionEditLive);  // set by the first activation
    EXPECT_EQ(w->adjustWindowState, "Open");

    // Text items 1 to 11 have a base size and a working size that is half of it, for example 18 →
    // 9 and 16 → 8. Item 1 is the only bold one in 黑体, and item 4 is the only one at 18.
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE(k);
        const platform::TextItemFont& f = L.textItemFont[k];
        EXPECT_EQ(f.FontName, k == 1 ? "黑体" : "宋体");
        EXPECT_EQ(f.FontBold, k == 1);
        EXPECT_FALSE(f.FontItalic);
        EXPECT_FALSE(f.FontUnderline);
        EXPECT_EQ(L.fontSizeBase[k], k == 4 ? 18 : 16);
        EXPECT_DOUBLE_EQ(f.FontSize, k == 4 ? 9 : 8);  // working, at 50 %
        // The font dialogs hold the base size, not the working size shown at 50 %.
        EXPECT_EQ(w->CommonDialog[k].FontName, f.FontName);
        EXPECT_EQ(w->CommonDialog[k].FontSize, L.fontSizeBase[k]);
    }
    // Each entry of Combo1 joins a text item's name, font and base size, and the first entry is
    // selected.
    EXPECT_EQ(w->Combo1->count(), 11);
    EXPECT_EQ(w->Combo1->itemText(0), "邮编 黑体/ 16");
    EXPECT_EQ(w->Combo1->itemText(4), "人名 宋体/ 18");
    EXPECT_EQ(w->Combo1->itemText(5), "第一附语宋体/ 16");
    EXPECT_EQ(w->Combo1->currentText(), "邮编 黑体/ 16");

    // Base copies at 100 %.
    const struct {
        const char* name;
        double value, expected;
    } bases[] = {
        {"lineSpacingBase", L.lineSpacingBase, 9.5},
        {"recordLeftBase", L.recordLeftBase, 3},
        {"columnPitchBase", L.columnPitchBase, 115.5},
        {"wrapLine1LeftBase", L.wrapLine1LeftBase, 0},
        {"departmentLeftBase", L.departmentLeftBase, 53},
        {"departmentTopBase", L.departmentTopBase, 58},
        {"spareNameLeftBase", L.spareNameLeftBase, 63},
        {"spareNameTopBase", L.spareNameTopBase, 76},
        {"titleLeftBase", L.titleLeftBase, 0},
        {"envPostcodeLeftBase", E.envPostcodeLeftBase, 10},
        {"envPostcodeSpacingBase", E.envPostcodeSpacingBase, 10},
        {"envAddressLeftBase", E.envAddressLeftBase, 53},
        {"envAddressTopBase", E.envAddressTopBase, 40},
        {"envUnitLeftBase", E.envUnitLeftBase, 53},
        {"envUnitTopBase", E.envUnitTopBase, 0},
        {"envNameLeftBase", E.envNameLeftBase, 64},
        {"envNameTopBase", E.envNameTopBase, 67},
        {"envCodeLeftBase", E.envCodeLeftBase, 0},
        {"envAppendix1TopBase", E.envAppendix1TopBase, 85},
        {"envAppendix2TopBase", E.envAppendix2TopBase, 94},
        {"postcodeDigitOffsetBase[6]", E.postcodeDigitOffsetBase[6], 1.3},
        {"postcodeBoxShiftXBase", E.postcodeBoxShiftXBase, 0},
        {"postcodeBoxTop[3]", E.postcodeBoxTop[3], 9},
        {"postcodeBoxLeft[1]", E.postcodeBoxLeft[1], 18.6146},
        {"postcodeBoxWidth[0]", E.postcodeBoxWidth[0], 6.6146},
    };
    // A tolerance of 1e-4 covers the four-decimal box figures such as 18.6146.
    for (const auto& b : bases) EXPECT_NEAR(b.value, b.expected, 1e-4) << b.name;

    // The first activation shows it at 50 %.
    EXPECT_DOUBLE_EQ(w->Picture2->Width(), 115.5);
    EXPECT_DOUBLE_EQ(w->Picture2->Height(), 55);
    EXPECT_DOUBLE_EQ(E.envAddressLeft, 26.5);
    EXPECT_DOUBLE_EQ(E.envAddressTop, 20);
    EXPECT_DOUBLE_EQ(L.lineSpacing, 4.75);
    // Each digit sits at left + (i-1) * spacing + offset[i]. At 50 % the left 10 becomes 5 and the
    // spacing 10 becomes 5. For i = 6 that gives 5 + 25 + 0.65 = 30.65, the halved offset of 1.3.
    const double digitX[] = {5, 10.25, 15.3, 20.3, 25.35, 30.65};
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(E.envPostcodeLeft + (i - 1) * E.envPostcodeSpacing + E.postcodeDigitOffset[i],
                    digitX[i - 1], 1e-9);
    EXPECT_NEAR(w->Shape1[0]->Top(), 4.5, 1e-5);
    EXPECT_NEAR(w->Shape1[0]->Left(), 4.25, 1e-5);
    // The box width is postcodeBoxWidth[0] at 50 %: 6.6146 * 0.5 = 3.3073.
    EXPECT_NEAR(w->Shape1[0]->Width(), 3.3073, 1e-4);
    EXPECT_NEAR(w->Shape1[5]->Left(), 29.5365, 1e-4);

    // Menus carry their items' names.
    EXPECT_NE(w->menuBar()->findChild<QAction*>("envelop信封"), nullptr);
    EXPECT_NE(w->menuBar()->findChild<QAction*>("zip2(1)"), nullptr);
}

TEST_F(EnvelopeWindow, ScalingAndBoxShift) {
    core::state().printRecordset = numberedRecords(3, {"邮编", "人名"});
    printFm3* w = platform::forms().show<printFm3>();
    layoutOf<printFm3>().envelope.postcodeBoxShiftXBase = 2;
    // A shift of 2 at 50 % moves the box by 1, from 4.25 to 5.25.
    w->sf3_Setup();
    w->sf3_Setup2();
    w->shape_setup();
    EXPECT_NEAR(w->Shape1[0]->Left(), 5.25, 1e-5);
    // shape_setup adds the shift to the current position instead of recomputing it, so it must run
    // once after each sf3_Setup/sf3_Setup2 pair.
    w->shape_setup();  // adds the shift again
    EXPECT_NEAR(w->Shape1[0]->Left(), 6.25, 1e-5);
    // Scaling twice without the first procedure scales twice; sf3_Setup restores 100 %.
    layoutOf<printFm3>().layout.zoomFactor = 0.35;
    // At 0.35 the base font 16 becomes 5.6, and the page becomes 231 * 0.35 = 80.85 by 110 * 0.35
    // = 38.5.
    w->sf3_Setup();
    w->sf3_Setup2();
    EXPECT_NEAR(layoutOf<printFm3>().layout.textItemFont[2].FontSize, 5.6, 1e-9);
    EXPECT_NEAR(w->Picture2->Width(), 80.85, 1e-4);
    EXPECT_NEAR(w->Picture2->Height(), 38.5, 1e-4);
    // sf3_Setup2 alone scales the already scaled values again: 5.6 * 0.35 = 1.96.
    w->sf3_Setup2();
    EXPECT_NEAR(layoutOf<printFm3>().layout.textItemFont[2].FontSize, 5.6 * 0.35, 1e-9);
    // sf3_Setup puts back the 100 % values: font 16, name left 64 and width 231.
    w->sf3_Setup();
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.textItemFont[2].FontSize, 16);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().envelope.envNameLeft, 64);
    EXPECT_DOUBLE_EQ(w->Picture2->Width(), 231);
}

TEST_F(EnvelopeWindow, ActivationShowsTheStartPage) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(12, {"邮编", "人名"});
    printFm3* w = platform::forms().show<printFm3>();
    // The range is changed after the load so that only Form_Activate applies it. Its current page
    // of 2 is ignored in favour of the start page.
    s.startPage = 5;
    s.endPage = 9;
    s.currentPage = 2;
    w->Form_Activate();
    EXPECT_EQ(w->Text17->text(), "终止页：9");
    EXPECT_EQ(w->Text16->text(), "起始页：5");
    EXPECT_EQ(w->Text15->text(), "第 5 页");
    // With one envelope a page, page 5 is record 5.
    EXPECT_EQ(s.printRecordset->absolutePosition(), 5);
    // The start page is the current page: the page shown, the page box and 打印测试 agree.
    EXPECT_EQ(s.currentPage, 5);
    // A start page past the last page goes to the last record without an error.
    s.startPage = 40;
    w->Form_Activate();
    EXPECT_EQ(s.printRecordset->absolutePosition(), 12);
    // The activation after the adjustment window closed changes nothing once.
    s.startPage = 3;
    // A "Close" state makes the next activation skip the refresh and set the state back to "Open",
    // so the box still shows 40; the activation after that shows 3.
    platform::forms().find<printFm3>()->adjustWindowState = QStringLiteral("Close");
    w->Form_Activate();
    EXPECT_EQ(w->Text16->text(), "起始页：40");
    EXPECT_EQ(platform::forms().find<printFm3>()->adjustWindowState, "Open");
    w->Form_Activate();
    EXPECT_EQ(w->Text16->text(), "起始页：3");
}

TEST_F(EnvelopeWindow, RebuiltPrintRecordsGetOneEnvelopeAPageAndAClampedRange) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(30, {"邮编", "人名"});
    printFm3* w = platform::forms().show<printFm3>();
    s.startPage = 20;
    s.currentPage = 25;
    s.endPage = 30;

    // This fresh recordset has a page size of 10, which the rebuild must turn into 1.
    s.printRecordset = numberedRecords(5, {"邮编", "人名"});  // a rebuild: page size 10
    w->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 1);
    // The old range 20..30 is clamped to the new last page, 5, for start, current and end alike.
    EXPECT_EQ(s.startPage, 5);
    EXPECT_EQ(s.currentPage, 5);
    EXPECT_EQ(s.endPage, 5);
    w->Form_Activate();
    EXPECT_EQ(s.printRecordset->absolutePosition(), 5);

    // Empty records cannot take page size 0, and the range drops to 0, 0, 0.
    s.printRecordset = numberedRecords(0, {"邮编", "人名"});
    w->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 10);  // the request 0 is refused
    EXPECT_EQ(s.startPage + s.currentPage + s.endPage, 0);

    // A range left at 0 by empty records becomes the whole set of the new records.
    s.printRecordset = numberedRecords(4, {"邮编", "人名"});
    w->printRecordsRebuilt();
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 4);

    // Records that could not be read: the not-ready panel, the range kept for when they can.
    s.printRecordset = std::make_shared<Recordset>();
    w->printRecordsRebuilt();
    EXPECT_FALSE(w->Picture3->isHidden());
    EXPECT_EQ(w->endPageBox()->text(), "终止页：");
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 4);
}

TEST_F(EnvelopeWindow, PrintRangeAndDataDisplayNeedOpenPrintRecords) {
    core::AppState& s = core::state();
    printFm3* w = platform::forms().show<printFm3>();
    s.startPage = 3;
    // Without print records, 打印范围 (Command24) and 数据显示 (Command27) open nothing and leave the
    // start page alone.
    w->Command24->click();
    w->Command27->click();
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(platform::forms().find<displayFm1>(), nullptr);
    EXPECT_EQ(s.startPage, 3);

    // Open without records: the start page becomes 0 before the dialog opens.
    s.printRecordset = numberedRecords(0, {"邮编", "人名"});
    w->Command24->click();
    EXPECT_NE(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(s.startPage, 0);
    // The dialog is closed so that later lookups of printFm6 start clean.
    platform::forms().find<printFm6>()->closeForm();

    s.printRecordset = numberedRecords(3, {"邮编", "人名"});
    layoutOf<printFm3>().layout.zoomFactor = 0.5;
    // sf3_Setup2 scales the page to 50 % first, so the width check below shows that 数据显示 put the
    // base layout back.
    w->sf3_Setup2();
    w->Command27->click();
    EXPECT_NE(platform::forms().find<displayFm1>(), nullptr);
    EXPECT_DOUBLE_EQ(w->Picture2->Width(), 231);  // back at the base layout
}
