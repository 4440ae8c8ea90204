// The description of a failure caught while the program runs, as its messages show it.
#pragma once

#include <QString>

#include <exception>

namespace platform {

// The failure's own text (std::exception::what), or "未知错误" for any other failure.
QString describeFailure(std::exception_ptr failure);

}  // namespace platform
