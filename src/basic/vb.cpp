/*
 * Implements the number and text helpers. val copies the ASCII characters of a leading number into
 * a buffer and hands it to strtod. The rounding pair share roundHalfEven, and isNumeric and
 * parseWholeNumber check a whole text strictly. numberText formats in exponent form first, and the
 * exponent of that result chooses the layout.
 */
#include "basic/vb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Only space, tab, LF and CR are skipped; a vertical tab or U+3000 ends the number.
bool isSkippable(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

}  // namespace

double val(const QString& text) {
    // Collect the characters of the leading number, skipping blanks anywhere in it.
    QByteArray digits;
    int i = 0;
    const int n = text.size();
    auto skip = [&] {
        while (i < n && isSkippable(text[i])) ++i;
    };
    skip();
    // The letter after & may be either case; any other letter falls through to the decimal scan,
    // which finds no digit and returns 0.
    if (i + 1 < n && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base != 0) {
            i += 2;
            int64_t v = 0;
            bool any = false;
            while (i < n) {
                // The digit check d < base ends an octal number at 8 or 9: "&O78" gives 7. Blanks
                // are not skipped between these digits.
                const int d = text[i].unicode() < 128 ? QString(text[i]).toInt(nullptr, 16) : -1;
                const bool ok =
                    text[i].unicode() < 128 && std::isxdigit(text[i].toLatin1()) && d < base;
                if (!ok) break;
                v = v * base + d;
                any = true;
                ++i;
                // Reading stops once the value passes 32 bits, so the 64-bit accumulator cannot
                // overflow.
                if (v > 0xFFFFFFFFLL) break;
            }
            if (!any) return 0;
            // Hexadecimal and octal literals are 16- or 32-bit signed values.
            if (v <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(v));
            return static_cast<double>(static_cast<int32_t>(v));
        }
    }
    // Blanks after the sign are skipped: "- 5" gives -5.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        digits.append(text[i].toLatin1());
        ++i;
        skip();
    }
    // A run of digits, skipping what may stand between them.
    bool anyDigit = false;
    // Blanks between digits are dropped, so "1 2 3" gives 123; only ASCII digits count, and a
    // full-width digit ends the number.
    auto readDigits = [&] {
        while (i < n) {
            if (text[i].isDigit() && text[i].unicode() < 128) {
                digits.append(text[i].toLatin1());
                anyDigit = true;
                ++i;
            } else if (isSkippable(text[i])) {
                ++i;
            } else {
                break;
            }
        }
    };
    readDigits();
    // Only one point is read: "1.2.3" gives 1.2.
    if (i < n && text[i] == QLatin1Char('.')) {
        digits.append('.');
        ++i;
        readDigits();
    }
    // A sign or a point alone gives 0.
    if (!anyDigit) return 0;
    if (i < n) {
        const QChar e = text[i].toUpper();
        // D works as E; a letter with no digits after it is ignored ("3E" gives 3), and blanks are
        // not skipped inside the exponent ("1E 2" gives 1).
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            int j = i + 1;
            QByteArray exp("e");
            if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
                exp.append(text[j].toLatin1());
                ++j;
            }
            bool expDigit = false;
            while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
                exp.append(text[j].toLatin1());
                expDigit = true;
                ++j;
            }
            if (expDigit) digits.append(exp);
        }
    }
    const double v = std::strtod(digits.constData(), nullptr);
    // A number too large for a double, such as "1E999", gives 0, not infinity.
    return std::isfinite(v) ? v : 0;
}

double roundHalfEven(double x) {
    // NaN and the infinities are returned unchanged.
    if (!std::isfinite(x)) return x;
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff > 0.5) return fl + 1;
    if (diff < 0.5) return fl;
    // This also holds for negatives: for -2.5 the floor is -3, which is odd, so the result is -2.
    return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
}

bool toInt32HalfEven(double x, int32_t* out) {
    const double r = roundHalfEven(x);
    // The range is checked after rounding: 2147483647.4 fits, but 2147483647.5 rounds to
    // 2147483648 and fails; *out is left untouched on failure.
    if (!std::isfinite(r) || r < std::numeric_limits<int32_t>::min() ||
        r > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(r);
    return true;
}

bool isNumeric(const QString& text) {
    // trimmed removes all whitespace, not only U+0020. "5." and ".5" pass, "." does not; D
    // exponents and &H literals are rejected.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    const int n = t.size();
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
    bool digitsBefore = false, digitsAfter = false;
    while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
        ++i;
        digitsBefore = true;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            ++i;
            digitsAfter = true;
        }
    }
    if (!digitsBefore && !digitsAfter) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        bool expDigits = false;
        while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            ++i;
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != n) return false;
    // The grammar alone lets "1e999" through; strtod makes it infinite, so it fails here. Every
    // character is ASCII by now, so toLatin1 loses nothing.
    return std::isfinite(std::strtod(t.toLatin1().constData(), nullptr));
}

bool parseWholeNumber(const QString& text, int64_t* out) {
    // Only U+0020 is trimmed, so a tab makes the text fail, and a sign alone fails.
    const QString t = trimBlanks(text);
    if (t.isEmpty()) return false;
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) i = 1;
    if (i == t.size()) return false;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9')) return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // An overlong run of digits fails through ok; the result must fit in 32 bits even though *out
    // is 64-bit, and "-2147483648" is accepted.
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    *out = v;
    return true;
}

QString trimBlanks(const QString& text) {
    int b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QString trimBlanksRight(const QString& text) {
    int e = text.size();
    while (e > 0 && text[e - 1] == QLatin1Char(' ')) --e;
    return e == text.size() ? text : text.left(e);
}

QString numberText(double value, int significantDigits) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Both +0 and -0 give "0", before any formatting.
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    // %.*e rounds to the digits first, so the exponent is that of the rounded value: 999999.96
    // with 7 digits rounds to 1.000000e+06 and prints as "1000000".
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    // Exponent of the rounded value decides between plain and exponent form.
    const char* ePos = std::strchr(buf, 'e');
    const int exponent = ePos ? std::atoi(ePos + 1) : 0;
    // With 15 digits, 1e15 gives "1E+15" and 1e-16 gives "1E-16", but 1e-15 stays plain as
    // "0.000000000000001".
    if (exponent >= significantDigits || exponent < -significantDigits) {
        // Mantissa without trailing zeros, exponent as E+NN.
        QString mant = QString::fromLatin1(buf, static_cast<int>(ePos - buf));
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
            if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
        }
        return mant + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
    }
    // This keeps the significant digits at the limit: 0.1 + 0.2 has exponent -1, so it gets 15
    // decimals and "0.300000000000000" trims to "0.3".
    const int decimals = std::max(0, significantDigits - 1 - exponent);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    QString s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A negative value whose printed digits are all zero loses its sign.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace platform
