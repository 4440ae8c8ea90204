// The classification window: the class of a record by the lengths of its address and its
// organisation, the rows written to the class tables, the counts and messages, a second run, the
// tables across a restart, failing rows and tables, and a run under way (controls, closing,
// print records replaced).
#include "basic/programfolder.h"
#include "classify/printfm8.h"
#include "classify/printfm9.h"
#include "classifytest.h"
#include "core/fields.h"
#include "data/storeconditions.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"
#include "support/regexliteral.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <array>
#include <string>

using classifytest::classRows;
using classifytest::usePrintRecords;
using platform::Value;

namespace {

class Classification : public classifytest::WindowTest {
protected:
    printFm9* open() {
        printFm9* w = platform::forms().show<printFm9>();
        w->pauseMs = 0;  // events run after every record
        return w;
    }
    // The class table holding the row whose 唯一性代码 is `code`, or "" when none does.
    static QString tableOf(const QString& code) {
        QString found;
        for (const QString& table : core::classTableNames())
            for (const auto& row : classRows(table))
                if (platform::valueToText(row[5]) == code) found += table;
        return found;
    }
    // Runs SQL on the own database through a connection of its own (as another program would).
    void alterStore(const QStringList& statements) {
        const QString path = s.ownDbConnection->path();
        s.ownDbConnection.reset();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "alter");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& st : statements) ASSERT_TRUE(q.exec(st)) << st.toStdString();
        }
        QSqlDatabase::removeDatabase("alter");
        QString error;
        s.ownDbConnection = platform::OwnDb::open(folder->path(), &error);
        ASSERT_TRUE(s.ownDbConnection) << error.toStdString();
    }
    static QString chars(int n, const QString& c = QStringLiteral("地")) { return c.repeated(n); }
    // The label window, for which the records are classified, with that address line length.
    static void setLabelLineChars(int chars) {
        printFm1* labels = platform::forms().find<printFm1>();
        if (!labels) labels = platform::forms().show<printFm1>();
        LayoutTestAccess::of(*labels).addressLineChars = static_cast<int16_t>(chars);
    }
};

const QString kGiant = QStringLiteral("𠀋");  // one character, two UTF-16 units

// Calls `step` each time pending events run, until it goes out of scope.
class WhileEventsRun {
public:
    explicit WhileEventsRun(std::function<void()> step) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, std::move(step));
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace

TEST_F(Classification, ClassOfEachRecordByItsLengthsAgainstTheLineWidth) {
    const struct {
        Value address, unit;
        const char* table;
    } cases[] = {
        {chars(23), chars(23), "aTable"},
        {chars(24), chars(23), "cTable"},
        {chars(23), chars(24), "dTable"},
        {chars(24), chars(24), "bTable"},
        {QStringLiteral("  ") + chars(23) + QStringLiteral(" "), chars(23), "aTable"},
        {chars(23), QStringLiteral("   ") + chars(23), "aTable"},
        {QStringLiteral("　") + chars(23), chars(3), "cTable"},  // a full-width space counts
        {Value(), chars(40), "dTable"},                          // null: empty text
        {QString(), chars(40), "dTable"},
        {chars(40), Value(), "cTable"},
        {Value(), Value(), "aTable"},
        {kGiant.repeated(23), chars(1), "aTable"},  // 46 UTF-16 units, 23 characters
        {kGiant.repeated(24), kGiant.repeated(24), "bTable"},
        {int64_t(123456789), chars(2), "aTable"},  // a number by its text
        // A line break or tab counts as the one blank it prints as.
        {chars(21) + QStringLiteral("\r\n") + chars(1),
         chars(11) + QStringLiteral("\t") + chars(11), "aTable"},
        {chars(22) + QStringLiteral("\n") + chars(1), chars(23), "cTable"},
    };
    std::vector<std::vector<Value>> rows;
    int i = 0;
    for (const auto& c : cases)
        rows.push_back({Value(), c.address, c.unit, Value(), Value(), QString::number(++i)});
    usePrintRecords(rows);
    setLabelLineChars(23);
    printFm9* w = open();
    EXPECT_EQ(w->Label2->text(), "定义标签行字符数 = 23");
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_EQ(w->Text1[1]->text(), "B 类数据（地址，单位字段超长）");

    w->Command2->click();
    i = 0;
    for (const auto& c : cases) EXPECT_EQ(tableOf(QString::number(++i)), c.table) << i;
    EXPECT_EQ(w->Text1[0]->text(), "A 字段长正常， 记录条数： 7");
    EXPECT_EQ(w->Text1[1]->text(), "B 地址，单位字段超长记录条数： 2");
    EXPECT_EQ(w->Text1[2]->text(), "C 地址字段超长记录条数： 4");
    EXPECT_EQ(w->Text1[3]->text(), "D 单位字段超长记录条数： 3");
    EXPECT_EQ(w->Text2->text(), QString::number(rows.size()));
    EXPECT_EQ(s.printRecordset->absolutePosition(), static_cast<int>(rows.size()));
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "OK! ");
    EXPECT_EQ(dlg->shown[0].title, "信息提示");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
}

TEST_F(Classification, TheLineWidthIsReadAtEveryRecord) {
    usePrintRecords({{Value(), chars(20), Value(), Value(), Value(), "1"},
                     {Value(), chars(20), Value(), Value(), Value(), "2"}});
    setLabelLineChars(23);
    printFm9* w = open();
    // Another window changes the line width while the run lets events run.
    {
        WhileEventsRun change([&] { setLabelLineChars(15); });
        w->Command2->click();
    }
    EXPECT_EQ(tableOf("1"), "aTable");
    EXPECT_EQ(tableOf("2"), "cTable");
    EXPECT_EQ(w->Label2->text(), "定义标签行字符数 = 23");  // as at load
}

TEST_F(Classification, RowsHoldEachValueTrimmedThenCutToItsColumn) {
    const QString x255 = QString(255, QLatin1Char('x'));
    const QString a254 = QString(254, QLatin1Char('a'));
    std::vector<std::vector<Value>> rows = {
        // 邮编, 地址, 单位, 人名, 职务, 唯一性代码, 部门, 备用名 (not paired)
        {QStringLiteral(" 100080 "), QStringLiteral("  ") + x255 + QStringLiteral("yz"),
         a254 + kGiant + QStringLiteral("bc"), a254 + QStringLiteral(" b"), Value(), int64_t(7),
         QStringLiteral("引号\"反斜\\换\n行\t制表\x01"), QStringLiteral("备")},
        {QString(), QStringLiteral("短"), QStringLiteral("位"), Value(), QStringLiteral("  "),
         QStringLiteral("8"), Value(), QStringLiteral("备")},
    };
    QStringList list3 = classifytest::columns();
    list3[7] = QStringLiteral("电话");
    list3[4] = QStringLiteral(" 职务 ");  // paired names are compared trimmed
    usePrintRecords(rows, list3);
    setLabelLineChars(1000);
    open()->Command2->click();
    EXPECT_EQ(dlg->messages(), QStringList{"OK! "});

    const auto stored = classRows(QStringLiteral("aTable"));
    ASSERT_EQ(stored.size(), 2u);
    const std::vector<Value> first = {
        QStringLiteral("100080"),
        x255,                 // the blanks before it do not count against the size
        a254 + kGiant,        // a character is never cut in half
        a254,                 // no blank left at the cut
        QString(),            // a null value of a paired field is empty text
        QStringLiteral("7"),  // a number as its text
        QStringLiteral("引号\"反斜\\换 行 制表\x01"),  // a line break or tab as its blank
        Value(),                                       // not paired: null
    };
    for (int c = 0; c < 8; ++c) EXPECT_EQ(stored[0][c], first[c]) << c;
    EXPECT_EQ(stored[1][0], Value(QString()));
    EXPECT_EQ(stored[1][1], Value(QStringLiteral("短")));
    EXPECT_EQ(stored[1][4], Value(QString()));
    EXPECT_EQ(stored[1][5], Value(QStringLiteral("8")));
}

TEST_F(Classification, AFieldPairedPastTheLastColumnOrNotAtAllReadsEmpty) {
    // 单位 is paired with a column the records lack; 地址 is not paired at all.
    usePrintRecords({{QStringLiteral("1"), chars(40), chars(40)}},
                    {QStringLiteral("邮编"), QStringLiteral("人名"), QStringLiteral("职务"),
                     QStringLiteral("部门"), QStringLiteral("备用名"), QStringLiteral("电话"),
                     QStringLiteral("传真"), QStringLiteral("手机"), QStringLiteral("单位")});
    setLabelLineChars(23);
    open()->Command2->click();
    EXPECT_EQ(dlg->messages(), QStringList{"OK! "});
    const auto rows = classRows(QStringLiteral("aTable"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(QStringLiteral("1")));
    EXPECT_EQ(rows[0][1], Value());           // 地址 not paired
    EXPECT_EQ(rows[0][2], Value(QString()));  // 单位 past the last column
}

TEST_F(Classification, ASecondRunGivesTheSameRowsAndTheTablesOutlastARestart) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 30; ++i)
        rows.push_back({Value(), chars(i % 3 ? 10 : 30), chars(i % 5 ? 10 : 30), Value(), Value(),
                        QString::number(i)});
    usePrintRecords(rows);
    setLabelLineChars(23);
    printFm9* w = open();
    w->Command2->click();
    const QStringList counts = {w->Text1[0]->text(), w->Text1[1]->text(), w->Text1[2]->text(),
                                w->Text1[3]->text()};
    EXPECT_EQ(counts[2], "C 地址字段超长记录条数： 8");
    // In the order of the records.
    QStringList codes;
    for (const auto& row : classRows(QStringLiteral("cTable")))
        codes << platform::valueToText(row[5]);
    EXPECT_EQ(codes, (QStringList{"3", "6", "9", "12", "18", "21", "24", "27"}));
    std::vector<std::vector<std::vector<Value>>> before;
    for (const QString& t : core::classTableNames()) before.push_back(classRows(t));
    w->Command2->click();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w->Text1[k]->text(), counts[k]);
        EXPECT_EQ(classRows(core::classTableNames()[k]), before[k]) << k;
    }
    EXPECT_EQ(dlg->messages(), (QStringList{"OK! ", "OK! "}));

    // 返回 leaves; the own database is opened again as at a new start: the rows are there.
    s.currentTable = QStringLiteral("t");
    w->Command1->click();
    EXPECT_EQ(platform::forms().find<printFm9>(), nullptr);
    EXPECT_EQ(s.currentTable, "");
    s.ownDbConnection.reset();
    QString error;
    s.ownDbConnection = platform::OwnDb::open(folder->path(), &error);
    ASSERT_TRUE(s.ownDbConnection);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(classRows(core::classTableNames()[k]), before[k]) << k;

    // The window's next load empties them.
    printFm9* again = open();
    for (const QString& t : core::classTableNames())
        EXPECT_TRUE(classRows(t).empty()) << t.toStdString();
    EXPECT_EQ(again->Text1[0]->text(), "A 类数据（字段长正常）");
}

TEST_F(Classification, NoRecordsNoRunAndNothingChanges) {
    usePrintRecords({});
    printFm9* w = open();
    classifytest::fillClassTable(QStringLiteral("bTable"), 3);
    w->Command2->click();
    core::setPrintRecordset(std::make_shared<platform::Recordset>());  // not open
    w->Command2->click();
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(classRows(QStringLiteral("bTable")).size(), 3u);
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_EQ(w->Text1[1]->text(), "B 类数据（地址，单位字段超长）");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Classification, ARowTheTableRefusesIsDroppedAndTheRunGoesOn) {
    // dTable refuses organisations that begin with 坏.
    QStringList columns;
    for (const QString& c : classifytest::columns())
        columns << QStringLiteral("\"%1\" VARCHAR(255)").arg(c);
    columns[2] += QStringLiteral(" CHECK (\"单位\" NOT LIKE '坏%')");
    alterStore({QStringLiteral("DROP TABLE \"dTable\""),
                QStringLiteral("CREATE TABLE \"dTable\" (%1)").arg(columns.join(','))});
    usePrintRecords({{Value(), chars(3), chars(30), Value(), Value(), "1"},
                     {Value(), chars(3), QStringLiteral("坏") + chars(30), Value(), Value(), "2"},
                     {Value(), chars(3), chars(3), Value(), Value(), "3"},
                     {Value(), chars(3), chars(31), Value(), Value(), "4"}});
    setLabelLineChars(23);
    printFm9* w = open();
    w->Command2->click();
    EXPECT_EQ(tableOf("1"), "dTable");
    EXPECT_EQ(tableOf("2"), "");
    EXPECT_EQ(tableOf("3"), "aTable");
    EXPECT_EQ(tableOf("4"), "dTable");
    EXPECT_EQ(w->Text1[3]->text(), "D 单位字段超长记录条数： 2");
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_TRUE(dlg->shown[0].text.startsWith(
        "第 2 条记录不能写入数据表 dTable：数据库出错：CHECK constraint"))
        << dlg->shown[0].text.toStdString();
    EXPECT_EQ(dlg->shown[0].title, "信封标签打印软件");  // it has no title of its own
}

TEST_F(Classification, ATableThatCannotBeEmptiedIsReportedAtLoadAndGetsNoRows) {
    alterStore(
        {QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON \"aTable\" "
                        "BEGIN SELECT RAISE(ABORT, '保留的行'); END")});
    classifytest::fillClassTable(QStringLiteral("aTable"), 2);
    usePrintRecords({{Value(), chars(3), chars(3), Value(), Value(), "r1"},
                     {Value(), chars(30), chars(3), Value(), Value(), "r2"}});
    setLabelLineChars(23);
    printFm9* w = open();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].title, "提示信息");
    EXPECT_TRUE(dlg->shown[0].text.startsWith("不能清空数据表 aTable：数据库出错：保留的行"))
        << dlg->shown[0].text.toStdString();
    dlg->clear();
    // 浏览 of class A goes by what the load found there.
    w->Command3[0]->click();
    EXPECT_EQ(s.currentTable, "aTable");
    platform::forms().find<printFm8>()->close();

    // The run writes no row beside the old ones, and says why.
    w->Command2->click();
    EXPECT_EQ(classRows(QStringLiteral("aTable")).size(), 2u);
    EXPECT_EQ(tableOf("r1"), "");
    EXPECT_EQ(tableOf("r2"), "cTable");
    EXPECT_EQ(w->Text1[0]->text(), "A 字段长正常， 记录条数： 0");
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_TRUE(dlg->shown[0].text.startsWith("不能清空数据表 aTable：数据库出错：保留的行"));
}

TEST_F(Classification, WhileARunIsUnderWayItsButtonsRestAndACloseWaits) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 5; ++i) rows.push_back({Value(), chars(30), chars(3)});
    usePrintRecords(rows);
    setLabelLineChars(23);
    printFm9* w = open();
    QPointer<printFm9> guard(w);
    int pauses = 0;
    {
        WhileEventsRun check([&] {
            if (!guard || !guard->running() || ++pauses > 1) return;
            EXPECT_FALSE(w->Command2->isEnabled());
            EXPECT_FALSE(w->Command1->isEnabled());
            for (QPushButton* b : w->Command3) EXPECT_FALSE(b->isEnabled());
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_NE(w->Text2->text(), "0");
            w->close();  // the close box
            EXPECT_EQ(platform::forms().find<printFm9>(), w);
        });
        w->Command2->click();
    }
    EXPECT_GT(pauses, 1);
    EXPECT_EQ(dlg->messages(), QStringList{"OK! "});
    EXPECT_EQ(classRows(QStringLiteral("cTable")).size(), 5u);
    // The run ended, its result shown, then the window closed, leaving currentTable as it was.
    EXPECT_EQ(platform::forms().find<printFm9>(), nullptr);
    EXPECT_EQ(s.currentTable, "t");
}

TEST_F(Classification, ARunStopsWhenThePrintRecordsAreReplacedOrClosed) {
    for (const bool closeThem : {false, true}) {
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= 50; ++i) rows.push_back({Value(), chars(30), chars(3)});
        usePrintRecords(rows);
        setLabelLineChars(23);
        printFm9* w = open();
        w->Command2->click();  // a first, complete run
        dlg->clear();
        int pauses = 0;
        {
            WhileEventsRun replace([&] {
                if (++pauses > 1) return;
                if (closeThem)
                    s.printRecordset->close();
                else
                    usePrintRecords({{Value(), chars(3), chars(3)}});
            });
            w->Command2->click();
        }
        EXPECT_EQ(pauses, 1);
        ASSERT_EQ(dlg->messages(),
                  QStringList{"打印记录已更换或关闭，归类没有完成，归类表已清空！"});
        EXPECT_EQ(dlg->shown[0].title, "提示信息");
        for (const QString& t : core::classTableNames())
            EXPECT_TRUE(classRows(t).empty()) << t.toStdString();
        EXPECT_EQ(w->Text1[2]->text(), "C 类数据（地址字段超长）");
        w->Command3[2]->click();  // nothing to browse
        EXPECT_EQ(platform::forms().find<printFm8>(), nullptr);
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        w->close();
        dlg->clear();
    }
}

TEST_F(Classification, BrowseOpensTheBrowserOnAClassWithRows) {
    usePrintRecords({{Value(), chars(30), chars(3), Value(), Value(), "1"}});
    setLabelLineChars(23);
    printFm9* w = open();
    w->Command2->click();
    w->Command3[0]->click();  // class A holds nothing
    EXPECT_EQ(s.currentTable, "t");
    EXPECT_EQ(platform::forms().find<printFm8>(), nullptr);
    w->Command3[2]->click();
    EXPECT_EQ(s.currentTable, "cTable");
    printFm8* browser = platform::forms().find<printFm8>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Label1->text(), "cTable");
    EXPECT_EQ(browser->Text1->text(), "1/1");
    // Its close box leaves currentTable; 返回 empties it.
    w->close();
    EXPECT_EQ(s.currentTable, "cTable");
    w = open();
    w->Command1->click();
    EXPECT_EQ(s.currentTable, "");
}

TEST_F(Classification, AWindowWritingTheOwnDatabaseDuringARunKeepsItsRows) {
    for (const bool stop : {false, true}) {
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= 5; ++i) rows.push_back({Value(), chars(30), chars(3)});
        usePrintRecords(rows);
        setLabelLineChars(23);
        printFm9* w = open();
        ASSERT_FALSE(s.ownDbConnection->clearTable(QStringLiteral("structureTable11")).failed());
        int pauses = 0;
        {
            // A layout saved (and one given up) in a transaction of its own while the run lets
            // events run.
            WhileEventsRun save([&] {
                if (++pauses > 1) return;
                platform::OwnDb& db = *s.ownDbConnection;
                for (const char* tag : {"kept", "given up"}) {
                    ASSERT_FALSE(db.beginTransaction().failed());
                    platform::RecordsetPtr fonts = db.openTable(QStringLiteral("structureTable11"));
                    fonts->addNew();
                    fonts->setField(QStringLiteral("标记"), Value(tag));
                    ASSERT_TRUE(fonts->update());
                    ASSERT_FALSE(
                        (tag == std::string("kept") ? db.commit() : db.rollback()).failed());
                }
                if (stop) s.printRecordset->close();
            });
            w->Command2->click();
        }
        const auto saved = classRows(QStringLiteral("structureTable11"));
        ASSERT_EQ(saved.size(), 1u) << stop;
        EXPECT_EQ(saved[0][0], Value("kept"));
        EXPECT_EQ(classRows(QStringLiteral("cTable")).size(), stop ? 0u : 5u);
        EXPECT_EQ(dlg->messages().size(), 1) << dlg->messages().join(' ').toStdString();
        dlg->clear();
        w->close();
    }
}

namespace {

// The stores of the cases below, in folders the test made, found by its child processes.
constexpr char kStoresVariable[] = "ENVLABELS_TEST_CLASSIFY_STORES";

}  // namespace

// The own database fails during a run as on a user's machine: a file-size limit or a disk that
// fills up when the classes are committed, a full disk when the tables are emptied, another
// program holding the store. The run ends there and says so once, in a box with the program's
// title: what failed (a class named as the window shows it), the store and why, and what helps.
// The class tables, the counts shown and the store stay as before the run, and no journal is
// left behind. Once the store can be written again (the other program has let it go), the next
// run in the same run of the program classifies every record.
TEST_F(Classification, AFailureOfTheOwnDatabaseEndsTheRunAndSaysWhyOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Cause { FileSizeLimit, DiskFilling, FullDisk, InUse };
    const QString again = QStringLiteral("请在这个文件夹所在的磁盘上腾出空间，然后再试一次。");
    // The counts of a run of the records below that goes through, and the rows it stores.
    const QString classified = QStringLiteral(
        "A 字段长正常， 记录条数： 1800|B 地址，单位字段超长记录条数： 0|"
        "C 地址字段超长记录条数： 1200|D 单位字段超长记录条数： 0");
    const struct {
        const char* name;
        Cause cause;
        QString failed;
        QString reason;
        std::string advice;  // a regular expression
        bool ends;           // the cause ends after the failed run: a run is made again
    } cases[] = {
        {"file-size-limit", Cause::FileSizeLimit, "不能保存归类结果", "文件大小超出限制",
         "本程序的文件大小上限（ulimit -f）只有 [0-9]+ KB，而本程序的数据库已有 [0-9]+ "
         "KB（写入时还会变大）：请放宽或取消这个上限（例如 ulimit -f unlimited），"
         "然后重新启动本程序。",
         false},
        {"disk-filling", Cause::DiskFilling, "不能保存归类结果", "磁盘已满",
         testsupport::regexLiteral(again), false},
        {"full-disk", Cause::FullDisk, "不能清空 A 类数据（字段长正常）", "磁盘已满",
         testsupport::regexLiteral(again), false},
        {"in-use, then let go", Cause::InUse, "不能清空 A 类数据（字段长正常）",
         "数据库正被另一个程序使用",
         testsupport::regexLiteral(QStringLiteral(
             "请关闭正在使用它的程序（例如另一个正在运行的本程序），然后再试一次。")),
         true},
    };
    // An earlier run's records, then the records of the run that fails: enough to outgrow
    // the store.
    const std::vector<std::vector<Value>> earlier = {
        {Value(), chars(3), chars(3), Value(), Value(), "1"},
        {Value(), chars(30), chars(3), Value(), Value(), "2"}};
    std::vector<std::vector<Value>> many;
    for (int i = 1; i <= 3000; ++i)
        many.push_back({QStringLiteral("100080"), chars(i % 40), chars(10), chars(3),
                        QStringLiteral("经理"), QString::number(i)});

    // In the child process: an earlier run, then the run that fails under the case's cause, and
    // a run again once it has ended.
    auto runFailing = [&](Cause cause, const QString& caseFolder) {
        useStoreIn(caseFolder);
        usePrintRecords(earlier);
        setLabelLineChars(23);
        printFm9* w = open();
        auto counts = [w] {
            QStringList texts;
            for (QLineEdit* box : w->Text1) texts << box->text();
            return texts;
        };
        w->Command2->click();
        const QStringList before = counts();
        usePrintRecords(many);
        const qint64 bytes = QFileInfo(s.ownDbConnection->path()).size();
        const QString store = s.ownDbConnection->path();
        const bool made = cause == Cause::FileSizeLimit ? storetest::limitFileSize(bytes + 4096)
                          : cause == Cause::DiskFilling
                              ? storetest::refuseWritesAsAFullDisk(static_cast<uint32_t>(bytes))
                          : cause == Cause::InUse
                              ? storetest::makeCondition(storetest::Condition::InUse, store)
                              : storetest::refuseWritesAsAFullDisk();
        if (!made) std::_Exit(2);
        dlg->clear();
        w->Command2->click();
        QString after =
            counts() == before ? QStringLiteral("counts kept") : counts().join(QLatin1Char('|'));
        if (cause == Cause::InUse) {
            if (!storetest::letGoAsAnotherProgram()) std::_Exit(2);
            w->Command2->click();
            after += QStringLiteral("\nagain: ") + counts().join(QLatin1Char('|'));
        }
        storetest::endShowing(*dlg, after);
    };

    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = shared.caseFolder(c.name);
        ASSERT_FALSE(caseFolder.isEmpty());
        const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
        EXPECT_EXIT(
            runFailing(c.cause, caseFolder), testing::ExitedWithCode(0),
            testsupport::regexLiteral(
                QStringLiteral("messages:\n[信封标签打印软件] 归类没有完成，%1：本程序的"
                               "数据库 %2 无法写入（%3）。\n")
                    .arg(c.failed, QDir::toNativeSeparators(store), c.reason)) +
                c.advice +
                testsupport::regexLiteral(
                    c.ends ? QStringLiteral("\n[信息提示] OK! \nend\ncounts kept\nagain: ") +
                                 classified
                           : QStringLiteral("\nend\ncounts kept")));
        if (inChild) continue;
        EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal")));
        QString error;
        const platform::OwnDbPtr caseStore = platform::OwnDb::open(caseFolder, &error);
        ASSERT_TRUE(caseStore) << error.toStdString();
        QSqlQuery q(caseStore->database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), "ok");
        // As the earlier run left it, or as the run made again wrote it.
        const std::array<int, 4> want =
            c.ends ? std::array<int, 4>{1800, 0, 1200, 0} : std::array<int, 4>{1, 0, 1, 0};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(caseStore->openTable(core::classTableNames()[k])->recordCount(), want[k])
                << k;
    }
}

// Opening the classification window on a full disk: its load empties no class table rather
// than some, and says so once for the four.
TEST_F(Classification, ALoadOnAFullDiskEmptiesNoTableAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    const QString caseFolder = qEnvironmentVariable(kStoresVariable);
    const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
    if (!inChild) {
        QString error;
        const platform::OwnDbPtr caseStore = platform::OwnDb::open(caseFolder, &error);
        ASSERT_TRUE(caseStore) << error.toStdString();
        s.ownDbConnection = caseStore;
        classifytest::fillClassTable(QStringLiteral("aTable"), 2);
        classifytest::fillClassTable(QStringLiteral("dTable"), 1);
    }
    auto loadOnAFullDisk = [&] {
        useStoreIn(caseFolder);
        usePrintRecords({{Value(), chars(3), chars(3)}});
        if (!storetest::refuseWritesAsAFullDisk()) std::_Exit(2);
        printFm9* w = open();
        storetest::endShowing(*dlg, QStringLiteral("class A: %1").arg(w->Text1[0]->text()));
    };
    EXPECT_EXIT(loadOnAFullDisk(), testing::ExitedWithCode(0),
                testsupport::regexLiteral(
                    QStringLiteral("messages:\n[提示信息] 不能清空归类表：本程序的数据库 %1 "
                                   "无法写入（磁盘已满）。\n请在这个文件夹所在的磁盘上腾出空间，"
                                   "然后再试一次。\nend\nclass A: A 类数据（字段长正常）")
                        .arg(QDir::toNativeSeparators(store))));
    if (inChild) return;
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal")));
    EXPECT_EQ(classRows(QStringLiteral("aTable")).size(), 2u);
    EXPECT_EQ(classRows(QStringLiteral("dTable")).size(), 1u);
}
