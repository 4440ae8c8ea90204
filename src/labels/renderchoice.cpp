#include "labels/renderchoice.h"

namespace labels {

bool isWrappedClassTable(const QString& table) {
    return table == QLatin1String("bTable") || table == QLatin1String("cTable") ||
           table == QLatin1String("dTable");
}

LabelRenderer chooseRenderer(int labelColumns, const QString& table) {
    const bool wrapped = isWrappedClassTable(table);
    if (labelColumns == 2) return wrapped ? LabelRenderer::Wrap2 : LabelRenderer::Cut2;
    if (labelColumns == 3) return wrapped ? LabelRenderer::Wrap3 : LabelRenderer::Cut3;
    return LabelRenderer::None;
}

}  // namespace labels
