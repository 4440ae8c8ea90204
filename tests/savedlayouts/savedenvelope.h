// Saved envelope layouts under test: the envelope window (beside the label window where a test
// needs both) on the label tests' records, an envelope layout in which every saved value is its
// own, and the 保留设置 and 选择设置 of the envelope window.
#pragma once

#include "envelopes/printfm3.h"
#include "savedfixture.h"
#include "support/layoutaccess.h"

#include <array>

namespace savedtest {

using layout::EnvelopeState;

// The tables of the saved envelope layouts.
inline const QString kEnvelopeSettings = QStringLiteral("structureTable3");
inline const QString kEnvelopeStyles = QStringLiteral("structureTable33");

// Every offset an envelope layout keeps that the label window shares, as base copies.
inline const std::array<double LayoutState::*, 11>& sharedEnvelopeNumbers() {
    static const std::array<double LayoutState::*, 11> members = {
        &LayoutState::lineSpacingBase,    &LayoutState::wrapLine1TopBase,
        &LayoutState::wrapLine1LeftBase,  &LayoutState::wrapLine2TopBase,
        &LayoutState::wrapLine2LeftBase,  &LayoutState::titleTopBase,
        &LayoutState::titleLeftBase,      &LayoutState::departmentTopBase,
        &LayoutState::departmentLeftBase, &LayoutState::spareNameTopBase,
        &LayoutState::spareNameLeftBase};
    return members;
}

// The envelope's own offsets, as base copies.
inline const std::array<double EnvelopeState::*, 16>& ownEnvelopeNumbers() {
    static const std::array<double EnvelopeState::*, 16> members = {
        &EnvelopeState::envPostcodeLeftBase,    &EnvelopeState::envPostcodeSpacingBase,
        &EnvelopeState::envAddressLeftBase,     &EnvelopeState::envAddressTopBase,
        &EnvelopeState::envUnitLeftBase,        &EnvelopeState::envUnitTopBase,
        &EnvelopeState::envNameLeftBase,        &EnvelopeState::envNameTopBase,
        &EnvelopeState::envReceiveWordLeftBase, &EnvelopeState::envReceiveWordTopBase,
        &EnvelopeState::envCodeLeftBase,        &EnvelopeState::envCodeTopBase,
        &EnvelopeState::envAppendix1LeftBase,   &EnvelopeState::envAppendix1TopBase,
        &EnvelopeState::envAppendix2LeftBase,   &EnvelopeState::envAppendix2TopBase};
    return members;
}

// What an envelope layout keeps beyond the shared state: the size caption and the place.
struct EnvelopeWindowValues {
    QString caption;
    double left = 0, top = 0;
};

// An envelope layout whose every saved value is its own (`seed` makes another): the fonts of
// setDistinctLayout, fractional offsets, a box shift, digit offsets, 7 characters a line, the
// C5/C4 number and caption, and a place of its own.
inline EnvelopeWindowValues setDistinctEnvelope(printFm3* w, int seed = 0) {
    LayoutState& l = layoutOf<printFm3>().layout;
    EnvelopeState& e = layoutOf<printFm3>().envelope;
    setDistinctLayout(l, seed);
    const auto& shared = sharedEnvelopeNumbers();
    for (size_t i = 0; i < shared.size(); ++i)
        l.*shared[i] = 0.5 * static_cast<double>(i) + 1.25 + seed;
    const auto& own = ownEnvelopeNumbers();
    for (size_t i = 0; i < own.size(); ++i) e.*own[i] = 2.5 * static_cast<double>(i) + 7.75 + seed;
    for (int i = 1; i <= 6; ++i) e.postcodeDigitOffsetBase[i] = 0.125 * i + seed;
    e.postcodeBoxShiftXBase = 1.1f + static_cast<float>(seed);
    e.postcodeBoxShiftYBase = -0.7f;
    l.addressLineChars = static_cast<int16_t>(7 + seed);
    l.unitLineChars = l.addressLineChars;
    e.envelopeNumber = QStringLiteral("C5/C4");
    EnvelopeWindowValues v{QStringLiteral("C5/C4/ 229*16%1").arg(seed), 12.5 + seed, 7.25};
    w->Text1->setText(v.caption);
    w->setEnvelopePlace(v.left, v.top);
    return v;
}

// An envelope layout as it was saved: the shared and envelope state, the caption and place.
struct SavedEnvelope {
    LayoutState layout;
    EnvelopeState envelope;
    EnvelopeWindowValues window;
};

// Every value the envelope layout `want` keeps is in force again.
inline void expectSameEnvelope(const SavedEnvelope& want) {
    const LayoutState& l = layoutOf<printFm3>().layout;
    const EnvelopeState& e = layoutOf<printFm3>().envelope;
    for (int k = 1; k <= layout::kTextItems; ++k) {
        // The whole font at 100 %.
        platform::TextItemFont got = l.textItemFont[k], wanted = want.layout.textItemFont[k];
        got.FontSize = l.fontSizeBase[k];
        wanted.FontSize = want.layout.fontSizeBase[k];
        EXPECT_TRUE(got == wanted) << "item " << k << " " << got.FontName.toStdString();
    }
    for (double LayoutState::*m : sharedEnvelopeNumbers()) EXPECT_EQ(l.*m, want.layout.*m);
    for (double EnvelopeState::*m : ownEnvelopeNumbers()) EXPECT_EQ(e.*m, want.envelope.*m);
    EXPECT_EQ(e.postcodeDigitOffsetBase, want.envelope.postcodeDigitOffsetBase);
    EXPECT_EQ(e.postcodeBoxShiftXBase, want.envelope.postcodeBoxShiftXBase);
    EXPECT_EQ(e.postcodeBoxShiftYBase, want.envelope.postcodeBoxShiftYBase);
    EXPECT_EQ(e.envelopeNumber, want.envelope.envelopeNumber);
    EXPECT_EQ(l.addressLineChars, want.layout.addressLineChars);
}

class SavedEnvelopeTest : public SavedLayoutTest {
protected:
    // The envelope window on the label tests' records (table `table`), drawing on envPreview.
    printFm3* openEnvelopes(int records = 30, const QString& table = QStringLiteral("t")) {
        if (!platform::isOpen(s.printRecordset))
            labeltest::usePrintRecords(labeltest::records(records, table));
        printFm3* w = platform::forms().show<printFm3>();
        w->setPreviewSurface(&envPreview);
        return w;
    }

    // 保留设置 of the envelope window with the given answers to the tag prompts.
    void saveEnvelope(printFm3* w, const QStringList& answers) {
        for (const QString& a : answers) dlg->inputAnswers.push_back(a);
        w->Command29_Click();
    }

    // 选择设置 of the envelope window, the window active first: the chooser, or nullptr.
    printFm7* chooseEnvelope(printFm3* w) {
        platform::forms().activate(w);
        w->Command30_Click();
        return platform::forms().find<printFm7>();
    }

    void forgetEnvelopeLayouts() {
        for (const QString& table : {kEnvelopeSettings, kEnvelopeStyles})
            sql(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    }

    // A distinct envelope layout (`seed`) saved under `tag`, as it was saved.
    SavedEnvelope saveDistinct(printFm3* w, const QString& tag, int seed = 0) {
        const EnvelopeWindowValues window = setDistinctEnvelope(w, seed);
        saveEnvelope(w, {tag});
        return {layoutOf<printFm3>().layout, layoutOf<printFm3>().envelope, window};
    }

    platform::RecordingCanvas envPreview;
};

}  // namespace savedtest
