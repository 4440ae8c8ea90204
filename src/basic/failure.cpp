/*
 * Turns failures into the text the user is shown. describeFailure rethrows a captured exception to
 * reach its message, and systemReason maps an errno value to a short reason in Chinese. Reading or
 * writing changes the wording only for refused rights and for a missing path. Text from the C++
 * and C libraries is decoded with the local 8-bit codec.
 */
#include "basic/failure.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString describeFailure(std::exception_ptr failure) {
    try {
        // Rethrowing is the only way to reach the exception object held by an exception_ptr; the
        // catch clauses below then choose the text.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        // A thrown value not derived from std::exception (an int, say) carries no text, so a fixed
        // phrase is returned.
        return QStringLiteral("未知错误");
    }
}

QString systemReason(int error, FileUse use) {
    // Only EACCES/EPERM and ENOENT read differently for the two uses; every other reason is the
    // same for both.
    const bool reading = use == FileUse::Read;
    switch (error) {
        case ENOSPC:
            return QStringLiteral("磁盘已满");
        case EFBIG:
            return QStringLiteral("文件大小超出限制");
        case EDQUOT:
            return QStringLiteral("磁盘配额已用完");
        case EACCES:
        case EPERM:
            return reading ? QStringLiteral("没有读取权限") : QStringLiteral("没有写入权限");
        case EROFS:
            return QStringLiteral("磁盘只允许读取");
        case EIO:
            return QStringLiteral("磁盘读写错误");
        case ENOENT:
            // A file to read is missing; a file to write lacks the folder it goes in.
            return reading ? QStringLiteral("文件不存在") : QStringLiteral("文件夹不存在");
        case ENOTDIR:
            return QStringLiteral("路径中有一项不是文件夹");
        case EISDIR:
            return QStringLiteral("是一个文件夹，不是文件");
        case ENAMETOOLONG:
            return QStringLiteral("文件名或路径太长");
        case ELOOP:
            return QStringLiteral("路径中的符号链接太多或绕成了圈");
        case EEXIST:
            return QStringLiteral("已有同名的文件或文件夹");
        case EMFILE:
            return QStringLiteral("本程序打开的文件太多");
        case ENFILE:
            return QStringLiteral("系统中打开的文件太多");
        case EBUSY:
            return QStringLiteral("文件或设备正被使用");
        case ETXTBSY:
            return QStringLiteral("文件是一个正在运行的程序");
        case ENOMEM:
            return QStringLiteral("内存不足");
        default:
            // Any errno not listed falls back to strerror, whose wording is the C library's for
            // the current locale.
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace platform
