/*
 * Applies a stored label layout to the label window. It refuses the layout as damaged when reading
 * fails or when the window rejects it.
 */
#include "savedlayouts/labelapply.h"

#include "labels/printfm1.h"
#include "savedlayouts/labelformat.h"

namespace savedlayouts {

ApplyResult applyLabelLayout(const LayoutStore& store, int position) {
    printFm1* window = applyTarget<printFm1>(store);
    if (!window) return ApplyResult::Nothing;
    StoredLabelLayout read;
    QString why;
    if (!readLabelLayout(store, position, window->layout(), &read, &why))
        return refuseDamagedLayout(why);
    // The paper size reaches the window as "width * height" text. A false return is reported as an
    // invalid per-page count.
    if (!window->applyLayout(read.layout,
                             read.paperWidthText + QStringLiteral(" * ") + read.paperHeightText,
                             read.perPageText))
        return refuseDamagedLayout(QStringLiteral("每页记录数“%1”无效").arg(read.perPageText));
    return ApplyResult::Applied;
}

}  // namespace savedlayouts
