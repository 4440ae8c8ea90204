// Small helpers with the exact semantics the program's arithmetic and texts rely on:
// leading-number parsing, rounding halves to even, numeric checks, blank-only trimming and
// the one formatter that turns numbers into text.
#pragma once

#include <QString>
#include <cstdint>

namespace platform {

// The leading number of a text: blanks, tabs and line feeds are skipped, then an optional
// sign, digits, a decimal point and an exponent (E or D) are read as far as they go.
// "12abc" gives 12, "  7.5 pages" 7.5, "abc" 0, "&H1F" 31.
double val(const QString& text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);
// The same, as a 32-bit integer; false when the value does not fit.
bool toInt32HalfEven(double x, int32_t* out);

// True when the whole text (blanks around it allowed) is a decimal number with optional
// sign, decimal point and exponent.
bool isNumeric(const QString& text);

// True when the text is a whole decimal number (optional sign, blanks around it allowed)
// that fits in 32 bits; the number goes to *out.
bool parseWholeNumber(const QString& text, int64_t* out);

// Removes U+0020 at either end and nothing else (a full-width space U+3000 stays).
QString trimBlanks(const QString& text);
// Removes U+0020 at the end only.
QString trimBlanksRight(const QString& text);

// Number to text: "." as the point, no trailing zeros, at most `significantDigits`
// significant digits (15 for a double, 7 for a single), exponent form only for very large or
// very small magnitudes. 0.1 + 0.2 gives "0.3"; 1.1f gives "1.1"; -1 gives "-1".
QString numberText(double value, int significantDigits = 15);
inline QString singleText(float value) {
    return numberText(static_cast<double>(value), 7);
}

// Rounds to single precision, as a value held in a single-precision variable.
inline double toSingle(double x) {
    return static_cast<double>(static_cast<float>(x));
}

// The number of characters of a text as the program counts them (one per UTF-16 unit, a
// Chinese character being one).
inline int textLength(const QString& text) {
    return text.size();
}

}  // namespace platform
