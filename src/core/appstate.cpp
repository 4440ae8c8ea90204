#include "core/appstate.h"

#include "source/printquery.h"

namespace core {

const QStringList& standardFields() {
    static const QStringList fields = {
        QStringLiteral("邮编"), QStringLiteral("地址"), QStringLiteral("单位"),
        QStringLiteral("部门"), QStringLiteral("人名"), QStringLiteral("职务"),
        QStringLiteral("区位"), QStringLiteral("电话"), QStringLiteral("传真"),
        QStringLiteral("手机"), QStringLiteral("Email"), QStringLiteral("唯一性代码"),
        QStringLiteral("备用名")};
    return fields;
}

AppState& state() {
    static AppState s;
    return s;
}

void resetState() {
    AppState& s = state();
    auto db = s.ownDbConnection;
    auto folder = s.appFolder;
    s = AppState();
    s.ownDbConnection = db;
    s.appFolder = folder;
}

}  // namespace core

namespace core {

QString mappedFieldValue(const QString& name) {
    const AppState& s = state();
    if (!platform::isOpen(s.printRecordset)) return QString();
    return source::fieldByMap(*s.printRecordset, s.list3, name);
}

QString labelFieldValue(const QString& name) {
    const AppState& s = state();
    if (!platform::isOpen(s.printRecordset)) return QString();
    return source::labelFieldValue(*s.printRecordset, s.list3, name);
}

}  // namespace core
