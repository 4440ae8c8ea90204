// Reads of an address file wait until the file has rested (a program saving it has finished).
// In the test programs a wait takes no time: the clock the reads see moves on by it at once, so
// a file a test has just written reads without a pause. Tests of the waiting itself put in a
// clock of their own for a scope.
#pragma once

#include "data/sourceconnection.h"

namespace testsupport {

platform::SourceConnection::Clock napsTakeNoTime();

// A clock in use for a scope; at its end the test programs' own is put back.
class ClockInUse {
public:
    explicit ClockInUse(platform::SourceConnection::Clock c) {
        platform::SourceConnection::setClock(std::move(c));
    }
    ~ClockInUse() { platform::SourceConnection::setClock(napsTakeNoTime()); }
    ClockInUse(const ClockInUse&) = delete;
    ClockInUse& operator=(const ClockInUse&) = delete;
};

}  // namespace testsupport
