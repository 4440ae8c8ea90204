// A text as a literal part of a POSIX extended regular expression (gtest's ContainsRegex and
// death-test patterns).
#pragma once

#include <QString>

#include <string>

namespace testsupport {

inline std::string regexLiteral(const QString& text) {
    std::string out;
    for (const char c : text.toStdString()) {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace testsupport
