// The program's own database, CorvelBank.db (SQLite): saved layouts and the class tables.
// Created with every table when missing; an existing store is checked, never overwritten.
// Statements bind their values; table and column names come only from the store's own schema.
#pragma once

#include "data/recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace platform {

class OwnDb {
public:
    static constexpr const char* kFileName = "CorvelBank.db";

    // Opens the store in `folder`, creating it with every table when the file is missing or
    // empty (0 bytes). nullptr and *error when it cannot be created, or exists but cannot be
    // used (not a file, unreadable, damaged, not a store of this program, lacking a table, in
    // use by another program): the message names the store's full path, the reason in the
    // user's words and what helps against that reason.
    static std::shared_ptr<OwnDb> open(const QString& folder, QString* error);
    ~OwnDb();

    QString path() const { return path_; }
    QSqlDatabase database() const;

    // The tables the program keeps, in the order the schema creates them.
    static const QStringList& tableNames();
    static bool isOwnTable(const QString& name);

    // All rows and columns of one of the program's tables, in the table's own order, as a
    // recordset whose edits write through. A name that is not one of the program's tables
    // gives a recordset that is not open.
    RecordsetPtr openTable(const QString& table);
    // Deletes every row of one of the program's tables.
    bool clearTable(const QString& table);
    // Appends rows to one of the program's tables in one statement: `cells` holds the values of
    // `columns` (which must be the table's own), row after row. A null value stays null, any
    // other is stored as its text. The rows are bound together as one value, so that many rows
    // cost one statement. All or nothing: false, and no row added, when any row is refused.
    bool appendRows(const QString& table, const QStringList& columns,
                    const std::vector<Value>& cells);

    // Transactions nest: one begun while another is open is a savepoint inside it, which its
    // commit keeps and its rollback undoes, so that a window writing while a long run holds
    // its transaction open (letting events run) neither fails nor ends that run's transaction.
    bool beginTransaction();
    bool commit();
    bool rollback();

    // The database's description of the last failure of clearTable, openTable, appendRows or a
    // transaction; empty while none has failed.
    QString lastError() const { return lastError_; }

private:
    OwnDb() = default;
    struct Columns;
    // The columns of a table as the schema made them, read once: the program never alters its
    // tables while the store is open.
    const Columns& columnsOf(const QString& table);
    std::map<QString, std::shared_ptr<const Columns>> columns_;
    QString path_;
    QString connectionName_;
    QString lastError_;
    int transactionDepth_ = 0;
};

using OwnDbPtr = std::shared_ptr<OwnDb>;

}  // namespace platform
