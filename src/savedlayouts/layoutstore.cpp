/*
 * Reads and writes the pair of tables that hold one kind of saved layout: a settings table and a
 * font-style table, joined by their tag. reload swaps in fresh recordsets from
 * readSavedLayoutTables, and the lookups read those recordsets by 1-based position and column
 * name. appendPair and deletePair change both tables inside one transaction and re-read them
 * before the commit, so the recordsets held afterwards include the change. A failed append, or a
 * failed delete other than a vanished row, leaves the held recordsets as they were.
 */
#include "savedlayouts/layoutstore.h"

#include "basic/vb.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace savedlayouts {

namespace {

// Double quotes inside the name are doubled before wrapping, so a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Null becomes an invalid QVariant, which binds as SQL NULL. Booleans go in as the integers 1 and
// 0, and anything that is not a bool, integer or double is bound as its text.
QVariant toVariant(const platform::Value& v) {
    const auto& s = v.storage();
    if (v.isNull()) return QVariant();
    if (auto b = std::get_if<bool>(&s)) return QVariant(static_cast<int>(*b ? 1 : 0));
    if (auto i = std::get_if<int64_t>(&s)) return QVariant(static_cast<qlonglong>(*i));
    if (auto d = std::get_if<double>(&s)) return QVariant(*d);
    return QVariant(platform::valueToText(v));
}

// A closed recordset or an unknown column gives a null Value, which completePair then reports as a
// missing value.
platform::Value valueIn(const platform::RecordsetPtr& rs, int position, const QString& column) {
    if (!platform::isOpen(rs)) return platform::Value();
    const int field = rs->fieldIndex(column);
    return field < 0 ? platform::Value() : rs->fieldAt(position, field);
}

QString noStore() {
    return QStringLiteral("本程序的数据库没有打开。");
}

// The description of a failure of the own database, after what failed.
void describe(const platform::StoreError& failure, const QString& what, QString* error) {
    if (error) *error = failure.failureMessage(what);
}

}  // namespace

// Both recordsets start as fresh empty objects, so the members are never null before reload.
LayoutStore::LayoutStore(platform::OwnDbPtr db, LayoutKind kind)
    : db_(std::move(db)),
      kind_(kind),
      settings_(std::make_shared<platform::Recordset>()),
      fontStyles_(std::make_shared<platform::Recordset>()) {}

QString LayoutStore::settingsTable() const {
    return core::savedLayoutNames(kind_).settingsTable;
}

QString LayoutStore::fontStyleTable() const {
    return core::savedLayoutNames(kind_).fontStyleTable;
}

QString LayoutStore::layoutsName() const {
    return core::savedLayoutNames(kind_).shownAs;
}

LayoutStore::Reading LayoutStore::reload(QString* error, platform::OwnDb::IfHeld ifHeld,
                                         const QString& failed) {
    if (!db_) {
        if (error) *error = noStore();
        return Reading::Failed;
    }
    core::SavedLayoutTables tables;
    const platform::StoreError failure = core::readSavedLayoutTables(*db_, kind_, ifHeld, &tables);
    if (failure.failed()) {
        // Only with FailAtOnce does a held database return Held, and then *error is left
        // untouched. Otherwise the failure is described after `failed`, or after the kind's
        // default text when `failed` is empty. In both cases the held recordsets stay as they
        // were.
        if (ifHeld == platform::OwnDb::IfHeld::FailAtOnce && failure.inUse()) return Reading::Held;
        describe(failure, failed.isEmpty() ? core::savedLayoutsUnreadable(kind_) : failed, error);
        return Reading::Failed;
    }
    settings_ = tables.settings;
    fontStyles_ = tables.fontStyles;
    return Reading::Read;
}

int LayoutStore::layoutCount() const {
    return platform::isOpen(settings_) ? settings_->recordCount() : 0;
}

platform::Value LayoutStore::settingsValue(int position, const QString& column) const {
    return valueIn(settings_, position, column);
}

platform::Value LayoutStore::fontStyleValue(int position, const QString& column) const {
    return valueIn(fontStyles_, position, column);
}

QString LayoutStore::tagOf(int position) const {
    return platform::trimBlanks(platform::valueToText(settingsValue(position, tagColumn())));
}

// Returns the first font-style row whose tag value equals `tag` exactly. No match, or a closed
// table, gives 0.
int LayoutStore::fontStyleRowOf(const QString& tag) const {
    if (!platform::isOpen(fontStyles_)) return 0;
    const int field = fontStyles_->fieldIndex(tagColumn());
    const platform::Value wanted(tag);
    for (int p = 1; p <= fontStyles_->recordCount(); ++p)
        if (fontStyles_->fieldAt(p, field) == wanted) return p;
    return 0;
}

// The stored tag is trimmed before the comparison, so a stored " ab" is found for "ab". Returns 0
// when nothing matches.
int LayoutStore::settingsRowTagged(const QString& tag) const {
    for (int p = 1; p <= layoutCount(); ++p)
        if (tagOf(p) == tag) return p;
    return 0;
}

// Column names are quoted and one placeholder is bound per value, in the row's order. *rowId gets
// the new row's id only on success.
platform::StoreError LayoutStore::insertRow(const QString& table, const ColumnValues& row,
                                            int64_t* rowId) {
    QStringList names, marks;
    for (const auto& [column, value] : row) {
        names << quoted(column);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db_->database());
    // Table and column names are the store's own constants; every value is bound.
    platform::StoreError failure = db_->prepare(
        q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    if (failure.failed()) return failure;
    for (const auto& [column, value] : row) q.addBindValue(toVariant(value));
    failure = db_->exec(q);
    if (!failure.failed() && rowId) *rowId = q.lastInsertId().toLongLong();
    return failure;
}

platform::StoreError LayoutStore::deleteRow(const QString& table, int64_t rowId, bool* gone) {
    QSqlQuery q(db_->database());
    platform::StoreError failure =
        db_->prepare(q, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(table)));
    if (failure.failed()) return failure;
    q.addBindValue(static_cast<qlonglong>(rowId));
    failure = db_->exec(q);
    // Any count other than one, such as 0 when the row was already deleted elsewhere, sets *gone.
    // The statement itself still counts as a success.
    if (!failure.failed() && q.numRowsAffected() != 1) *gone = true;
    return failure;
}

bool LayoutStore::appendPair(const ColumnValues& settingsRow, const ColumnValues& fontStyleRow,
                             int* position, QString* error) {
    if (!db_) {
        if (error) *error = noStore();
        return false;
    }
    const QString notSaved = QStringLiteral("设置没有保存");
    if (const platform::StoreError begun = db_->beginTransaction(); begun.failed()) {
        describe(begun, notSaved, error);
        return false;
    }
    int64_t newId = 0;
    // The font-style row goes in first. The settings row's id is kept so its new position can be
    // found afterwards.
    platform::StoreError failure = insertRow(fontStyleTable(), fontStyleRow, nullptr);
    if (!failure.failed()) failure = insertRow(settingsTable(), settingsRow, &newId);
    core::SavedLayoutTables tables;
    // The tables are read back inside the transaction, so a failed read also rolls back both
    // inserts.
    if (!failure.failed())
        failure = core::readSavedLayoutTables(*db_, kind_, platform::OwnDb::IfHeld::Wait, &tables);
    // A commit that fails ends the transaction itself.
    if (failure.failed())
        static_cast<void>(db_->rollback());
    else
        failure = db_->commit();
    if (failure.failed()) {
        describe(failure, notSaved, error);
        return false;
    }
    settings_ = tables.settings;
    fontStyles_ = tables.fontStyles;
    // The new position is the row whose rowid equals the inserted id; it stays 0 when none does.
    if (position) {
        *position = 0;
        for (int p = 1; p <= layoutCount(); ++p)
            if (settings_->rowIdAt(p) == newId) *position = p;
    }
    return true;
}

bool LayoutStore::deletePair(int position, QString* error) {
    const QString gone = QStringLiteral("该记录已不在数据库中。");
    if (!db_ || position < 1 || position > layoutCount()) {
        if (error) *error = db_ ? gone : noStore();
        return false;
    }
    // The ids come from the rows held before the transaction. A row the database no longer has
    // shows up later as rowGone.
    const int64_t settingsId = settings_->rowIdAt(position);
    const int partner = fontStyleRowOf(tagOf(position));
    const int64_t partnerId = partner > 0 ? fontStyles_->rowIdAt(partner) : 0;
    const QString notDeleted = QStringLiteral("设置没有删除");
    if (const platform::StoreError begun = db_->beginTransaction(); begun.failed()) {
        describe(begun, notDeleted, error);
        return false;
    }
    bool rowGone = false;  // a row no longer there
    platform::StoreError failure = deleteRow(settingsTable(), settingsId, &rowGone);
    // A settings row with no font-style partner is deleted alone. A vanished settings row stops
    // the delete before the second statement.
    if (!failure.failed() && !rowGone && partnerId != 0)
        failure = deleteRow(fontStyleTable(), partnerId, &rowGone);
    core::SavedLayoutTables tables;
    if (!failure.failed() && !rowGone)
        failure = core::readSavedLayoutTables(*db_, kind_, platform::OwnDb::IfHeld::Wait, &tables);
    // A commit that fails ends the transaction itself.
    if (failure.failed() || rowGone)
        static_cast<void>(db_->rollback());
    else
        failure = db_->commit();
    // A vanished row rolls the whole delete back and refreshes the held tables, so the caller then
    // sees the store as it is now.
    if (rowGone) {
        if (error) *error = gone;
        // The rows held were out of date: the store's as they are now.
        reload();
        return false;
    }
    if (failure.failed()) {
        describe(failure, notDeleted, error);
        return false;
    }
    settings_ = tables.settings;
    fontStyles_ = tables.fontStyles;
    return true;
}

}  // namespace savedlayouts
