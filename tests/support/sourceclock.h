// Reads of an address file wait until the file has rested (a program saving it has finished).
// In the test programs a wait takes no time: the clock the reads see moves on by it at once, so
// a file a test has just written reads without a pause. Tests of the waiting itself put in a
// clock of their own for a scope.
#pragma once

#include "data/sourceconnection.h"

namespace testsupport {

platform::SourceConnection::Clock napsTakeNoTime();

// A clock in use for a scope; at its end the clock it replaced is put back, with the time
// that clock had let pass.
class ClockInUse {
public:
    explicit ClockInUse(platform::SourceConnection::Clock c)
        : replaced_(platform::SourceConnection::setClock(std::move(c))) {}
    ~ClockInUse() { platform::SourceConnection::setClock(std::move(replaced_)); }
    ClockInUse(const ClockInUse&) = delete;
    ClockInUse& operator=(const ClockInUse&) = delete;

private:
    platform::SourceConnection::Clock replaced_;
};

}  // namespace testsupport
