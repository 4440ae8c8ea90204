/*
 * Finds the program folder, which setProgramFolder can replace for the rest of the run, and from
 * it picks a writable folder for the own database.
 */
#include "basic/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString& overrideFolder() {
    // Empty means no override; since cleanPath of an empty text is empty, setProgramFolder with an
    // empty text restores the executable's folder.
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder() {
    if (!overrideFolder().isEmpty()) return overrideFolder();
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder) {
    overrideFolder() = QDir::cleanPath(folder);
}

QString ownDbFolder() {
    const QString folder = programFolder();
    const QFileInfo info(folder);
    if (info.isDir() && info.isWritable()) return folder;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share/envlabels");
    // The fallback folder is created here so that a caller can create the database file in it at
    // once.
    QDir().mkpath(data);
    return data;
}

}  // namespace platform
