// The envelope's fonts and its adjustment window: a confirmed and a cancelled font dialog, and
// every option of 信封格式调整 moving its items by its step on the preview.
#include "device/recordingcanvas.h"
#include "envelopefixture.h"
#include "envelopes/controlmenufm3.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"
#include "support/fonts.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

using platform::RecordingCanvas;

namespace {

class EnvelopeAdjust : public AppTest {
protected:
    printFm3* open(platform::RecordsetPtr rs) {
        envtest::usePrintRecords(std::move(rs));
        printFm3* w = platform::forms().show<printFm3>();
        w->setPreviewSurface(&preview);
        return w;
    }

    RecordingCanvas preview;
    core::AppState& s = core::state();
};

// One envelope with every item and both wrap lines.
platform::RecordsetPtr fullEnvelope() {
    envtest::Fields f = envtest::numbered(1);
    f.address = QString(30, QChar(0x5730));  // 30 × 地: a wrap line of 5
    f.unit = QString(28, QChar(0x5355));     // 28 × 单: a wrap line of 3
    return envtest::recordsOf({f});
}

// The drawn texts since the last clearing.
std::vector<RecordingCanvas::Item> shown(const RecordingCanvas& c) {
    std::vector<RecordingCanvas::Item> out;
    for (const auto& it : c.items) {
        if (it.kind == RecordingCanvas::Kind::Cls) out.clear();
        if (it.kind == RecordingCanvas::Kind::Text) out.push_back(it);
    }
    return out;
}

}  // namespace

TEST_F(EnvelopeAdjust, AConfirmedFontDialog) {
    printFm3* w = open(envtest::records(2));
    w->Command8[1]->click();  // the envelope at 51, 35
    layoutOf<printFm3>().layout.textItemFont[6].FontItalic = true;
    const platform::TextItemFont chosen = makeFont("黑体", 10.5, true, false, true, false, 0xFF);
    dlg->fontAnswers.push_back(platform::FontChoice{chosen});
    preview.clearRecording();
    w->menuItem(QStringLiteral("dutyFont(8)"))->trigger();  // 职务字符: text item 6
    // The dialog opened on the item's whole font at 100 %.
    EXPECT_EQ(dlg->lastFontInitial, makeFont("宋体", 16, false, true, false, false, 0));
    EXPECT_EQ(layoutOf<printFm3>().layout.textItemFont[6], chosen);
    EXPECT_EQ(layoutOf<printFm3>().layout.fontSizeBase[6], 10.5);
    EXPECT_EQ(w->CommonDialog[6], chosen);
    // The envelope at the corner and at 100 %.
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 1);
    EXPECT_EQ(w->Text2->text(), "100 % 显示");
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), 0);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 0);
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_DOUBLE_EQ(w->Picture2->Width(), 231);
    // The list: the item's new size, the others at the sizes they had (50 %).
    EXPECT_EQ(w->Combo1->itemText(7), "职务名称 黑体/ 10.5");
    EXPECT_EQ(w->Combo1->itemText(1), "地址 宋体/ 8");
    EXPECT_EQ(w->Combo1->currentText(), "职务 黑体/ 10.5");
    // The preview shows the title in its new font, at 100 %.
    const auto texts = shown(preview);
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[10].text, "  职1");
    EXPECT_EQ(texts[10].font, chosen);
    EXPECT_DOUBLE_EQ(texts[6].x, 53);

    // 收字符 writes its size after a single blank.
    dlg->fontAnswers.push_back(
        platform::FontChoice{makeFont("宋体", 12, false, false, false, false, 0)});
    w->font_Click(7);
    EXPECT_EQ(w->Combo1->currentText(), "收字 宋体 12");
    // Confirming the dialog unchanged changes nothing.
    const platform::TextItemFont before = layoutOf<printFm3>().layout.textItemFont[1];
    dlg->fontAnswers.push_back(platform::FontChoice{before});  // at 100 % now
    w->font_Click(1);
    EXPECT_EQ(dlg->lastFontInitial, before);
    EXPECT_EQ(layoutOf<printFm3>().layout.textItemFont[1], before);
    EXPECT_TRUE(layoutOf<printFm3>().layout.textItemFont[1].FontBold);
}

TEST_F(EnvelopeAdjust, ACancelledFontDialogChangesNothing) {
    printFm3* w = open(envtest::records(2));
    w->Command8[3]->click();  // the envelope at 50, 36
    preview.clearRecording();
    const auto fonts = layoutOf<printFm3>().layout.textItemFont;
    const QString list = w->Combo1->itemText(0), text = w->Combo1->currentText();
    w->font_Click(1);  // no answer queued: cancelled
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(layoutOf<printFm3>().layout.textItemFont, fonts);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.5);
    EXPECT_EQ(w->Text2->text(), "50 % 显示");
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), 50);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 36);
    EXPECT_EQ(w->Text4->text(), "36");
    EXPECT_EQ(w->Combo1->itemText(0), list);
    EXPECT_EQ(w->Combo1->currentText(), text);
    EXPECT_TRUE(preview.items.empty());
    // Without open print records no dialog opens.
    envtest::usePrintRecords(nullptr);
    dlg->clear();
    w->font_Click(2);
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(EnvelopeAdjust, EveryOptionMovesItsItemsByItsStep) {
    // Items in drawing order: 0-5 digits, 6 address, 7 its rest, 8 organisation, 9 its rest,
    // 10 department, 11 name, 12 title, 13 receive word, 14 code, 15 spare name, 16, 17 the
    // appendices. At 50 % a step of 1 mm moves 0.5, a character (3 mm) 1.5.
    const double z = 0.5, mm = z, ch = 3 * z, half = 0.5 * z;
    const struct {
        const char* option;
        int button;  // 3 左移, 4 右移, 5 上移, 6 下移, 1 加, 2 减
        std::vector<int> items;
        double dx, dy;
    } cases[] = {
        {"Option1", 4, {0, 1, 2, 3, 4, 5}, mm, 0},
        {"Option1", 3, {0, 1, 2, 3, 4, 5}, -mm, 0},
        {"Option1", 5, {0, 1, 2, 3, 4, 5}, 0, -mm},
        {"Option2", 4, {6, 7}, ch, 0},
        {"Option2", 6, {6, 7, 8, 9}, 0, mm},
        {"Option3", 4, {8, 9}, ch, 0},
        {"Option3", 6, {8, 9}, 0, mm},
        {"Option17", 4, {10}, mm, 0},
        {"Option17", 6, {10}, 0, mm},
        {"Option4", 4, {11, 12, 13, 14}, ch, 0},
        {"Option4", 6, {11, 12, 13, 14}, 0, mm},
        {"Option19", 4, {12, 13, 14}, mm, 0},
        {"Option19", 6, {12, 13, 14}, 0, mm},
        {"Option6", 4, {13, 14}, ch, 0},
        {"Option6", 6, {13, 14}, 0, mm},
        {"Option16", 4, {14}, ch, 0},
        {"Option16", 5, {14}, 0, -mm},
        {"Option18", 4, {15}, mm, 0},
        {"Option18", 6, {15}, 0, mm},
        {"Option5", 4, {16}, ch, 0},
        {"Option5", 6, {16}, 0, mm},
        {"Option15", 3, {17}, -ch, 0},
        {"Option15", 6, {17}, 0, mm},
        {"Option20", 4, {7}, mm, 0},
        {"Option20", 6, {7, 8, 9}, 0, mm},
        {"Option21", 4, {9}, mm, 0},
        {"Option21", 6, {9}, 0, mm},
        {"Option9", 4, {0}, half, 0},
        {"Option12", 3, {3}, -half, 0},
        {"Option14", 4, {5}, half, 0},
        {"Option11", 5, {}, 0, 0},  // no change, but a redraw
        {"Option8", 4, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.button));
        printFm3* w = open(fullEnvelope());
        s.appendix1Text = QStringLiteral("附一");
        s.appendix2Text = QStringLiteral("附二");
        w->Command11[0]->click();
        const auto before = shown(preview);
        ASSERT_EQ(before.size(), 18u);
        const double box0 = w->Shape1[0]->Left(), boxTop = w->Shape1[0]->Top();
        w->adjust_envelop1_Click();
        control_menuFm3* adjust = platform::forms().find<control_menuFm3>();
        ASSERT_NE(adjust, nullptr);
        adjust->findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        preview.clearRecording();
        adjust->Command[c.button]->click();
        EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), 1);
        const auto after = shown(preview);
        ASSERT_EQ(after.size(), 18u);
        for (int i = 0; i < 18; ++i) {
            const bool moved = std::find(c.items.begin(), c.items.end(), i) != c.items.end();
            EXPECT_NEAR(after[i].x - before[i].x, moved ? c.dx : 0, 1e-9) << i;
            EXPECT_NEAR(after[i].y - before[i].y, moved ? c.dy : 0, 1e-9) << i;
        }
        // The postcode option moves the boxes with the digits.
        const bool postcode = QLatin1String(c.option) == QLatin1String("Option1");
        EXPECT_NEAR(w->Shape1[0]->Left() - box0, postcode ? c.dx : 0, 1e-5);
        EXPECT_NEAR(w->Shape1[0]->Top() - boxTop, postcode ? c.dy : 0, 1e-5);
        platform::forms().closeAll();
    }
}

TEST_F(EnvelopeAdjust, SpacingAndCharactersPerLine) {
    printFm3* w = open(fullEnvelope());
    w->adjust_envelop1_Click();
    control_menuFm3* adjust = platform::forms().find<control_menuFm3>();
    EXPECT_EQ(adjust->windowTitle(), "信封格式调整");
    EXPECT_EQ(adjust->selectedOption(), 1);  // 邮编
    EXPECT_FALSE(platform::forms().find<printFm3>()->positionEditLive);
    // 加 and 减 serve only two options: with 地址 nothing happens, not even a redraw.
    adjust->Option[2]->setChecked(true);
    preview.clearRecording();
    adjust->Command[1]->click();
    EXPECT_TRUE(preview.items.empty());
    // 邮编间距: 0.5 mm at a time.
    adjust->Option[8]->setChecked(true);
    adjust->Command[2]->click();
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().envelope.envPostcodeSpacingBase, 9.5);
    auto texts = shown(preview);
    EXPECT_NEAR(texts[1].x - texts[0].x, (9.5 + 0.5) * 0.5, 1e-9);
    // 地址_单位字符数: both line lengths, without rescaling; 减 stops at 0, 加 at 32767.
    adjust->Option[22]->setChecked(true);
    layoutOf<printFm3>().layout.unitLineChars = 20;
    adjust->Command[1]->click();
    EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, 26);
    EXPECT_EQ(layoutOf<printFm3>().layout.unitLineChars, 26);
    texts = shown(preview);
    EXPECT_EQ(texts[6].text.size(), 26);
    EXPECT_EQ(texts[8].text.size(), 26);
    layoutOf<printFm3>().layout.addressLineChars = 0;
    adjust->Command[2]->click();
    EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, 0);
    EXPECT_EQ(layoutOf<printFm3>().layout.unitLineChars, 0);
    EXPECT_EQ(shown(preview)[6].text, "");
    layoutOf<printFm3>().layout.addressLineChars = 32767;
    adjust->Command[1]->click();
    EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, 32767);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(EnvelopeAdjust, OpeningClosingAndAClosedEnvelopeWindow) {
    printFm3* w = open(fullEnvelope());
    w->adjust_envelop1_Click();
    control_menuFm3* adjust = platform::forms().find<control_menuFm3>();
    adjust->Option[4]->setChecked(true);
    // Chosen again it only comes to the front, keeping its option.
    w->adjust_envelop1_Click();
    EXPECT_EQ(platform::forms().find<control_menuFm3>(), adjust);
    EXPECT_EQ(adjust->selectedOption(), 4);

    // 关闭: the envelope window's next activation skips its redraw once.
    preview.clearRecording();
    adjust->Command[7]->click();
    EXPECT_EQ(platform::forms().find<control_menuFm3>(), nullptr);
    EXPECT_TRUE(platform::forms().find<printFm3>()->positionEditLive);
    EXPECT_EQ(platform::forms().find<printFm3>()->adjustWindowState,
              "Open");  // the activation that followed skipped
    EXPECT_TRUE(preview.items.empty());
    w->Form_Activate();
    EXPECT_FALSE(preview.items.empty());

    // Reopened, it loads again with 邮编; left open after the envelope window's 返回, its
    // buttons do nothing and never bring the envelope window back.
    w->adjust_envelop1_Click();
    adjust = platform::forms().find<control_menuFm3>();
    EXPECT_EQ(adjust->selectedOption(), 1);
    w->Command23->click();
    EXPECT_EQ(platform::forms().find<printFm3>(), nullptr);
    ASSERT_EQ(platform::forms().find<control_menuFm3>(), adjust);
    for (int n = 1; n <= 7; ++n) adjust->Command[n]->click();
    EXPECT_EQ(platform::forms().find<printFm3>(), nullptr);
    EXPECT_EQ(platform::forms().find<control_menuFm3>(), nullptr);

    // With no records the buttons do nothing.
    w = open(envtest::records(0));
    w->adjust_envelop1_Click();
    adjust = platform::forms().find<control_menuFm3>();
    preview.clearRecording();
    adjust->Command[4]->click();
    EXPECT_TRUE(preview.items.empty());
    EXPECT_EQ(layoutOf<printFm3>().envelope.envPostcodeLeftBase, 10);
}

TEST_F(EnvelopeAdjust, FontsAndAdjustmentsReachThePaper) {
    printFm3* w = open(fullEnvelope());
    RecordingCanvas paper{297, 420};  // the envelope fits: nobody is asked
    w->setPrinterSurface(&paper);
    const platform::TextItemFont chosen = makeFont("楷体_GB2312", 20, false, true, false, true, 0);
    dlg->fontAnswers.push_back(platform::FontChoice{chosen});
    w->font_Click(2);         // 地址字符; the envelope now at the corner, at 100 %
    w->Command8[1]->click();  // 右移: at 1, 0
    w->adjust_envelop1_Click();
    control_menuFm3* adjust = platform::forms().find<control_menuFm3>();
    adjust->Option[2]->setChecked(true);
    adjust->Command[4]->click();  // 地址 右移: one character, 3 mm
    adjust->Command[6]->click();  // 下移: 1 mm
    adjust->Command[7]->click();
    w->Command12->click();
    const auto printed = paper.texts();
    ASSERT_EQ(printed.size(), 18u);
    const auto previewed = shown(preview);
    ASSERT_EQ(previewed.size(), 18u);
    EXPECT_EQ(printed[6].font, chosen);
    EXPECT_DOUBLE_EQ(printed[6].x, 1 + 53 + 3);
    EXPECT_DOUBLE_EQ(printed[6].y, 0 + 40 + 1);
    // At 100 % the preview has every item where the paper has it, less the envelope's place.
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].text, previewed[i].text) << i;
        EXPECT_EQ(printed[i].font, previewed[i].font) << i;
        EXPECT_NEAR(printed[i].x, previewed[i].x + 1, 1e-9) << i;
        EXPECT_NEAR(printed[i].y, previewed[i].y, 1e-9) << i;
    }
}
