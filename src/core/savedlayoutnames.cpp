/*
 * Returns one of two static name sets, each built once: chooser mode 1 with its two tables for
 * labels, and mode 3 with its two for envelopes. Any kind other than Label gets the envelope set.
 */
#include "core/savedlayoutnames.h"

namespace core {

const SavedLayoutNames& savedLayoutNames(LayoutKind kind) {
    static const SavedLayoutNames labels{1, QStringLiteral("structureTable1"),
                                         QStringLiteral("structureTable11"),
                                         QStringLiteral("标签设置")};
    static const SavedLayoutNames envelopes{3, QStringLiteral("structureTable3"),
                                            QStringLiteral("structureTable33"),
                                            QStringLiteral("信封设置")};
    return kind == LayoutKind::Label ? labels : envelopes;
}

}  // namespace core
