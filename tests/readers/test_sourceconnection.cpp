// Opening a source on a path that is no regular file says what the path is.
#include "data/sourceconnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(SourceConnection, PathThatIsNoFileSaysWhatItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.dbf")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.mdb"), dir.filePath("link.mdb")));
    struct Case {
        QString path;
        const char* says;
    } cases[] = {
        {dir.filePath("folder.dbf"), "is a folder"},
        {QStringLiteral("/dev/null"), "is not a regular file"},
        {dir.filePath("missing.xls"), "does not exist"},
        {dir.filePath("link.mdb"), "is a link to a file that does not exist"},
        {QString(), "no file"},
    };
    for (const Case& c : cases)
        for (SourceKind kind : {SourceKind::Mdb, SourceKind::Xls, SourceKind::Dbf}) {
            const auto conn = SourceConnection::open(kind, c.path);
            EXPECT_FALSE(conn->isOpen());
            EXPECT_TRUE(conn->error().contains(QLatin1String(c.says)))
                << c.path.toStdString() << ": " << conn->error().toStdString();
            if (!c.path.isEmpty()) {
                EXPECT_TRUE(conn->error().contains(c.path));
            }
        }
}
