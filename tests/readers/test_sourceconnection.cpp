// Opening a source on a path that is no regular file says what the path is; a source file
// changed or removed after it was opened is refused as changed, never read again.
#include "data/sourceconnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "readers/readertest.h"
#include "support/apptest.h"

using namespace platform;

TEST(SourceConnection, PathThatIsNoFileSaysWhatItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.dbf")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.mdb"), dir.filePath("link.mdb")));
    ASSERT_TRUE(QFile::link(dir.filePath("loop.xls"), dir.filePath("loop.xls")));
    struct Case {
        QString path;
        const char* says;
        int systemError;
    } cases[] = {
        {dir.filePath("folder.dbf"), "is a folder", EISDIR},
        {QStringLiteral("/dev/null"), "is not a regular file", 0},
        {dir.filePath("missing.xls"), "does not exist", ENOENT},
        {dir.filePath("link.mdb"), "is a link to a file that does not exist", ENOENT},
        {dir.filePath("loop.xls"), "is a link to a file that does not exist", ELOOP},
        {QString(), "no file", 0},
    };
    for (const Case& c : cases)
        for (SourceKind kind : {SourceKind::Mdb, SourceKind::Xls, SourceKind::Dbf}) {
            SCOPED_TRACE(c.path.toStdString());
            const auto conn = SourceConnection::open(kind, c.path);
            EXPECT_FALSE(conn->isOpen());
            EXPECT_TRUE(conn->error().contains(QLatin1String(c.says)))
                << conn->error().toStdString();
            EXPECT_EQ(conn->failure().detail, conn->error());
            EXPECT_EQ(conn->failure().kind, ReadFailure::CannotRead);
            EXPECT_EQ(conn->failure().systemError, c.systemError);
            if (!c.path.isEmpty()) {
                EXPECT_TRUE(conn->error().contains(c.path));
            }
        }
}

TEST(SourceConnection, FileChangedSinceItWasOpened) {
    // A copy of a workbook, a database and a table, opened and read; then changed in one way
    // or another. Unchanged, a table reads (the same parsed table, as kept); changed, every
    // read is refused as changed, whichever table, and nothing is read again.
    SKIP_WITHOUT_SHARED_FIXTURES();
    struct Source {
        SourceKind kind;
        QString fixture, file;
        QString table, other;  // a table read before the change, one not read before it
    } sources[] = {
        {SourceKind::Xls, QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/far-beside.xls"),
         "book.xls", QStringLiteral("表1"), QStringLiteral("表2")},
        {SourceKind::Mdb, sharedFixturesFolder() + "/DateTestDatabase.mdb", "dates.mdb", "DateTest",
         "f_75A72A8786B149369D90EB962DAB8A2C_Data"},
        {SourceKind::Dbf, QStringLiteral(ENVLABELS_SOURCE_DIR "/data/samples/通讯录样例.dbf"),
         "addr.dbf", "addr", "ADDR"},
    };
    using Change = std::function<bool(const QString& path)>;
    const std::pair<const char*, Change> changes[] = {
        {"rewritten",
         [](const QString& p) {
             return readertest::writeFile(p, readertest::fileBytes(p) + QByteArray(512, '\0'));
         }},
        {"touched",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                  QFileDevice::FileModificationTime);
         }},
        {"replaced by an identical copy",
         [](const QString& p) {
             const QString copy = p + ".new";
             QFile f(p);
             const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
             if (!QFile::copy(p, copy)) return false;
             QFile c(copy);
             return c.open(QIODevice::ReadWrite) &&
                    c.setFileTime(modified, QFileDevice::FileModificationTime) &&
                    QFile::remove(p) && QFile::rename(copy, p);
         }},
        {"removed", [](const QString& p) { return QFile::remove(p); }},
    };
    for (const Source& s : sources)
        for (const auto& [how, change] : changes) {
            SCOPED_TRACE(s.file.toStdString() + " " + how);
            QTemporaryDir dir;
            const QString path = dir.filePath(s.file);
            ASSERT_TRUE(readertest::writeFile(path, readertest::fileBytes(s.fixture)));
            const auto c = SourceConnection::open(s.kind, path);
            ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
            ReadError why;
            const TablePtr table = c->readTable(s.table, &why);
            ASSERT_TRUE(table) << why.detail.toStdString();
            EXPECT_EQ(c->readTable(s.table).get(), table.get());

            ASSERT_TRUE(change(path));
            for (const QString& name : {s.table, s.other}) {
                EXPECT_FALSE(c->readTable(name, &why)) << name.toStdString();
                EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
                EXPECT_TRUE(why.detail.contains(path)) << why.detail.toStdString();
                QString detail;
                EXPECT_FALSE(c->readTable(name, &detail));
                EXPECT_EQ(detail, why.detail);
            }
        }
}
