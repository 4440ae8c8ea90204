// For tests that print through the test program's print queue (support/cupsqueue.h).
#pragma once

#include "support/cupsqueue.h"
#include "support/pdfcheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

// `queue`: the print queue, with the jobs of earlier tests taken. Without one the test fails
// and says why; it is skipped only where it cannot run at all (not root: the queue's device
// runs only as root).
#define ASSERT_QUEUE(queue)                                                                        \
    testsupport::CupsQueue* queue = testsupport::CupsQueue::get();                                 \
    if (!queue && geteuid() != 0) GTEST_SKIP() << testsupport::CupsQueue::failure().toStdString(); \
    ASSERT_NE(queue, nullptr) << testsupport::CupsQueue::failure().toStdString();                  \
    queue->takeJobs()

namespace queuetest {

// The jobs as "state pages" lines (pages -1 without a PDF), to compare with what a test
// expects in one go.
inline std::vector<std::string> jobSummary(const std::vector<testsupport::QueueJob>& jobs) {
    std::vector<std::string> out;
    for (const auto& j : jobs)
        out.push_back(j.state.toStdString() + " " +
                      std::to_string(j.pdf.isEmpty() ? -1 : testsupport::pdfPageCount(j.pdf)));
    return out;
}

}  // namespace queuetest
