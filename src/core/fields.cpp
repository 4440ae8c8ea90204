/*
 * Recognises the four class tables by exact, case-sensitive name, and picks how a label field is
 * read. From a class table it reads by column name, otherwise through the List3 field map, with
 * both paths going through the source read functions. classReadFailure builds the user's message,
 * giving a missing class table its own two-line wording. mappedFieldValue reads the shared print
 * records.
 */
#include "core/fields.h"

#include "core/appstate.h"
#include "source/printquery.h"

namespace core {

const QStringList& classTableNames() {
    static const QStringList names = {QStringLiteral("aTable"), QStringLiteral("bTable"),
                                      QStringLiteral("cTable"), QStringLiteral("dTable")};
    return names;
}

bool isClassTable(const QString& tableName) {
    return classTableNames().contains(tableName, Qt::CaseSensitive);
}

bool isWrappedClassTable(const QString& tableName) {
    // The first name, aTable, holds the normal records, so only the other three count as wrapped;
    // a name that is no class table gives false.
    return isClassTable(tableName) && tableName != classTableNames().first();
}

QString classReadFailure(const platform::StoreError& error, const QString& what) {
    // Any failure other than a missing table keeps the store's own message, prefixed by what.
    if (!error.tableMissing()) return error.failureMessage(what);
    return classTableGone(what) + QLatin1Char('\n') + classTablesMadeAgain();
}

QString classTableGone(const QString& what) {
    return what +
           QStringLiteral("：本程序的数据库中已没有这一类的归类表（可能被另一个程序删除了）。");
}

QString classTablesMadeAgain() {
    return QStringLiteral(
        "请再运行一次“记录归类”（标签窗口的“超长记录处理”菜单），归类表会重新建立。");
}

QString labelFieldValue(const platform::Recordset& rs, const QStringList& list3,
                        const QString& name) {
    return isClassTable(rs.sourceName()) ? source::fieldByName(rs, name)
                                         : source::fieldByMap(rs, list3, name);
}

QString labelFieldValueAt(const platform::Recordset& rs, int position, const QStringList& list3,
                          const QString& name) {
    return isClassTable(rs.sourceName()) ? source::fieldByNameAt(rs, position, name)
                                         : source::fieldByMapAt(rs, position, list3, name);
}

QString mappedFieldValue(const QString& name) {
    const AppState& s = state();
    // Gives empty text before dereferencing when the print records are not open.
    if (!platform::isOpen(s.printRecordset)) return QString();
    return source::fieldByMap(*s.printRecordset, s.list3, name);
}

}  // namespace core
