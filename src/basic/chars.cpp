/*
 * Counts and cuts texts by characters by walking UTF-16 units, treating a high surrogate followed
 * by a low one as one character and any other unit, lone surrogates included, as one.
 */
#include "basic/chars.h"

namespace platform {

namespace {

// The UTF-16 index at which character `n` begins (the text's size when it has fewer).
int unitIndex(const QString& text, int n) {
    const int size = text.size();
    int i = 0;
    for (int c = 0; c < n && i < size; ++c) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return i;
}

}  // namespace

int charCount(const QString& text) {
    int count = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) ++i;
    return count;
}

QString leftChars(const QString& text, int n) {
    if (n <= 0) return QString();
    return text.left(unitIndex(text, n));
}

QString midChars(const QString& text, int n) {
    if (n <= 0) return text;
    return text.mid(unitIndex(text, n));
}

// Example: "a𠀋" with n = 3 has 2 characters, so one blank is added, giving 4 UTF-16 units; with n
// = 1 it gives "a".
QString cutOrPadChars(const QString& text, int n) {
    const int count = charCount(text);
    if (count >= n) return leftChars(text, n);
    return text + QString(n - count, QLatin1Char(' '));
}

}  // namespace platform
