/*
 * Holds the helpers that both kinds of saved layout use to write and read their rows. Values are
 * written as text through the *Form functions and read back through textOf, numberOf and
 * storedNumber, while column names come from sizeColumn, nameColumn and fontStyleColumns. The
 * readers readOffset, readFontNames, readFontSizes and readFontStyles report the first refusal
 * through refused, quoting the value with shownValue. readFontNames, readFontSizes and
 * readFontStyles check every item before writing their target. completePair runs before them to
 * confirm that no column is null and to find the font-style row.
 */
#include "savedlayouts/layoutcolumns.h"

#include "basic/vb.h"
#include "widgets/fontdialog.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace savedlayouts {

namespace {

// The stems of the text items' columns, by item number k.
const char* const kStems[] = {"",     "邮", "地",       "单",   "名",   "第一附语",
                              "职务", "收", "第二附语", "代码", "部门", "备用名"};

// Item number is the outer loop, so the five style columns of item k start at index (k-1)*5. For k
// = 3, ForeColor3 sits at 10 + 4 = 14, the same index fontStyleRow and readFontStyles compute.
QStringList makeFontStyleColumns() {
    QStringList names;
    for (int k = 1; k <= layout::kTextItems; ++k)
        for (const char* field :
             {"FontBold", "FontItalic", "FontStrikethru", "FontUnderline", "ForeColor"})
            names << QString::fromLatin1(field) + QString::number(k);
    return names;
}

}  // namespace

QString numberForm(double value) {
    return platform::numberText(value, 15);
}

QString singleForm(float value) {
    return platform::singleText(value);
}

QString fontSizeForm(double points) {
    return platform::numberText(points, 7);
}

QString trimmedForm(const QString& text) {
    return platform::trimBlanks(text);
}

QString textOf(const platform::Value& v) {
    return platform::valueToText(v);
}

double numberOf(const platform::Value& v) {
    return platform::val(textOf(v));
}

// An item outside 1 to 11 gets an empty name. Items 1 to 4 take one suffix and items 5 to 11 the
// other, so the stem alone does not fix the column.
QString sizeColumn(int k) {
    if (k < 1 || k > layout::kTextItems) return QString();
    return QString::fromUtf8(kStems[k]) +
           (k <= 4 ? QStringLiteral("字符尺寸") : QStringLiteral("字尺寸"));
}

QString nameColumn(int k) {
    if (k < 1 || k > layout::kTextItems) return QString();
    return QString::fromUtf8(kStems[k]) + QStringLiteral("字体");
}

bool refused(QString* why, const QString& reason) {
    if (why) *why = reason;
    return false;
}

// A text of 24 characters or fewer is returned whole. A text of 30 characters becomes its first 24
// characters followed by an ellipsis.
QString shownValue(const QString& text) {
    constexpr int kShown = 24;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("…");
}

// *out is left unchanged when the text is no number, so callers start from their own default.
bool storedNumber(const platform::Value& v, double* out) {
    const QString text = textOf(v);
    if (!platform::isNumeric(text)) return false;
    *out = platform::val(text);
    return true;
}

bool readOffset(const LayoutStore& store, int position, const QString& column, double* out,
                QString* why) {
    const platform::Value v = store.settingsValue(position, column);
    double value = 0;
    // The test is written as "not within" so that a NaN, which fails every comparison, is also
    // refused. The bounds 1000 and -1000 themselves pass.
    if (!storedNumber(v, &value) || !(std::fabs(value) <= kFarthestOffset))
        return refused(why, QStringLiteral("“%1”的值“%2”不是 -1000 到 1000 之间的毫米数")
                                .arg(column, shownValue(textOf(v))));
    *out = value;
    return true;
}

bool readFontNames(const LayoutStore& store, int position, bool trimmed, layout::LayoutState& into,
                   QString* why) {
    // Names are gathered in a local array and written to `into` only after all eleven pass. A
    // refusal at item 7 therefore leaves every font name as it was.
    std::array<QString, layout::kTextItems + 1> names;
    for (int k = 1; k <= layout::kTextItems; ++k) {
        const QString stored = textOf(store.settingsValue(position, nameColumn(k)));
        names[k] = trimmed ? trimmedForm(stored) : stored;
        if (!platform::acceptableFontName(names[k]))
            return refused(why, QStringLiteral("“%1”不是 1 到 %2 个字符的字体名")
                                    .arg(nameColumn(k))
                                    .arg(platform::kLongestFontName));
    }
    for (int k = 1; k <= layout::kTextItems; ++k) into.textItemFont[k].FontName = names[k];
    return true;
}

bool completePair(const LayoutStore& store, int position, const ColumnValues& row, int* partner,
                  QString* why) {
    // Only the column names of `row` are used, not its values. Each of those columns must be
    // non-null in the stored row.
    if (position < 1 || position > store.layoutCount())
        return refused(why, QStringLiteral("没有这条设置"));
    for (const auto& column : row)
        if (store.settingsValue(position, column.first).isNull())
            return refused(why, QStringLiteral("“%1”没有值").arg(column.first));
    *partner = store.fontStyleRowOf(store.tagOf(position));
    // refused always returns false, so this expression is true only when a font-style row was
    // found.
    return *partner > 0 || refused(why, QStringLiteral("找不到它的字体样式记录"));
}

bool readFontSizes(const LayoutStore& store, int position, layout::LayoutState& into,
                   QString* why) {
    // Starting from into's own sizes keeps index 0, which no item uses, unchanged on success.
    std::array<double, layout::kTextItems + 1> sizes = into.fontSizeBase;
    for (int k = 1; k <= layout::kTextItems; ++k) {
        const QString text = textOf(store.settingsValue(position, sizeColumn(k)));
        // A size the font dialog takes, kept as stored.
        double offered = 0;
        sizes[k] = platform::val(text);
        // A size must parse the way the font dialog reads it and must also lie within 1 to 1638 by
        // val. For example, "0.5" fails the range check whatever the parse gives.
        if (!platform::parseFontSize(text, &offered) || !(sizes[k] >= 1 && sizes[k] <= 1638))
            return refused(why, QStringLiteral("“%1”的字号“%2”不是 1 到 1638 之间的数")
                                    .arg(sizeColumn(k), shownValue(text)));
    }
    into.fontSizeBase = sizes;
    return true;
}

const QStringList& fontStyleColumns() {
    // The list is built once, on the first call, and the returned reference stays valid
    // afterwards.
    static const QStringList names = makeFontStyleColumns();
    return names;
}

ColumnValues fontStyleRow(const layout::LayoutState& l, const QString& tag) {
    ColumnValues row;
    row.emplace_back(tagColumn(), platform::Value(trimmedForm(tag)));
    const QStringList& names = fontStyleColumns();
    for (int k = 1; k <= layout::kTextItems; ++k) {
        const platform::TextItemFont& f = l.textItemFont[k];
        // (k-1)*5 is the first of item k's five columns, matching the order makeFontStyleColumns
        // produces.
        const int first = (k - 1) * 5;
        row.emplace_back(names[first], platform::Value(f.FontBold));
        row.emplace_back(names[first + 1], platform::Value(f.FontItalic));
        row.emplace_back(names[first + 2], platform::Value(f.FontStrikethru));
        row.emplace_back(names[first + 3], platform::Value(f.FontUnderline));
        row.emplace_back(names[first + 4], platform::Value(static_cast<int64_t>(f.ForeColor)));
    }
    return row;
}

bool fontStylesStored(const LayoutStore& store, int row, const layout::LayoutState& l) {
    if (row < 1) return false;
    const ColumnValues current = fontStyleRow(l, QString());
    // The tag matched the row already; the styles are compared as values.
    for (size_t i = 1; i < current.size(); ++i)
        if (store.fontStyleValue(row, current[i].first) != current[i].second) return false;
    return true;
}

bool readFontStyles(const LayoutStore& store, int row, layout::LayoutState& into, QString* why) {
    const QStringList& names = fontStyleColumns();
    // Styles go into a copy of into's fonts, so a refusal leaves the fonts in force untouched. The
    // copy carries the names read earlier, and they survive the final assignment.
    std::array<platform::TextItemFont, layout::kTextItems + 1> fonts = into.textItemFont;
    for (int k = 1; k <= layout::kTextItems; ++k) {
        platform::TextItemFont& f = fonts[k];
        bool* flags[] = {&f.FontBold, &f.FontItalic, &f.FontStrikethru, &f.FontUnderline};
        for (int i = 0; i < 5; ++i) {
            const QString& column = names[(k - 1) * 5 + i];
            const platform::Value v = store.fontStyleValue(row, column);
            const auto& s = v.storage();
            // Indices 0 to 3 are the four flags, written through `flags`, and index 4 is the
            // colour. A flag must hold a boolean value, so a stored number or text is refused.
            if (i < 4) {
                const bool* flag = std::get_if<bool>(&s);
                if (!flag) return refused(why, QStringLiteral("“%1”没有是/否值").arg(column));
                *flags[i] = *flag;
            } else {
                // The colours the font dialog gives: numbers from 0 to 0xFFFFFF.
                const int64_t* colour = std::get_if<int64_t>(&s);
                // A colour must be stored as an integer. The largest accepted value is 0xFFFFFF
                // (16777215), and -1 is refused.
                if (!colour || *colour < 0 || *colour > 0xFFFFFF)
                    return refused(why, QStringLiteral("“%1”的值“%2”不是 0 到 16777215 的颜色值")
                                            .arg(column, shownValue(textOf(v))));
                f.ForeColor = static_cast<int32_t>(*colour);
            }
        }
    }
    into.textItemFont = fonts;
    return true;
}

}  // namespace savedlayouts
