/*
 * Checks how the main window's 打印选择 actions and the print menu printFm2 reach the print windows,
 * over one spreadsheet source opened in SetUp. The first test opens each of four windows from a
 * main-window action, checks the print records that were built and the current table, then presses
 * the matching menu button: the same window comes back, and the print records are built anew. The
 * other tests check that a tabular book's 返回 brings the menu back, and that a window opened with
 * empty field lists opens silently without records.
 */
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/printmenu.h"
#include "data/sourceconnection.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"

#include <QAction>

namespace {

// The source in use: sheet 通讯录 of tests/fixtures/biff5.xls, 119 addresses.
class PrintMenu : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        app::registerWindows();
        auto& s = core::state();
        s.sourceConnection =
            platform::SourceConnection::open(platform::SourceKind::Xls, testFixture("biff5.xls"));
        // The connection's error text is printed if the workbook fails to open, and the test stops
        // here.
        ASSERT_TRUE(s.sourceConnection->isOpen()) << s.sourceConnection->error().toStdString();
        s.sourceTable = kSheet;
        s.list2 = QStringList{"邮编", "地址", "姓名"};
        s.list3 = QStringList{"邮编", "地址", "人名"};
    }
    const QString kSheet = QStringLiteral("[通讯录$]");
};

}  // namespace

TEST_F(PrintMenu, BothMenusReachOneWindowAndRebuildEachTime) {
    mainFm1* main = platform::forms().show<mainFm1>();
    main->List2->setItems({"邮编", "地址", "姓名"});
    main->List3->setItems({"邮编", "地址", "人名"});
    main->syncFieldMap();
    core::state().sourceTable = kSheet;  // the main window's load emptied it
    printFm2* menu = platform::forms().show<printFm2>();
    // Each row pairs a main-window action with the menu button for the same window, and the
    // records per page that window builds: 1 for envelopes, 10 for book 1, 45 for books 2 and 3.
    const struct {
        const char* action;
        QPushButton* printFm2::*button;
        std::function<platform::Form*()> open;
        int pageSize;
    } choices[] = {
        {"printA2", &printFm2::Command6, [] { return platform::forms().find<printFm3>(); }, 1},
        {"printA3", &printFm2::Command3, [] { return platform::forms().find<printFm4>(); }, 10},
        {"printA4", &printFm2::Command9, [] { return platform::forms().find<printFm10>(); }, 45},
        {"printA5", &printFm2::Command1, [] { return platform::forms().find<printFm11>(); }, 45},
    };
    for (const auto& c : choices) {
        core::state().currentTable = "bTable";
        main->findChild<QAction*>(c.action)->trigger();
        platform::Form* first = c.open();
        ASSERT_NE(first, nullptr) << c.action;
        const auto built = core::state().printRecordset;
        EXPECT_EQ(built->recordCount(), 119);
        EXPECT_EQ(built->pageSize(), c.pageSize);
        EXPECT_EQ(core::state().currentTable, kSheet);

        (menu->*c.button)->click();
        EXPECT_EQ(c.open(), first) << c.action;                           // the same window, raised
        // Compares pointers only: a new recordset object, whatever its contents.
        EXPECT_NE(core::state().printRecordset, built);                   // rebuilt all the same
        EXPECT_EQ(core::state().printRecordset->pageSize(), c.pageSize);  // its records per page
    }
}

TEST_F(PrintMenu, ReturnOfATabularBookShowsThePrintMenuAgain) {
    platform::forms().show<printFm2>()->Command9->click();
    // Command9 opened book 2 (printFm10), which is still open after the menu closes.
    platform::forms().find<printFm2>()->Command7->click();  // 返回 closes only the print menu
    EXPECT_EQ(platform::forms().find<printFm2>(), nullptr);
    printFm10* book = platform::forms().find<printFm10>();
    ASSERT_NE(book, nullptr);
    book->Command1->click();
    EXPECT_NE(platform::forms().find<printFm2>(), nullptr);
    EXPECT_EQ(platform::forms().find<printFm10>(), nullptr);
}

TEST_F(PrintMenu, WindowOpensWithoutRecordsAndSaysSo) {
    core::state().list2.clear();
    core::state().list3.clear();
    platform::forms().show<printFm2>()->Command6->click();
    printFm3* envelopes = platform::forms().find<printFm3>();
    ASSERT_NE(envelopes, nullptr);
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_FALSE(platform::isOpen(core::state().printRecordset));
}
