#include "basic/failure.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString describeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

QString systemReason(int error, FileUse use) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("磁盘已满");
        case EFBIG:
            return QStringLiteral("文件大小超出限制");
        case EDQUOT:
            return QStringLiteral("磁盘配额已用完");
        case EACCES:
        case EPERM:
            return use == FileUse::Read ? QStringLiteral("没有读取权限")
                                        : QStringLiteral("没有写入权限");
        case EROFS:
            return QStringLiteral("磁盘只允许读取");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace platform
