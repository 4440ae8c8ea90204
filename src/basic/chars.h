// Texts measured in characters (Unicode code points) rather than UTF-16 units, so that a
// character outside the basic plane (such as 𠀋, common in names) counts as one and is never
// cut in half. Every length the program compares or cuts to is counted this way.
#pragma once

#include <QString>

namespace platform {

// The number of characters of `text`.
int charCount(const QString& text);
// The first `n` characters (the whole text when it is shorter; none for n <= 0).
QString leftChars(const QString& text, int n);
// The text from character `n` (counted from 0) to its end.
QString midChars(const QString& text, int n);
// The text cut after `n` characters or filled up with blanks to `n` characters.
QString cutOrPadChars(const QString& text, int n);

}  // namespace platform
