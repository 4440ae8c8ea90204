/*
 * Collects skipped table rows in one static list: skipRow appends to it, and takeSkippedRows hands
 * the whole list over and empties it.
 */
#include "support/skippedrows.h"

namespace testsupport {

namespace {
std::vector<std::pair<QString, QString>>& rows() {
    static std::vector<std::pair<QString, QString>> r;
    return r;
}
}  // namespace

void skipRow(const QString& row, const QString& reason) {
    rows().emplace_back(row, reason);
}

std::vector<std::pair<QString, QString>> takeSkippedRows() {
    std::vector<std::pair<QString, QString>> out;
    // Swapping leaves the shared list empty for the next test.
    out.swap(rows());
    return out;
}

}  // namespace testsupport
