#include "savedlayouts/layoutstore.h"

#include "basic/vb.h"

#include <QSqlError>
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

// Whether a statement changed exactly the rows it had to.
bool ran(QSqlQuery& q, int rows, QString* error) {
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    if (rows >= 0 && q.numRowsAffected() != rows) {
        if (error) *error = QStringLiteral("该记录已不在数据库中。");
        return false;
    }
    return true;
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
    platform::RecordsetPtr settings = db_->openTable(settingsTable());
    platform::RecordsetPtr fontStyles = db_->openTable(fontStyleTable());
    for (const auto& [rs, table] :
         {std::pair{settings, settingsTable()}, std::pair{fontStyles, fontStyleTable()}}) {
        if (!platform::isOpen(rs) || rs->fieldIndex(tagColumn()) < 0) {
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

bool LayoutStore::insertRow(const QString& table, const ColumnValues& row, int64_t* rowId,
                            QString* error) {
    QStringList names, marks;
    for (const auto& [column, value] : row) {
        names << quoted(column);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db_->database());
    // Table and column names are the store's own constants; every value is bound.
    if (!q.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (const auto& [column, value] : row) q.addBindValue(toVariant(value));
    if (!ran(q, 1, error)) return false;
    if (rowId) *rowId = q.lastInsertId().toLongLong();
    return true;
}

bool LayoutStore::deleteRow(const QString& table, int64_t rowId, QString* error) {
    QSqlQuery q(db_->database());
    if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(table)))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    q.addBindValue(static_cast<qlonglong>(rowId));
    return ran(q, 1, error);
}

bool LayoutStore::appendPair(const ColumnValues& settingsRow, const ColumnValues& fontStyleRow,
                             int* position, QString* error) {
    if (!db_) {
        if (error) *error = QStringLiteral("本程序的数据库没有打开。");
        return false;
    }
    if (!db_->beginTransaction()) {
        if (error) *error = db_->database().lastError().text();
        return false;
    }
    int64_t newId = 0;
    const bool written = insertRow(fontStyleTable(), fontStyleRow, nullptr, error) &&
                         insertRow(settingsTable(), settingsRow, &newId, error);
    bool stored = false;
    if (written) {
        stored = db_->commit();
        if (!stored && error) *error = db_->database().lastError().text();
    }
    if (!stored) db_->rollback();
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
    if (!db_->beginTransaction()) {
        if (error) *error = db_->database().lastError().text();
        return false;
    }
    bool done = deleteRow(settingsTable(), settingsId, error) &&
                (partnerId == 0 || deleteRow(fontStyleTable(), partnerId, error));
    if (done) {
        done = db_->commit();
        if (!done && error) *error = db_->database().lastError().text();
    }
    if (!done) db_->rollback();
    reload();
    return done;
}

}  // namespace savedlayouts
