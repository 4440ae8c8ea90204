// How a reader says why it failed: the kind of failure and its own words, set in one step.
#pragma once

#include "basic/readerror.h"

#include <QString>

namespace platform::readers {

// Sets *error (when there is one) and gives false.
inline bool fail(ReadError* error, ReadFailure kind, const QString& detail, int systemError = 0) {
    if (error) {
        *error = ReadError();
        error->kind = kind;
        error->detail = detail;
        error->systemError = systemError;
    }
    return false;
}

}  // namespace platform::readers
