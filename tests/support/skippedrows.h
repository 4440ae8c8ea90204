// A row of a test's table that cannot run here (it needs a file this machine lacks) is counted
// with the skipped tests: the test goes on with its other rows, and the row is written to the
// program's list of skipped tests as "Suite.Test [row]" with its reason.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace testsupport {

void skipRow(const QString& row, const QString& reason);
// The rows noted since it was last called, as (row, reason); the list is emptied.
std::vector<std::pair<QString, QString>> takeSkippedRows();

}  // namespace testsupport
