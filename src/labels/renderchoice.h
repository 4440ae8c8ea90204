// Which label renderer draws or prints a page: by the number of columns and by the table
// actually behind the print records (the three class tables of over-long records wrap, every
// other table, "aTable" and the user's own included, is cut). Names compare exactly.
#pragma once

#include <QString>

namespace labels {

enum class LabelRenderer { None, Cut2, Wrap2, Cut3, Wrap3 };

bool isWrappedClassTable(const QString& table);
LabelRenderer chooseRenderer(int labelColumns, const QString& table);

}  // namespace labels
