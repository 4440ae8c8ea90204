/*
 * Builds, compares and reads back the settings row of a saved label layout. labelSettingsRow turns
 * a LayoutState into column/value pairs in write order. labelLayoutStored walks that same row
 * against a stored settings row, then checks the font styles through the partner row found by tag.
 * readLabelLayout confirms the pair is complete with completePair, then reads fonts, sheet, grid,
 * margins, offsets, columns and labels per page onto a copy of the current state, stopping at the
 * first refused value. The static tables pair each numeric column name with its LayoutState
 * member, so writing and reading use one list.
 */
#include "savedlayouts/labelformat.h"

#include "basic/vb.h"
#include "labels/labelgrids.h"
#include "labels/stockpresets.h"
#include "savedlayouts/layoutcolumns.h"

#include <cmath>

namespace savedlayouts {

namespace {

using layout::LayoutState;

// A stored numeric column and the LayoutState double it holds. The member pointer lets one table
// serve both the write, which reads l.*base, and the read, which fills &(l.*base).
struct NumberColumn {
    const char* name;
    double LayoutState::*base;
};

// The font sizes and the font names, by text item, in the order they are written.
const int kSizeOrder[] = {1, 2, 3, 4, 5, 8, 7, 9, 6, 10, 11};
// Each array holds every item from 1 to 11 once. The order only sets where each pair falls in the
// row, because every value still goes under the column of its own k. It also fixes which missing
// column completePair reports first.
const int kNameOrder[] = {1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11};

const char* const kPaperWidth = "纸宽";
const char* const kPaperHeight = "纸高";

// The grid and the margins.
const NumberColumn kGrid[] = {
    {"第二列中间分割点", &LayoutState::columnPitchBase},
    {"第三列中间分割点", &LayoutState::thirdColumnShiftBase},
    {"行距", &LayoutState::lineSpacingBase},
    {"记录上边距", &LayoutState::recordTopBase},
    {"记录左边距", &LayoutState::recordLeftBase},
    {"顶边距", &LayoutState::topMarginBase},
};

// The offsets of the positioned items by the item's name, Y before X.
const NumberColumn kOffsets[] = {
    {"邮编上边距", &LayoutState::postcodeTopBase},
    {"邮编左边距", &LayoutState::postcodeLeftBase},
    {"地上边距", &LayoutState::addressTopBase},
    {"地左边距", &LayoutState::addressLeftBase},
    {"单上边距", &LayoutState::unitTopBase},
    {"单左边距", &LayoutState::unitLeftBase},
    {"名上边距", &LayoutState::nameTopBase},
    {"名左边距", &LayoutState::nameLeftBase},
    {"职务上边距", &LayoutState::titleTopBase},
    {"职务左边距", &LayoutState::titleLeftBase},
    {"收字上边距", &LayoutState::receiveWordTopBase},
    {"收字左边距", &LayoutState::receiveWordLeftBase},
    {"代码上边距", &LayoutState::codeTopBase},
    {"代码左边距", &LayoutState::codeLeftBase},
    {"第一附语上边距", &LayoutState::appendix1TopBase},
    {"第一附语左边距", &LayoutState::appendix1LeftBase},
    {"第二附语上边距", &LayoutState::appendix2TopBase},
    {"第二附语左边距", &LayoutState::appendix2LeftBase},
    {"回行1上边距", &LayoutState::wrapLine1TopBase},
    {"回行1左边距", &LayoutState::wrapLine1LeftBase},
    {"回行2上边距", &LayoutState::wrapLine2TopBase},
    {"回行2左边距", &LayoutState::wrapLine2LeftBase},
    {"部门上边距", &LayoutState::departmentTopBase},
    {"部门左边距", &LayoutState::departmentLeftBase},
    {"备用名上边距", &LayoutState::spareNameTopBase},
    {"备用名左边距", &LayoutState::spareNameLeftBase},
};

const char* const kLabelsPerPage = "规格";
const char* const kColumns = "列";

QString name(const char* column) {
    return QString::fromUtf8(column);
}

// Whether a sheet of that many labels in that many columns is one of the window's grids or
// label stocks.
bool isLabelGrid(double count, int columns) {
    // Grids are searched before stocks, and a match in either list is enough. The count must equal
    // perPage exactly, with no rounding.
    for (const labels::LabelGrid& g : labels::labelGrids())
        if (g.perPage == count && g.columns == columns) return true;
    for (const labels::StockPreset& p : labels::stockPresets())
        if (p.perPage == count && p.columns == columns) return true;
    return false;
}

}  // namespace

// Every value except the column count is stored as text: numbers through numberForm or singleForm,
// font sizes through fontSizeForm, and the tag and font names trimmed. The count goes in as a
// 64-bit integer, which is why labelLayoutStored compares that one column as a number.
ColumnValues labelSettingsRow(const layout::LayoutState& l, const QString& tag) {
    ColumnValues row;
    auto text = [&row](const QString& column, const QString& value) {
        row.emplace_back(column, platform::Value(value));
    };
    text(tagColumn(), trimmedForm(tag));
    for (int k : kSizeOrder) text(sizeColumn(k), fontSizeForm(l.fontSizeBase[k]));
    for (int k : kNameOrder) text(nameColumn(k), trimmedForm(l.textItemFont[k].FontName));
    text(name(kPaperWidth), singleForm(l.paperWidth));
    text(name(kPaperHeight), singleForm(l.paperHeight));
    for (const NumberColumn& c : kGrid) text(name(c.name), numberForm(l.*c.base));
    for (const NumberColumn& c : kOffsets) text(name(c.name), numberForm(l.*c.base));
    text(name(kLabelsPerPage), numberForm(l.labelsPerPage));
    row.emplace_back(name(kColumns), platform::Value(static_cast<int64_t>(l.labelColumns)));
    return row;
}

bool labelLayoutStored(const LayoutStore& store, int position, const layout::LayoutState& l) {
    if (position < 1 || position > store.layoutCount()) return false;
    const QString columns = name(kColumns);
    // The row is built with an empty tag only to get the columns and their text forms. Each stored
    // value is trimmed before the comparison, so a stored name with trailing blanks still counts
    // as equal.
    for (const auto& [column, value] : labelSettingsRow(l, QString())) {
        if (column == tagColumn()) continue;  // the tag plays no part
        const platform::Value stored = store.settingsValue(position, column);
        if (column == columns) {
            if (numberOf(stored) != l.labelColumns) return false;
        } else if (trimmedForm(textOf(stored)) != textOf(value)) {
            return false;
        }
    }
    // The font-style row is found by the settings row's trimmed tag. When no row has that tag,
    // fontStyleRowOf gives 0 and fontStylesStored answers false.
    return fontStylesStored(store, store.fontStyleRowOf(store.tagOf(position)), l);
}

bool readLabelLayout(const LayoutStore& store, int position, const layout::LayoutState& current,
                     StoredLabelLayout* out, QString* why) {
    int partner = 0;
    // completePair needs only the column names, so the row is built from `current` with no tag.
    // The call also finds the font-style partner used below.
    if (!completePair(store, position, labelSettingsRow(current, QString()), &partner, why))
        return false;
    auto value = [&](const QString& column) { return store.settingsValue(position, column); };

    StoredLabelLayout read;
    // All work happens on a copy, so *out is written only after every check has passed, and a
    // refusal leaves it as it was.
    read.layout = current;
    LayoutState& l = read.layout;
    // Fonts are read first, with names trimmed as the save stored them. Each reader writes into
    // `l` only when all of its items pass.
    if (!readFontSizes(store, position, l, why)) return false;
    if (!readFontNames(store, position, true, l, why)) return false;
    if (!readFontStyles(store, partner, l, why)) return false;

    // The sheet's sides as the custom sheet takes them typed.
    const struct {
        const char* column;
        QString* text;
        float* side;
    } sides[] = {{kPaperWidth, &read.paperWidthText, &l.paperWidth},
                 {kPaperHeight, &read.paperHeightText, &l.paperHeight}};
    for (const auto& side : sides) {
        *side.text = textOf(value(name(side.column)));
        double mm = 0;
        const bool number = storedNumber(value(name(side.column)), &mm);
        *side.side = static_cast<float>(mm);
        // The float test catches a double that passes the range but is lost in the cast. For
        // example, 1e-50 mm is above 0, yet it becomes 0.0f and is refused.
        if (!number || !(mm > 0 && mm <= kLargestPaperSide) || !(*side.side > 0))
            return refused(why, QStringLiteral("%1“%2”不是大于 0、不超过 1000 的毫米数")
                                    .arg(name(side.column), shownValue(*side.text)));
    }
    // Grid values and offsets both go through the ±1000 mm check in readOffset.
    for (const NumberColumn& c : kGrid)
        if (!readOffset(store, position, name(c.name), &(l.*c.base), why)) return false;
    for (const NumberColumn& c : kOffsets)
        if (!readOffset(store, position, name(c.name), &(l.*c.base), why)) return false;

    // The grid: the labels and columns of one of the grids the window offers.
    const QString columnsText = textOf(value(name(kColumns)));
    // The count is rounded half to even before the test, so "2.5" gives 2 and is accepted, while
    // "3.5" gives 4 and is refused.
    const double columns = platform::roundHalfEven(platform::val(columnsText));
    if (columns != 2 && columns != 3)
        return refused(why, QStringLiteral("列数“%1”不是 2 或 3").arg(shownValue(columnsText)));
    l.labelColumns = static_cast<int16_t>(columns);
    read.perPageText = textOf(value(name(kLabelsPerPage)));
    double labels = 0;
    // The labels per page must be wholly a number and must match a grid or stock of the columns
    // just read. A count that is valid for 3 columns is therefore refused with 2.
    if (!storedNumber(value(name(kLabelsPerPage)), &labels) || !isLabelGrid(labels, l.labelColumns))
        return refused(why, QStringLiteral("规格“%1”不是 %2 列标签纸的规格")
                                .arg(shownValue(read.perPageText))
                                .arg(l.labelColumns));
    read.labelsPerPage = static_cast<int32_t>(labels);
    // The layout copy gets the same count as the separate field, so the two returned values agree.
    l.labelsPerPage = read.labelsPerPage;

    *out = read;
    return true;
}

}  // namespace savedlayouts
