/*
 * Applies a stored envelope layout to the envelope window only after the whole pair reads without
 * error and the window accepts the stored place. Otherwise it refuses the layout as damaged, and
 * the window keeps its layout.
 */
#include "savedlayouts/envelopeapply.h"

#include "envelopes/printfm3.h"
#include "savedlayouts/envelopeformat.h"

namespace savedlayouts {

ApplyResult applyEnvelopeLayout(const LayoutStore& store, int position) {
    printFm3* window = applyTarget<printFm3>(store);
    if (!window) return ApplyResult::Nothing;
    EnvelopeLayout read;
    QString why;
    if (!readEnvelopeLayout(store, position, window->layout(), &read, &why))
        return refuseDamagedLayout(why);
    if (!printFm3::canPlaceEnvelope(read.left, read.top))
        return refuseDamagedLayout(QStringLiteral("信封位置超出范围"));
    window->applyLayout(read);
    return ApplyResult::Applied;
}

}  // namespace savedlayouts
