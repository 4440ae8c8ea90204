/*
 * Tests the text, number and value helpers with tables of inputs against expected results. It
 * covers leading-number parsing, half-to-even rounding and its int32 conversion, numeric and
 * whole-number checks, and ASCII-only trimming. It also covers number and value formatting, field
 * lines, CP936 and code page decoding, and counting characters by code point.
 */
#include "basic/chars.h"
#include "basic/encoding.h"
#include "basic/value.h"
#include "basic/vb.h"

#include <gtest/gtest.h>

using namespace platform;

// val reads as much of a number as the text starts with and gives 0 when there is none. Blanks
// between digits are skipped ("1 2 3" gives 123). &H and &O read hex and octal (&H1F is 16 + 15 =
// 31). d marks an exponent like e ("1d2" gives 100). An exponent with no digits is dropped ("1e"
// gives 1).
TEST(Vb, LeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12abc", 12},  {"  7.5 pages", 7.5}, {"abc", 0},   {"", 0},      {"-3", -3},
        {"1 2 3", 123}, {"2.5e1x", 25},       {"&H1F", 31}, {".5", 0.5},  {"1e", 1},
        {"+ 4", 4},     {"14", 14},           {"6.5", 6.5}, {"1d2", 100}, {"&O17", 15},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Exact halves go to the even neighbour (6.5 to 6, 7.5 to 8, -2.5 to -2); anything else goes to
// the nearest whole number, so 2.4999 gives 2.
TEST(Vb, RoundsHalvesToEven) {
    const double cases[][2] = {{2.5, 2}, {3.5, 4}, {-2.5, -2},  {0.5, 0},   {1.5, 2},
                               {7.5, 8}, {6.5, 6}, {2.4999, 2}, {-0.6, -1}, {0.4, 0}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c[0]), c[1]) << c[0];
    // toInt32HalfEven reports false when the rounded value does not fit an int32, as 3e10 does
    // not; -7.5 lies between -8 and -7 and goes to the even -8.
    int32_t out = 0;
    EXPECT_FALSE(toInt32HalfEven(3e10, &out));
    EXPECT_TRUE(toInt32HalfEven(-7.5, &out));
    EXPECT_EQ(out, -8);
}

// isNumeric is stricter than val. Inner blanks, a doubled sign, a lone point and an exponent
// missing its digits or its mantissa all fail here, though val would still read a number from
// several of them.
TEST(Vb, NumericAndWholeNumbers) {
    for (const char* yes : {"1", " 2.5 ", "-1", "+3.", ".5", "1e3", "2.5E-2"})
        EXPECT_TRUE(isNumeric(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", " ", "abc", "1a", "e3", "1e", "--1", "1 2", "."})
        EXPECT_FALSE(isNumeric(QString::fromUtf8(no))) << no;
    // Only whole numbers pass, with outer blanks trimmed; 99999999999 is refused although it fits
    // an int64_t, so the accepted range is narrower than the output type.
    int64_t n = 0;
    EXPECT_TRUE(parseWholeNumber(" 23 ", &n));
    EXPECT_EQ(n, 23);
    EXPECT_FALSE(parseWholeNumber("2.5", &n));
    EXPECT_FALSE(parseWholeNumber("abc", &n));
    EXPECT_FALSE(parseWholeNumber("99999999999", &n));
}

// Only the ASCII space counts as a blank, so tabs and the full-width space U+3000 stay, and
// trimBlanksRight leaves the left end alone.
TEST(Vb, TrimsOnlyAsciiBlanks) {
    EXPECT_EQ(trimBlanks(QStringLiteral("  北京 ")), QStringLiteral("北京"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\u3000北京\u3000")), QStringLiteral("\u3000北京\u3000"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \t")), QStringLiteral("\t a \t"));
    EXPECT_EQ(trimBlanksRight(QStringLiteral(" a  ")), QStringLiteral(" a"));
}

// 0.1 + 0.2 is not exactly 0.3 as a double yet prints as 0.3, so the text carries fewer digits
// than the double holds. 1e20 switches to E notation while the fifteen-digit 123456789012345
// prints in full.
TEST(Vb, NumberText) {
    EXPECT_EQ(numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(singleText(1.1f), "1.1");
    EXPECT_EQ(numberText(-1), "-1");
    EXPECT_EQ(numberText(210), "210");
    EXPECT_EQ(numberText(0.5), "0.5");
    EXPECT_EQ(numberText(73.5), "73.5");
    EXPECT_EQ(numberText(103.95), "103.95");
    EXPECT_EQ(numberText(1e20), "1E+20");
    EXPECT_EQ(numberText(123456789012345.0), "123456789012345");
    EXPECT_EQ(numberText(0), "0");
}

// A default Value is null but a Value holding an empty string is not, though both print as empty
// text. Dates are not zero-padded and a midnight time is dropped. Currency{123400} prints 12.34,
// which puts its stored integer in ten-thousandths.
TEST(Value, ToText) {
    EXPECT_EQ(valueToText(Value()), "");
    EXPECT_EQ(valueToText(Value(QString())), "");
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value(QString()).isNull());
    EXPECT_EQ(valueToText(Value(int64_t(42))), "42");
    EXPECT_EQ(valueToText(Value(0.1 + 0.2)), "0.3");
    EXPECT_EQ(valueToText(Value(Single{1.1f})), "1.1");
    EXPECT_EQ(valueToText(Value(true)), "True");
    EXPECT_EQ(valueToText(Value(false)), "False");
    EXPECT_EQ(valueToText(Value(QDate(2024, 3, 5))), "2024-3-5");
    EXPECT_EQ(valueToText(Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))), "2024-3-5");
    EXPECT_EQ(valueToText(Value(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)))), "2024-3-5 9:05:07");
    EXPECT_EQ(valueToText(Value(Currency{123400})), "12.34");
}

// The blanks already in the text stay, so "12  Brewery" keeps its two. Trimming comes after the
// replacing, so a leading tab becomes a blank and is then removed.
TEST(Value, FieldLineHasOneBlankForEachBreakOrTab) {
    const struct {
        Value value;
        const char* line;
    } cases[] = {
        {QStringLiteral("Berkeley Gardens\r\n12  Brewery"), "Berkeley Gardens 12  Brewery"},
        {QStringLiteral("甲\n乙丙丁"), "甲 乙丙丁"},
        {QStringLiteral("甲\r乙\t丙"), "甲 乙 丙"},
        {QStringLiteral("a\r\n\r\nb"), "a  b"},  // each break a blank
        {QStringLiteral("a\n\rb"), "a  b"},      // LF CR: two breaks
        {QStringLiteral("a\t\tb"), "a  b"},
        {QStringLiteral(" \t北京\r\n "), "北京"},  // blanks at the ends trimmed after
        {QStringLiteral("\r\n"), ""},
        {QStringLiteral("\u3000北京\u3000"), "\u3000北京\u3000"},  // a full-width space stays
        {QStringLiteral("a\vb\fc\u2028d"), "a\vb\fc\u2028d"},      // only CR, LF and tab change
        {Value(), ""},
        {Value(int64_t(42)), "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldLine(c.value), QString::fromUtf8(c.line))
            << valueToText(c.value).toStdString();
}

TEST(Encoding, Cp936RoundTrip) {
    const QString text = QStringLiteral("北京市海淀区 100080 信封");
    const QByteArray bytes = encodeCp936(text);
    // Each of the eight Han characters takes two bytes; the two blanks and six digits take one
    // each.
    EXPECT_EQ(bytes.size(), 6 * 2 + 8 + 2 * 2);
    EXPECT_EQ(decodeCp936(bytes), text);
    // A truncated double-byte character decodes to a replacement, never a crash.
    EXPECT_EQ(decodeCp936(bytes.left(3)), QStringLiteral("北\uFFFD"));
    // Code page 1252 is passed by number; its byte 0xE9 is é.
    EXPECT_EQ(decodeCodePage(QByteArray("caf\xe9"), 1252), QStringLiteral("café"));
}

TEST(Chars, CountedByCodePoint) {
    const QString rare = QString::fromUtf8("𠀋");  // two UTF-16 units
    ASSERT_EQ(rare.size(), 2);
    // midChars drops the first n characters, so n = 0 or a negative n returns the whole text.
    // cutOrPadChars cuts to n characters or pads with blanks up to n, so a single character at n =
    // 3 gains two blanks.
    const struct {
        QString text;
        int count;
        int n;
        QString left, mid, cutOrPad;
    } cases[] = {
        {"张" + rare + "三", 3, 2, "张" + rare, "三", "张" + rare},
        {"张" + rare + "三", 3, 1, "张", rare + "三", "张"},
        {rare, 1, 3, rare, "", rare + "  "},
        {"", 0, 2, "", "", "  "},
        {"ab", 2, 0, "", "ab", ""},
        {"ab", 2, -1, "", "ab", ""},
        // A lone surrogate counts as one character of its own.
        {QString(QChar(0xD840)) + "a", 2, 1, QString(QChar(0xD840)), "a", QString(QChar(0xD840))},
    };
    for (const auto& c : cases) {
        const std::string what = c.text.toStdString() + " " + std::to_string(c.n);
        EXPECT_EQ(platform::charCount(c.text), c.count) << what;
        EXPECT_EQ(platform::leftChars(c.text, c.n), c.left) << what;
        EXPECT_EQ(platform::midChars(c.text, c.n), c.mid) << what;
        EXPECT_EQ(platform::cutOrPadChars(c.text, c.n), c.cutOrPad) << what;
    }
}
