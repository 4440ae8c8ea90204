// A saved label layout: the settings row of structureTable1 (the tag, the 100 % font sizes and
// names, the sheet, the grid and margins, the offsets of the thirteen positioned items, the
// labels per page and the columns) and its font-style row in structureTable11. Fonts go by
// the envelope window's record numbers, so the label window's code (item 8) is stored under
// the 第二附语 columns and its second appendix (item 9) under the 代码 columns; the offsets go
// by the item's name.
#pragma once

#include "layout/layoutstate.h"
#include "savedlayouts/layoutstore.h"

#include <QString>

#include <cstdint>

namespace savedlayouts {

// The settings row of the label layout in force (its 100 % copies), in the order the save
// writes it.
ColumnValues labelSettingsRow(const layout::LayoutState& l, const QString& tag);

// Whether settings row `position` and its font-style row hold the label layout in force,
// whatever their tag. A row without its font-style row never does.
bool labelLayoutStored(const LayoutStore& store, int position, const layout::LayoutState& l);

// A stored label layout read back and checked as a whole.
struct StoredLabelLayout {
    // `current` with the stored values in their 100 % copies, fonts, sheet and grid.
    layout::LayoutState layout;
    int32_t labelsPerPage = 0;
    // The stored texts the label window's boxes show as they stand.
    QString perPageText;
    QString paperWidthText;
    QString paperHeightText;
};

// Reads settings row `position` and its font-style row onto a copy of `current`, each value
// with the check the label window applies to it typed or chosen. False, and *why naming the
// value, when the row cannot be applied as a whole: no font-style row, a value missing, a sheet
// side that is no number above 0 and at most 1000 mm, columns other than 2 or 3, labels per
// page that are not one of the grids of those columns, a font name, size or colour the font
// dialog does not give, a margin or offset that is no number within ±1000 mm. The records per
// page (the labels per page) then go through the label window's check against that grid.
bool readLabelLayout(const LayoutStore& store, int position, const layout::LayoutState& current,
                     StoredLabelLayout* out, QString* why);

}  // namespace savedlayouts
