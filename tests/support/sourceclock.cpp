#include "support/sourceclock.h"

#include <time.h>

#include <atomic>
#include <memory>

namespace testsupport {

namespace {

// Empty members: the system's clock, as the connection has it before any is put in.
platform::SourceConnection::Clock& installed() {
    static platform::SourceConnection::Clock c;
    return c;
}

}  // namespace

platform::SourceConnection::Clock napsTakeNoTime() {
    auto skipped = std::make_shared<std::atomic<qint64>>(0);
    platform::SourceConnection::Clock c;
    c.now = [skipped] {
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec + skipped->load();
    };
    c.nap = [skipped](qint64 ns) { *skipped += ns; };
    return c;
}

void useClock(platform::SourceConnection::Clock c) {
    installed() = c;
    platform::SourceConnection::setClock(std::move(c));
}

const platform::SourceConnection::Clock& clockInUse() {
    return installed();
}

}  // namespace testsupport
