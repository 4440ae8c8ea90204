// The program's own database, CorvelBank.db (SQLite): saved layouts and the class tables.
// Created with every table when missing; an existing store is checked, never overwritten.
// Statements bind their values; table and column names come only from the store's own schema.
#pragma once

#include "basic/pointer.h"
#include "data/recordset.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

// A failure of a call on the own database, returned by the call that failed; none on success.
// It tells a failure of the store itself (it could not be written or read, whatever the
// statement: a full disk, the file-size limit, a file that cannot be written, the store in use
// or damaged) from a statement the store refused (a value a table does not take).
class StoreError {
public:
    StoreError() = default;  // none
    // A statement refused for `reason`, in the user's words.
    static StoreError refused(const QString& reason);
    // One of the program's tables is not in the store (another program dropped it): a statement
    // refused, whose reason names the table.
    static StoreError missingTable(const QString& table);

    bool failed() const { return kind_ != Kind::None; }
    bool ofStore() const { return kind_ == Kind::Store; }
    // The store was held by another program.
    bool inUse() const { return inUse_; }
    // The table asked for is not in the store (missingTable).
    bool tableMissing() const { return tableMissing_; }
    // The reason in the user's words: a full disk, the file-size limit, a file that cannot be
    // written, the store in use, or "数据库出错：" and SQLite's own words.
    const QString& reason() const { return reason_; }
    // The failure as a message: `what` failed; for a failure of the store, the store's full path
    // and the reason, then on a line of its own what helps against that reason (as at
    // start-up); for a statement refused, its reason. Empty when nothing failed.
    QString failureMessage(const QString& what) const;

private:
    friend class OwnDb;
    enum class Kind { None, Refused, Store };
    Kind kind_ = Kind::None;
    bool inUse_ = false;
    bool tableMissing_ = false;
    QString reason_;
    QString store_;   // the store, its path and the reason: only for a failure of the store
    QString advice_;  // what helps against it, a whole sentence; may be empty
};

class OwnDb : public std::enable_shared_from_this<OwnDb> {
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

    // How a read meets the store held by another program: it waits for it (once a user action,
    // as below), or, for a read that only refreshes what a window shows, fails at once, without
    // the hourglass and without counting as the action's wait.
    enum class IfHeld { Wait, FailAtOnce };

    // All rows and columns of one of the program's tables, in the table's own order, as a
    // recordset whose edits write through. A recordset that is not open, and *error, when the
    // table cannot be read (StoreError::tableMissing when it is not in the store); a name that is
    // not one of the program's tables gives one that is not open without an error. The table's
    // columns are read anew at every read: a table another program changed (a column or the table
    // dropped, or put back) is read with its columns as they are now.
    RecordsetPtr openTable(const QString& table, StoreError* error = nullptr,
                           IfHeld ifHeld = IfHeld::Wait);
    // Deletes every row of one of the program's tables.
    [[nodiscard]] StoreError clearTable(const QString& table);
    // Makes one of the program's tables again, empty, as the schema makes it, when it is not in
    // the store (another program dropped it); a table that is there stays as it is.
    [[nodiscard]] StoreError restoreTable(const QString& table);
    // Appends rows to one of the program's tables in one statement: `cells` holds the values of
    // `columns` (which must be the table's own), row after row. A null value stays null, any
    // other is stored as its text. The rows are bound together as one value, so that many rows
    // cost one statement. All or nothing: no row added when any row is refused.
    [[nodiscard]] StoreError appendRows(const QString& table, const QStringList& columns,
                                        const std::vector<Value>& cells);

    // Runs a statement of the caller's that writes one of the program's tables: prepared with
    // prepare() (then bound), run with exec(). A failure is told apart as the store's own are.
    [[nodiscard]] StoreError prepare(QSqlQuery& query, const QString& statement);
    [[nodiscard]] StoreError exec(QSqlQuery& query);

    // Transactions nest: one begun while another is open is a savepoint inside it, which its
    // commit keeps and its rollback undoes, so that a window writing while a long run holds
    // its transaction open (letting events run) neither fails nor ends that run's transaction.
    // A failure of the store itself (StoreError::ofStore) ends the whole transaction, every
    // level of it, as SQLite may already have done: until each level is ended, writes are
    // refused with that failure and commits fail with it, while rollbacks succeed. A commit
    // that fails ends its level too (nothing of it is kept): it is never followed by a
    // rollback. rollback() with no transaction open does nothing.
    [[nodiscard]] StoreError beginTransaction();
    [[nodiscard]] StoreError commit();
    StoreError rollback();

    // Another program holding the store (writing it, or reading it while this program
    // commits): a statement waits up to kBusyLimitMs for it to let go, with the hourglass up,
    // then fails with the store in use. One user action waits for it once: after a wait has run
    // out, a statement that meets the store still held fails at once, with the same failure,
    // until the action has ended: until control is back in the event loop that delivered it.
    // The loop of a box or dialog the action shows does not end it, so that what the action
    // opens, activates or closes after the box does not wait again. Where no event loop runs
    // (windows driven by their handlers), the next turn of processEvents ends it. Without a
    // Qt application every statement waits.
    static constexpr int kBusyLimitMs = 5000;
    // How the store naps while it waits: `ms` milliseconds, `waitedMs` into the wait (0 as a
    // wait begins). The system's sleep, unless a test puts in its own (for every store; an
    // empty function stands for the system's).
    using BusyNap = std::function<void(int ms, int waitedMs)>;
    static void setBusyNap(BusyNap nap);

private:
    OwnDb() = default;
    struct Columns;
    // The columns of a table as last read: openTable reads them anew at every read of the table,
    // as another program may change them while the store is open; appendRows takes those of the
    // table's last read (a run reads its table before it writes to it). nullptr and *error when
    // they cannot be read.
    const Columns* columnsOf(const QString& table, StoreError* error);

    enum class Access { Read, Write };
    // The failure of a statement; a failure of the store ends the transaction.
    StoreError failureOf(const QSqlError& error, Access access);
    // Runs a statement of the store's own transaction control.
    StoreError control(const QString& statement);

    // SQLite's busy handler: whether to try again the statement the store was busy for, the
    // `tries`-th time for the same lock.
    static int waitWhileHeld(void* store, int tries);
    // The hourglass of a wait comes down as the public call that waited returns.
    class CallEnds;
    // A wait has run out: statements wait no more until the user's action under way ends.
    void holdUntilTheActionEnds();

    std::map<QString, std::shared_ptr<const Columns>> columns_;
    QString path_;
    QString connectionName_;
    int transactionDepth_ = 0;
    // The failure that ended the transaction while levels of it are still open: the store keeps
    // it to refuse the transaction's later writes and commits with it.
    std::optional<StoreError> ended_;
    // The wait for another program under way: the hourglass, and how long it has lasted.
    std::optional<PointerGuard> waitPointer_;
    int waitedMs_ = 0;
    // The action in which a wait ran out, while it lasts (0: none); statements wait no more
    // until it ends. Actions are numbered, so that the end of one never ends a later one.
    unsigned heldAction_ = 0;
    unsigned actions_ = 0;
    // A read under way fails at once when the store is held (IfHeld::FailAtOnce).
    bool failAtOnce_ = false;
};

using OwnDbPtr = std::shared_ptr<OwnDb>;

}  // namespace platform
