// What the label and envelope layout tables have in common: the text forms of stored values
// and their readings, the size and font-name columns of the eleven text items, and the
// font-style row (the tag and the five styles of each text item).
#pragma once

#include "basic/value.h"
#include "layout/layoutstate.h"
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

// A stored value a message names: its text, cut short when long.
QString shownValue(const QString& text);

// A stored value is read back with the checks a window applies to the value typed or chosen:
// numbers are texts that are wholly a number (the save writes nothing else).
// The number a stored value holds; false when its text is no number.
bool storedNumber(const platform::Value& v, double* out);

// Margins and offsets lie within ± this many millimetres; paper sides above 0 and at most it.
constexpr double kFarthestOffset = 1000;
constexpr double kLargestPaperSide = 1000;

// A margin or offset of settings row `position`: a number within ±kFarthestOffset; false with
// *why naming the column and its value otherwise.
bool readOffset(const LayoutStore& store, int position, const QString& column, double* out,
                QString* why);

// Reads the font names of settings row `position` into `into`, as stored or without the
// blanks at both ends (`trimmed`); false, nothing written and *why set when one is a name the
// font dialog does not take (empty, or longer than it takes).
bool readFontNames(const LayoutStore& store, int position, bool trimmed, layout::LayoutState& into,
                   QString* why);

// Whether settings row `position` holds a value in every column of `row` and has a font-style
// row (then *partner); false with *why saying what is missing otherwise.
bool completePair(const LayoutStore& store, int position, const ColumnValues& row, int* partner,
                  QString* why);
// Reads the 100 % font size of each text item from settings row `position` into `into`; false,
// nothing written and *why set when one is no size the font dialog offers (1 to 1638 points).
bool readFontSizes(const LayoutStore& store, int position, layout::LayoutState& into, QString* why);

// The 55 font-style columns in the order they are written: for k = 1 to 11, FontBold k,
// FontItalic k, FontStrikethru k, FontUnderline k, ForeColor k.
const QStringList& fontStyleColumns();
// The font-style row of the fonts in force under a tag.
ColumnValues fontStyleRow(const layout::LayoutState& l, const QString& tag);
// Whether font-style row `row` holds the styles in force, each compared as a value.
bool fontStylesStored(const LayoutStore& store, int row, const layout::LayoutState& l);
// Reads the styles of font-style row `row` into `into`; false, nothing written and *why set
// when a value is missing, a style no yes/no value or a colour no number from 0 to 0xFFFFFF.
bool readFontStyles(const LayoutStore& store, int row, layout::LayoutState& into, QString* why);

}  // namespace savedlayouts
