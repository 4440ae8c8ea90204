// Shared helpers of the classification tests: print records from rows of values, reading a
// class table back from the own database, and the fixture of the windows' tests.
#pragma once

#include "core/appstate.h"
#include "core/stateevents.h"
#include "data/owndb.h"
#include "data/recordset.h"
#include "data/storeconditions.h"
#include "support/apptest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace classifytest {

// The windows' tests: the program, and in a child process of a test of the own database's
// failures the program on a store of a folder the test made.
class WindowTest : public AppTest {
protected:
    // In a child process: the program on the store of `caseFolder`, in place of the test's own
    // (a store that cannot be opened ends the child, showing why).
    void useStoreIn(const QString& caseFolder) { storetest::useStoreIn(caseFolder, folder, *dlg); }

    core::AppState& s = core::state();
};

// The own database failing as a window reads a class table, for the tests of the windows that
// read one: the condition, what the box says of the store ("%1": its path) and what helps, and
// the waits for another program holding it; no box where reading still works (a full disk and a
// file-size limit only keep the store from growing; a store let go during the wait is read).
struct ReadCondition {
    const char* name;
    storetest::Condition condition;
    const char* failure;
    const char* advice;
    int waits;
};
inline const std::vector<ReadCondition>& readConditions() {
    using storetest::Condition;
    static const std::vector<ReadCondition> conditions = {
        {"in-use", Condition::InUse, "本程序的数据库 %1 无法读取（数据库正被另一个程序使用）。",
         "请关闭正在使用它的程序（例如另一个正在运行的本程序），然后再试一次。", 1},
        {"in-use-briefly", Condition::InUseBriefly, nullptr, nullptr, 1},
        {"damaged", Condition::Damaged, "本程序的数据库 %1 已损坏，或不是本程序的数据库。",
         "请把这个文件移到别处（或改名），然后重新启动本程序：程序会新建一个空的数据库。", 0},
        {"full-disk", Condition::FullDisk, nullptr, nullptr, 0},
        {"file-size-limit", Condition::FileSizeLimit, nullptr, nullptr, 0},
    };
    return conditions;
}
// The box shown under `c` (as a child shows it: "[title] text"): `what` failed, the store at
// `store` and why, and what helps; empty where reading still works.
inline QString failureShown(const ReadCondition& c, const QString& title, const QString& what,
                            const QString& store) {
    if (!c.failure) return QString();
    return QStringLiteral("[%1] %2：%3\n%4\n")
        .arg(title, what, QString::fromUtf8(c.failure).arg(QDir::toNativeSeparators(store)),
             QString::fromUtf8(c.advice));
}

// The columns of the test records, each paired with the standard field of its name.
inline const QStringList& columns() {
    static const QStringList names = {QStringLiteral("邮编"), QStringLiteral("地址"),
                                      QStringLiteral("单位"), QStringLiteral("人名"),
                                      QStringLiteral("职务"), QStringLiteral("唯一性代码"),
                                      QStringLiteral("部门"), QStringLiteral("备用名")};
    return names;
}

// Print records of the user's table "t" from rows of values (a short row is filled with nulls),
// paired with the standard fields of `list3` (the column names unless given).
inline void usePrintRecords(const std::vector<std::vector<platform::Value>>& rows,
                            const QStringList& list3 = columns()) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : columns()) t->columns.push_back({c, 100});
    for (const auto& row : rows)
        for (int c = 0; c < columns().size(); ++c)
            t->append(c < static_cast<int>(row.size()) ? row[c] : platform::Value());
    core::AppState& s = core::state();
    s.list2 = columns();
    s.list3 = list3;
    s.sourceTable = s.currentTable = QStringLiteral("t");
    core::setPrintRecordset(platform::Recordset::open(t, QStringLiteral("t")));
}

// Every row of a class table as the own database holds it, in its order.
inline std::vector<std::vector<platform::Value>> classRows(const QString& table) {
    std::vector<std::vector<platform::Value>> out;
    const platform::RecordsetPtr rs = core::state().ownDbConnection->openTable(table);
    for (int p = 1; p <= rs->recordCount(); ++p) {
        std::vector<platform::Value> row;
        for (int c = 0; c < rs->fieldCount(); ++c) row.push_back(rs->fieldAt(p, c));
        out.push_back(row);
    }
    return out;
}

// Fills a class table with n rows whose 唯一性代码 is the row number and 地址 `address`.
inline void fillClassTable(const QString& table, int n,
                           const QString& address = QStringLiteral("地址")) {
    std::vector<platform::Value> cells;
    for (int i = 1; i <= n; ++i) {
        cells.emplace_back(QString::number(100000 + i));
        cells.emplace_back(address);
        cells.emplace_back(QStringLiteral("单位%1").arg(i));
        cells.emplace_back(QStringLiteral("人%1").arg(i));
        cells.emplace_back();
        cells.emplace_back(QString::number(i));
        cells.emplace_back();
        cells.emplace_back();
    }
    EXPECT_FALSE(core::state().ownDbConnection->appendRows(table, columns(), cells).failed());
}

// Another program drops class table `table` from the own database while the program runs.
inline void dropAsAnotherProgram(const QString& table) {
    const QString name = QStringLiteral("droppingProgram");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(core::state().ownDbConnection->path());
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));
    }
    QSqlDatabase::removeDatabase(name);
}

// The box of a class whose table another program dropped: the class as the classification
// window names it (`shownAs`), and what helps.
inline QString classGone(const char* shownAs) {
    return QStringLiteral(
               "不能读取 %1：本程序的数据库中已没有这一类的归类表（可能被另一个程序删除"
               "了）。\n请再运行一次“记录归类”（标签窗口的“超长记录处理”菜单），归类"
               "表会重新建立。")
        .arg(QString::fromUtf8(shownAs));
}

}  // namespace classifytest
