// The Access reader against the shared sample databases. The expected values were checked
// cell by cell against mdb-export (mdbtools) for every table of nwind.mdb (36 328 cells) and
// DateTestDatabase.mdb; the dates before 1900 and in 9999, which mdb-export cannot format,
// against the stored day numbers. Copies patched as other writers leave rows (columns deleted
// since a row was written, rows moved to a new place) read as mdb-export reads them.
#include "../../fuzz/harness.h"
#include "basic/encoding.h"
#include "data/sourceconnection.h"

#include <QFile>

#include <QTemporaryDir>
#include <cerrno>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "support/apptest.h"
#include "support/programrun.h"

using namespace platform;
using namespace readertest;

namespace {

const QString kNwind = sharedFixturesFolder() + QStringLiteral("/nwind.mdb");
const QString kDates = sharedFixturesFolder() + QStringLiteral("/DateTestDatabase.mdb");

TablePtr read(const QString& file, const QString& table) {
    const auto c = SourceConnection::open(SourceKind::Mdb, file);
    EXPECT_TRUE(c->isOpen()) << c->error().toStdString();
    QString error;
    TablePtr t = c->readTable(table, &error);
    EXPECT_TRUE(t) << error.toStdString();
    return t;
}

}  // namespace

TEST(MdbReader, TableListSkipsOnlyNamesStartingWithMSys) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const auto c = SourceConnection::open(SourceKind::Mdb, kNwind);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    EXPECT_EQ(c->tableNames(),
              (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                           "Customers", "Employees", "Suppliers", QStringLiteral("Umsätze")}));
    const auto jet4 = SourceConnection::open(SourceKind::Mdb, kDates);
    ASSERT_TRUE(jet4->isOpen());
    EXPECT_EQ(jet4->tableNames(),
              (QStringList{"DateTest", "f_75A72A8786B149369D90EB962DAB8A2C_Data"}));

    for (const char* hidden : {"MSysObjects", "MSys", "MSysnotes"})
        EXPECT_TRUE(SourceConnection::isSystemTableName(QString::fromLatin1(hidden))) << hidden;
    for (const char* listed : {"msysnotes", "MSYSObjects", "MSy", "xMSys", "Msys", ""})
        EXPECT_FALSE(SourceConnection::isSystemTableName(QString::fromLatin1(listed))) << listed;
}

TEST(MdbReader, Jet3CustomersAsMdbExportReadsThem) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const TablePtr t = read(kNwind, "Customers");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 91);
    const char* columns[] = {"CustomerID", "CompanyName", "ContactName", "ContactTitle",
                             "Address",    "City",        "Region",      "PostalCode",
                             "Country",    "Phone",       "Fax"};
    const int sizes[] = {5, 40, 30, 30, 60, 15, 15, 10, 15, 24, 24};
    ASSERT_EQ(t->columnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(t->columns[i].name, QLatin1String(columns[i]));
        EXPECT_EQ(t->columns[i].definedSize, sizes[i]) << columns[i];
    }
    EXPECT_EQ(text(t, 0, 0), "ALFKI");
    EXPECT_EQ(text(t, 0, 1), "Alfreds Futterkiste");
    EXPECT_EQ(text(t, 0, 4), "Obere Str. 57");
    EXPECT_TRUE(t->cell(0, 6).isNull());  // Region: null, not empty text
    EXPECT_EQ(text(t, 0, 7), "12209");
    // Code page 1252 text; blanks inside kept.
    EXPECT_EQ(text(t, 1, 4), QStringLiteral("Avda. de la Constitución 2222"));
    EXPECT_EQ(text(t, 1, 5), QStringLiteral("México D.F."));
    EXPECT_EQ(text(t, 2, 4), "Mataderos  2312");
    EXPECT_TRUE(t->cell(2, 10).isNull());
    EXPECT_EQ(text(t, 90, 0), "WOLZA");
}

TEST(MdbReader, Jet3ColumnTypes) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const TablePtr products = read(kNwind, "Products");
    ASSERT_TRUE(products);
    ASSERT_EQ(products->rowCount(), 77);
    EXPECT_EQ(products->cell(0, 0), Value(int64_t(1)));        // long integer
    EXPECT_EQ(products->cell(0, 5), Value(Currency{180000}));  // currency 18.0000
    EXPECT_EQ(text(products, 0, 5), "18");
    EXPECT_EQ(products->cell(0, 6), Value(int64_t(39)));  // integer
    EXPECT_EQ(products->cell(0, 9), Value(false));        // yes/no
    int discontinued = 0;
    for (int r = 0; r < products->rowCount(); ++r)
        discontinued += products->cell(r, 9) == Value(true);
    EXPECT_EQ(discontinued, 8);

    const TablePtr orders = read(kNwind, "Orders");
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->rowCount(), 830);
    EXPECT_EQ(text(orders, 0, 3), "1994-11-16");  // date/time at midnight
    EXPECT_EQ(text(orders, 0, 7), "12.75");       // Freight
    EXPECT_TRUE(orders->cell(1, 11).isNull());    // ShipRegion

    const TablePtr employees = read(kNwind, "Employees");
    ASSERT_TRUE(employees);
    EXPECT_EQ(text(employees, 0, 7), "507 - 20th Ave. E.\r\nApt. 2A");
    EXPECT_TRUE(employees->cell(0, 14).isNull());  // OLE picture: nothing to show
    EXPECT_TRUE(
        text(employees, 0, 15).startsWith("Education includes a BA in psychology"));  // memo
    EXPECT_EQ(employees->columns[15].definedSize, 65535);

    // A table whose name is not ASCII.
    const TablePtr umsaetze = read(kNwind, QStringLiteral("Umsätze"));
    ASSERT_TRUE(umsaetze);
    EXPECT_GT(umsaetze->rowCount(), 0);
}

TEST(MdbReader, Jet4DatesMemoAndText) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const TablePtr t = read(kDates, "DateTest");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 6);
    EXPECT_EQ(t->columns[5].definedSize, 255);  // Jet 4 stores sizes in bytes of UCS-2
    const char* expected[6][6] = {
        {"1", "2021-12-2", "2021-12-2", "2021-12-2", "Hello", "Hello"},
        {"2", "9999-1-1", "9999-1-1", "9999-1-1", "Year 9999", "Year 1999"},
        {"3", "1898-1-1", "1899-1-1", "1900-1-1", "Pre-1900 years", "Pre-1900 years"},
        {"4", "632-1-1", "633-1-1", "634-1-1", "Pre-1000 years", "Pre-1000 years"},
        {"5", "2021-12-2", "2021-12-2", "2021-12-2", "Escaped new line \\r\\n in field",
         "Escaped new line \\r\\n in field"},
        {"6", "2021-12-2", "2021-12-2", "2021-12-2", "New line\r\nin field", "No new line"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(text(t, r, c), QString::fromLatin1(expected[r][c])) << r << "," << c;
}

TEST(MdbReader, Jet3TextFollowsTheCodePageOfTheFile) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    // nwind.mdb with the code page of its header set to 936: the same bytes now read as GBK.
    // The header is stored encrypted; flipping the bits of the stored value flips the plain
    // value the same way.
    QTemporaryDir dir;
    QByteArray bytes = fileBytes(kNwind);
    ASSERT_GT(bytes.size(), 0x40);
    const int change = 1252 ^ 936;
    bytes[0x3C] = static_cast<char>(bytes[0x3C] ^ (change & 0xFF));
    bytes[0x3D] = static_cast<char>(bytes[0x3D] ^ (change >> 8));
    const QString copy = dir.filePath("gbk.mdb");
    ASSERT_TRUE(writeFile(copy, bytes));

    const auto c = SourceConnection::open(SourceKind::Mdb, copy);
    ASSERT_TRUE(c->isOpen());
    const QString umsaetze = decodeCodePage(QByteArray("Ums\xE4tze"), 936);
    EXPECT_EQ(c->tableNames().last(), umsaetze);
    EXPECT_TRUE(c->readTable(umsaetze));
    const TablePtr t = c->readTable("Customers");
    ASSERT_TRUE(t);
    EXPECT_EQ(text(t, 1, 5), decodeCodePage(QByteArray("M\xE9xico D.F."), 936));
    EXPECT_EQ(text(t, 0, 5), "Berlin");
}

TEST(MdbReader, NamesAndCache) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const auto c = SourceConnection::open(SourceKind::Mdb, kNwind);
    ASSERT_TRUE(c->isOpen());
    const TablePtr a = c->readTable("Shippers");
    ASSERT_TRUE(a);
    EXPECT_EQ(c->readTable("Shippers").get(), a.get());  // unchanged file: the same table
    EXPECT_TRUE(c->readTable("shippers"));               // Access names ignore case
    EXPECT_TRUE(c->readTable("MSysObjects"));            // hidden from the list, still a table
    ReadError error;
    EXPECT_FALSE(c->readTable("Nope", &error));
    EXPECT_EQ(error.kind, ReadFailure::NoTable);  // a name it does not have
    EXPECT_EQ(error.systemError, 0);
    EXPECT_EQ(error.detail, "the database has no table Nope");
    EXPECT_FALSE(c->readTable("[Customers]"));
}

TEST(MdbReader, FilesThatAreNotDatabases) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir dir;
    const QByteArray nwind = fileBytes(kNwind);
    QByteArray badVersion = nwind;
    badVersion[0x14] = 0x05;
    struct Case {
        const char* name;
        QByteArray bytes;
        ReadFailure kind;
    } cases[] = {
        {"empty.mdb", QByteArray(), ReadFailure::NotSupported},
        {"text.mdb", QByteArray("Standard Jet DB? no, just text").repeated(200),
         ReadFailure::NotSupported},
        {"header_only.mdb", nwind.left(4096), ReadFailure::CutShort},  // pages missing
        {"bad_version.mdb", badVersion, ReadFailure::NotSupported},
    };
    for (const Case& k : cases) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        const auto c = SourceConnection::open(SourceKind::Mdb, path);
        EXPECT_FALSE(c->isOpen()) << k.name;
        EXPECT_FALSE(c->error().isEmpty()) << k.name;
        EXPECT_EQ(c->failure().kind, k.kind) << k.name;
        EXPECT_FALSE(c->readTable("Customers")) << k.name;
    }
    const auto missing = SourceConnection::open(SourceKind::Mdb, dir.filePath("missing.mdb"));
    EXPECT_FALSE(missing->isOpen());
    EXPECT_EQ(missing->failure().kind, ReadFailure::CannotRead);
    EXPECT_EQ(missing->failure().systemError, ENOENT);

    // Cut short: opens or not, but never crashes, and any table read holds what was there.
    for (int pages : {3, 40, 400, 1000}) {
        const QString path = dir.filePath(QStringLiteral("cut%1.mdb").arg(pages));
        ASSERT_TRUE(writeFile(path, nwind.left(pages * 2048)));
        const auto c = SourceConnection::open(SourceKind::Mdb, path);
        if (!c->isOpen()) continue;
        for (const QString& name : c->tableNames()) {
            if (const TablePtr t = c->readTable(name)) {
                EXPECT_EQ(t->cellCount() % std::max(1, t->columnCount()), 0u);
            }
        }
    }
}

TEST(MdbReader, DamagedCopiesAreRefused) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    // Regression inputs: recipes that cut or patch the shared samples (fuzz input layout).
    // A file cut inside a page, or whose tables name pages past its end, is cut short; other
    // damage is damage.
    struct Case {
        const char* name;
        bool openRefused;  // else the file opens and table Orders is refused
        ReadFailure kind;
    } cases[] = {
        {"damaged-nwind-cut-to-a-third", true, ReadFailure::CutShort},
        {"damaged-nwind-table-pages-past-the-end", true, ReadFailure::CutShort},
        {"damaged-nwind-definition-overwritten", true, ReadFailure::Damaged},
        {"damaged-datetest-cut", true, ReadFailure::CutShort},
        {"damaged-nwind-row-count-beyond-rows", false, ReadFailure::Damaged},
        {"damaged-nwind-data-page-lost", false, ReadFailure::Damaged},
    };
    QTemporaryDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray input = fileBytes(
            QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/regressions/mdb/") + k.name);
        int pick = 0;
        const QByteArray file = fuzzharness::mdbFile(
            reinterpret_cast<const uint8_t*>(input.constData()), input.size(), &pick);
        ASSERT_FALSE(file.isEmpty());
        const QString path = dir.filePath(QString::fromLatin1(k.name) + ".mdb");
        ASSERT_TRUE(writeFile(path, file));
        const auto c = SourceConnection::open(SourceKind::Mdb, path);
        if (k.openRefused) {
            EXPECT_FALSE(c->isOpen());
            EXPECT_TRUE(c->error().contains("damaged")) << c->error().toStdString();
            EXPECT_EQ(c->failure().kind, k.kind) << file.size();
            continue;
        }
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        ReadError error;
        EXPECT_FALSE(c->readTable("Orders", &error));
        EXPECT_TRUE(error.detail.contains("damaged")) << error.detail.toStdString();
        EXPECT_EQ(error.kind, k.kind) << file.size();
        EXPECT_TRUE(c->readTable("Customers"));  // the tables that are whole still read
    }
}

namespace {

// The data page of table DateTest in a copy of DateTestDatabase.mdb (Jet 4: pages of 4 096
// bytes, the row count at byte 12, then one 16-bit offset per row, whose top bits are flags),
// with what other writers leave in rows, patched in place.
struct DateTestPage {
    QByteArray& file;
    int base = -1;

    explicit DateTestPage(QByteArray& f) : file(f) {
        const int at = file.indexOf(QByteArray("\xFF\xFEHello\xFF\xFEHello", 14));
        if (at > 0) base = at / 4096 * 4096;
    }
    int u16(int at) const {
        return static_cast<unsigned char>(file[base + at]) |
               (static_cast<unsigned char>(file[base + at + 1]) << 8);
    }
    void put16(int at, int v) {
        file[base + at] = static_cast<char>(v & 0xFF);
        file[base + at + 1] = static_cast<char>(v >> 8);
    }
    int rows() const { return u16(12); }
    int start(int row) const { return u16(14 + 2 * row) & 0x1FFF; }
    int end(int row) const { return row == 0 ? 4096 : start(row - 1); }

    // Every row says it holds one column more than the table has: rows written before a
    // column was deleted keep its place.
    void rowsKeepADeletedColumn() {
        for (int r = 0; r < rows(); ++r) put16(start(r), u16(start(r)) + 1);
    }
    // Row `r` moved: its place holds a pointer (row number, then the page) flagged 0x4000,
    // and the row itself lies in a new slot at the end of the page, flagged 0x8000.
    void moveRow(int r) {
        const int n = rows();
        int low = 4096;
        for (int i = 0; i < n; ++i) low = std::min(low, start(i));
        const QByteArray row = file.mid(base + start(r), end(r) - start(r));
        const int to = low - row.size();
        file.replace(base + to, row.size(), row);
        put16(14 + 2 * n, 0x8000 | to);
        put16(12, n + 1);
        const uint32_t pointer =
            (static_cast<uint32_t>(base / 4096) << 8) | static_cast<uint32_t>(n);
        put16(start(r), static_cast<int>(pointer & 0xFFFF));
        put16(start(r) + 2, static_cast<int>(pointer >> 16));
        put16(14 + 2 * r, 0x4000 | start(r));
        put16(2, u16(2) - row.size() - 2);  // the page's free space
    }
};

// What mdb-export reads in a table: the rows, each its fields as text (the first and the
// last column only, which it writes as they are); empty, with the test failed saying why, when
// mdb-export could not read it.
QList<QStringList> mdbExportIdsAndTexts(const QString& file, const QString& table) {
    const testsupport::ProgramRun run = testsupport::runProgram(
        QStringLiteral("mdb-export"),
        {"-H", "-Q", "-d", QStringLiteral("\x1F"), "-R", QStringLiteral("\x1E"), file, table});
    if (!run.ok()) {
        ADD_FAILURE() << "mdb-export did not read " << table.toStdString() << ": "
                      << (run.notFinished.isEmpty() ? run.err.toStdString()
                                                    : run.notFinished.toStdString());
        return {};
    }
    QList<QStringList> rows;
    for (const QString& row : QString::fromUtf8(run.out).split(QChar(0x1E), Qt::SkipEmptyParts)) {
        const QStringList fields = row.split(QChar(0x1F));
        rows.append({fields.first(), fields.last()});
    }
    return rows;
}

}  // namespace

TEST(MdbReader, RowsOtherWritersLeaveReadAsMdbExportReadsThem) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const TablePtr original = read(kDates, "DateTest");
    ASSERT_TRUE(original);
    ASSERT_EQ(original->rowCount(), 6);
    struct Case {
        const char* name;
        bool deletedColumn;
        int moved;               // the row moved, or -1
        std::vector<int> order;  // the original rows in the order libmdb finds them
    } cases[] = {
        {"rows that keep a deleted column", true, -1, {0, 1, 2, 3, 4, 5}},
        {"a row reached through an overflow pointer", false, 2, {0, 1, 3, 4, 5, 2}},
        {"a moved row that keeps a deleted column", true, 2, {0, 1, 3, 4, 5, 2}},
    };
    const bool haveMdbExport = !mdbExportIdsAndTexts(kDates, "DateTest").isEmpty();
    QTemporaryDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QByteArray bytes = fileBytes(kDates);
        DateTestPage page(bytes);
        ASSERT_GE(page.base, 0);
        ASSERT_EQ(page.rows(), 6);
        if (k.deletedColumn) page.rowsKeepADeletedColumn();
        if (k.moved >= 0) page.moveRow(k.moved);
        const QString path = dir.filePath(QString::fromLatin1(k.name) + ".mdb");
        ASSERT_TRUE(writeFile(path, bytes));

        const TablePtr t = read(path, "DateTest");
        ASSERT_TRUE(t);
        EXPECT_EQ(columnNames(t), columnNames(original));
        ASSERT_EQ(t->rowCount(), 6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                EXPECT_EQ(t->cell(r, c), original->cell(k.order[r], c))
                    << r << "," << c << ": " << text(t, r, c).toStdString();
        if (!haveMdbExport) continue;
        const QList<QStringList> exported = mdbExportIdsAndTexts(path, "DateTest");
        ASSERT_EQ(exported.size(), 6);
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(text(t, r, 0), exported[r][0]) << r;
            EXPECT_EQ(text(t, r, 5), exported[r][1]) << r;
        }
    }
}
