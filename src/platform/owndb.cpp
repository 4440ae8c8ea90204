/*
 * Opens the program's own SQLite store in a folder, builds its tables from the bundled schema when
 * the file is absent or empty, and refuses the store unless every listed table is present. Each
 * OwnDb has its own named Qt connection, which it closes and removes when destroyed. openTable
 * reads a whole table into memory as rowids and typed cells and returns a Recordset whose
 * OwnDbWriter writes the edits back by rowid. Only names in tableNames are ever opened or cleared.
 */
#include "platform/owndb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// The schema is a resource of the static library, which must be registered by hand.
static void initSchemaResource() { Q_INIT_RESOURCE(data); }

namespace platform {

namespace {

// SQL identifier quoting: inner double quotes are doubled, so a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

enum class ColumnKind { Text, Integer, Boolean, Real };

// definedSize is the size reported for the column: 2 for Boolean, 4 for Integer, 8 for Real, and
// for Text the size in the declared type or a fixed fallback.
struct ColumnInfo {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int definedSize = 0;
};

std::vector<ColumnInfo> columnsOf(const QSqlDatabase& db, const QString& table) {
    std::vector<ColumnInfo> out;
    QSqlQuery q(db);
    // The table name is one of the program's own constants, checked by the caller.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) return out;
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)\\)"));
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(1).toString();
        const QString type = q.value(2).toString().toUpper();
        // BOOL is tested first, then any type containing INT (INTEGER, BIGINT, SMALLINT), then the
        // real types; anything else is text.
        if (type.startsWith(QLatin1String("BOOL"))) {
            c.kind = ColumnKind::Boolean;
            c.definedSize = 2;
        } else if (type.contains(QLatin1String("INT"))) {
            c.kind = ColumnKind::Integer;
            c.definedSize = 4;
        } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("DOUB")) ||
                   type.contains(QLatin1String("FLOA"))) {
            c.kind = ColumnKind::Real;
            c.definedSize = 8;
        } else {
            c.kind = ColumnKind::Text;
            const auto m = sizeRe.match(type);
            // "VARCHAR(50)" gives 50; "TEXT" gives the fallback, and so does "DECIMAL(10,2)",
            // because the pattern needs digits right up to the closing parenthesis.
            c.definedSize = m.hasMatch() ? m.captured(1).toInt() : 536870910;
        }
        out.push_back(c);
    }
    return out;
}

// NULL stays a null Value whatever the kind, and a Boolean is true for any non-zero number.
Value fromVariant(const QVariant& v, ColumnKind kind) {
    if (v.isNull()) return Value();
    switch (kind) {
        case ColumnKind::Boolean: return Value(v.toLongLong() != 0);
        case ColumnKind::Integer: return Value(static_cast<int64_t>(v.toLongLong()));
        case ColumnKind::Real: return Value(v.toDouble());
        case ColumnKind::Text: return Value(v.toString());
    }
    // Reached only for a kind outside the enum.
    return Value();
}

// A null Value binds SQL NULL, a bool binds 0 or 1, Single and Currency bind as doubles, and every
// other kind binds as its text from valueToText.
QVariant toVariant(const Value& v) {
    if (v.isNull()) return QVariant();
    const auto& s = v.storage();
    if (auto b = std::get_if<bool>(&s)) return QVariant(static_cast<int>(*b ? 1 : 0));
    if (auto i = std::get_if<int64_t>(&s)) return QVariant(static_cast<qlonglong>(*i));
    if (auto d = std::get_if<double>(&s)) return QVariant(*d);
    if (std::holds_alternative<Single>(s) || std::holds_alternative<Currency>(s))
        return QVariant(v.toDouble());
    return QVariant(valueToText(v));
}

// Writes the edits of a recordset over one of the program's tables.
class OwnDbWriter : public RecordsetWriter {
public:
    // Keeps the connection name, not a handle, and looks the database up on each write.
    OwnDbWriter(QString connection, QString table)
        : connection_(std::move(connection)), table_(std::move(table)) {}

    // Values bind by position, so row must be in the order of columns. rowId is written only when
    // the insert succeeds.
    bool insertRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                   int64_t* rowId) override {
        QStringList names, marks;
        for (const Column& c : columns) {
            names << quoted(c.name);
            marks << QStringLiteral("?");
        }
        // Keep the prepared statement while the columns stay the same (bulk appends).
        if (!insert_ || names != insertNames_) {
            insert_ = std::make_unique<QSqlQuery>(QSqlDatabase::database(connection_));
            insertNames_ = names;
            insert_->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoted(table_), names.join(QLatin1Char(',')),
                                      marks.join(QLatin1Char(','))));
        }
        for (size_t i = 0; i < row.size(); ++i) insert_->bindValue(static_cast<int>(i), toVariant(row[i]));
        if (!insert_->exec()) return false;
        *rowId = insert_->lastInsertId().toLongLong();
        return true;
    }

    // Succeeds only if exactly one row changed, so a rowid that no longer exists gives false. The
    // rowid binds after all the column values, matching the trailing placeholder.
    bool updateRow(const std::vector<Column>& columns, int64_t rowId,
                   const std::vector<Value>& row) override {
        QStringList sets;
        for (const Column& c : columns) sets << quoted(c.name) + QStringLiteral("=?");
        QSqlQuery q(QSqlDatabase::database(connection_));
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                      .arg(quoted(table_), sets.join(QLatin1Char(','))));
        for (const Value& v : row) q.addBindValue(toVariant(v));
        q.addBindValue(static_cast<qlonglong>(rowId));
        return q.exec() && q.numRowsAffected() == 1;
    }

    // As with updateRow, false unless exactly one row went.
    bool deleteRow(int64_t rowId) override {
        QSqlQuery q(QSqlDatabase::database(connection_));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(table_)));
        q.addBindValue(static_cast<qlonglong>(rowId));
        return q.exec() && q.numRowsAffected() == 1;
    }

private:
    QString connection_;
    QString table_;
    // insert_ lives across calls; insertNames_ is the quoted column list it was prepared for.
    std::unique_ptr<QSqlQuery> insert_;
    QStringList insertNames_;
};

// Returns an empty list when the resource cannot be opened; open then creates nothing and reports
// every table as missing. Only whole lines starting with "--" are dropped, and statements are
// split at every semicolon.
QStringList schemaStatements() {
    // The resource must be registered before the ":/" path can be opened.
    initSchemaResource();
    QFile f(QStringLiteral(":/data/CorvelBank.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    // Drop comment lines, then split at the statement ends.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--"))) lines << line;
    QStringList out;
    for (const QString& stmt : lines.join(QLatin1Char('\n')).split(QLatin1Char(';')))
        if (!stmt.trimmed().isEmpty()) out << stmt.trimmed();
    return out;
}

// Never reset, so every open in one run gets a new name: ownDb1, ownDb2, and so on.
int connectionCounter = 0;

}  // namespace

const QStringList& OwnDb::tableNames() {
    static const QStringList names = {
        QStringLiteral("empty_table"),     QStringLiteral("structureTable1"),
        QStringLiteral("structureTable11"), QStringLiteral("structureTable3"),
        QStringLiteral("structureTable33"), QStringLiteral("aTable"),
        QStringLiteral("bTable"),           QStringLiteral("cTable"),
        QStringLiteral("dTable")};
    return names;
}

// An exact, case-sensitive match against the fixed list.
bool OwnDb::isOwnTable(const QString& name) { return tableNames().contains(name); }

// On failure, returns null and, if error is given, writes a message with the file's full native
// path. When null is returned, db is released and its destructor removes the connection.
std::shared_ptr<OwnDb> OwnDb::open(const QString& folder, QString* error) {
    std::shared_ptr<OwnDb> db(new OwnDb());
    db->path_ = QDir(folder).filePath(QString::fromLatin1(kFileName));
    db->connectionName_ = QStringLiteral("ownDb%1").arg(++connectionCounter);
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(db->path_).absoluteFilePath());
    // A store that is there but cannot be used: its full path, what is wrong and what to do.
    auto unusable = [&](const QString& why) -> std::shared_ptr<OwnDb> {
        if (error)
            *error = QStringLiteral(
                         "本程序的数据库 %1 %2。\n请把这个文件移到别处（或改名），然后"
                         "重新启动本程序：程序会新建一个空的数据库。")
                         .arg(shownPath, why);
        return nullptr;
    };
    // A store that cannot be made: most often a folder that cannot be written.
    auto cannotCreate = [&](const QString& why) -> std::shared_ptr<OwnDb> {
        if (error)
            *error = QStringLiteral(
                         "无法新建本程序的数据库 %1（%2）。\n请确认这个文件夹可以写入，"
                         "然后重新启动本程序。")
                         .arg(shownPath, why);
        return nullptr;
    };
    const QFileInfo info(db->path_);
    // exists() is false for a dangling symbolic link, but isSymLink counts it as existing, and it
    // then fails the isFile test below.
    const bool existed = info.exists() || info.isSymLink();
    if (existed && !info.isFile()) return unusable(QStringLiteral("不是一个文件"));
    if (existed && !info.isReadable()) return unusable(QStringLiteral("无法读取"));
    // A file of 0 bytes is an empty store: it gets its tables like a new one.
    const bool create = !existed || info.size() == 0;

    // From here the named connection exists and is cleaned up only by the OwnDb destructor.
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->connectionName_);
    sql.setDatabaseName(db->path_);
    if (!sql.open()) {
        const QString why = sql.lastError().text();
        // A file that was already there is reported as unusable; a file being created is reported
        // as not creatable.
        return existed ? unusable(QStringLiteral("无法打开（%1）").arg(why)) : cannotCreate(why);
    }
    // The whole schema runs in one transaction. On failure the file is deleted only if this call
    // created it, so a pre-existing 0-byte file is kept.
    if (create) {
        QSqlQuery q(sql);
        sql.transaction();
        for (const QString& stmt : schemaStatements()) {
            if (!q.exec(stmt)) {
                const QString why = q.lastError().text();
                sql.rollback();
                sql.close();
                if (!existed) QFile::remove(db->path_);
                return cannotCreate(why);
            }
        }
        sql.commit();
    }
    // Every table the program uses must be there; an existing store is never altered.
    QSqlQuery check(sql);
    // A file that is not a SQLite database usually fails here rather than at open.
    if (!check.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        return unusable(
            QStringLiteral("已损坏，或不是本程序的数据库（%1）").arg(check.lastError().text()));
    QStringList present;
    while (check.next()) present << check.value(0).toString();
    QStringList missing;
    // Missing tables are listed in tableNames order, so the message is the same each time.
    for (const QString& t : tableNames())
        if (!present.contains(t)) missing << t;
    if (!missing.isEmpty())
        return unusable(QStringLiteral("缺少数据表：%1").arg(missing.join(QStringLiteral("，"))));
    return db;
}

// The inner scope drops the local handle before removeDatabase, which warns about a connection
// still in use otherwise. Passing false looks the connection up without reopening it.
OwnDb::~OwnDb() {
    {
        QSqlDatabase sql = QSqlDatabase::database(connectionName_, false);
        if (sql.isOpen()) sql.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase OwnDb::database() const { return QSqlDatabase::database(connectionName_); }

// A foreign table, unreadable columns or a failed SELECT each give an empty Recordset. Cells are
// stored row after row: with 3 columns and 2 rows there are 6 cells, and row r, column c sits at
// r*3+c.
RecordsetPtr OwnDb::openTable(const QString& table) {
    if (!isOwnTable(table)) return std::make_shared<Recordset>();
    const QSqlDatabase sql = database();
    const std::vector<ColumnInfo> cols = columnsOf(sql, table);
    if (cols.empty()) return std::make_shared<Recordset>();
    auto t = std::make_shared<Table>();
    t->name = table;
    QStringList names;
    for (const ColumnInfo& c : cols) {
        t->columns.push_back({c.name, c.definedSize});
        names << quoted(c.name);
    }
    QSqlQuery q(sql);
    // The rows are read once, front to back, so no result cache is needed.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                    .arg(names.join(QLatin1Char(',')), quoted(table))))
        return std::make_shared<Recordset>();
    while (q.next()) {
        t->rowIds.push_back(q.value(0).toLongLong());
        for (size_t i = 0; i < cols.size(); ++i)
            t->cells.push_back(fromVariant(q.value(static_cast<int>(i) + 1), cols[i].kind));
    }
    return Recordset::open(t, table, std::make_shared<OwnDbWriter>(connectionName_, table));
}

// Deletes every row in the table without a transaction of its own. Returns false for a foreign
// table or a failed statement.
bool OwnDb::clearTable(const QString& table) {
    if (!isOwnTable(table)) return false;
    QSqlQuery q(database());
    return q.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
}

// These act on the same named connection that the writers use, so their edits fall inside the
// transaction.
bool OwnDb::beginTransaction() { return database().transaction(); }
bool OwnDb::commit() { return database().commit(); }
bool OwnDb::rollback() { return database().rollback(); }

}  // namespace platform
