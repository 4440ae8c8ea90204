/*
 * Reads Jet 3 and Jet 4 (Access) databases through libmdb into the program's Table, either listing
 * the table names or reading one whole table. Both public functions start from openMdb, which
 * checks the header itself, opens the file, makes libmdb's text come out as UTF-8 and reads the
 * catalogue. The handle is closed by its smart pointer on every return path. readMdbTable lets
 * libmdb step through the rows, then locates and cracks each row again so that fieldValue can turn
 * each stored field into a Value by its column type.
 */
#include "platform/readers/mdbreader.h"

#include "platform/encoding.h"
#include "platform/readers/bytesource.h"
#include "platform/readers/textdecoder.h"

#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::readers {

namespace {

// Example: a stored offset of 0x4123 masked with 0x1FFF gives 0x0123, the row's place on the page.
constexpr int kOffsetMask = 0x1FFF;      // row offsets on a data page carry flags above this
constexpr int kMemoDefinedSize = 65535;  // what a memo column reports as its size
constexpr size_t kBindSize = 64 * 1024;  // longest text libmdb hands back, in UTF-8 bytes

struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableDefFree {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFree>;

// Returns false so that callers can write return fail(...); error may be null, and then the reason
// is dropped.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// The checks libmdb does not make before it trusts the file: the Jet signature, a Jet 3 or
// Jet 4 version and at least the pages up to the catalogue.
bool checkHeader(const QString& path, QString* error) {
    FileSource src(path);
    if (!src.isOpen())
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, src.errorString()));
    const QByteArray head = src.bytes(0, 0x20);
    static const char signature[] = "\x00\x01\x00\x00Standard Jet DB";
    // sizeof signature counts the terminating NUL, so 20 bytes are compared, and the byte at 0x13
    // must be 0. The version byte at 0x14 follows it.
    if (head.size() < 0x20 || std::memcmp(head.constData(), signature, sizeof signature) != 0)
        return fail(error, QStringLiteral("not an Access database"));
    const int version = static_cast<unsigned char>(head[0x14]);
    if (version != MDB_VER_JET3 && version != MDB_VER_JET4)
        return fail(error, QStringLiteral("not a Jet 3 or Jet 4 database"));
    const int64_t pageSize = version == MDB_VER_JET3 ? 2048 : 4096;
    // A Jet 3 file under 6144 bytes or a Jet 4 file under 12288 bytes is refused before libmdb
    // reads it.
    if (src.size() < 3 * pageSize) return fail(error, QStringLiteral("the database is truncated"));
    return true;
}

// Text in the program's terms: Jet 3 by the code page of the file, Jet 4 from UCS-2, both
// to UTF-8, whatever the environment asks libmdb for.
int jet3CodePage(const MdbHandle* mdb) {
    // An empty name from codePageName means the file's code page is not known, and 936 is used
    // instead.
    return *codePageName(mdb->f->code_page) ? mdb->f->code_page : 936;
}

// Replaces the converters libmdb opened. iconv_in turns stored text into UTF-8, and iconv_out does
// the reverse.
void setDecoding(MdbHandle* mdb) {
    mdb_iconv_close(mdb);
    const char* source = IS_JET3(mdb) ? codePageName(jet3CodePage(mdb)) : "UCS-2LE";
    mdb->iconv_in = iconv_open("UTF-8", source);
    mdb->iconv_out = iconv_open(source, "UTF-8");
}

MdbPtr openMdb(const QString& path, QString* error) {
    if (!checkHeader(path, error)) return nullptr;
    MdbPtr mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb) {
        fail(error, QStringLiteral("not an Access database"));
        return nullptr;
    }
    if (!IS_JET3(mdb.get()) && !IS_JET4(mdb.get())) {
        fail(error, QStringLiteral("not a Jet 3 or Jet 4 database"));
        return nullptr;
    }
    // Decoding and bind size are set before the catalogue is read, whose object names are then
    // taken as UTF-8.
    setDecoding(mdb.get());
    mdb_set_bind_size(mdb.get(), kBindSize);
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        fail(error, QStringLiteral("the catalogue of the database cannot be read"));
        return nullptr;
    }
    return mdb;
}

// Keeps only table entries, skipping null ones. The result is empty when libmdb has no catalogue.
std::vector<MdbCatalogEntry*> tableEntries(MdbHandle* mdb) {
    std::vector<MdbCatalogEntry*> out;
    if (!mdb->catalog) return out;
    for (unsigned i = 0; i < mdb->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e && e->object_type == MDB_TABLE) out.push_back(e);
    }
    return out;
}

QString entryName(const MdbCatalogEntry* e) {
    // strnlen bounds the name, so a name without a terminator stops at MDB_MAX_OBJ_NAME bytes.
    return QString::fromUtf8(e->object_name,
                             static_cast<int>(strnlen(e->object_name, MDB_MAX_OBJ_NAME)));
}

// Jet dates count days from 1899-12-30; the fraction is the time of day, also before 1899
// (-1.25 is 1899-12-29 06:00). Rounded to whole seconds.
Value dateValue(double d) {
    if (!std::isfinite(d) || d < -657434.0 || d >= 2958466.0)
        return Value();  // 100-01-01 .. 9999-12-31
    double days = std::trunc(d);
    int seconds = static_cast<int>(std::llround(std::fabs(d - days) * 86400.0));
    // Rounding can reach a whole day: a fraction of 0.9999999 gives 86400 seconds, which becomes
    // 00:00 of the next day.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (!date.isValid()) return Value();
    return Value(QDateTime(date, QTime(0, 0).addSecs(seconds), Qt::UTC));
}

// Takes the string libmdb allocated, copies it into a QString and frees it. A null pointer gives
// an empty string.
QString takeText(char* s) {
    if (!s) return QString();
    QString text = QString::fromUtf8(s);
    g_free(s);
    return text;
}

// Text stored in a row. Jet 3 keeps it in the file's code page; Jet 4 in UCS-2, or, when it
// starts with FF FE, "compressed": single bytes for characters below U+0100, a 0 byte
// switching between single bytes and UCS-2 pairs.
QString jetText(const MdbHandle* mdb, const unsigned char* p, int n, const TextDecoder& jet3) {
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
                // In UCS-2 mode a lone last byte cannot form a character and is dropped.
                break;
            }
        }
        return out;
    }
    // Plain UCS-2 reads byte pairs; an odd trailing byte is ignored, so n = 5 gives two
    // characters.
    for (int i = 0; i + 1 < n; i += 2) out += QChar(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
    return out;
}

Value fieldValue(MdbHandle* mdb, const MdbColumn* col, const MdbField& f, const TextDecoder& jet3) {
    // A Yes/No column stores its value in the null flag, so it is handled before the null test
    // below.
    if (col->col_type == MDB_BOOL) return Value(!f.is_null);  // the null bit holds the value
    if (f.is_null) return Value();
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    // Keeps start..start+siz inside the page buffer. The check is written as siz > pageSize -
    // start so the sum cannot overflow.
    if (f.start < 0 || f.siz < 0 || f.start > pageSize || f.siz > pageSize - f.start)
        return Value();
    const unsigned char* p = mdb->pg_buf + f.start;
    // A field shorter than its type's width yields null instead of reading past the field.
    auto fits = [&](int n) { return f.siz >= n; };
    switch (col->col_type) {
        case MDB_BYTE:
            return fits(1) ? Value(static_cast<int64_t>(p[0])) : Value();
        case MDB_INT:
            // The cast through int16_t sign-extends: stored 0xFFFF becomes -1, not 65535.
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
            // libmdb renders the number as text with the column's scale and precision. Text that
            // does not parse, or is not finite, gives null.
            const double v =
                takeText(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec))
                    .toDouble(&ok);
            return ok && std::isfinite(v) ? Value(v) : Value();
        }
        case MDB_TEXT:
            return Value(jetText(mdb, p, f.siz, jet3));
        case MDB_MEMO:
        case MDB_REPID:
            // A replication id needs 16 bytes. Memo text is left to mdb_col_to_string, which is
            // handed the field's place and size.
            if (col->col_type == MDB_REPID && !fits(16)) return Value();
            return Value(
                takeText(mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz)));
        default:
            return Value();  // OLE objects, binary and complex columns: nothing to show
    }
}

// The size shown for a column. Jet 4 stores text size in bytes of UCS-2, halved to characters: 100
// bytes gives 50.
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

}  // namespace

bool listMdbTables(const QString& path, QStringList* names, QString* error) {
    MdbPtr mdb = openMdb(path, error);
    if (!mdb) return false;
    // The list is cleared only after the database opens, so on failure the caller's names stay
    // untouched.
    names->clear();
    for (const MdbCatalogEntry* e : tableEntries(mdb.get())) names->append(entryName(e));
    return true;
}

TablePtr readMdbTable(const QString& path, const QString& name, QString* error) {
    MdbPtr mdb = openMdb(path, error);
    if (!mdb) return nullptr;
    MdbCatalogEntry* entry = nullptr;
    const auto entries = tableEntries(mdb.get());
    // An exact-case match wins. The case-insensitive pass runs only when no exact match was found;
    // the inner break leaves only the inner loop, hence the test after it.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (MdbCatalogEntry* e : entries)
            if (entryName(e).compare(name, cs) == 0) {
                entry = e;
                break;
            }
        if (entry) break;
    }
    if (!entry) {
        fail(error, QStringLiteral("the database has no table %1").arg(name));
        return nullptr;
    }
    TableDefPtr def(mdb_read_table(entry));
    // Without column definitions the table cannot be read; def is freed by TableDefPtr on every
    // path.
    if (!def || !mdb_read_columns(def.get()) || !def->columns) {
        fail(error, QStringLiteral("the table %1 cannot be read").arg(name));
        return nullptr;
    }
    MdbHandle* h = mdb.get();
    const unsigned columnCount = def->columns->len;
    auto table = std::make_shared<Table>();
    table->name = entryName(entry);
    std::vector<const MdbColumn*> cols;
    for (unsigned i = 0; i < columnCount; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
        cols.push_back(col);
        // Columns keep catalogue order, so a field's colnum indexes both cols and the row.
        table->columns.push_back(
            {QString::fromUtf8(col->name, static_cast<int>(strnlen(col->name, MDB_MAX_OBJ_NAME))),
             definedSize(h, col)});
    }
    // A table without columns is returned without walking its rows, so it has no cells.
    if (columnCount == 0) return table;

    // libmdb walks the pages and skips deleted rows; each row it stops at is cracked again
    // here to get at the null flags and the stored bytes.
    const TextDecoder jet3(jet3CodePage(h));
    // Sized to the larger of both column counts plus one, so that mdb_crack_row has room for every
    // field it writes.
    std::vector<MdbField> fields(std::max<unsigned>(columnCount, def->num_cols) + 1);
    mdb_rewind_table(def.get());
    while (mdb_fetch_row(def.get())) {
        int start = 0;
        size_t length = 0;
        // The row just fetched is cur_row - 1. A row whose place cannot be found is skipped, not
        // read as empty.
        if (def->cur_row < 1 ||
            mdb_find_row(h, static_cast<int>(def->cur_row) - 1, &start, &length) != 0)
            continue;
        // Cleared so that nothing from the previous row shows through in fields this row does not
        // set.
        std::memset(fields.data(), 0, sizeof(MdbField) * fields.size());
        const int n = mdb_crack_row(def.get(), start & kOffsetMask, length, fields.data());
        if (n < 0) continue;
        std::vector<Value> row(columnCount);
        // Fields whose colnum is out of range are ignored. Columns no field reaches stay null.
        for (int i = 0; i < n && i < static_cast<int>(fields.size()); ++i) {
            const int c = fields[i].colnum;
            if (c < 0 || c >= static_cast<int>(columnCount)) continue;
            row[c] = fieldValue(h, cols[c], fields[i], jet3);
        }
        // Cells are stored flat, row after row: row r, column c is cells[r * columnCount + c].
        for (Value& v : row) table->cells.push_back(std::move(v));
    }
    return table;
}

}  // namespace platform::readers
