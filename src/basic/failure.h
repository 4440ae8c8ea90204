// The description of a failure caught while the program runs, as its messages show it.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace platform {

// A printer that could not start or did not take a job, as a failure of the run that used it.
class PrinterFailure : public std::runtime_error {
public:
    explicit PrinterFailure(const QString& message)
        : std::runtime_error(message.toLocal8Bit().toStdString()) {}
};

// The failure's own text (std::exception::what), or "未知错误" for any other failure.
QString describeFailure(std::exception_ptr failure);

// Whether a failed file operation was reading or writing (the words for a refused right
// differ).
enum class FileUse { Read, Write };

// The system's reason for a failed file operation (an errno value), as the user is told it:
// the common reasons in Chinese, any other in the system's own words.
QString systemReason(int error, FileUse use = FileUse::Write);

}  // namespace platform
