/*
 * Writes the page label centred across the page at the given top, each of its three canvas steps
 * run plainly or tolerantly.
 */
#include "render/pagelabel.h"

#include "render/runstep.h"

namespace render {

void drawPageLabel(platform::Canvas& c, int32_t page, double pageWidth, double top, bool tolerant) {
    const QString text = QStringLiteral(" 第 %1页").arg(page);
    runStep(tolerant, [&] { c.setCurrentX(pageWidth / 2 - c.TextWidth(text) / 2); });
    runStep(tolerant, [&] { c.setCurrentY(top); });
    runStep(tolerant, [&] { c.Print(text); });
}

}  // namespace render
