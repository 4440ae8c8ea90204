#include "savedlayouts/envelopeapply.h"

#include "basic/vb.h"
#include "core/appstate.h"
#include "envelopes/printfm3.h"
#include "savedlayouts/envelopeformat.h"

namespace savedlayouts {

ApplyResult applyEnvelopeLayout(const LayoutStore& store, int position) {
    printFm3* window = applyTarget<printFm3>(store);
    if (!window) return ApplyResult::Nothing;
    EnvelopeLayout read;
    QString why;
    if (!readEnvelopeLayout(store, position, envelopeInForce(*window), &read, &why))
        return refuseDamagedLayout(why);
    if (!printFm3::canPlaceEnvelope(read.left, read.top))
        return refuseDamagedLayout(QStringLiteral("信封位置超出范围"));

    core::AppState& s = core::state();
    s.layout = read.layout;
    s.envelope = read.envelope;
    window->Picture2->Move(read.left, read.top);
    window->sf3_Setup();
    window->combo1_3_add();
    const platform::TextItemFont& postcode = s.layout.textItemFont[1];
    window->Combo1->setEditText(QStringLiteral("邮编 ") + postcode.FontName + QStringLiteral("/ ") +
                                platform::numberText(postcode.FontSize));
    window->shape_setup();
    window->showRecord();
    window->showZoom(1);  // drawn at 100 % until the window's activation
    window->Text1->setText(read.sizeCaption);
    // Written once the envelope stands at its place: the boxes name it and move nothing.
    window->writePositionBoxes();
    return ApplyResult::Applied;
}

}  // namespace savedlayouts
