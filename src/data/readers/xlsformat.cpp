/*
 * Sorts Excel number formats by whether they show a date, a time of day, both or neither, and
 * turns a cell's serial number under such a format into the value read. xlsFormatKind reduces a
 * format's text to a sequence of date and time letters, skipping quoted, bracketed and escaped
 * parts, then decides each m by the letters beside it. xlsBuiltinFormatKind gives the kind of a
 * format known only by its number. xlsDateValue takes either kind with the workbook's date system.
 */
#include "data/readers/xlsformat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <vector>

namespace platform::readers {

namespace {

// Case-insensitive; near the text's end mid gives fewer characters than the word, so nothing
// matches there.
bool startsAt(const QString& text, int at, QLatin1String word) {
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Hours do not wrap at 24: 3725 seconds gives "1:02:05".
QString timeText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

XlsDateKind xlsFormatKind(const QString& format) {
    if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return XlsDateKind::None;
    // The date and time letters in order, a run of one letter ("yyyy") counting once;
    // 'a' stands for AM/PM or A/P.
    std::vector<char> tokens;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        // The loop's ++i steps past the closing quote; a quote never closed skips the rest of the
        // format.
        if (c == QLatin1Char('"')) {
            while (++i < n && format.at(i) != QLatin1Char('"')) {
            }
            continue;
        }
        if (c == QLatin1Char('[')) {
            while (++i < n && format.at(i) != QLatin1Char(']')) {
            }
            continue;
        }
        // Skips the escaped or padding character itself, so "\d" counts no d.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        char t = 0;
        if (startsAt(format, i, QLatin1String("am/pm"))) {
            t = 'a';
            // With the loop's ++i this moves past all five characters of "am/pm".
            i += 4;
        } else if (startsAt(format, i, QLatin1String("a/p"))) {
            t = 'a';
            i += 2;
        } else {
            const char16_t l = c.toLower().unicode();
            if (l == u'y' || l == u'd' || l == u'm' || l == u'h' || l == u's')
                t = static_cast<char>(l);
        }
        if (!t) continue;
        // Only a letter right after the same letter joins a run: "yyyy" gives one y, while "d/d"
        // gives two d.
        const bool sameRun = !tokens.empty() && tokens.back() == t && i > 0 &&
                             format.at(i - 1).toLower() == c.toLower();
        if (!sameRun) tokens.push_back(t);
    }
    bool date = false, time = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        switch (tokens[k]) {
            case 'y':
            case 'd':
                date = true;
                break;
            case 'h':
            case 's':
            case 'a':
                time = true;
                break;
            case 'm': {
                // "h:mm" gives h,m and "mm:ss" gives m,s, both times; "yyyy-mm" gives y,m, a date.
                const bool minute = (k > 0 && tokens[k - 1] == 'h') ||
                                    (k + 1 < tokens.size() && tokens[k + 1] == 's');
                (minute ? time : date) = true;
                break;
            }
            default:
                break;
        }
    }
    if (date && time) return XlsDateKind::DateTime;
    if (date) return XlsDateKind::Date;
    if (time) return XlsDateKind::Time;
    return XlsDateKind::None;
}

XlsDateKind xlsBuiltinFormatKind(int index) {
    switch (index) {
        case 14:
        case 15:
        case 16:
        case 17:  // m/d/yy, d-mmm-yy, d-mmm, mmm-yy
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:  // Chinese, Japanese, Korean dates
        case 36:
        case 50:
        case 51:
        case 52:
        case 53:
        case 54:
        case 57:
        case 58:
        case 71:
        case 72:
        case 73:
        case 74:
        case 81:  // Thai dates
            return XlsDateKind::Date;
        case 18:
        case 19:
        case 20:
        case 21:  // h:mm AM/PM … h:mm:ss
        case 32:
        case 33:
        case 34:
        case 35:
        case 55:
        case 56:
        case 45:
        case 46:
        case 47:  // mm:ss, [h]:mm:ss, mm:ss.0
        case 75:
        case 76:
        case 78:
        case 79:
        case 80:
            return XlsDateKind::Time;
        case 22:  // m/d/yy h:mm
        case 77:
            return XlsDateKind::DateTime;
        default:
            return XlsDateKind::None;
    }
}

Value xlsDateValue(double serial, XlsDateKind kind, bool date1904) {
    // 9999-12-31 is day 2 958 465 of the 1900 system and day 2 957 003 of the 1904 system.
    const int64_t lastDay = date1904 ? 2957003 : 2958465;
    // !(serial >= 0) also turns away NaN.
    if (kind == XlsDateKind::None || !(serial >= 0) || serial >= double(lastDay + 1))
        return Value(serial);
    // Rounding to the second: 0.5 gives 43200 seconds, "12:00:00"; a value just under midnight can
    // round into the next day, so the day is checked against lastDay again.
    const int64_t all = std::llround(serial * 86400.0);
    const int64_t days = all / 86400;
    const int seconds = static_cast<int>(all % 86400);
    if (days > lastDay) return Value(serial);
    // Day 0 of the 1900 system has no date, so only its time is given.
    if (kind == XlsDateKind::Time || (days == 0 && !date1904)) return Value(timeText(seconds));
    if (!date1904 && days == 60) {  // the 29 February 1900 that Excel counts
        QString text = QStringLiteral("1900-2-29");
        if (kind == XlsDateKind::DateTime && seconds) text += QLatin1Char(' ') + timeText(seconds);
        return Value(text);
    }
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    if (kind == XlsDateKind::Date) return Value(date);
    // Built in UTC, so no local time zone shifts the time.
    return Value(QDateTime(date, QTime(seconds / 3600, seconds / 60 % 60, seconds % 60), Qt::UTC));
}

}  // namespace platform::readers
