/*
 * Implements Value's numeric conversion and equality, and the two text forms of a value. Each
 * std::visit call takes one lambda per Storage alternative, combined by the overloaded helper.
 * fieldLine starts from valueToText, so both share one format.
 */
#include "basic/value.h"

#include "basic/vb.h"

#include <algorithm>

namespace platform {

namespace {

// Month and day get no leading zero, and the year is written with as many digits as it has.
QString dateText(const QDate& d) {
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// overloaded merges several lambdas into one visitor that has all their call operators; the
// deduction guide below lets it be built from a braced list without naming the lambda types.
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}  // namespace

double Value::toDouble() const {
    // Null, dates and date-times give 0, True gives -1 and text goes through val; a Currency of
    // 12345 ten-thousandths gives 1.2345.
    return std::visit(
        overloaded{[](std::monostate) { return 0.0; }, [](const QString& s) { return val(s); },
                   [](int64_t i) { return static_cast<double>(i); }, [](double d) { return d; },
                   [](Single f) { return static_cast<double>(f.v); },
                   [](bool b) { return b ? -1.0 : 0.0; }, [](const QDate&) { return 0.0; },
                   [](const QDateTime&) { return 0.0; },
                   [](Currency c) { return c.tenThousandths / 10000.0; }},
        v_);
}

bool Value::operator==(const Value& o) const {
    // The same alternative compares the held values directly, so texts compare case-sensitively
    // and a NaN double is unequal to itself.
    if (v_.index() == o.v_.index()) {
        return v_ == o.v_;
    }
    // Mixed kinds are equal only when both are numeric and their doubles agree: int64 2 equals
    // Currency 20000. Text "2" never equals the number 2, and bool is not numeric.
    if (isNumber() && o.isNumber()) return toDouble() == o.toDouble();
    return false;
}

QString valueToText(const Value& v) {
    return std::visit(
        overloaded{[](std::monostate) { return QString(); }, [](const QString& s) { return s; },
                   [](int64_t i) { return QString::number(i); },
                   [](double d) { return numberText(d, 15); },
                   [](Single f) { return numberText(static_cast<double>(f.v), 7); },
                   [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                   [](const QDate& d) { return d.isValid() ? dateText(d) : QString(); },
                   [](const QDateTime& dt) {
                       // An invalid date-time prints as empty, like null.
                       if (!dt.isValid()) return QString();
                       const QTime t = dt.time();
                       QString s = dateText(dt.date());
                       // Milliseconds are ignored, so a time of only milliseconds prints as the
                       // date alone; the hour is unpadded and minutes and seconds have two digits,
                       // as in 9:05:00.
                       if (t.hour() || t.minute() || t.second())
                           s += QStringLiteral(" %1:%2:%3")
                                    .arg(t.hour())
                                    .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                    .arg(t.second(), 2, 10, QLatin1Char('0'));
                       return s;
                   },
                   [](Currency c) { return numberText(c.tenThousandths / 10000.0, 15); }},
        v.storage());
}

QString fieldLine(const Value& v) {
    const QString text = valueToText(v);
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
    };
    // Most values hold no break: they are only trimmed.
    if (std::none_of(text.cbegin(), text.cend(), isBreak)) return trimBlanks(text);
    QString line;
    line.reserve(text.size());
    // A CR followed by LF gives one blank, because the LF is skipped; a lone CR, a lone LF and
    // each tab give one blank each. So "a\r\n\tb" becomes "a  b", and inner blanks are kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            line += c;
            continue;
        }
        line += QLatin1Char(' ');
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return trimBlanks(line);
}

}  // namespace platform
