#include "savedlayouts/envelopeformat.h"

#include "basic/vb.h"
#include "core/appstate.h"
#include "savedlayouts/layoutcolumns.h"

#include <cmath>
#include <cstdint>

namespace savedlayouts {

namespace {

using layout::EnvelopeState;
using layout::LayoutState;

// A number column and the 100 % value it holds: a shared one or one of the envelope's own.
struct NumberColumn {
    const char* name;
    double LayoutState::*shared;
    double EnvelopeState::*own;
};

// The sizes and the font names, by text item, in the order they are written.
const int kFontOrder[] = {1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11};

const char* const kNumber = "信封编号";
const char* const kCaption = "信封规格";
const char* const kLineChars = "行字符数";

// The postcode digits' Y, X and spacing, and the address line, written before the line length.
const NumberColumn kPostcodeAndAddress[] = {
    {"邮编上边距", &LayoutState::lineSpacingBase, nullptr},
    {"邮编左边距", nullptr, &EnvelopeState::envPostcodeLeftBase},
    {"邮编间距", nullptr, &EnvelopeState::envPostcodeSpacingBase},
    {"地上边距", nullptr, &EnvelopeState::envAddressTopBase},
    {"地左边距", nullptr, &EnvelopeState::envAddressLeftBase},
};

// The other text items' offsets by the item's name, Y before X, written after it.
const NumberColumn kOffsets[] = {
    {"回行1上边距", &LayoutState::wrapLine1TopBase, nullptr},
    {"回行1左边距", &LayoutState::wrapLine1LeftBase, nullptr},
    {"回行2上边距", &LayoutState::wrapLine2TopBase, nullptr},
    {"回行2左边距", &LayoutState::wrapLine2LeftBase, nullptr},
    {"单上边距", nullptr, &EnvelopeState::envUnitTopBase},
    {"单左边距", nullptr, &EnvelopeState::envUnitLeftBase},
    {"名上边距", nullptr, &EnvelopeState::envNameTopBase},
    {"名左边距", nullptr, &EnvelopeState::envNameLeftBase},
    {"收上边距", nullptr, &EnvelopeState::envReceiveWordTopBase},
    {"收左边距", nullptr, &EnvelopeState::envReceiveWordLeftBase},
    {"代码上边距", nullptr, &EnvelopeState::envCodeTopBase},
    {"代码左边距", nullptr, &EnvelopeState::envCodeLeftBase},
    {"第一附语上边距", nullptr, &EnvelopeState::envAppendix1TopBase},
    {"第一附语左边距", nullptr, &EnvelopeState::envAppendix1LeftBase},
    {"第二附语上边距", nullptr, &EnvelopeState::envAppendix2TopBase},
    {"第二附语左边距", nullptr, &EnvelopeState::envAppendix2LeftBase},
    {"职务上边距", &LayoutState::titleTopBase, nullptr},
    {"职务左边距", &LayoutState::titleLeftBase, nullptr},
    {"部门上边距", &LayoutState::departmentTopBase, nullptr},
    {"部门左边距", &LayoutState::departmentLeftBase, nullptr},
    {"备用名上边距", &LayoutState::spareNameTopBase, nullptr},
    {"备用名左边距", &LayoutState::spareNameLeftBase, nullptr},
};

// Single precision: the postcode boxes' shift and the envelope's place.
const char* const kBoxShiftY = "shape1_YY";
const char* const kBoxShiftX = "shape1_XX";
const char* const kTop = "picture2_Top";
const char* const kLeft = "picture2_Left";

QString name(const char* column) {
    return QString::fromUtf8(column);
}

// The fine offset of postcode digit i (1..6): ax_11 … ax_66.
QString digitColumn(int i) {
    return QStringLiteral("ax_%1%1").arg(i);
}

double valueOf(const EnvelopeLayout& e, const NumberColumn& c) {
    return c.shared ? e.layout.*c.shared : e.envelope.*c.own;
}

double& valueOf(EnvelopeLayout& e, const NumberColumn& c) {
    return c.shared ? e.layout.*c.shared : e.envelope.*c.own;
}

bool isNameColumn(const QString& column) {
    for (int k : kFontOrder)
        if (column == nameColumn(k)) return true;
    return false;
}

}  // namespace

ColumnValues envelopeSettingsRow(const EnvelopeLayout& e, const QString& tag) {
    const LayoutState& l = e.layout;
    const EnvelopeState& v = e.envelope;
    ColumnValues row;
    auto text = [&row](const QString& column, const QString& value) {
        row.emplace_back(column, platform::Value(value));
    };
    text(tagColumn(), trimmedForm(tag));
    text(name(kNumber), trimmedForm(v.envelopeNumber));
    for (int k : kFontOrder) text(sizeColumn(k), numberForm(l.fontSizeBase[k]));
    // The names as the font records hold them, blanks and all.
    for (int k : kFontOrder) text(nameColumn(k), l.textItemFont[k].FontName);
    text(name(kCaption), trimmedForm(e.sizeCaption));
    for (const NumberColumn& c : kPostcodeAndAddress) text(name(c.name), numberForm(valueOf(e, c)));
    text(name(kLineChars), QString::number(l.addressLineChars));
    for (const NumberColumn& c : kOffsets) text(name(c.name), numberForm(valueOf(e, c)));
    text(name(kBoxShiftY), singleForm(v.postcodeBoxShiftYBase));
    text(name(kBoxShiftX), singleForm(v.postcodeBoxShiftXBase));
    for (int i = 1; i <= 6; ++i) text(digitColumn(i), numberForm(v.postcodeDigitOffsetBase[i]));
    text(name(kTop), singleForm(e.top));
    text(name(kLeft), singleForm(e.left));
    return row;
}

bool envelopeLayoutStored(const LayoutStore& store, int position, const EnvelopeLayout& e) {
    if (position < 1 || position > store.layoutCount()) return false;
    for (const auto& [column, value] : envelopeSettingsRow(e, QString())) {
        if (column == tagColumn()) continue;  // the tag plays no part
        const platform::Value stored = store.settingsValue(position, column);
        if (isNameColumn(column) ? stored != value : trimmedForm(textOf(stored)) != textOf(value))
            return false;
    }
    return fontStylesStored(store, store.fontStyleRowOf(store.tagOf(position)), e.layout);
}

bool readEnvelopeLayout(const LayoutStore& store, int position, const EnvelopeLayout& current,
                        EnvelopeLayout* out, QString* why) {
    int partner = 0;
    if (!completePair(store, position, envelopeSettingsRow(current, QString()), &partner, why))
        return false;
    auto value = [&](const char* column) { return store.settingsValue(position, name(column)); };

    EnvelopeLayout read = current;
    LayoutState& l = read.layout;
    EnvelopeState& v = read.envelope;
    v.envelopeNumber = trimmedForm(textOf(value(kNumber)));
    if (!readFontSizes(store, position, l, why)) return false;
    // The names as the font records hold them, blanks and all.
    if (!readFontNames(store, position, false, l, why)) return false;
    if (!readFontStyles(store, partner, l, why)) return false;

    read.sizeCaption = trimmedForm(textOf(value(kCaption)));
    for (const NumberColumn& c : kPostcodeAndAddress)
        if (!readOffset(store, position, name(c.name), &valueOf(read, c), why)) return false;
    for (const NumberColumn& c : kOffsets)
        if (!readOffset(store, position, name(c.name), &valueOf(read, c), why)) return false;
    for (int i = 1; i <= 6; ++i)
        if (!readOffset(store, position, digitColumn(i), &v.postcodeDigitOffsetBase[i], why))
            return false;
    // The line length as its prompt takes it: a number, a half to the even whole number.
    const QString charsText = textOf(value(kLineChars));
    double chars = 0;
    if (!storedNumber(value(kLineChars), &chars) ||
        !((chars = platform::roundHalfEven(chars)) >= 0 && chars <= INT16_MAX))
        return refused(
            why, QStringLiteral("行字符数“%1”不是 0 到 32767 之间的数").arg(shownValue(charsText)));
    l.addressLineChars = static_cast<int16_t>(chars);
    l.unitLineChars = l.addressLineChars;

    // The postcode boxes' shift is an offset; the envelope's place is checked by the window
    // as a typed place is, once it is read.
    const struct {
        const char* column;
        float* target;
        bool offset;
    } singles[] = {{kBoxShiftY, &v.postcodeBoxShiftYBase, true},
                   {kBoxShiftX, &v.postcodeBoxShiftXBase, true},
                   {kTop, &read.top, false},
                   {kLeft, &read.left, false}};
    for (const auto& single : singles) {
        double number = 0;
        if (single.offset) {
            if (!readOffset(store, position, name(single.column), &number, why)) return false;
        } else if (!storedNumber(value(single.column), &number)) {
            return refused(why,
                           QStringLiteral("“%1”的值“%2”不是数")
                               .arg(name(single.column), shownValue(textOf(value(single.column)))));
        }
        *single.target = static_cast<float>(number);
        if (!std::isfinite(*single.target))
            return refused(why, QStringLiteral("“%1”超出范围").arg(name(single.column)));
    }

    *out = read;
    return true;
}

}  // namespace savedlayouts
