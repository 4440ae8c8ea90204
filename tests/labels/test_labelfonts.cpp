// The label window's font menus: the font dialog of each text item, the font records and sizes
// they write, the list in Combo1, the return to 100 %, and a cancelled dialog.
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/fonts.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;
using platform::TextItemFont;

namespace {

// Each test opens printFm1 with two recording canvases, so the screen output and the printer
// output can be checked apart; s refers to the shared application state.
class LabelFonts : public AppTest {
protected:
    // A null rs keeps the state's print records as they are, which lets a test open the window
    // with no records.
    printFm1* open(platform::RecordsetPtr rs) {
        if (rs) usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }
    // Queues a single answer for the font dialog and then triggers the menu entry. A trigger with
    // no answer queued is taken as a cancelled dialog.
    void choose(printFm1* w, const char* item, const TextItemFont& font) {
        dlg->fontAnswers = {platform::FontChoice{font}};
        w->menuItem(QString::fromLatin1(item))->trigger();
    }
    // Reads the entries in list order; entry k-1 belongs to text item k, as the checks on lines
    // below rely on.
    QStringList comboLines(printFm1* w) const {
        QStringList out;
        for (int i = 0; i < w->Combo1->count(); ++i) out << w->Combo1->itemText(i);
        return out;
    }

    // preview records what is drawn on screen; paper records what goes to the printer.
    RecordingCanvas preview;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(LabelFonts, EachEntryWritesItsItemAndReturnsTo100) {
    const struct {
        const char* item;
        int k;
        const char* comboText;  // after choosing 楷体_GB2312 10.5
    } entries[] = {
        {"zip1", 1, "邮编 楷体_GB2312/ 10.5"},
        {"address1", 2, "地址 楷体_GB2312/ 10.5"},
        {"unit1", 3, "单位 楷体_GB2312/ 10.5"},
        {"word_department", 10, "部门 楷体_GB2312/ 10.5"},
        {"receiver1", 4, "收件人 楷体_GB2312/ 10.5"},
        {"dutyFont", 6, "职务 楷体_GB2312/ 10.5"},
        {"reciveFont", 7, "收字 楷体_GB2312/ 10.5"},
        {"codeword", 8, "代码 楷体_GB2312/ 10.5"},
        {"addFont", 5, "第一附语 楷体_GB2312/ 10.5"},
        {"addFont2", 9, "第二附语 楷体_GB2312/ 10.5"},
        {"word_reservation", 11, "备用名 楷体_GB2312/ 10.5"},
    };
    const TextItemFont chosen = makeFont("楷体_GB2312", 10.5, false, true, true, true, 0x0000FF);
    for (const auto& e : entries) {
        printFm1* w = open(records(30));
        // Read before the dialog opens, so the dialog's starting font can be compared with the
        // font as loaded.
        const TextItemFont loaded = layoutOf<printFm1>().textItemFont[e.k];
        // The dialog opens on the item's font as loaded, styles included.
        choose(w, e.item, chosen);
        ASSERT_EQ(dlg->shown.size(), 1u) << e.item;
        EXPECT_EQ(dlg->shown[0].kind, "font");
        EXPECT_EQ(dlg->shown[0].title, "字体");
        EXPECT_EQ(dlg->lastFontInitial.FontName, loaded.FontName) << e.item;
        // As loaded, only item 1 is bold and only item 4 is at 14 points; every other item is at
        // 12.
        EXPECT_EQ(dlg->lastFontInitial.FontBold, e.k == 1) << e.item;
        EXPECT_EQ(dlg->lastFontInitial.FontSize, e.k == 4 ? 14 : 12) << e.item;

        EXPECT_EQ(layoutOf<printFm1>().textItemFont[e.k], chosen) << e.item;
        // fontSizeBase keeps 10.5 as the item's size at 100 %, the size other zoom levels scale
        // from.
        EXPECT_EQ(layoutOf<printFm1>().fontSizeBase[e.k], 10.5) << e.item;
        // Item 4 is used as the unchosen check item, unless item 4 is the one chosen; then item 1
        // is used.
        const int other = e.k == 4 ? 1 : 4;  // an item not chosen, now at 100 %
        EXPECT_EQ(layoutOf<printFm1>().textItemFont[other].FontSize, other == 4 ? 14 : 12)
            << e.item;
        EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 1) << e.item;
        EXPECT_EQ(w->Text3->text(), "100 % 显示");
        EXPECT_EQ(w->Picture2->Left(), 0);
        EXPECT_EQ(w->Picture2->Top(), 0);
        EXPECT_FLOAT_EQ(w->Picture2->Width(), 210);
        EXPECT_EQ(w->Combo1->currentText(), QString::fromUtf8(e.comboText)) << e.item;
        // The list is made before the return to 100 %: the other items show their size at
        // 35 %, except after 代码字符, which scales first.
        const QStringList lines = comboLines(w);
        ASSERT_EQ(lines.size(), 11);
        EXPECT_TRUE(lines[e.k - 1].endsWith(QStringLiteral("楷体_GB2312/ 10.5"))) << e.item;
        // Only codeword (k = 8) scales to 100 % before the list is built. Otherwise the sizes show
        // at 35 %: 14 × 0.35 = 4.9 and 12 × 0.35 = 4.2.
        const bool full = e.k == 8;
        EXPECT_EQ(lines[other - 1], other == 4 ? (full ? "人名 宋体/ 14" : "人名 宋体/ 4.9")
                                               : (full ? "邮编 黑体/ 12" : "邮编 黑体/ 4.2"))
            << e.item;
        // The page is drawn at 100 % with the new font, in its colour.
        bool drawnInIt = false;
        // One text drawn in the chosen font, colour included, is enough to pass.
        for (const auto& t : preview.texts()) drawnInIt |= t.font == chosen;
        EXPECT_TRUE(drawnInIt) << e.item;
        // Each entry starts fresh: no open window, an empty preview and an empty dialog log, so
        // the single-dialog check holds again.
        platform::forms().closeAll();
        preview.clearRecording();
        dlg->clear();
    }
}

TEST_F(LabelFonts, EachDialogRemembersItsOwnChoice) {
    printFm1* w = open(records(30));
    const TextItemFont first = makeFont("黑体", 20, true, false, false, false, 0x008000);
    choose(w, "receiver1", first);
    // Another item's dialog still offers that item's own font.
    choose(w, "address1", makeFont("宋体", 9, false, false, false, false, 0));
    EXPECT_EQ(dlg->lastFontInitial.FontName, "宋体");
    // 12 is address1's own loaded size, not the 9 it is about to get or receiver1's 20.
    EXPECT_EQ(dlg->lastFontInitial.FontSize, 12);
    // The same entry opens on what it returned last, colour included.
    dlg->clear();
    // No answer is queued after clear(), so the dialog cancels, but it still records the font it
    // opened on.
    w->menuItem("receiver1")->trigger();  // cancelled
    EXPECT_EQ(dlg->lastFontInitial, first);
}

TEST_F(LabelFonts, ACancelledDialogChangesNothing) {
    printFm1* w = open(records(30));
    // Switches to 50 % first, so the checks show that a cancel keeps that state: the picture at
    // 50, 3 with width 210 × 0.5 = 105.
    w->menuItem("show50")->trigger();
    const auto fonts = layoutOf<printFm1>().textItemFont;
    const QStringList lines = comboLines(w);
    const QString text = w->Combo1->currentText();
    for (const char* item : {"zip1", "address1", "unit1", "codeword", "word_reservation"}) {
        // Cleared before each trigger, so any redraw would leave items behind.
        preview.clearRecording();
        w->menuItem(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.5) << item;
        EXPECT_EQ(w->Text3->text(), "50 % 显示") << item;
        EXPECT_EQ(w->Picture2->Left(), 50) << item;
        EXPECT_EQ(w->Picture2->Top(), 3) << item;
        EXPECT_FLOAT_EQ(w->Picture2->Width(), 105) << item;
        EXPECT_EQ(layoutOf<printFm1>().textItemFont, fonts) << item;
        EXPECT_EQ(comboLines(w), lines) << item;
        EXPECT_EQ(w->Combo1->currentText(), text) << item;
        EXPECT_TRUE(preview.items.empty()) << item;  // not redrawn
    }
}

TEST_F(LabelFonts, WithoutPrintRecordsNoDialogOpens) {
    printFm1* w = open(nullptr);
    // The zoom is set directly with no redraw, which is why Text3 still reads 100 %.
    layoutOf<printFm1>().zoomFactor = 0.75;
    w->menuItem("address1")->trigger();
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(w->Text3->text(), "100 % 显示");
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.75);  // only 邮编字符 resets it
    w->menuItem("zip1")->trigger();
    EXPECT_TRUE(dlg->shown.empty());
    // zip1 still resets the zoom to 1 even though no dialog opens.
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 1);
}

TEST_F(LabelFonts, ColourAndFractionReachThePrintedLabels) {
    printFm1* w = open(records(2));
    const TextItemFont red = makeFont("宋体", 10.5, false, false, false, true, 0x0000FF);
    choose(w, "address1", red);
    // Going back to 35 % before printing shows that printing works from the 10.5 base size and not
    // from the scaled preview size.
    w->menuItem("wholepaper")->trigger();  // back to 35 %
    w->Command12->click();
    int inRed = 0;
    for (const auto& t : paper.texts()) {
        if (t.text.startsWith(QStringLiteral("地址"))) {
            EXPECT_EQ(t.font, red);  // printed at 100 %: 10.5 points
            ++inRed;
        } else {
            // Every other printed text keeps colour 0.
            EXPECT_EQ(t.font.ForeColor, 0) << t.text.toStdString();
        }
    }
    // One address text for each of the two records.
    EXPECT_EQ(inRed, 2);
    EXPECT_EQ(w->Combo1->currentText(), "地址 宋体/ 10.5");
}
