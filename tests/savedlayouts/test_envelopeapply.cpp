// Applying a saved envelope layout from the chooser opened by the envelope window: everything
// the layout keeps comes back at the zoom in force, the label window shows the shared values it
// took, a tag with an apostrophe, damaged rows refused, and 确认 with the envelope window gone.
#include "savedenvelope.h"

#include "basic/vb.h"
#include "envelopes/envelopesizes.h"
#include "savedlayouts/envelopeformat.h"
#include "savedlayouts/layoutcolumns.h"
#include "support/layoutaccess.h"

using savedtest::expectSameEnvelope;
using savedtest::SavedEnvelopeTest;
using savedtest::setDistinctEnvelope;

namespace {

using Canvas = platform::RecordingCanvas;

// The texts drawn in each drawing on a preview (a drawing begins by clearing it).
std::vector<std::vector<Canvas::Item>> textsPerDrawing(const Canvas& c) {
    // Each Cls item starts a new inner list, and later Text items go into the newest one. Text
    // drawn before the first Cls is dropped, and other item kinds are ignored.
    std::vector<std::vector<Canvas::Item>> drawings;
    for (const auto& item : c.items) {
        if (item.kind == Canvas::Kind::Cls)
            drawings.emplace_back();
        else if (!drawings.empty() && item.kind == Canvas::Kind::Text)
            drawings.back().push_back(item);
    }
    return drawings;
}

// Returns the first item whose text equals the given text exactly, or nullptr when none does. A
// text split across lines therefore has to match piece by piece.
const Canvas::Item* drawn(const std::vector<Canvas::Item>& items, const QString& text) {
    for (const auto& item : items)
        if (item.text == text) return &item;
    return nullptr;
}

}  // namespace

TEST_F(SavedEnvelopeTest, ASavedLayoutComesBackAfterARestartAtTheZoomInForce) {
    printFm3* w = openEnvelopes();
    const savedtest::SavedEnvelope first = saveDistinct(w, QStringLiteral("信封甲"));
    const layout::LayoutState& saved = first.layout;
    const layout::EnvelopeState& savedEnvelope = first.envelope;
    const savedtest::EnvelopeWindowValues& window = first.window;
    // A second saved layout gives the chooser two rows, so the apply must pick the one under the
    // chooser's current row and not just the only one.
    saveDistinct(w, QStringLiteral("信封乙"), 1);

    // After the restart the layout can only come back from the stored rows, not from anything the
    // session still holds.
    restart();
    w = openEnvelopes();
    // Another size (its caption, positions and line length), a font, the place, both line
    // lengths apart, and the preview at 75 %.
    w->size_Click(11);  // B6/DL/ZL
    // A copy of item 2's font, changed and queued as the answer the font dialog will return when
    // font_Click(2) opens it.
    platform::TextItemFont kai = layoutOf<printFm3>().layout.textItemFont[2];
    kai.FontName = QStringLiteral("楷体_GB2312");
    kai.FontSize = 21;
    kai.FontUnderline = true;
    dlg->fontAnswers.push_back(platform::FontChoice{kai});
    w->font_Click(2);
    w->Command8_Click(1);
    w->Command8_Click(3);
    // The unit line length is set apart from the address one; the apply must bring both back to
    // the single stored value, 7.
    layoutOf<printFm3>().layout.unitLineChars = 30;
    // zoom_Click(1) sets the zoom to 0.75, which must survive the apply.
    w->zoom_Click(1);
    // Paper size and zoom text are captured after the size change, because the apply keeps the
    // envelope's size and zoom rather than taking them from the layout.
    const float paperWidth = layoutOf<printFm3>().layout.paperWidth,
                paperHeight = layoutOf<printFm3>().layout.paperHeight;
    const QString zoomText = w->Text2->text();
    // These preconditions make sure the window really differs from the saved layout before the
    // apply.
    ASSERT_NE(layoutOf<printFm3>().envelope.envAddressLeftBase, savedEnvelope.envAddressLeftBase);
    ASSERT_NE(w->Text1->text(), window.caption);

    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    // The chooser opens on row 1 of 2, the layout tagged 信封甲, which Command2 then applies.
    EXPECT_EQ(c->Text1->text(), "1/2");
    // Dialogs and the recording are cleared so only what the apply shows and draws is checked
    // below.
    dlg->clear();
    envPreview.clearRecording();
    c->Command2_Click();
    // Confirming closes the chooser without any message.
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    EXPECT_TRUE(dlg->shown.empty());

    expectSameEnvelope(first);
    EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, 7);
    EXPECT_EQ(layoutOf<printFm3>().layout.unitLineChars, 7);
    EXPECT_EQ(w->Text1->text(), window.caption);
    EXPECT_EQ(w->Picture2->Left(), window.left);
    EXPECT_EQ(w->Picture2->Top(), window.top);
    EXPECT_EQ(w->Text3->text(), "12.5");
    EXPECT_EQ(w->Text4->text(), "7.25");
    // The list as the apply filled it, at 100 %.
    EXPECT_EQ(w->Combo1->currentText(), "邮编 " + saved.textItemFont[1].FontName + "/ " +
                                            platform::numberText(saved.fontSizeBase[1]));
    EXPECT_EQ(w->Combo1->itemText(6), "第二附语" + saved.textItemFont[8].FontName + "/ " +
                                          platform::numberText(saved.fontSizeBase[8]));

    // The zoom in force and the envelope's size stay; the window shows the layout at 75 %.
    EXPECT_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.75);
    EXPECT_EQ(w->Text2->text(), zoomText);
    EXPECT_EQ(layoutOf<printFm3>().layout.paperWidth, paperWidth);
    EXPECT_EQ(layoutOf<printFm3>().layout.paperHeight, paperHeight);
    EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Width()), paperWidth * 0.75f);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().envelope.envAddressLeft,
                     savedEnvelope.envAddressLeftBase * 0.75);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.lineSpacing, saved.lineSpacingBase * 0.75);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().envelope.postcodeDigitOffset[6],
                     savedEnvelope.postcodeDigitOffsetBase[6] * 0.75);
    // A postcode box sits at its own position plus the saved shift, both scaled; float shifts need
    // the 1e-4 tolerance.
    EXPECT_NEAR(
        w->Shape1[0]->Left(),
        (layoutOf<printFm3>().envelope.postcodeBoxLeft[0] + savedEnvelope.postcodeBoxShiftXBase) *
            0.75,
        1e-4);
    EXPECT_NEAR(
        w->Shape1[5]->Top(),
        (layoutOf<printFm3>().envelope.postcodeBoxTop[5] + savedEnvelope.postcodeBoxShiftYBase) *
            0.75,
        1e-4);
    // Drawn at 100 % by the apply, then at 75 % by the envelope window's activation.
    const auto drawings = textsPerDrawing(envPreview);
    // Exactly two drawings: the apply's at 100 %, then the envelope window's activation at 75 %.
    ASSERT_EQ(drawings.size(), 2u);
    const QString address = QStringLiteral("地址1");
    const Canvas::Item* full = drawn(drawings[0], address);
    const Canvas::Item* zoomed = drawn(drawings[1], address);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(zoomed, nullptr);
    // The full-size drawing uses the base place and the saved font unchanged; the zoomed one
    // scales both x and font size by 0.75.
    EXPECT_DOUBLE_EQ(full->x, savedEnvelope.envAddressLeftBase);
    EXPECT_DOUBLE_EQ(full->y, savedEnvelope.envAddressTopBase);
    EXPECT_EQ(full->font.FontSize, saved.fontSizeBase[2]);
    EXPECT_EQ(full->font.FontName, saved.textItemFont[2].FontName);
    EXPECT_EQ(full->font.FontUnderline, saved.textItemFont[2].FontUnderline);
    EXPECT_DOUBLE_EQ(zoomed->x, savedEnvelope.envAddressLeftBase * 0.75);
    EXPECT_DOUBLE_EQ(zoomed->font.FontSize, saved.fontSizeBase[2] * 0.75);

    // Saving it again finds it.
    dlg->clear();
    // Saving again with no tag typed ends at the already-saved message naming 信封甲. This proves the
    // applied state equals the stored rows in every kept value.
    saveEnvelope(w, {});
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为信封甲")});
}

TEST_F(SavedEnvelopeTest, AnEnvelopeApplyLeavesTheLabelWindowItsOwnLayout) {
    // Addresses longer than a line, which the wrapping label renderer (class table bTable)
    // splits at the label window's own line length.
    const QString address = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯");
    // Thirty records of class table bTable in which column 1, the address, is replaced by a
    // 14-character text, long enough to wrap.
    labeltest::usePrintRecords(labeltest::records(30, QStringLiteral("bTable"), [&](int i) {
        QList<platform::Value> row;
        for (const QString& v : labeltest::generatedRecord(i)) row << platform::Value(v);
        row[1] = address;
        return row;
    }));
    printFm1* labels = platform::forms().show<printFm1>();
    labels->setPreviewSurface(&preview);
    // A copy of the label layout taken before any envelope apply, compared afterwards.
    const layout::LayoutState labelLayout = labels->layout();
    // Drawn twice, so that the guide lines start in the font the page holds after a drawing.
    labels->Form_Activate();
    // Clearing between the two activations leaves only the second drawing in before.
    preview.clearRecording();
    labels->Form_Activate();
    const auto before = textsPerDrawing(preview);

    printFm3* w = openEnvelopes();
    saveDistinct(w, QStringLiteral("共用"));
    // The envelope window is moved off the saved layout so the apply has work to do.
    setDistinctEnvelope(w, 2);
    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    c->Command2_Click();
    // The envelope window now holds line length 7, which the label window must not pick up.
    EXPECT_EQ(w->layout().layout.addressLineChars, 7);

    // The label window, brought back, draws its own layout as it did: every text, font and
    // place, the address split after its own 15 characters (a class table of 2 columns).
    preview.clearRecording();
    // Activating the label window makes it draw again onto the cleared preview.
    platform::forms().activate(labels);
    savedtest::expectSameLayout(labels->layout(), labelLayout);
    EXPECT_EQ(labels->layout().addressLineChars, labelLayout.addressLineChars);
    EXPECT_EQ(labels->layout().zoomFactor, labelLayout.zoomFactor);
    const auto after = textsPerDrawing(preview);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after[0].size(), before[0].size());
    // Texts are compared by index, so order, font and place must all match the earlier drawing.
    for (size_t i = 0; i < after[0].size(); ++i) {
        EXPECT_EQ(after[0][i].text, before[0][i].text) << i;
        EXPECT_EQ(after[0][i].font, before[0][i].font) << i;
        EXPECT_DOUBLE_EQ(after[0][i].x, before[0][i].x) << i;
        EXPECT_DOUBLE_EQ(after[0][i].y, before[0][i].y) << i;
    }
    // No 7-character piece of the address appears, so the envelope's line length was not used for
    // splitting labels.
    EXPECT_EQ(drawn(after[0], address.left(7)), nullptr);
}

TEST_F(SavedEnvelopeTest, ATagWithAnApostropheSavesListsAppliesAndDeletes) {
    printFm3* w = openEnvelopes();
    // Apostrophes in the tag have to pass through saving, listing, applying and deleting as plain
    // text.
    const QString tag = QStringLiteral("O'Neil's 信封");
    const savedtest::SavedEnvelope saved = saveDistinct(w, tag);
    restart();
    w = openEnvelopes();
    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    // Column 0 of the chooser's grid holds the tag, shown exactly as saved.
    EXPECT_EQ(c->DataGrid1->model()->index(0, 0).data().toString(), tag);
    c->Command2_Click();
    expectSameEnvelope(saved);  // its styles were found
    dlg->clear();
    saveEnvelope(w, {});
    // The already-saved message shows the whole tag, apostrophes included.
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("该设置已保存，标记为") + tag});
    c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    // Command3 deletes the current layout, removing both its settings row and its font-style row.
    c->Command3_Click();
    EXPECT_EQ(rowCount(savedtest::kEnvelopeSettings), 0);
    EXPECT_EQ(rowCount(savedtest::kEnvelopeStyles), 0);
}

TEST_F(SavedEnvelopeTest, ADamagedLayoutIsRefusedWithNothingApplied) {
    const struct {
        const char* what;
        const char* damage;
    } cases[] = {
        {"no font-style row", "DELETE FROM structureTable33"},
        {"font-style row of another tag", "UPDATE structureTable33 SET \"标记\" = '乙'"},
        {"no line length", "UPDATE structureTable3 SET \"行字符数\" = NULL"},
        {"a line length beyond 32767", "UPDATE structureTable3 SET \"行字符数\" = '40000'"},
        {"a negative line length", "UPDATE structureTable3 SET \"行字符数\" = '-1'"},
        {"no place", "UPDATE structureTable3 SET \"picture2_Top\" = NULL"},
        {"a place beyond a single", "UPDATE structureTable3 SET \"picture2_Left\" = '1e39'"},
        {"a place out of reach", "UPDATE structureTable3 SET \"picture2_Top\" = '20000'"},
        {"a box shift beyond a single", "UPDATE structureTable3 SET \"shape1_XX\" = '-1e39'"},
        {"a digit offset without a value", "UPDATE structureTable3 SET \"ax_55\" = NULL"},
        {"a font name without a value", "UPDATE structureTable3 SET \"邮字体\" = NULL"},
        {"a font size beyond any font", "UPDATE structureTable3 SET \"地字符尺寸\" = '1e6'"},
        {"no size caption", "UPDATE structureTable3 SET \"信封规格\" = NULL"},
        {"a style without a value", "UPDATE structureTable33 SET \"FontItalic4\" = NULL"},
        {"a colour beyond 32 bits", "UPDATE structureTable33 SET \"ForeColor2\" = 4294967296"},
        // Each value with the check the window applies to it typed or chosen.
        {"a line length in words", "UPDATE structureTable3 SET \"行字符数\" = 'x'"},
        {"an empty line length", "UPDATE structureTable3 SET \"行字符数\" = ''"},
        {"a place in words", "UPDATE structureTable3 SET \"picture2_Left\" = 'abc'"},
        {"an empty font size", "UPDATE structureTable3 SET \"单字符尺寸\" = ''"},
        {"a negative font size", "UPDATE structureTable3 SET \"名字符尺寸\" = '-4'"},
        {"an offset beyond any envelope", "UPDATE structureTable3 SET \"地左边距\" = '1e308'"},
        {"an offset over 1000 mm", "UPDATE structureTable3 SET \"回行2上边距\" = '1000.5'"},
        {"an empty offset", "UPDATE structureTable3 SET \"地左边距\" = ''"},
        {"a digit offset in words", "UPDATE structureTable3 SET \"ax_22\" = '毫米'"},
        {"a box shift over 1000 mm", "UPDATE structureTable3 SET \"shape1_YY\" = '2000'"},
        {"a colour in words", "UPDATE structureTable33 SET \"ForeColor3\" = 'red'"},
        {"a colour beyond white", "UPDATE structureTable33 SET \"ForeColor4\" = 16777216"},
        {"an empty font name", "UPDATE structureTable3 SET \"地字体\" = ''"},
        {"a font name of 10 MB",
         "UPDATE structureTable3 SET \"邮字体\" = replace(hex(zeroblob(5000000)), '0', 'x')"},
    };
    printFm3* w = openEnvelopes();
    // Each case saves a fresh layout, damages one stored value with SQL, and checks that the apply
    // refuses it.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Stored envelope layouts are forgotten first, so each case begins with only the layout
        // saved next.
        forgetEnvelopeLayouts();
        saveDistinct(w, QStringLiteral("甲"));
        // The window shows another layout, which the refused one must leave as it is.
        const savedtest::EnvelopeWindowValues window = setDistinctEnvelope(w, 2);
        // A value outside the saved layout, set so the refusal can be seen to leave it alone.
        layoutOf<printFm3>().layout.unitLineChars = 40;
        const savedtest::SavedEnvelope shown = {layoutOf<printFm3>().layout,
                                                layoutOf<printFm3>().envelope, window};
        // The text boxes' and list's contents are joined into one string to check that none of
        // them changed.
        const QString boxes = w->Text3->text() + w->Text4->text() + w->Combo1->currentText();
        // The damage goes in after the save and before the chooser reads the rows.
        sql(QString::fromUtf8(k.damage));
        printFm7* c = chooseEnvelope(w);
        ASSERT_NE(c, nullptr);
        envPreview.clearRecording();
        dlg->clear();
        c->Command2_Click();
        // Exactly one message, titled 提示信息, beginning with the damaged-layout text. It stays under
        // 100 characters even for the 10 MB font name.
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].title, "提示信息");
        EXPECT_TRUE(dlg->shown[0].text.startsWith(QStringLiteral("所选设置已损坏，不能使用")))
            << dlg->shown[0].text.toStdString();
        EXPECT_LT(dlg->shown[0].text.size(), 100);  // it names the value, never all of it
        expectSameEnvelope(shown);
        EXPECT_EQ(layoutOf<printFm3>().layout.unitLineChars, 40);
        EXPECT_EQ(w->Text1->text(), window.caption);
        EXPECT_EQ(w->Picture2->Left(), window.left);
        EXPECT_EQ(w->Text3->text() + w->Text4->text() + w->Combo1->currentText(), boxes);
        // A refused apply draws nothing, not even a clearing of the preview.
        EXPECT_TRUE(envPreview.items.empty());
        // The chooser stays, to choose or delete another.
        EXPECT_EQ(platform::forms().find<printFm7>(), c);
        // Command1_Click runs before the next case opens the chooser again.
        c->Command1_Click();
    }
}

TEST_F(SavedEnvelopeTest, ConfirmAfterTheEnvelopeWindowClosedAppliesNothing) {
    printFm3* w = openEnvelopes();
    saveDistinct(w, QStringLiteral("甲"));
    setDistinctEnvelope(w, 1);
    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    // Command23_Click closes the envelope window while the chooser is still open.
    w->Command23_Click();
    dlg->clear();
    c->Command2_Click();
    EXPECT_EQ(platform::forms().find<printFm7>(), nullptr);
    // Confirming neither recreates the envelope window nor shows any message.
    EXPECT_EQ(platform::forms().find<printFm3>(), nullptr);  // not made again
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(SavedEnvelopeTest, AnApplyOnEmptyPrintRecordsTakesEveryValueAndDrawsNoEnvelope) {
    const savedtest::SavedEnvelope saved = saveDistinct(openEnvelopes(), QStringLiteral("甲"));
    restart();
    // The envelope window opens with zero print records, so there are no records to put on the
    // envelope.
    printFm3* w = openEnvelopes(0);
    printFm7* c = chooseEnvelope(w);
    ASSERT_NE(c, nullptr);
    envPreview.clearRecording();
    c->Command2_Click();
    expectSameEnvelope(saved);
    EXPECT_EQ(w->Text1->text(), saved.window.caption);
    EXPECT_EQ(w->Picture2->Top(), saved.window.top);
    // The apply still clears the preview, which records a Cls, but that drawing holds no text.
    EXPECT_FALSE(envPreview.items.empty());  // cleared
    EXPECT_TRUE(textsPerDrawing(envPreview).front().empty());
}
