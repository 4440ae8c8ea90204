// The program's folder (beside the executable) and where the own database lies.
#pragma once

#include <QString>

namespace platform {

// The folder of the program's executable, without a trailing separator, unless a test or a
// tool pointed it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// The folder of the own database: the program folder when it is writable, otherwise the
// user's data folder for this program.
QString ownDbFolder();

}  // namespace platform
