#include "data/readers/bytesource.h"

#include <algorithm>
#include <cstring>

namespace platform::readers {

QByteArray ByteSource::bytes(int64_t offset, int64_t length) {
    if (offset < 0 || length <= 0 || offset >= size()) return QByteArray();
    length = std::min(length, size() - offset);
    QByteArray out(static_cast<int>(length), '\0');
    const int64_t got = read(offset, out.data(), length);
    out.resize(static_cast<int>(std::max<int64_t>(got, 0)));
    return out;
}

FileSource::FileSource(const QString& path) : file_(path) {
    if (file_.open(QIODevice::ReadOnly)) size_ = file_.size();
}

int64_t FileSource::read(int64_t offset, char* out, int64_t length) {
    if (!file_.isOpen() || offset < 0 || length <= 0 || offset >= size_) return 0;
    if (!file_.seek(offset)) return 0;
    const int64_t got = file_.read(out, std::min(length, size_ - offset));
    return std::max<int64_t>(got, 0);
}

int64_t BufferSource::read(int64_t offset, char* out, int64_t length) {
    if (offset < 0 || length <= 0 || offset >= data_.size()) return 0;
    const int64_t n = std::min<int64_t>(length, data_.size() - offset);
    std::memcpy(out, data_.constData() + offset, static_cast<size_t>(n));
    return n;
}

}  // namespace platform::readers
