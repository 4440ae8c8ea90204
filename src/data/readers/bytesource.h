// Random-access bytes for the file readers: a file read piece by piece (nothing larger than
// the pieces asked for is held), or a buffer already in memory (tests and fuzzing).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform::readers {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Copies up to `length` bytes from `offset` into `out`; gives the number copied (0 past
    // the end or on a read error).
    virtual int64_t read(int64_t offset, char* out, int64_t length) = 0;

    // The system's error number of the first read it refused since the last clearReadError()
    // (EIO, ...), 0 when none. A reader that finds one says the file could not be read, not
    // that it is damaged or cut short. Bytes in memory never have one.
    virtual int readError() const { return 0; }
    virtual void clearReadError() {}

    // The bytes [offset, offset + length) clipped to the end of the source.
    QByteArray bytes(int64_t offset, int64_t length);
};

// A regular file, opened read-only.
class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Whether it opened; else openError() is the system's error number (EISDIR for a folder,
    // 0 for another path that is no regular file) and errorString() its words.
    bool isOpen() const { return fd_ >= 0; }
    int openError() const { return openError_; }
    QString errorString() const;
    int64_t size() const override { return size_; }
    int64_t read(int64_t offset, char* out, int64_t length) override;
    int readError() const override { return readError_; }
    void clearReadError() override { readError_ = 0; }

private:
    int fd_ = -1;
    int openError_ = 0;
    int readError_ = 0;
    int64_t size_ = 0;
};

class BufferSource : public ByteSource {
public:
    explicit BufferSource(QByteArray data) : data_(std::move(data)) {}
    int64_t size() const override { return data_.size(); }
    int64_t read(int64_t offset, char* out, int64_t length) override;

private:
    QByteArray data_;
};

// The words for a system error number.
QString systemErrorText(int error);

// Little- and big-endian fields of a byte block.
inline uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t le64(const unsigned char* p) {
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}
inline uint16_t be16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

}  // namespace platform::readers
