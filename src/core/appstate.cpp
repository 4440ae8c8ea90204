/*
 * Holds the program's one AppState, created on the first call to state() and shared by every
 * caller. Also holds the fixed list of standard field names, and two user messages that append the
 * stored printRecordsProblem text.
 */
#include "core/appstate.h"

namespace core {

const QStringList& standardFields() {
    static const QStringList fields = {
        QStringLiteral("邮编"),  QStringLiteral("地址"),  QStringLiteral("单位"),
        QStringLiteral("部门"),  QStringLiteral("人名"),  QStringLiteral("职务"),
        QStringLiteral("区位"),  QStringLiteral("电话"),  QStringLiteral("传真"),
        QStringLiteral("手机"),  QStringLiteral("Email"), QStringLiteral("唯一性代码"),
        QStringLiteral("备用名")};
    return fields;
}

AppState& state() {
    static AppState s;
    return s;
}

QString unreadRecordsMessage() {
    return QStringLiteral("无法读取打印记录，不能打印。\n") + state().printRecordsProblem;
}

QString unreadAtLastBuildMessage() {
    return QStringLiteral("上次读取打印记录没有成功，不能打印。当时的原因：\n") +
           state().printRecordsProblem +
           QStringLiteral("\n在“打印选择”中再选一次本窗口，或在主窗口按“确认”，即可重新读取。");
}

void resetState() {
    AppState& s = state();
    // The connection and folder are copied out first because the assignment below replaces every
    // field with its default, and these two must survive it.
    auto db = s.ownDbConnection;
    auto folder = s.appFolder;
    s = AppState();
    s.ownDbConnection = db;
    s.appFolder = folder;
}

}  // namespace core
