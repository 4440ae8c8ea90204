#include "data/readers/mdbreader.h"

#include "basic/encoding.h"
#include "data/readers/bytesource.h"
#include "data/readers/readfail.h"
#include "data/readers/textdecoder.h"

#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace platform::readers {

namespace {

constexpr int kOffsetMask = 0x1FFF;      // row offsets on a data page carry flags above this
constexpr int kMemoDefinedSize = 65535;  // what a memo column reports as its size
constexpr int kCataloguePage = 2;        // the table definition of MSysObjects

struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableDefFree {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFree>;

bool damaged(ReadError* error, const QString& why) {
    return fail(error, ReadFailure::Damaged, why);
}

bool notSupported(ReadError* error, const QString& why) {
    return fail(error, ReadFailure::NotSupported, why);
}

// The checks libmdb does not make before it trusts the file: the Jet signature, a Jet 3 or
// Jet 4 version and at least the pages up to the catalogue.
bool checkHeader(const QString& path, ReadError* error) {
    FileSource src(path);
    if (!src.isOpen())
        return fail(error, ReadFailure::CannotRead,
                    QStringLiteral("cannot read %1: %2").arg(path, src.errorString()),
                    src.openError());
    const QByteArray head = src.bytes(0, 0x20);
    if (src.readError())
        return fail(
            error, ReadFailure::CannotRead,
            QStringLiteral("cannot read %1: %2").arg(path, systemErrorText(src.readError())),
            src.readError());
    static const char signature[] = "\x00\x01\x00\x00Standard Jet DB";
    if (head.size() < 0x20 || std::memcmp(head.constData(), signature, sizeof signature) != 0)
        return notSupported(error, QStringLiteral("not an Access database"));
    const int version = static_cast<unsigned char>(head[0x14]);
    if (version != MDB_VER_JET3 && version != MDB_VER_JET4)
        return notSupported(error, QStringLiteral("not a Jet 3 or Jet 4 database"));
    const int64_t pageSize = version == MDB_VER_JET3 ? 2048 : 4096;
    if (src.size() < 3 * pageSize)
        return fail(error, ReadFailure::CutShort, QStringLiteral("the database is truncated"));
    return true;
}

// Jet 3 text is in the code page the header names (CP936 when it names none we know).
int jet3CodePage(const MdbHandle* mdb) {
    return *codePageName(mdb->f->code_page) ? mdb->f->code_page : 936;
}

// libmdb still decodes the column names of a table definition: to UTF-8, from the file's
// code page (Jet 3) or UCS-2 (Jet 4), whatever the environment asks libmdb for.
void setDecoding(MdbHandle* mdb) {
    mdb_iconv_close(mdb);
    const char* source = IS_JET3(mdb) ? codePageName(jet3CodePage(mdb)) : "UCS-2LE";
    mdb->iconv_in = iconv_open("UTF-8", source);
    mdb->iconv_out = iconv_open(source, "UTF-8");
}

// Text stored in a row or a memo. Jet 3 keeps it in the file's code page; Jet 4 in UCS-2,
// or, when it starts with FF FE, "compressed": single bytes for characters below U+0100, a 0
// byte switching between single bytes and UCS-2 pairs.
QString jetText(const MdbHandle* mdb, const unsigned char* p, int n, const TextDecoder& jet3) {
    if (n <= 0) return QString(QLatin1String(""));
    if (IS_JET3(mdb)) return jet3.decode(reinterpret_cast<const char*>(p), n);
    QString out;
    out.reserve(n / 2 + 1);
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        bool compressed = true;
        for (int i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out += QChar(static_cast<char16_t>(p[i++]));
            } else if (i + 1 < n) {
                out += QChar(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
        return out;
    }
    for (int i = 0; i + 1 < n; i += 2) out += QChar(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
    return out;
}

// Reading one table: the open file, the decoder of Jet 3 text, and what memos may still take.
struct Reader {
    MdbHandle* mdb;
    TextDecoder jet3;
    int64_t pages;       // pages in the file: no chain of memo pages can be longer
    int64_t memoBudget;  // memo bytes still to be read, about twice the file in all
};

// A memo: a 12-byte header in the row (length and flags, then where the text lies) and the
// text inline after it, in one row of another page, or in a chain of such rows each starting
// with the place of the next. The chain is followed at most once around the file and never
// past the length the header gives.
QString memoText(Reader& r, const unsigned char* p, int n) {
    if (n < 12) return QString();
    const uint32_t head = le32(p);
    const uint32_t length = head & 0x3FFFFFFF;
    QByteArray bytes;
    if (head & 0x80000000u) {
        bytes = QByteArray(reinterpret_cast<const char*>(p + 12), n - 12);
    } else if (head & 0x40000000u) {
        void* buf = nullptr;
        int start = 0;
        size_t len = 0;
        if (mdb_find_pg_row(r.mdb, static_cast<int>(le32(p + 4)), &buf, &start, &len) == 0)
            bytes = QByteArray(static_cast<const char*>(buf) + (start & kOffsetMask),
                               static_cast<int>(std::min<size_t>(len, r.mdb->fmt->pg_size)));
    } else if ((head & 0xFF000000u) == 0) {
        uint32_t pgRow = le32(p + 4);
        for (int64_t step = 0;
             pgRow && step < r.pages && bytes.size() < static_cast<int64_t>(length) &&
             bytes.size() < r.memoBudget;
             ++step) {
            void* buf = nullptr;
            int start = 0;
            size_t len = 0;
            if (mdb_find_pg_row(r.mdb, static_cast<int>(pgRow), &buf, &start, &len) != 0 || len < 4)
                break;
            const auto* row = static_cast<const unsigned char*>(buf) + (start & kOffsetMask);
            bytes.append(reinterpret_cast<const char*>(row + 4), static_cast<int>(len - 4));
            pgRow = le32(row);
        }
        if (bytes.size() > static_cast<int64_t>(length)) bytes.truncate(static_cast<int>(length));
    }
    if (bytes.size() > r.memoBudget)
        bytes.truncate(static_cast<int>(std::max<int64_t>(r.memoBudget, 0)));
    r.memoBudget -= bytes.size();
    return jetText(r.mdb, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                   r.jet3);
}

// Jet dates count days from 1899-12-30; the fraction is the time of day, also before 1899
// (-1.25 is 1899-12-29 06:00). Rounded to whole seconds.
Value dateValue(double d) {
    if (!std::isfinite(d) || d < -657434.0 || d >= 2958466.0)
        return Value();  // outside 100-01-01 .. 9999-12-31
    double days = std::trunc(d);
    int seconds = static_cast<int>(std::llround(std::fabs(d - days) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (!date.isValid()) return Value();
    return Value(QDateTime(date, QTime(0, 0).addSecs(seconds), Qt::UTC));
}

QString takeText(char* s) {
    if (!s) return QString();
    QString text = QString::fromUtf8(s);
    g_free(s);
    return text;
}

Value fieldValue(Reader& r, const MdbColumn* col, const MdbField& f) {
    if (col->col_type == MDB_BOOL) return Value(!f.is_null);  // the null bit holds the value
    if (f.is_null) return Value();
    MdbHandle* mdb = r.mdb;
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    if (f.start < 0 || f.siz < 0 || f.start > pageSize || f.siz > pageSize - f.start)
        return Value();
    const unsigned char* p = mdb->pg_buf + f.start;
    auto fits = [&](int n) { return f.siz >= n; };
    switch (col->col_type) {
        case MDB_BYTE:
            return fits(1) ? Value(static_cast<int64_t>(p[0])) : Value();
        case MDB_INT:
            return fits(2) ? Value(static_cast<int64_t>(static_cast<int16_t>(le16(p)))) : Value();
        case MDB_LONGINT:
            return fits(4) ? Value(static_cast<int64_t>(static_cast<int32_t>(le32(p)))) : Value();
        case MDB_MONEY:
            return fits(8) ? Value(Currency{static_cast<int64_t>(le64(p))}) : Value();
        case MDB_FLOAT: {
            if (!fits(4)) return Value();
            const uint32_t bits = le32(p);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return std::isfinite(v) ? Value(Single{v}) : Value();
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            if (!fits(8)) return Value();
            const uint64_t bits = le64(p);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (col->col_type == MDB_DATETIME) return dateValue(v);
            return std::isfinite(v) ? Value(v) : Value();
        }
        case MDB_NUMERIC: {
            if (!fits(17)) return Value();
            bool ok = false;
            const double v =
                takeText(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec))
                    .toDouble(&ok);
            return ok && std::isfinite(v) ? Value(v) : Value();
        }
        case MDB_TEXT:
            return Value(jetText(mdb, p, f.siz, r.jet3));
        case MDB_MEMO:
            return Value(memoText(r, p, f.siz));
        case MDB_REPID:
            if (!fits(16)) return Value();
            return Value(takeText(mdb_col_to_string(mdb, mdb->pg_buf, f.start, MDB_REPID, f.siz)));
        default:
            return Value();  // OLE objects, binary and complex columns: nothing to show
    }
}

int definedSize(MdbHandle* mdb, const MdbColumn* col) {
    switch (col->col_type) {
        case MDB_TEXT:
            return IS_JET3(mdb) ? col->col_size : col->col_size / 2;
        case MDB_MEMO:
            return kMemoDefinedSize;
        case MDB_BOOL:
            return 2;
        case MDB_NUMERIC:
            return 19;
        default:
            return col->col_size;
    }
}

QString columnName(const MdbColumn* col) {
    return QString::fromUtf8(col->name, static_cast<int>(strnlen(col->name, MDB_MAX_OBJ_NAME)));
}

// Whether libmdb can walk a table's pages by its usage map: it takes the map as there and as
// long as its type needs (a bitmap, type 0, starts with its first page; type 1 lists map
// pages) without looking, and the map of a damaged definition may be missing or short.
bool walkable(const MdbTableDef* def) {
    const unsigned char* map = def->usage_map;
    if (!map || def->map_sz < 1) return false;
    return map[0] == 1 || (map[0] == 0 && def->map_sz >= 5);
}

// Every row of a table, as libmdb finds them (deleted rows skipped), with the values of its
// columns in column order; false when the definition cannot be walked.
bool readRows(Reader& r, MdbTableDef* def, const std::function<void(std::vector<Value>&)>& row) {
    if (!walkable(def) || !mdb_read_columns(def) || !def->columns) return false;
    const unsigned columnCount = def->columns->len;
    std::vector<const MdbColumn*> cols;
    for (unsigned i = 0; i < columnCount; ++i)
        cols.push_back(static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i)));
    if (columnCount == 0) return true;
    // Each row libmdb stops at is cracked again here to get at the null flags and the bytes.
    // The crack describes every column of the table, one field each: the count it returns is
    // the columns the row was written with, which a column deleted or added since makes
    // differ (fields past the table's columns are none).
    const unsigned described = std::min<unsigned>(columnCount, def->num_cols);
    std::vector<MdbField> fields(std::max<unsigned>(columnCount, def->num_cols) + 1);
    std::vector<Value> values;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        int start = 0;
        size_t length = 0;
        if (def->cur_row < 1 ||
            mdb_find_row(r.mdb, static_cast<int>(def->cur_row) - 1, &start, &length) != 0)
            continue;
        for (MdbField& f : fields) {  // a field the crack leaves alone names no column
            f = MdbField{};
            f.colnum = -1;
        }
        const int n = mdb_crack_row(def, start & kOffsetMask, length, fields.data());
        if (n < 0) continue;
        values.assign(columnCount, Value());
        for (unsigned i = 0; i < described; ++i) {
            const int c = fields[i].colnum;
            if (c < 0 || c >= static_cast<int>(columnCount)) continue;
            values[c] = fieldValue(r, cols[c], fields[i]);
        }
        row(values);
    }
    return true;
}

struct Database {
    MdbPtr mdb;
    int64_t fileSize = 0;
    // The catalogue: one entry per table, in the order of MSysObjects. libmdb's own catalogue
    // reader also parses every object's property blob, which damaged files can make it loop
    // on; the program needs none of that.
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables;
    QStringList names;

    Reader reader() const {
        const int64_t pages = fileSize / mdb->fmt->pg_size + 1;
        return Reader{mdb.get(), TextDecoder(jet3CodePage(mdb.get())), pages,
                      2 * fileSize + (16 << 20)};
    }
};

// Where the pages a table's usage map gives it lie: all inside the file, some past its end (the
// file is shorter than its structure says), or nowhere a map can say (damage). The map is
// either a bitmap of pages from a start page (type 0) or a list of map pages, each a bitmap of
// the next (page size - 4) * 8 pages (type 1).
enum class Pages { Inside, PastTheEnd, Damaged };

Pages usageMapPages(MdbHandle* mdb, const MdbTableDef* def, int64_t pages) {
    const unsigned char* map = def->usage_map;
    const int64_t size = static_cast<int64_t>(def->map_sz);
    if (!map || size < 1) return Pages::Damaged;
    // The highest page of a bitmap that starts at page `first` must lie before `pages`.
    auto bitmapInside = [pages](const unsigned char* bits, int64_t bytes, int64_t first) {
        for (int64_t i = bytes - 1; i >= 0; --i) {
            if (!bits[i]) continue;
            int high = 7;
            while (!(bits[i] & (1 << high))) --high;
            return first + i * 8 + high < pages;
        }
        return true;
    };
    auto inside = [](bool yes) { return yes ? Pages::Inside : Pages::PastTheEnd; };
    if (map[0] == 0) return inside(size < 5 || bitmapInside(map + 5, size - 5, le32(map + 1)));
    if (map[0] != 1) return Pages::Damaged;
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    const int64_t pagesPerMapPage = static_cast<int64_t>(pageSize - 4) * 8;
    for (int64_t k = 0; 1 + 4 * k + 4 <= size; ++k) {
        const uint32_t mapPage = le32(map + 1 + 4 * k);
        if (!mapPage) continue;
        if (mapPage >= pages) return Pages::PastTheEnd;
        if (mdb_read_alt_pg(mdb, mapPage) != pageSize) return Pages::Damaged;
        if (!bitmapInside(mdb->alt_pg_buf + 4, pageSize - 4, k * pagesPerMapPage))
            return Pages::PastTheEnd;
    }
    return Pages::Inside;
}

bool readCatalogue(Database& db, ReadError* error) {
    MdbCatalogEntry msysObjects{};
    msysObjects.mdb = db.mdb.get();
    msysObjects.object_type = MDB_TABLE;
    msysObjects.table_pg = kCataloguePage;
    std::strcpy(msysObjects.object_name, "MSysObjects");
    TableDefPtr def(mdb_read_table(&msysObjects));
    if (!def) return damaged(error, QStringLiteral("the catalogue of the database cannot be read"));
    Reader r = db.reader();
    int id = -1, name = -1, type = -1, flags = -1;
    bool located = false;
    int64_t rows = 0;
    const bool ok = readRows(r, def.get(), [&](std::vector<Value>& values) {
        ++rows;
        if (!located) {
            located = true;
            for (unsigned i = 0; i < def->columns->len; ++i) {
                const QString n =
                    columnName(static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i)));
                if (n == QLatin1String("Id")) id = static_cast<int>(i);
                if (n == QLatin1String("Name")) name = static_cast<int>(i);
                if (n == QLatin1String("Type")) type = static_cast<int>(i);
                if (n == QLatin1String("Flags")) flags = static_cast<int>(i);
            }
        }
        if (id < 0 || name < 0 || type < 0) return;
        if ((static_cast<int64_t>(values[type].toDouble()) & 0x7F) != MDB_TABLE) return;
        const QString tableName = valueToText(values[name]);
        auto entry = std::make_unique<MdbCatalogEntry>();
        entry->mdb = db.mdb.get();
        entry->object_type = MDB_TABLE;
        entry->table_pg =
            static_cast<unsigned long>(static_cast<int64_t>(values[id].toDouble()) & 0x00FFFFFF);
        entry->flags = flags >= 0 ? static_cast<int>(values[flags].toDouble()) : 0;
        const QByteArray utf8 = tableName.toUtf8().left(MDB_MAX_OBJ_NAME);
        std::memcpy(entry->object_name, utf8.constData(), static_cast<size_t>(utf8.size()));
        db.tables.push_back(std::move(entry));
        db.names.append(tableName);
    });
    if (!ok || id < 0 || name < 0 || type < 0)
        return damaged(error, QStringLiteral("the catalogue of the database cannot be read"));
    if (rows < def->num_rows)
        return fail(error,
                    usageMapPages(db.mdb.get(), def.get(), db.fileSize / db.mdb->fmt->pg_size) ==
                            Pages::PastTheEnd
                        ? ReadFailure::CutShort
                        : ReadFailure::Damaged,
                    QStringLiteral("the database is damaged: its catalogue holds %1 of its %2 "
                                   "entries")
                        .arg(rows)
                        .arg(def->num_rows));
    return true;
}

// Every table the catalogue lists must have a definition that can be read, and its pages
// must lie inside the file: a database cut short (its definition or pages past the file's
// end) or with damaged definitions is refused rather than read in part.
bool checkTables(Database& db, ReadError* error) {
    MdbHandle* mdb = db.mdb.get();
    const int64_t pages = db.fileSize / mdb->fmt->pg_size;
    for (size_t i = 0; i < db.tables.size(); ++i) {
        MdbCatalogEntry* entry = db.tables[i].get();
        auto refuse = [&](ReadFailure kind) {
            return fail(error, kind,
                        QStringLiteral("the database is damaged: the table %1 cannot be read")
                            .arg(db.names[static_cast<int>(i)]));
        };
        if (entry->table_pg == 0) return refuse(ReadFailure::Damaged);
        if (static_cast<int64_t>(entry->table_pg) >= pages) return refuse(ReadFailure::CutShort);
        TableDefPtr def(mdb_read_table(entry));
        if (!def || !mdb_read_columns(def.get())) return refuse(ReadFailure::Damaged);
        switch (usageMapPages(mdb, def.get(), pages)) {
            case Pages::Inside:
                break;
            case Pages::PastTheEnd:
                return refuse(ReadFailure::CutShort);
            case Pages::Damaged:
                return refuse(ReadFailure::Damaged);
        }
    }
    return true;
}

// Damage found in a file that is not a whole number of pages: Jet writes whole pages, so the
// file was cut short, and what is missing is what seemed damaged.
bool damageOfACutFile(const Database& db, ReadError* error) {
    if (error && error->kind == ReadFailure::Damaged && db.mdb &&
        db.fileSize % db.mdb->fmt->pg_size != 0)
        error->kind = ReadFailure::CutShort;
    return false;
}

bool openDatabase(const QString& path, Database* db, ReadError* error) {
    if (!checkHeader(path, error)) return false;
    db->mdb.reset(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!db->mdb) return notSupported(error, QStringLiteral("not an Access database"));
    if (!IS_JET3(db->mdb.get()) && !IS_JET4(db->mdb.get()))
        return notSupported(error, QStringLiteral("not a Jet 3 or Jet 4 database"));
    db->fileSize = QFileInfo(path).size();
    setDecoding(db->mdb.get());
    if (!readCatalogue(*db, error) || !checkTables(*db, error)) return damageOfACutFile(*db, error);
    return true;
}

TablePtr readTable(Database& db, const QString& name, ReadError* error) {
    int index = db.names.indexOf(name);
    for (int i = 0; i < db.names.size() && index < 0; ++i)
        if (db.names[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) {
        fail(error, ReadFailure::NoTable, QStringLiteral("the database has no table %1").arg(name));
        return nullptr;
    }
    TableDefPtr def(mdb_read_table(db.tables[static_cast<size_t>(index)].get()));
    if (!def) {
        damaged(error, QStringLiteral("the table %1 cannot be read").arg(name));
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    table->name = db.names[index];
    Reader r = db.reader();
    int64_t rows = 0;
    const bool ok = readRows(r, def.get(), [&](std::vector<Value>& values) {
        ++rows;
        for (const Value& v : values) table->append(v);
    });
    if (!ok) {
        damaged(error, QStringLiteral("the table %1 cannot be read").arg(name));
        return nullptr;
    }
    // The definition counts the table's rows; finding fewer means pages were lost. (A count
    // below the rows found is left alone: Access leaves it at 0 when it was not closed.)
    if (rows < def->num_rows) {
        damaged(error, QStringLiteral("the table %1 is damaged: it holds %2 of its %3 rows")
                           .arg(table->name)
                           .arg(rows)
                           .arg(def->num_rows));
        return nullptr;
    }
    for (unsigned i = 0; i < def->columns->len; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
        table->columns.push_back({columnName(col), definedSize(db.mdb.get(), col)});
    }
    if (table->columns.empty()) table->clearRows();
    return table;
}

}  // namespace

bool listMdbTables(const QString& path, QStringList* names, ReadError* error) {
    Database db;
    if (!openDatabase(path, &db, error)) return false;
    *names = db.names;
    return true;
}

TablePtr readMdbTable(const QString& path, const QString& name, ReadError* error) {
    Database db;
    if (!openDatabase(path, &db, error)) return nullptr;
    TablePtr table = readTable(db, name, error);
    if (!table) damageOfACutFile(db, error);
    return table;
}

}  // namespace platform::readers
