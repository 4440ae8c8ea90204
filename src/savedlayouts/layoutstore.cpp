#include "savedlayouts/layoutstore.h"

#include "basic/vb.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace savedlayouts {

namespace {

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QVariant toVariant(const platform::Value& v) {
    const auto& s = v.storage();
    if (v.isNull()) return QVariant();
    if (auto b = std::get_if<bool>(&s)) return QVariant(static_cast<int>(*b ? 1 : 0));
    if (auto i = std::get_if<int64_t>(&s)) return QVariant(static_cast<qlonglong>(*i));
    if (auto d = std::get_if<double>(&s)) return QVariant(*d);
    return QVariant(platform::valueToText(v));
}

platform::Value valueIn(const platform::RecordsetPtr& rs, int position, const QString& column) {
    if (!platform::isOpen(rs)) return platform::Value();
    const int field = rs->fieldIndex(column);
    return field < 0 ? platform::Value() : rs->fieldAt(position, field);
}

// The description of the own database's last failure, after what failed.
void describe(const platform::OwnDb& db, const QString& what, QString* error) {
    if (error) *error = db.failureMessage(what);
}

}  // namespace

LayoutStore::LayoutStore(platform::OwnDbPtr db, LayoutKind kind)
    : db_(std::move(db)),
      kind_(kind),
      settings_(std::make_shared<platform::Recordset>()),
      fontStyles_(std::make_shared<platform::Recordset>()) {}

QString LayoutStore::settingsTable() const {
    return kind_ == LayoutKind::Label ? QStringLiteral("structureTable1")
                                      : QStringLiteral("structureTable3");
}

QString LayoutStore::fontStyleTable() const {
    return kind_ == LayoutKind::Label ? QStringLiteral("structureTable11")
                                      : QStringLiteral("structureTable33");
}

bool LayoutStore::reload(QString* error) {
    settings_ = std::make_shared<platform::Recordset>();
    fontStyles_ = std::make_shared<platform::Recordset>();
    if (!db_) {
        if (error) *error = QStringLiteral("本程序的数据库没有打开。");
        return false;
    }
    platform::RecordsetPtr settings, fontStyles;
    for (auto [rs, table] :
         {std::pair{&settings, settingsTable()}, std::pair{&fontStyles, fontStyleTable()}}) {
        *rs = db_->openTable(table);
        if (!platform::isOpen(*rs)) {
            describe(*db_, QStringLiteral("无法读取数据表 %1").arg(table), error);
            return false;
        }
        if ((*rs)->fieldIndex(tagColumn()) < 0) {
            if (error) *error = QStringLiteral("无法读取数据表 %1。").arg(table);
            return false;
        }
    }
    settings_ = settings;
    fontStyles_ = fontStyles;
    return true;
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

int LayoutStore::fontStyleRowOf(const QString& tag) const {
    if (!platform::isOpen(fontStyles_)) return 0;
    const int field = fontStyles_->fieldIndex(tagColumn());
    const platform::Value wanted(tag);
    for (int p = 1; p <= fontStyles_->recordCount(); ++p)
        if (fontStyles_->fieldAt(p, field) == wanted) return p;
    return 0;
}

int LayoutStore::settingsRowTagged(const QString& tag) const {
    for (int p = 1; p <= layoutCount(); ++p)
        if (tagOf(p) == tag) return p;
    return 0;
}

bool LayoutStore::insertRow(const QString& table, const ColumnValues& row, int64_t* rowId) {
    QStringList names, marks;
    for (const auto& [column, value] : row) {
        names << quoted(column);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db_->database());
    // Table and column names are the store's own constants; every value is bound.
    if (!db_->prepare(
            q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        return false;
    for (const auto& [column, value] : row) q.addBindValue(toVariant(value));
    if (!db_->exec(q)) return false;
    if (rowId) *rowId = q.lastInsertId().toLongLong();
    return true;
}

bool LayoutStore::deleteRow(const QString& table, int64_t rowId, QString* error) {
    QSqlQuery q(db_->database());
    if (!db_->prepare(q, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(table))))
        return false;
    q.addBindValue(static_cast<qlonglong>(rowId));
    if (!db_->exec(q)) return false;
    if (q.numRowsAffected() == 1) return true;
    if (error) *error = QStringLiteral("该记录已不在数据库中。");
    return false;
}

bool LayoutStore::appendPair(const ColumnValues& settingsRow, const ColumnValues& fontStyleRow,
                             int* position, QString* error) {
    if (!db_) {
        if (error) *error = QStringLiteral("本程序的数据库没有打开。");
        return false;
    }
    const QString notSaved = QStringLiteral("设置没有保存");
    if (!db_->beginTransaction()) {
        describe(*db_, notSaved, error);
        return false;
    }
    int64_t newId = 0;
    const bool written = insertRow(fontStyleTable(), fontStyleRow, nullptr) &&
                         insertRow(settingsTable(), settingsRow, &newId);
    // A commit that fails ends the transaction itself.
    bool stored = false;
    if (written)
        stored = db_->commit();
    else
        db_->rollback();
    if (!stored) describe(*db_, notSaved, error);
    QString readError;
    const bool read = reload(&readError);
    if (stored && position) {
        *position = 0;
        for (int p = 1; p <= layoutCount(); ++p)
            if (settings_->rowIdAt(p) == newId) *position = p;
    }
    if (stored && !read && error) *error = readError;
    return stored;
}

bool LayoutStore::deletePair(int position, QString* error) {
    if (!db_ || position < 1 || position > layoutCount()) return false;
    const int64_t settingsId = settings_->rowIdAt(position);
    const int partner = fontStyleRowOf(tagOf(position));
    const int64_t partnerId = partner > 0 ? fontStyles_->rowIdAt(partner) : 0;
    const QString notDeleted = QStringLiteral("设置没有删除");
    if (!db_->beginTransaction()) {
        describe(*db_, notDeleted, error);
        return false;
    }
    QString gone;  // a row no longer there
    const bool written = deleteRow(settingsTable(), settingsId, &gone) &&
                         (partnerId == 0 || deleteRow(fontStyleTable(), partnerId, &gone));
    bool done = false;
    if (written)
        done = db_->commit();
    else
        db_->rollback();
    if (!done && !gone.isEmpty() && error)
        *error = gone;
    else if (!done)
        describe(*db_, notDeleted, error);
    reload();
    return done;
}

}  // namespace savedlayouts
