// The envelope window's menus 信封尺寸 and 新信封尺寸: the numbered sizes, the new standard sizes
// and the user-defined size.
#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "envelopes/envelopesizes.h"
#include "envelopes/printfm3.h"

namespace {

// The largest side the user-defined size takes, in millimetres.
constexpr double kLargestSide = 1000;

// A side typed for the user-defined size: a number above 0 and at most 1000 mm.
bool sideOf(const QString& answer, float* side) {
    if (!platform::isNumeric(answer)) return false;
    const auto v = static_cast<float>(platform::val(answer));
    if (!(v > 0) || v > kLargestSide) return false;
    *side = v;
    return true;
}

}  // namespace

void printFm3::setup_X_Y_1() {
    envelopes::writeTextPositions(envelopes::TextSet::Numbered, layout_.layout, layout_.envelope);
}

void printFm3::setup_shapeXY_1() {
    envelopes::writeBoxSet(envelopes::numberedBoxes(), static_cast<float>(Shape1[0]->Width()),
                           layout_.layout, layout_.envelope, false);
}

void printFm3::size_Click(int index) {
    const auto& sizes = envelopes::envelopeSizes();
    if (index < 0 || index >= static_cast<int>(sizes.size())) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    if (index == envelopes::kCustomSize)
        define_size();
    else
        fixedSize(index);
}

void printFm3::fixedSize(int index) {
    layout::LayoutState& L = layout_.layout;
    const envelopes::EnvelopeSize& size = envelopes::envelopeSizes()[index];
    if (size.toCorner) setEnvelopePlace(0, 0);
    writePositionBoxes();
    Text2->setText(platform::numberText(L.zoomFactor * 100) + QStringLiteral("%显示"));
    // The boxes at 100 %, so the box width below is the width at 100 %.
    sf3_Setup();
    envelopes::applyEnvelopeSize(size, static_cast<float>(Shape1[0]->Width()), L, layout_.envelope);
    Text1->setText(QString::fromUtf8(size.sizeCaption));
    // The boxes show the size's set without their shift until the next step that shifts them.
    previewSurface().Cls();
    sf3_Setup();
    sf3_Setup2();
    printAA();
}

void printFm3::define_size() {
    layout::LayoutState& L = layout_.layout;
    writePositionBoxes();
    Text2->setText(platform::numberText(L.zoomFactor * 100) + QStringLiteral("%显示"));
    platform::Dialogs& d = platform::dialogs();
    // An empty answer (or Cancel) at either prompt gives the 五号 envelope; nothing else is
    // taken until both sides are sizes.
    const QString width = d.inputBox(QStringLiteral("请输入信封宽尺寸（mm) : "),
                                     QStringLiteral("定义信封宽尺寸"), QString());
    if (width.isEmpty()) {
        fixedSize(envelopes::kSize5);
        return;
    }
    float w = 0;
    if (!sideOf(width, &w)) return;
    const QString height = d.inputBox(QStringLiteral("请输入信封高尺寸（mm) : "),
                                      QStringLiteral("定义信封高"), QString());
    if (height.isEmpty()) {
        fixedSize(envelopes::kSize5);
        return;
    }
    float h = 0;
    if (!sideOf(height, &h)) return;

    L.paperWidth = w;
    L.paperHeight = h;
    Picture2->setWidth(w);
    Picture2->setHeight(h);
    Text1->setText(QStringLiteral("自 ") + width + QStringLiteral("*") + height);
    layout_.envelope.envelopeNumber = QStringLiteral("自定义信封");
    L.columnPitch = static_cast<float>(w / 2);
    L.columnPitchBase = L.columnPitch;
    layout_.envelope.envUnitTopBase = 0;
    previewSurface().Cls();
    sf3_Setup();
    sf3_Setup2();
    printAA();
}
