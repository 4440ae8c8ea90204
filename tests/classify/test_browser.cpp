// The class browser: the table it opens, navigation at both ends, GO with numbers, fractions and
// text, the grid's row and its read-only cells, a table that cannot be read.
#include "classify/printfm8.h"
#include "classifytest.h"
#include "data/storeconditions.h"
#include "support/apptest.h"
#include "support/qtprint.h"
#include "support/regexliteral.h"

#include <QAbstractItemView>

namespace {

class Browser : public classifytest::WindowTest {
protected:
    printFm8* open(const QString& table) {
        s.currentTable = table;
        return platform::forms().show<printFm8>();
    }
    static int gridRow(printFm8* w) { return w->DataGrid1->currentIndex().row(); }
};

}  // namespace

TEST_F(Browser, NavigationStaysWithinTheTable) {
    classifytest::fillClassTable(QStringLiteral("cTable"), 25);
    printFm8* w = open(QStringLiteral("cTable"));
    EXPECT_EQ(w->Label1->text(), "cTable");
    EXPECT_EQ(w->Text1->text(), "1/25");
    EXPECT_EQ(w->Text2->text(), "1");
    EXPECT_EQ(w->DataGrid1->model()->rowCount(), 25);
    EXPECT_EQ(w->DataGrid1->model()->columnCount(), 8);
    const struct {
        int button;
        const char* position;
    } steps[] = {{1, "1/25"},  {2, "2/25"}, {3, "25/25"}, {2, "25/25"},
                 {1, "24/25"}, {0, "1/25"}, {1, "1/25"}};
    for (const auto& step : steps) {
        w->Command2[step.button]->click();
        EXPECT_EQ(w->Text1->text(), step.position) << step.button;
        EXPECT_EQ(gridRow(w) + 1, w->classBrowseRecordset()->absolutePosition());
    }
    // A row chosen in the grid moves the record but not the box; the next step starts there.
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(9, 2));
    EXPECT_EQ(w->Text1->text(), "1/25");
    w->Command2[2]->click();
    EXPECT_EQ(w->Text1->text(), "11/25");
    EXPECT_EQ(gridRow(w), 10);
}

TEST_F(Browser, GoTakesAWholeNumberWithinTheTable) {
    classifytest::fillClassTable(QStringLiteral("aTable"), 25);
    printFm8* w = open(QStringLiteral("aTable"));
    const struct {
        const char* typed;
        const char* position;  // after GO from record 5
    } cases[] = {
        {"7", "7/25"},     {"30", "25/25"},    {"25", "25/25"},    {"1", "1/25"},
        {" 2.5 ", "2/25"}, {"3.5", "4/25"},    {"0", "5/25"},      {"-3", "5/25"},
        {"0.4", "5/25"},   {"abc", "5/25"},    {"7x", "5/25"},     {"", "5/25"},
        {"40000", "5/25"}, {"-40000", "5/25"}, {"32767", "25/25"}, {"1e1", "10/25"},
    };
    for (const auto& c : cases) {
        w->Text2->setText(QStringLiteral("5"));
        w->Command3->click();
        w->Text2->setText(QString::fromUtf8(c.typed));
        w->Command3->click();
        EXPECT_EQ(w->Text1->text(), c.position) << c.typed;
        EXPECT_EQ(gridRow(w) + 1, w->classBrowseRecordset()->absolutePosition()) << c.typed;
        EXPECT_EQ(w->Text2->text(), QString::fromUtf8(c.typed));  // kept as typed
    }
    EXPECT_EQ(platform::valueToText(w->classBrowseRecordset()->field(QStringLiteral("唯一性代码"))),
              "10");
}

TEST_F(Browser, TheGridIsReadOnly) {
    classifytest::fillClassTable(QStringLiteral("bTable"), 3);
    printFm8* w = open(QStringLiteral("bTable"));
    EXPECT_EQ(w->DataGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QModelIndex cell = w->DataGrid1->model()->index(1, 1);
    EXPECT_FALSE(w->DataGrid1->model()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(w->DataGrid1->model()->setData(cell, QStringLiteral("改")));
    EXPECT_EQ(classifytest::classRows(QStringLiteral("bTable"))[1][1], platform::Value("地址"));
}

TEST_F(Browser, OpenOnlyOnAClassTableAndBroughtToTheFrontOnTheOneItShows) {
    // No class table named: the grid stays empty and nothing moves.
    for (const char* name : {"", "structureTable1", "ATABLE"}) {
        printFm8* w = open(QString::fromUtf8(name));
        EXPECT_EQ(w->DataGrid1->model()->rowCount(), 0) << name;
        EXPECT_EQ(w->Label1->text(), "表名") << name;
        w->Command2[3]->click();
        w->Text2->setText(QStringLiteral("3"));
        w->Command3->click();
        EXPECT_EQ(w->Text1->text(), "") << name;
        w->Command1->click();
        EXPECT_EQ(platform::forms().find<printFm8>(), nullptr);
    }
    // An empty class table shows 0/0.
    printFm8* w = open(QStringLiteral("dTable"));
    EXPECT_EQ(w->Text1->text(), "0/0");
    w->Command2[2]->click();
    EXPECT_EQ(w->Text1->text(), "0/0");
    w->close();

    // Shown again while open: it keeps the table it shows.
    classifytest::fillClassTable(QStringLiteral("aTable"), 2);
    classifytest::fillClassTable(QStringLiteral("bTable"), 3);
    w = open(QStringLiteral("aTable"));
    EXPECT_EQ(open(QStringLiteral("bTable")), w);
    EXPECT_EQ(w->Label1->text(), "aTable");
    EXPECT_EQ(w->Text1->text(), "1/2");
}

// Another program drops the class's table: the browser says so, naming the class as the
// classification window does, and what helps, and does not open.
TEST_F(Browser, AClassTableGoneIsSaidByItsClass) {
    classifytest::fillClassTable(QStringLiteral("cTable"), 3);
    classifytest::dropAsAnotherProgram(QStringLiteral("cTable"));
    open(QStringLiteral("cTable"));
    EXPECT_EQ(platform::forms().find<printFm8>(), nullptr);
    EXPECT_EQ(dlg->messages(), QStringList{classifytest::classGone("C 类数据（地址字段超长）")});
}

namespace {

// The stores of the cases below, in folders the test made, found by its child processes.
constexpr char kStoresVariable[] = "ENVLABELS_TEST_BROWSER_STORES";

}  // namespace

// The own database cannot be read when the browser opens on a class, as on a user's machine: a
// box with the program's title says what failed (the class named as the classification window
// shows it), the store and why, and what helps, and the browser does not open (no empty grid as
// if the class had no rows); a store held by another
// program is waited for once, with the hourglass up, and down again once the wait ends. A full
// disk or a file-size limit, which keep the store from growing, and a store let go during the
// wait still let the class be browsed.
TEST_F(Browser, AClassThatCannotBeReadIsSaidWhyAndWhatHelps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    for (const classifytest::ReadCondition& c : classifytest::readConditions()) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = shared.caseFolder(c.name);
        ASSERT_FALSE(caseFolder.isEmpty());
        const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
        const QString shown =
            classifytest::failureShown(c, QStringLiteral("信封标签打印软件"),
                                       QStringLiteral("不能读取 C 类数据（地址字段超长）"), store);
        const QString grid = c.failure ? QStringLiteral("not open") : QStringLiteral("3, 1/3");
        EXPECT_EXIT(
            {
                useStoreIn(caseFolder);
                classifytest::fillClassTable(QStringLiteral("cTable"), 3);
                storetest::countStoreWaits();
                if (!storetest::makeCondition(c.condition, store)) std::_Exit(2);
                open(QStringLiteral("cTable"));
                const printFm8* w = platform::forms().find<printFm8>();
                storetest::endShowing(*dlg, QStringLiteral("rows: %1\n%2")
                                                .arg(w ? QStringLiteral("%1, %2")
                                                             .arg(w->DataGrid1->model()->rowCount())
                                                             .arg(w->Text1->text())
                                                       : QStringLiteral("not open"),
                                                     storetest::waitsShown()));
            },
            testing::ExitedWithCode(0),
            testsupport::regexLiteral(
                QStringLiteral("messages:\n%1end\nrows: %2\nwaits: %3, naps without the "
                               "hourglass: 0, pointer left: no")
                    .arg(shown, grid)
                    .arg(c.waits)));
    }
}
