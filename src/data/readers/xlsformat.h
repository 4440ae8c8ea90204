// Number formats of Excel workbooks: whether a format shows a date, a time of day or both, and
// a cell's number under such a format as the value the program reads.
#pragma once

#include "basic/value.h"

#include <QString>

namespace platform::readers {

enum class XlsDateKind { None, Date, Time, DateTime };

// By the format's text: y and d are date parts; h, s and AM/PM (or A/P) time parts; m is the
// minute right after an hour or right before a second, else the month. Text in quotes or
// brackets, an escaped character and the character after _ or * do not count.
XlsDateKind xlsFormatKind(const QString& format);

// By the number of a built-in format that the workbook does not spell out (Excel leaves out
// the built-in date and time formats, those of Chinese, Japanese, Korean and Thai included).
XlsDateKind xlsBuiltinFormatKind(int index);

// A cell's number under a date format, in the 1900 or the 1904 date system, rounded to the
// second: a date (Date), a date and time (DateTime) or the time of day as text "H:mm:ss"
// (Time, and any number below one day, which has no date). A number no date can show
// (negative, or past 9999-12-31) stays a number; day 60 of the 1900 system, the 29 February
// 1900 that Excel counts, is given as the text Excel shows.
Value xlsDateValue(double serial, XlsDateKind kind, bool date1904);

}  // namespace platform::readers
