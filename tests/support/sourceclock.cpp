/*
 * Builds a clock whose naps return at once but move every later reading forward by the napped
 * time, so waits pass instantly.
 */
#include "support/sourceclock.h"

#include <time.h>

#include <atomic>
#include <memory>

namespace testsupport {

platform::SourceConnection::Clock napsTakeNoTime() {
    auto skipped = std::make_shared<std::atomic<qint64>>(0);
    platform::SourceConnection::Clock c;
    c.now = [skipped] {
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        // Real time in nanoseconds plus all nap time so far.
        return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec + skipped->load();
    };
    c.nap = [skipped](qint64 ns) { *skipped += ns; };
    return c;
}

}  // namespace testsupport
