// What the label and envelope layout tables have in common: the text forms of stored values
// and their readings, the size and font-name columns of the eleven text items, and the
// font-style row (the tag and the five styles of each text item).
#pragma once

#include "layout/layoutstate.h"
#include "platform/value.h"
#include "savedlayouts/layoutstore.h"

#include <QString>
#include <QStringList>

namespace savedlayouts {

// Stored forms: a number's text by the program's one formatter (15 significant digits for a
// double, 7 for a single-precision value such as a sheet side or a font size as the font
// dialog gives it); a text with the blanks at both ends removed.
QString numberForm(double value);
QString singleForm(float value);
QString fontSizeForm(double points);
QString trimmedForm(const QString& text);

// Readings of a stored value: its text (empty for a null value), and the number at the start
// of that text (0 when it starts with none).
QString textOf(const platform::Value& v);
double numberOf(const platform::Value& v);

// The columns of text item k (1..11): its 100 % font size and its font name. Both kinds of
// layout name them by the envelope window's numbering (8 the second appendix, 9 the code).
QString sizeColumn(int k);
QString nameColumn(int k);

// A stored layout refused: *why (when given) says why; false.
bool refused(QString* why, const QString& reason);

// Whether settings row `position` holds a value in every column of `row` and has a font-style
// row (then *partner); false with *why saying what is missing otherwise.
bool completePair(const LayoutStore& store, int position, const ColumnValues& row, int* partner,
                  QString* why);
// Reads the 100 % font size of each text item from settings row `position` into `into`; false,
// nothing written and *why set when one is beyond any font.
bool readFontSizes(const LayoutStore& store, int position, layout::LayoutState& into, QString* why);

// The 55 font-style columns in the order they are written: for k = 1 to 11, FontBold k,
// FontItalic k, FontStrikethru k, FontUnderline k, ForeColor k.
const QStringList& fontStyleColumns();
// The font-style row of the fonts in force under a tag.
ColumnValues fontStyleRow(const layout::LayoutState& l, const QString& tag);
// Whether font-style row `row` holds the styles in force, each compared as a value.
bool fontStylesStored(const LayoutStore& store, int row, const layout::LayoutState& l);
// Reads the styles of font-style row `row` into `into`; false, nothing written and *why set
// when a value is missing or cannot be held.
bool readFontStyles(const LayoutStore& store, int row, layout::LayoutState& into, QString* why);

// The largest font size the program takes, in points.
constexpr double kMaxFontSize = 1638;

}  // namespace savedlayouts
