/*
 * Checks that systemReason turns an errno value into a Chinese phrase for common disk, file and
 * memory errors. Some phrases differ for reading and writing. Any errno without a phrase falls
 * back to the system's own strerror text, decoded from the local 8-bit encoding.
 */
#include "basic/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace platform;

TEST(SystemReason, CommonReasonsInChineseTheRestInTheSystemsWords) {
    const struct {
        int error;
        const char* write;
        // A row whose read phrase matches its write phrase leaves this null, so the loop compares
        // the read result against the write column.
        const char* read;  // nullptr: as written
    } cases[] = {
        {ENOSPC, "磁盘已满", nullptr},
        {EFBIG, "文件大小超出限制", nullptr},
        {EDQUOT, "磁盘配额已用完", nullptr},
        {EACCES, "没有写入权限", "没有读取权限"},
        {EPERM, "没有写入权限", "没有读取权限"},
        {EROFS, "磁盘只允许读取", nullptr},
        {EIO, "磁盘读写错误", nullptr},
        {ENOENT, "文件夹不存在", "文件不存在"},
        {ENOTDIR, "路径中有一项不是文件夹", nullptr},
        {EISDIR, "是一个文件夹，不是文件", nullptr},
        {ENAMETOOLONG, "文件名或路径太长", nullptr},
        {ELOOP, "路径中的符号链接太多或绕成了圈", nullptr},
        {EEXIST, "已有同名的文件或文件夹", nullptr},
        {EMFILE, "本程序打开的文件太多", nullptr},
        {ENFILE, "系统中打开的文件太多", nullptr},
        {EBUSY, "文件或设备正被使用", nullptr},
        {ETXTBSY, "文件是一个正在运行的程序", nullptr},
        {ENOMEM, "内存不足", nullptr},
    };
    for (const auto& c : cases) {
        // Tags any failure with the system's message for the error, so it is clear which row of
        // the table failed.
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(systemReason(c.error, FileUse::Write), QString::fromUtf8(c.write));
        EXPECT_EQ(systemReason(c.error, FileUse::Read),
                  QString::fromUtf8(c.read ? c.read : c.write));
    }
    EXPECT_EQ(systemReason(ENOSPC), QStringLiteral("磁盘已满"));  // writing unless told
    // Any other reason in the system's own words.
    for (const int error : {EXDEV, EINVAL, ESPIPE})
        EXPECT_EQ(systemReason(error), QString::fromLocal8Bit(std::strerror(error)));
}
