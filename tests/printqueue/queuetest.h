// Shared pieces of the tests that print through the test program's print queue.
#pragma once

#include "support/cupsqueue.h"
#include "support/pdfcheck.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <vector>

namespace queuetest {

// The queue, or a failed test that says why there is none.
#define ASSERT_QUEUE(queue)                                                       \
    testsupport::CupsQueue* queue = testsupport::CupsQueue::get();                \
    ASSERT_NE(queue, nullptr) << testsupport::CupsQueue::failure().toStdString(); \
    queue->takeJobs() /* earlier tests' jobs are theirs */

// The first word `text` on page `page` of a PDF's words; a failure when there is none.
inline testsupport::PdfWord word(const std::vector<testsupport::PdfWord>& words,
                                 const QString& text, int page = 1) {
    QStringList there;
    for (const auto& w : words) {
        if (w.page == page && w.text == text) return w;
        if (w.page == page) there << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.xMin).arg(w.yMin);
    }
    ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page << " of "
                  << there.join(' ').toStdString();
    return {};
}

// The jobs as "state pages" lines, for one comparison with what a test expects.
inline std::vector<std::string> jobSummary(const std::vector<testsupport::QueueJob>& jobs) {
    std::vector<std::string> out;
    for (const auto& j : jobs)
        out.push_back(j.state.toStdString() + " " +
                      std::to_string(j.pdf.isEmpty() ? -1 : testsupport::pdfPageCount(j.pdf)));
    return out;
}

}  // namespace queuetest
