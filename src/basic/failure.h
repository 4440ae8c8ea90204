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

}  // namespace platform
