// Text of a source file in its code page. CP936 has a table-driven path for the common case
// (ASCII and two-byte GBK characters), as a large table decodes millions of fields; anything
// else goes through platform::decodeCodePage, which the table agrees with. UTF-8 text
// (code page 65001) that ends inside a character, as a value cut to its field's width does,
// loses that part character.
#pragma once

#include <QString>

namespace platform::readers {

class TextDecoder {
public:
    explicit TextDecoder(int codePage) : codePage_(codePage) {}
    QString decode(const char* data, int size) const;
    int codePage() const { return codePage_; }

private:
    int codePage_;
};

inline QString decodeText(const char* data, int size, int codePage) {
    return TextDecoder(codePage).decode(data, size);
}

}  // namespace platform::readers
