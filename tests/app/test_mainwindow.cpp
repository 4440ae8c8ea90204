/*
 * Tests the main window's starting state, its help action, its record navigation buttons at the
 * edges and its exit confirmation. Each test shows mainFm1 through platform::forms() and drives it
 * through its named actions and buttons. The fixture's dialog recorder supplies the queued answers
 * and records each message box shown, and quitCalls counts requests to end the application.
 */
#include "app/mainfm1.h"
#include "app/manualfm1.h"
#include "support/apptest.h"

#include <QAction>
#include <QMenuBar>

using platform::Recordset;
using platform::Table;
using platform::Value;

namespace {

// Cells are appended in row order, name then address, so rows = 2 gives 人1, 地址1, 人2, 地址2; rows = 0
// gives a recordset with headings and no records.
platform::RecordsetPtr tableOf(int rows) {
    auto t = std::make_shared<Table>();
    t->columns = {{"姓名", 20}, {"地址", 50}};
    for (int i = 1; i <= rows; ++i) {
        t->append(Value(QStringLiteral("人%1").arg(i)));
        t->append(Value(QStringLiteral("地址%1").arg(i)));
    }
    return Recordset::open(t, "t");
}

class MainWindow : public AppTest {};

}  // namespace

TEST_F(MainWindow, StartState) {
    mainFm1* w = platform::forms().show<mainFm1>();
    EXPECT_EQ(w->windowTitle(), "信封标签打印软件");
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "0");
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->List3->count(), 0);
    // List4 starts filled with the standard fields, and the next check pins their order, so
    // changing core::standardFields() breaks both.
    EXPECT_EQ(w->List4->items(), core::standardFields());
    EXPECT_EQ(core::standardFields().join(","),
              "邮编,地址,单位,部门,人名,职务,区位,电话,传真,手机,Email,唯一性代码,备用名");
    EXPECT_FALSE(w->Label1->isVisible());
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_EQ(w->DataGrid1->model()->columnCount(), 13);  // blank grid with empty_table's headings
    EXPECT_EQ(w->DataGrid1->model()->rowCount(), 0);
    EXPECT_EQ(core::state().appFolder, folder->path());
    for (const char* name :
         {"openFileMDB", "openFileXLS", "openFileDBF", "printA1", "printA5", "help_a", "exitA1"})
        EXPECT_NE(w->findChild<QAction*>(name), nullptr) << name;
    EXPECT_EQ(w->findChild<QAction*>("printA3")->text(), "打印通讯录(1)");
    // The size is kept in twips, at 1440 to an inch, so 11880 × 8070 is 8.25 × about 5.6 inches.
    EXPECT_EQ(w->twipsWidth(), 11880);
    EXPECT_EQ(w->twipsHeight(), 8070);
}

TEST_F(MainWindow, HelpShowsTheGuideWindowOnce) {
    mainFm1* w = platform::forms().show<mainFm1>();
    QAction* help = w->findChild<QAction*>("help_a");
    help->trigger();
    manualFm1* guide = platform::forms().find<manualFm1>();
    ASSERT_NE(guide, nullptr);
    // Asking again brings the open window to the front rather than opening another.
    help->trigger();
    EXPECT_EQ(platform::forms().find<manualFm1>(), guide);
    EXPECT_EQ(platform::forms().activeForm(), guide);
}

TEST_F(MainWindow, NavigationEdges) {
    mainFm1* w = platform::forms().show<mainFm1>();
    // From the steps traced below, Command1[0] goes to the first record, [1] to the previous, [2]
    // to the next and [3] to the last; Text1 shows position/count.
    auto click = [w](int i) { w->Command1[i]->click(); };

    // Before any source: nothing changes, not even the position box.
    w->Text1->setText("x");
    // With no browse recordset the buttons return early and leave even a stray "x" in the position
    // box.
    click(2);
    EXPECT_EQ(w->Text1->text(), "x");

    // An empty recordset makes the last button reset the box to "0" rather than show a position.
    core::state().browseRecordset = tableOf(0);
    click(3);
    EXPECT_EQ(w->Text1->text(), "0");

    core::state().browseRecordset = tableOf(3);
    w->DataGrid1->bind(core::state().browseRecordset);
    // Starting on record 1: next gives 2/3, last 3/3, next at the end stays 3/3, first 1/3,
    // previous at the start stays 1/3, then next and previous return to 1/3.
    const struct {
        int button;
        const char* text;
    } steps[] = {{2, "2/3"}, {3, "3/3"}, {2, "3/3"}, {0, "1/3"},
                 {1, "1/3"}, {2, "2/3"}, {1, "1/3"}};
    for (const auto& s : steps) {
        click(s.button);
        EXPECT_EQ(w->Text1->text(), s.text) << s.button;
    }
    EXPECT_EQ(w->DataGrid1->currentIndex().row(), 0);  // the grid follows the cursor
}

TEST_F(MainWindow, ExitAsksAndCancelKeepsEverything) {
    mainFm1* w = platform::forms().show<mainFm1>();
    // Answers are used in order, so the first exit is cancelled and the second is confirmed.
    dlg->messageAnswers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
    w->findChild<QAction*>("exitA1")->trigger();
    EXPECT_EQ(quitCalls, 0);
    // Only the cancelled exit is checked here; the message box must appear once, with OK and
    // Cancel buttons and a question icon.
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "确实要退出该系统吗？");
    EXPECT_EQ(dlg->shown[0].title, "信息提示");
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::Question);
    w->findChild<QAction*>("exitA1")->trigger();
    EXPECT_EQ(quitCalls, 1);
}
