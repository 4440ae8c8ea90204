// Opening a source on a path that is no regular file says what the path is. Every read takes the
// file as it is now: edited, replaced or rewritten since it was last read, it is read again
// (the parsed table is given again only while the file is unchanged); a file that changes
// while it is read is never read in part; a file or sheet that is gone says so. A read starts
// only once the file has rested: how long it waits is tested on a clock the test runs.
#include "data/sourceconnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "readers/readertest.h"
#include "support/apptest.h"
#include "support/joinedthread.h"
#include "support/sourceclock.h"

#include <fcntl.h>
#include <sys/stat.h>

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
    {
        // Jet 3 keeps a contact's name as plain text: "Maria Anders" stands once in the file.
        // Its rows are counted as skipped without the shared fixtures.
        const QByteArray nwind = readertest::fileBytes(sharedFixturesFolder() + "/nwind.mdb");
        QByteArray edited = nwind;
        if (!nwind.isEmpty()) edited.replace(edited.indexOf("Maria Anders"), 12, "Maria Zndres");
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
        {"written in place at the same size, its time put back to the nanosecond",
         [](const QString& p, const Source& s) {
             // As `touch -r` does: only the status-change time tells this version apart.
             const QByteArray path = QFile::encodeName(p);
             struct stat before {
             }, after{};
             if (::stat(path.constData(), &before) != 0) return false;
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             return writeInPlace(p, s.sameSize) &&
                    ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0 &&
                    ::stat(path.constData(), &after) == 0 && after.st_size == before.st_size &&
                    after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                    after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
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
            const std::string where = std::string(s.name) + ", " + e.name;
            if (s.kind == SourceKind::Mdb && !sharedFixturesForRow(QString::fromStdString(where)))
                continue;
            SCOPED_TRACE(where);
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

namespace {

constexpr qint64 kMs = 1000 * 1000;
constexpr qint64 kSecond = 1000 * kMs;

// Versions of one table, each of the same size: every key begins with the version's letter,
// every address and memo ends in it. A read of the files half saved holds two letters.
QByteArray key(char letter, int i) {
    return QByteArray(1, letter) + QByteArray::number(i).rightJustified(7, '0');
}
QString address(char letter) {
    return QStringLiteral("地址") + QString(20, QLatin1Char(letter));
}
QByteArray memoText(char letter) {
    return QByteArray(40, letter);
}

// A dBase table of `count` records of version `letter`.
QByteArray lettered(char letter, int count) {
    testsupport::DbfWriter w(0x03, 0x7A);
    w.field("KEY", 'C', 8).field("DZ", 'C', 30);
    for (int i = 0; i < count; ++i) w.record({key(letter, i), testsupport::gbk(address(letter))});
    return w.bytes();
}

// A file of a table and what a version holds in it.
struct TableFile {
    QString path;
    QByteArray bytes;
};
using Version = std::vector<TableFile>;

// A FoxPro table of `count` records with a memo each, of version `letter`: its memo file, its
// .cpg file and the table, in the order a save writes them. The .cpg file names the code page
// of the addresses: CP936 in version A, UTF-8 in the others, so that a table read with the
// .cpg file of another version shows too.
Version foxProTable(const QString& dbfPath, char letter, int count) {
    const bool gbk = letter == 'A';
    testsupport::DbfWriter w(0xF5, 0x7A);
    testsupport::FptWriter memos;
    w.field("KEY", 'C', 8).field("DZ", 'C', 40).field("BZ", 'M', 10);
    for (int i = 0; i < count; ++i)
        w.record({key(letter, i),
                  gbk ? testsupport::gbk(address(letter)) : address(letter).toUtf8(),
                  testsupport::memoRef(memos.add(memoText(letter)))});
    const QString stem = dbfPath.chopped(4);
    return {{stem + ".fpt", memos.bytes()},
            {stem + ".cpg", gbk ? QByteArray("GBK  ") : QByteArray("UTF-8")},
            {dbfPath, w.bytes()}};
}

// The letter of the version a table read holds whole, or '?' for records of two versions.
char versionOf(const TablePtr& t) {
    const QStringList keys = columnValues(t, QStringLiteral("KEY"));
    if (keys.isEmpty()) return '?';
    const char letter = keys.first().at(0).toLatin1();
    for (const QString& k : keys)
        if (k.at(0) != QLatin1Char(letter)) return '?';
    for (const QString& a : columnValues(t, QStringLiteral("DZ")))
        if (a != address(letter)) return '?';
    for (const QString& m : columnValues(t, QStringLiteral("BZ")))
        if (m != QLatin1String(memoText(letter))) return '?';
    return letter;
}

// Time as the test runs it. A nap moves the clock on at once, making the writes of another
// program that fall due meanwhile, each at its own moment; a write stamps the file with that
// moment (cut to the whole second where the file system keeps seconds only). The file's other
// particulars (size, inode) are the system's own.
class ScriptedTime {
public:
    explicit ScriptedTime(qint64 start) : now_(start) {}

    void stamp(const QString& path, qint64 at) { stamps_[QDir::cleanPath(path)] = at; }
    void keepWholeSeconds() { wholeSeconds_ = true; }
    // A version saved over the files in place from `at` on, one file after the other, each in
    // pieces of `piece` bytes, with `pause(i)` after piece i; the moment of each piece.
    std::vector<qint64> save(qint64 at, const Version& files, int piece,
                             const std::function<qint64(int)>& pause) {
        std::vector<qint64> moments;
        int i = 0;
        for (const TableFile& file : files)
            for (int offset = 0; offset < file.bytes.size(); ++i, offset += piece) {
                if (i > 0) at += pause(i - 1);
                writes_.push_back({at, file.path, offset, file.bytes.mid(offset, piece)});
                moments.push_back(at);
            }
        std::stable_sort(writes_.begin(), writes_.end(),
                         [](const Write& a, const Write& b) { return a.at < b.at; });
        return moments;
    }
    // Lets `ns` pass, making the writes due by then.
    void pass(qint64 ns) {
        const qint64 until = now_ + ns;
        while (!writes_.empty() && writes_.front().at <= until) {
            const Write w = writes_.front();
            writes_.pop_front();
            now_ = std::max(now_, w.at);
            QFile f(w.path);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(w.offset) &&
                        f.write(w.bytes) == w.bytes.size());
            stamp(w.path, wholeSeconds_ ? now_ - now_ % kSecond : now_);
        }
        now_ = until;
    }
    qint64 now() const { return now_; }
    qint64 waited() const { return waited_; }
    int naps() const { return naps_; }

    SourceConnection::Clock clock() {
        SourceConnection::Clock c;
        c.now = [this] { return now_; };
        c.nap = [this](qint64 ns) {
            waited_ += ns;
            ++naps_;
            pass(ns);
        };
        c.look = [this](const QString& path) {
            SourceConnection::FileIdentity id = SourceConnection::identityOf(path);
            const auto stamped = stamps_.find(QDir::cleanPath(path));
            if (id.exists && stamped != stamps_.end())
                id.modifiedNs = id.statusChangedNs = stamped->second;
            return id;
        };
        return c;
    }

private:
    struct Write {
        qint64 at;
        QString path;
        qint64 offset;
        QByteArray bytes;
    };
    qint64 now_;
    std::deque<Write> writes_;
    std::map<QString, qint64> stamps_;
    bool wholeSeconds_ = false;
    qint64 waited_ = 0;
    int naps_ = 0;
};

// A table of version A at rest in a folder of its own, opened on a clock the test runs: a
// dBase table, or a FoxPro table with its memo and .cpg files.
struct TableAtRest {
    static constexpr int kCount = 20000;
    bool foxPro;
    QTemporaryDir dir;
    QString path = dir.filePath("big.dbf");
    Version a = version('A'), b = version('B');
    ScriptedTime time{1800000000 * kSecond + 123456789};
    testsupport::ClockInUse clock{time.clock()};
    std::shared_ptr<SourceConnection> c;

    explicit TableAtRest(bool foxProWithMemo = false) : foxPro(foxProWithMemo) {
        write(a, time.now() - 3600 * kSecond);
        c = SourceConnection::open(SourceKind::Dbf, path);
        EXPECT_TRUE(c->isOpen()) << c->error().toStdString();
    }
    Version version(char letter) const {
        return foxPro ? foxProTable(path, letter, kCount)
                      : Version{{path, lettered(letter, kCount)}};
    }
    // The files of a version written at once, their times showing the moment `stamp`.
    void write(const Version& v, qint64 stamp) {
        for (const TableFile& f : v) {
            EXPECT_TRUE(readertest::writeFile(f.path, f.bytes));
            time.stamp(f.path, stamp);
        }
    }
};

}  // namespace

TEST(ReadTiming, ASaveWithPausesShorterThanTheSettlingTimeIsReadWholeOrRefusedNeverInPart) {
    // Another program saves version B over version A in place, in pieces with pauses between
    // them, and the table is read while the save goes on: after each of its pieces in turn.
    // A read that merely waited for the clock to tick read such a file half old, half new.
    const qint64 settling = SourceConnection::kSettlingNs;
    const struct {
        const char* name;
        int piece;                         // bytes
        std::function<qint64(int)> pause;  // after piece i
        int saves;                         // in a row, each starting 300 ms after the last
        char expect;                       // the version read, or 0: refused as being changed
        bool foxPro = false;               // a FoxPro table, saved with its memo and .cpg files
    } cases[] = {
        {"in two halves 500 ms apart", 400000, [](int) { return 500 * kMs; }, 1, 'B'},
        {"in 64 KB pieces 0 to 50 ms apart", 65536, [](int i) { return (i * 37 % 51) * kMs; }, 1,
         'B'},
        {"in two halves, the writer held up almost the settling time", 400000,
         [=](int) { return settling - 20 * kMs; }, 1, 'B'},
        {"saved again and again, 300 ms apart, in 64 KB pieces 10 ms apart", 65536,
         [](int) { return 10 * kMs; }, 40, 0},
        // A memo or .cpg file left out of the wait gives memos (or text) of another version.
        {"a FoxPro table: its memo, its .cpg file and itself in turn, the writer held up almost "
         "the settling time between them",
         1 << 22, [=](int) { return settling - 20 * kMs; }, 1, 'B', true},
    };
    for (const auto& c : cases) {
        for (int k = 0;; ++k) {
            TableAtRest t(c.foxPro);
            std::vector<qint64> first;  // the moments of the first save's pieces
            qint64 at = t.time.now() + kMs, end = at;
            for (int i = 0; i < c.saves; ++i) {
                const std::vector<qint64> pieces =
                    t.time.save(at, i % 2 ? t.a : t.b, c.piece, c.pause);
                if (i == 0) first = pieces;
                end = pieces.back();
                at = end + 300 * kMs;
            }
            if (k == static_cast<int>(first.size())) break;
            SCOPED_TRACE(std::string(c.name) + ", read asked after piece " + std::to_string(k));
            // The read is asked for just after piece k of the first save, and takes 30 ms.
            t.time.pass(first[k] - t.time.now());
            t.c->setWhileReading([&] { t.time.pass(30 * kMs); });
            ReadError why;
            const TablePtr table = t.c->readTable(QStringLiteral("big"), &why);
            if (c.expect) {
                ASSERT_TRUE(table) << why.detail.toStdString();
                EXPECT_EQ(table->rowCount(), TableAtRest::kCount);
                EXPECT_EQ(versionOf(table), c.expect);
                // It waited for the save to end and the file to rest, no longer than that.
                EXPECT_GE(t.time.now(), end + settling);
                EXPECT_LE(t.time.now(), end + settling + 100 * kMs);
            } else {
                EXPECT_FALSE(table) << versionOf(table);
                EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
                EXPECT_LE(t.time.waited(), SourceConnection::kRestLimitNs);
            }
        }
    }
}

TEST(ReadTiming, AFileAtRestIsReadAtOnceAndAFileJustSavedOnceItHasRested) {
    // The time the file was last written, as its times show it, and how long the read waits.
    const qint64 settling = SourceConnection::kSettlingNs;
    const struct {
        const char* name;
        qint64 stampedAgo;  // before the read is asked for
        bool wholeSeconds;
        qint64 wait;
    } cases[] = {
        {"at rest for an hour", 3600 * kSecond, false, 0},
        {"at rest just the settling time", settling + 20 * kMs, false, 0},
        {"saved 100 ms ago", 100 * kMs, false, settling - 90 * kMs},
        // Stamped to the whole second (FAT, older ext3): the save may have ended up to 2 s later.
        {"saved to the whole second, stamped 950 ms ago", 950 * kMs, true,
         2 * kSecond + settling - 950 * kMs},
        {"stamped an hour ahead of the clock (a file server's)", -3600 * kSecond, false, 0},
        // Less than a second ahead is a time the clock may still reach: it is waited for.
        {"stamped 900 ms ahead of the clock", -900 * kMs, false, settling + 910 * kMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableAtRest t;
        qint64 stamp = t.time.now() - c.stampedAgo;
        if (c.wholeSeconds) {
            t.time.pass(kSecond - t.time.now() % kSecond + c.stampedAgo);  // a whole second
            stamp = t.time.now() - c.stampedAgo;
        }
        t.write(t.b, stamp);
        const TablePtr table = t.c->readTable(QStringLiteral("big"));
        ASSERT_TRUE(table);
        EXPECT_EQ(versionOf(table), 'B');
        EXPECT_EQ(t.time.waited(), c.wait);
        EXPECT_EQ(t.time.naps(), c.wait ? 1 : 0);
        // Read again unchanged: the table read before, at once.
        EXPECT_EQ(t.c->readTable(QStringLiteral("big")).get(), table.get());
        EXPECT_EQ(t.time.waited(), c.wait);
    }
}

TEST(ReadTiming, AFileWrittenDuringEveryReadIsRefusedAsBeingChanged) {
    // Each read is followed by a write: the file is read again, each time once it has rested,
    // and the read gives up, saying the file is being changed.
    TableAtRest t;
    int writes = 0;
    t.c->setWhileReading([&] {
        t.time.save(t.time.now(), ++writes % 2 ? t.b : t.a, 1 << 20, [](int) { return 0; });
        t.time.pass(kMs);
    });
    ReadError why;
    EXPECT_FALSE(t.c->readTable(QStringLiteral("big"), &why));
    EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
    EXPECT_TRUE(why.detail.contains("kept changing")) << why.detail.toStdString();
    EXPECT_GE(writes, 2);
    EXPECT_LE(t.time.waited(), SourceConnection::kRestLimitNs);
    // Left alone, it reads.
    t.c->setWhileReading(nullptr);
    const TablePtr table = t.c->readTable(QStringLiteral("big"));
    ASSERT_TRUE(table);
    EXPECT_EQ(versionOf(table), writes % 2 ? 'B' : 'A');
}

TEST(ReadTiming, OnTheSystemsClockAFileJustWrittenIsReadOnceItHasRested) {
    QTemporaryDir dir;
    const QString path = dir.filePath("addr.dbf");
    ASSERT_TRUE(readertest::writeFile(path, addressTable(20)));
    const auto c = SourceConnection::open(SourceKind::Dbf, path);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    // Outside the scope of the system's clock, naps take no time and are counted.
    int naps = 0;
    SourceConnection::Clock counting = testsupport::napsTakeNoTime();
    counting.nap = [&naps, skip = counting.nap](qint64 ns) {
        ++naps;
        skip(ns);
    };
    testsupport::ClockInUse countingClock{counting};
    {
        testsupport::ClockInUse systemClock{SourceConnection::Clock{}};
        ASSERT_TRUE(writeInPlace(path, addressTable(20, true)));
        ReadError why;
        const TablePtr table = c->readTable(QStringLiteral("addr"), &why);
        ASSERT_TRUE(table) << why.detail.toStdString();
        EXPECT_EQ(columnValues(table, QStringLiteral("XM")), names(20, true));
    }
    EXPECT_EQ(naps, 0);
    // The clock the system's replaced is back.
    ASSERT_TRUE(writeInPlace(path, addressTable(20)));
    const TablePtr table = c->readTable(QStringLiteral("addr"));
    ASSERT_TRUE(table);
    EXPECT_EQ(columnValues(table, QStringLiteral("XM")), names(20));
    EXPECT_GT(naps, 0);
}

TEST(SourceConnection, AFileSavedByRenamingOverItWhileItIsReadIsReadWhole) {
    // Another program saves the two versions by turns as programs often do, each a new file
    // renamed over the old one, as fast as it can while the table is read. Each read is of one
    // version whole (or refused as a file being changed), whatever the machine's load.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.dbf");
    const QByteArray a = lettered('A', 20000), b = lettered('B', 20000);
    ASSERT_TRUE(readertest::writeFile(path, a));
    const auto c = SourceConnection::open(SourceKind::Dbf, path);
    ASSERT_TRUE(c->isOpen());
    std::atomic<int> saved{0};
    std::atomic<const char*> writerStopped{nullptr};  // why the writer stopped saving, if it did
    {
        testsupport::JoinedThread writer([&](const std::atomic<bool>& stop) {
            const QByteArray next = QFile::encodeName(dir.filePath("big.tmp"));
            for (int i = 0; !stop; ++i) {
                if (!readertest::writeFile(QFile::decodeName(next), i % 2 ? a : b)) {
                    writerStopped = "it could not write big.tmp";
                    return;
                }
                if (::rename(next.constData(), QFile::encodeName(path).constData()) != 0) {
                    writerStopped = "it could not rename big.tmp over big.dbf";
                    return;
                }
                ++saved;
            }
        });
        // The reads begin once the writer has saved, and go on past the 30th until a save has
        // finished while they ran: on a busy machine the writer may get no turn for a while, and
        // the reads prove nothing without a save among them. Only a writer that stops ends the
        // wait.
        while (saved == 0 && !writerStopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int savedBefore = saved;
        int reads = 0;
        for (; !writerStopped && (reads < 30 || saved == savedBefore); ++reads) {
            ReadError why;
            const TablePtr t = c->readTable(QStringLiteral("big"), &why);
            if (!t) {
                EXPECT_EQ(why.kind, ReadFailure::Changed) << why.detail.toStdString();
                continue;
            }
            EXPECT_EQ(t->rowCount(), 20000);
            ASSERT_NE(versionOf(t), '?') << "records of two versions";
        }
        const char* const stopped = writerStopped;
        ASSERT_EQ(stopped, nullptr) << "the writer stopped after " << saved.load() << " saves and "
                                    << reads << " reads: " << stopped;
        EXPECT_GT(saved, savedBefore);
    }
    const TablePtr settled = c->readTable(QStringLiteral("big"));
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->rowCount(), 20000);
}
