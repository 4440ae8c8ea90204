// Opening a source on a path that is no regular file says what the path is. Every read takes the
// file as it is now: edited, replaced or rewritten since it was last read, it is read again
// (the parsed table is given again only while the file is unchanged); a file that changes
// while it is read is never read in part; a file or sheet that is gone says so.
#include "data/sourceconnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "readers/readertest.h"
#include "support/apptest.h"

using namespace platform;

namespace {

QString projectFile(const char* path) {
    return QStringLiteral(ENVLABELS_SOURCE_DIR "/") + QString::fromUtf8(path);
}

// The values of one column, as text.
QStringList columnValues(const TablePtr& t, const QString& column) {
    QStringList out;
    if (!t) return out;
    int c = 0;
    while (c < static_cast<int>(t->columns.size()) && t->columns[c].name != column) ++c;
    if (c == static_cast<int>(t->columns.size())) return out;
    for (int r = 0; r < t->rowCount(); ++r) out << readertest::text(t, r, c);
    return out;
}

// Writes `bytes` over the file where it is (same inode), without cutting it first: the way a
// database program saves a record.
bool writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size();
}

// A dBase table of `count` addresses named 人01 … (人99 in the place of 人07 when `changed`).
QByteArray addressTable(int count, bool changed = false) {
    testsupport::DbfWriter w(0x03, 0x7A);
    w.field("YZBM", 'C', 6).field("XM", 'C', 10);
    for (int i = 1; i <= count; ++i)
        w.record({QByteArray::number(100000 + i),
                  testsupport::gbk(QStringLiteral("人%1").arg(i == 7 && changed ? 99 : i, 2, 10,
                                                              QLatin1Char('0')))});
    return w.bytes();
}

QStringList names(int count, bool changed = false) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("人%1").arg(i == 7 && changed ? 99 : i, 2, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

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

TEST(SourceConnection, EveryReadTakesTheFileAsItIsNow) {
    // A copy of a workbook, a table and a database, opened and read, then edited as programs
    // save: a new file renamed over the old one, bytes written in place at the same size (with
    // the modification time put back, too), written in place at a new size, or only touched.
    // Unchanged, a table is the one parsed before; edited, it is read again as it is now.
    struct Source {
        const char* name;
        SourceKind kind;
        QString file, table, column;
        QByteArray before, sameSize, larger;  // the file, one key changed, grown
        QStringList namesBefore, namesSameSize, namesLarger;
    };
    std::vector<Source> sources = {
        {"workbook", SourceKind::Xls, "book.xls", "通讯录", "姓名",
         readertest::fileBytes(projectFile("tests/fixtures/edited.xls")),
         readertest::fileBytes(projectFile("tests/fixtures/edited-key.xls")),
         readertest::fileBytes(projectFile("tests/fixtures/edited-added.xls")), names(20),
         names(20, true), names(21)},
        {"dBase table", SourceKind::Dbf, "addr.dbf", "addr", "XM", addressTable(20),
         addressTable(20, true), addressTable(21), names(20), names(20, true), names(21)},
    };
    if (sharedFixturesFound()) {
        // Jet 3 keeps a contact's name as plain text: "Maria Anders" stands once in the file.
        const QByteArray nwind = readertest::fileBytes(sharedFixturesFolder() + "/nwind.mdb");
        QByteArray edited = nwind;
        const int at = edited.indexOf("Maria Anders");
        ASSERT_GE(at, 0);
        edited.replace(at, 12, "Maria Zndres");
        Source mdb{"Access database",
                   SourceKind::Mdb,
                   "nwind.mdb",
                   "Customers",
                   "ContactName",
                   nwind,
                   edited,
                   edited + QByteArray(2048, '\0'),
                   {"Maria Anders"},
                   {"Maria Zndres"},
                   {"Maria Zndres"}};
        sources.push_back(mdb);
    }
    enum Expect { Before, SameSize, Larger };
    using Edit = std::function<bool(const QString& path, const Source&)>;
    const struct {
        const char* name;
        Edit edit;
        Expect expect;
    } edits[] = {
        {"saved as a new file renamed over it",
         [](const QString& p, const Source& s) {
             return readertest::writeFile(p + ".new", s.larger) &&
                    ::rename(QFile::encodeName(p + ".new").constData(),
                             QFile::encodeName(p).constData()) == 0;
         },
         Larger},
        {"written in place at the same size",
         [](const QString& p, const Source& s) { return writeInPlace(p, s.sameSize); }, SameSize},
        {"written in place at the same size, its time put back",
         [](const QString& p, const Source& s) {
             const QDateTime modified = QFileInfo(p).lastModified();
             QFile f(p);
             return writeInPlace(p, s.sameSize) && f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(modified, QFileDevice::FileModificationTime);
         },
         SameSize},
        {"written in place at a new size",
         [](const QString& p, const Source& s) { return readertest::writeFile(p, s.larger); },
         Larger},
        {"touched",
         [](const QString& p, const Source&) {
             QFile f(p);
             return f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                  QFileDevice::FileModificationTime);
         },
         Before},
    };
    for (const Source& s : sources)
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(s.name) + ", " + e.name);
            QTemporaryDir dir;
            const QString path = dir.filePath(s.file);
            ASSERT_TRUE(readertest::writeFile(path, s.before));
            const auto c = SourceConnection::open(s.kind, path);
            ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
            ReadError why;
            const TablePtr table = c->readTable(s.table, &why);
            ASSERT_TRUE(table) << why.detail.toStdString();
            const QStringList before = columnValues(table, s.column);
            ASSERT_TRUE(before.startsWith(s.namesBefore.first())) << before.join(' ').toStdString();
            EXPECT_EQ(c->readTable(s.table).get(), table.get());

            ASSERT_TRUE(e.edit(path, s));
            const TablePtr now = c->readTable(s.table, &why);
            ASSERT_TRUE(now) << why.detail.toStdString();
            EXPECT_NE(now.get(), table.get());
            const QStringList& expected = e.expect == Before     ? s.namesBefore
                                          : e.expect == SameSize ? s.namesSameSize
                                                                 : s.namesLarger;
            const QStringList read = columnValues(now, s.column);
            if (s.kind == SourceKind::Mdb)
                EXPECT_TRUE(read.contains(expected.first())) << read.join(' ').toStdString();
            else
                EXPECT_EQ(read, expected);
            EXPECT_EQ(c->readTable(s.table).get(), now.get());

            // Gone: said so, naming the file.
            ASSERT_TRUE(QFile::remove(path));
            EXPECT_FALSE(c->readTable(s.table, &why));
            EXPECT_EQ(why.kind, ReadFailure::Removed) << why.detail.toStdString();
            EXPECT_TRUE(why.detail.contains(path)) << why.detail.toStdString();
        }
}

TEST(SourceConnection, ASheetGoneFromTheWorkbookIsSaidSoAndTheOthersRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    ASSERT_TRUE(QFile::copy(projectFile("tests/fixtures/edited.xls"), path));
    const auto c = SourceConnection::open(SourceKind::Xls, path);
    ASSERT_TRUE(c->isOpen());
    ASSERT_TRUE(c->readTable(QStringLiteral("通讯录")));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(projectFile("tests/fixtures/edited-no-sheet.xls"), path));
    ReadError why;
    EXPECT_FALSE(c->readTable(QStringLiteral("通讯录"), &why));
    EXPECT_EQ(why.kind, ReadFailure::NoTable) << why.detail.toStdString();
    // The sheets are listed as they were when it opened; the sheet still there reads.
    EXPECT_EQ(c->tableNames(), (QStringList{"通讯录", "备用"}));
    const TablePtr spare = c->readTable(QStringLiteral("备用"), &why);
    ASSERT_TRUE(spare) << why.detail.toStdString();
    EXPECT_EQ(spare->rowCount(), 1);
}

TEST(SourceConnection, AFileRewrittenWhileItIsReadIsNeverReadInPart) {
    // Another program writes two versions of a large table over each other in place, again
    // and again. Every read gives all the records of one version, or is refused as a file being
    // changed; once the writing stops, the table reads.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.dbf");
    const int count = 20000;
    auto version = [&](char letter) {
        testsupport::DbfWriter w(0x03, 0x7A);
        w.field("KEY", 'C', 8).field("DZ", 'C', 30);
        for (int i = 0; i < count; ++i)
            w.record({QByteArray(1, letter) + QByteArray::number(i).rightJustified(7, '0'),
                      QByteArray(30, letter)});
        return w.bytes();
    };
    const QByteArray a = version('A'), b = version('B');
    ASSERT_EQ(a.size(), b.size());
    ASSERT_TRUE(readertest::writeFile(path, a));
    const auto c = SourceConnection::open(SourceKind::Dbf, path);
    ASSERT_TRUE(c->isOpen());

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            writeInPlace(path, i % 2 ? a : b);
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 == 0 ? 20 : 1));
        }
    });
    for (int i = 0; i < 60; ++i) {
        ReadError why;
        const TablePtr t = c->readTable(QStringLiteral("big"), &why);
        if (!t) {
            EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
            continue;
        }
        ASSERT_EQ(t->rowCount(), count);
        const QStringList keys = columnValues(t, QStringLiteral("KEY"));
        const QChar letter = keys.first().at(0);
        for (const QString& k : keys) ASSERT_EQ(k.at(0), letter) << "records of two versions";
    }
    stop = true;
    writer.join();
    const TablePtr settled = c->readTable(QStringLiteral("big"));
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->rowCount(), count);

    // Written again during every read: the read gives up, saying the file is being changed.
    int writes = 0;
    c->setWhileReading([&] { writeInPlace(path, ++writes % 2 ? b : a); });
    ReadError why;
    EXPECT_FALSE(c->readTable(QStringLiteral("big"), &why));
    EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
    EXPECT_TRUE(why.detail.contains("kept changing")) << why.detail.toStdString();
}
