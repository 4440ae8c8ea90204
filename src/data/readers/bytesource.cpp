/*
 * Gives bytes at any offset from a file or an in-memory buffer. FileSource keeps only a regular
 * file, takes its size once at open, and serves each read with pread, so reads share no file
 * position; its first refused read is kept for readError(). bytes() clips a request to size() and
 * shrinks its result to what read() gave.
 */
#include "data/readers/bytesource.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::readers {

QByteArray ByteSource::bytes(int64_t offset, int64_t length) {
    if (offset < 0 || length <= 0 || offset >= size()) return QByteArray();
    // Clips the request to the end, e.g. size 100, offset 90, length 20 gives length 10.
    length = std::min(length, size() - offset);
    QByteArray out(static_cast<int>(length), '\0');
    const int64_t got = read(offset, out.data(), length);
    // A short read, from an error or a file that shrank, leaves fewer bytes.
    out.resize(static_cast<int>(std::max<int64_t>(got, 0)));
    return out;
}

QString systemErrorText(int error) {
    return error ? QString::fromLocal8Bit(std::strerror(error))
                 : QStringLiteral("not a regular file");
}

// Opened without waiting (a pipe would wait for a writer), then refused unless it is a
// regular file: a folder or a device has no bytes of a table.
FileSource::FileSource(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openError_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        openError_ = errno;
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        // 0 makes errorString() say "not a regular file", as systemErrorText(0) does.
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<int64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

QString FileSource::errorString() const {
    return isOpen() ? QString() : systemErrorText(openError_);
}

int64_t FileSource::read(int64_t offset, char* out, int64_t length) {
    if (fd_ < 0 || offset < 0 || length <= 0 || offset >= size_) return 0;
    length = std::min(length, size_ - offset);
    int64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, out + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        // A signal cut the call short; asking again loses nothing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Only the first error is kept, until clearReadError().
            if (!readError_) readError_ = errno;
            break;
        }
        if (got == 0) break;  // the file became shorter since it was opened
        done += got;
    }
    return done;
}

int64_t BufferSource::read(int64_t offset, char* out, int64_t length) {
    if (offset < 0 || length <= 0 || offset >= data_.size()) return 0;
    const int64_t n = std::min<int64_t>(length, data_.size() - offset);
    std::memcpy(out, data_.constData() + offset, static_cast<size_t>(n));
    return n;
}

}  // namespace platform::readers
