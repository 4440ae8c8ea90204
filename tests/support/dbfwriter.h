// Writes small dBase / FoxPro tables and memo files for the reader tests and the fuzz seeds:
// the header, field descriptors and records byte for byte, so a test can also write what no
// well-behaved program would (lying counts, odd lengths, broken memo pointers).
#pragma once

#include "basic/encoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

inline QByteArray le16(uint16_t v) {
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}
inline QByteArray le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline QByteArray le64(uint64_t v) {
    return le32(static_cast<uint32_t>(v)) + le32(static_cast<uint32_t>(v >> 32));
}
inline QByteArray be16(uint16_t v) {
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v >> 8);
    b[1] = static_cast<char>(v & 0xFF);
    return b;
}
inline QByteArray be32(uint32_t v) {
    return be16(v >> 16) + be16(v & 0xFFFF);
}
inline QByteArray doubleBytes(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return le64(bits);
}

// CP936 bytes of a text (the code page of Chinese tables).
inline QByteArray gbk(const QString& text) {
    return platform::encodeCp936(text);
}

// Left-aligned text padded with blanks (or cut) to `length` bytes, as C fields are stored.
inline QByteArray padText(const QByteArray& text, int length) {
    QByteArray b = text.left(length);
    b.append(QByteArray(length - b.size(), ' '));
    return b;
}
// Right-aligned number text, as N and F fields are stored.
inline QByteArray padNumber(const QByteArray& text, int length) {
    QByteArray b = text.right(length);
    return QByteArray(length - b.size(), ' ') + b;
}

struct DbfField {
    QByteArray name;  // raw bytes (up to 11)
    char type = 'C';
    int length = 10;
    int decimals = 0;
    uint8_t flags = 0;
};

class DbfWriter {
public:
    DbfWriter(uint8_t version, uint8_t languageDriver) : version_(version), ldid_(languageDriver) {}

    DbfWriter& field(const QByteArray& name, char type, int length, int decimals = 0,
                     uint8_t flags = 0) {
        fields_.push_back({name, type, length, decimals, flags});
        return *this;
    }
    // One record from the bytes of each field, each padded with blanks or cut to its length.
    DbfWriter& record(const std::vector<QByteArray>& values, bool deleted = false) {
        QByteArray r(1, deleted ? '*' : ' ');
        for (size_t i = 0; i < fields_.size(); ++i) {
            const QByteArray v = i < values.size() ? values[i] : QByteArray();
            r += padText(v, fields_[i].length);
        }
        records_.push_back(r);
        return *this;
    }

    // Visual FoxPro tables carry 263 bytes for the database backlink after the descriptors.
    DbfWriter& backlink(bool on) {
        backlink_ = on;
        return *this;
    }
    int recordLength() const {
        int n = 1;
        for (const DbfField& f : fields_) n += f.length;
        return n;
    }

    // The file; `claimedRecords` and `claimedRecordLength` (when >= 0) replace the true values
    // in the header.
    QByteArray bytes(int64_t claimedRecords = -1, int claimedRecordLength = -1,
                     int claimedHeaderLength = -1) const {
        const int headerLength =
            32 + 32 * static_cast<int>(fields_.size()) + 1 + (backlink_ ? 263 : 0);
        QByteArray h(32, '\0');
        h[0] = static_cast<char>(version_);
        h[1] = 124;  // 2024-01-02
        h[2] = 1;
        h[3] = 2;
        h.replace(
            4, 4,
            le32(static_cast<uint32_t>(claimedRecords >= 0 ? claimedRecords : records_.size())));
        h.replace(8, 2,
                  le16(static_cast<uint16_t>(claimedHeaderLength >= 0 ? claimedHeaderLength
                                                                      : headerLength)));
        h.replace(10, 2,
                  le16(static_cast<uint16_t>(claimedRecordLength >= 0 ? claimedRecordLength
                                                                      : recordLength())));
        h[29] = static_cast<char>(ldid_);
        int offset = 1;
        for (const DbfField& f : fields_) {
            QByteArray d(32, '\0');
            d.replace(0, std::min(11, static_cast<int>(f.name.size())), f.name.left(11));
            d[11] = f.type;
            d.replace(12, 4, le32(static_cast<uint32_t>(offset)));
            d[16] = static_cast<char>(f.length);
            d[17] = static_cast<char>(f.decimals);
            d[18] = static_cast<char>(f.flags);
            h += d;
            offset += f.length;
        }
        h += '\x0D';
        if (backlink_) h += QByteArray(263, '\0');
        for (const QByteArray& r : records_) h += r;
        h += '\x1A';
        return h;
    }

private:
    uint8_t version_;
    uint8_t ldid_;
    bool backlink_ = false;
    std::vector<DbfField> fields_;
    std::vector<QByteArray> records_;
};

// FoxPro memo file (.fpt): big-endian block size in the header, each memo a block of
// type (1 = text) and length followed by the text.
class FptWriter {
public:
    explicit FptWriter(int blockSize = 64) : blockSize_(blockSize), data_(512, '\0') {}
    // Adds a memo; gives its block number (as the record stores it).
    uint32_t add(const QByteArray& text, uint32_t type = 1, int64_t claimedLength = -1) {
        const uint32_t block = static_cast<uint32_t>(data_.size() / blockSize_);
        QByteArray m =
            be32(type) +
            be32(static_cast<uint32_t>(claimedLength >= 0 ? claimedLength : text.size())) + text;
        if (m.size() % blockSize_) m.append(QByteArray(blockSize_ - m.size() % blockSize_, '\0'));
        data_ += m;
        return block;
    }
    QByteArray bytes() const {
        QByteArray d = data_;
        d.replace(0, 4, be32(static_cast<uint32_t>(d.size() / blockSize_)));
        d.replace(6, 2, be16(static_cast<uint16_t>(blockSize_)));
        return d;
    }

private:
    int blockSize_;
    QByteArray data_;
};

// dBase memo file (.dbt): dBase III blocks of 512 bytes ending at 0x1A 0x1A, or dBase IV
// blocks that start with FF FF 08 00 and the length (counting those 8 bytes).
class DbtWriter {
public:
    explicit DbtWriter(bool dBase4, int blockSize = 512)
        : dBase4_(dBase4), blockSize_(dBase4 ? blockSize : 512), data_(blockSize_, '\0') {}
    uint32_t add(const QByteArray& text) {
        const uint32_t block = static_cast<uint32_t>(data_.size() / blockSize_);
        QByteArray m = dBase4_ ? QByteArray("\xFF\xFF\x08\x00", 4) +
                                     le32(static_cast<uint32_t>(text.size() + 8)) + text
                               : text + QByteArray("\x1A\x1A", 2);
        if (m.size() % blockSize_) m.append(QByteArray(blockSize_ - m.size() % blockSize_, '\0'));
        data_ += m;
        return block;
    }
    QByteArray bytes() const {
        QByteArray d = data_;
        d.replace(0, 4, le32(static_cast<uint32_t>(d.size() / blockSize_)));
        if (dBase4_) d.replace(20, 2, le16(static_cast<uint16_t>(blockSize_)));
        return d;
    }

private:
    bool dBase4_;
    int blockSize_;
    QByteArray data_;
};

// The block number as dBase and FoxPro 2 store it in a 10-byte M field.
inline QByteArray memoRef(uint32_t block) {
    return padNumber(QByteArray::number(block), 10);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

}  // namespace testsupport
