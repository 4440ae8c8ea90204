// The two tables of a window's saved layouts read from the own database, the one way every
// reader reads them: the layout store, the chooser's 选择设置 and a window's activation.
#pragma once

#include "core/savedlayoutnames.h"
#include "data/owndb.h"
#include "data/recordset.h"

#include <QString>

namespace core {

// The column holding a layout's tag, in both tables of either kind.
QString savedLayoutTagColumn();

struct SavedLayoutTables {
    platform::RecordsetPtr settings;    // one settings row a layout, in table order
    platform::RecordsetPtr fontStyles;  // one font-style row a layout, in table order
};

// Both tables of `kind`'s layouts read anew into *tables; the failure, if any (*tables is left
// as it was then): the store's own, or a table without the tag column refused, as a layout's
// two rows are found by their tag.
platform::StoreError readSavedLayoutTables(platform::OwnDb& db, LayoutKind kind,
                                           platform::OwnDb::IfHeld ifHeld,
                                           SavedLayoutTables* tables);

// What failed when the layouts of `kind` cannot be read, as the window calls them:
// "无法读取保存的标签设置".
QString savedLayoutsUnreadable(LayoutKind kind);

}  // namespace core
