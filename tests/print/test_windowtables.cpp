// The tables a print window and an adjustment window are built from: every control and menu item
// of the tables is made with its name, caption and place, and runs its own handler with its own
// index; the zoom box names a zoom by the shape's zoom steps; an adjustment window's step buttons
// run only while the print records hold records, and its close button closes it.
#include "basic/twips.h"
#include "print/adjustwindow.h"
#include "print/printwindow.h"
#include "support/apptest.h"
#include "support/records.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the handlers ran, in order.
std::vector<std::string>& ran() {
    // One list shared by every handler of both test windows; the fixture clears it before each
    // test and each case clears it again, so a comparison sees only what one action ran.
    static std::vector<std::string> calls;
    return calls;
}

// A print window built wholly from tables: the base takes the bottom bar and zoom steps from
// shape(), then the constructor adds the menu bar and two toolbars. Every handler only records its
// name, so a test can tell which member a control reached and with which index.
class TableWindow : public PrintWindow {
public:
    TableWindow() : PrintWindow(shape(), core::PagingPolicy()) {
        using print::item;
        using print::menu;
        // Four bar entries in table order: a named menu whose three items pass 0, 1 and 2 to
        // font_Click, an unnamed zoom menu, a menu holding a separator, an item and a nested
        // submenu, and one item placed straight on the bar.
        buildMenuBar({
            menu(QStringLiteral("fonts"), QStringLiteral("字体"),
                 print::family({{"font0", "甲"}, {"font1", "乙"}, {"font2", "丙"}},
                               &TableWindow::font_Click)),
            menu(QString(), QStringLiteral("缩放"), zoomItems(&TableWindow::zoom_Click)),
            menu(QStringLiteral("more"), QStringLiteral("更多"),
                 {print::separator(),
                  item(QStringLiteral("plain"), QStringLiteral("一"), &TableWindow::plain_Click),
                  menu(QStringLiteral("sub"), QStringLiteral("子"),
                       {item(QStringLiteral("deep"), QStringLiteral("二"),
                             [](PrintWindow&) { ran().push_back("deep"); })})}),
            item(QStringLiteral("onBar"), QStringLiteral("三"), &TableWindow::onBar_Click),
        });
        using print::ToolKind;
        // Controls sit at their twips rectangles; Command1 runs move_Click bound to the fixed
        // argument 7, so the test expects "move7" rather than an index of its own.
        toolbar = addToolbar(
            {"Toolbar1",
             {0, 0, 6000, 360},
             false,
             {{ToolKind::ComboBox, "Combo1", "框", {0, 0, 1500, 300}, &TableWindow::combo_Click},
              {ToolKind::TextBox,
               "Text1",
               "",
               {1500, 0, 900, 270},
               &TableWindow::text_Change,
               "提示"},
              {ToolKind::Button,
               "Command1",
               "移",
               {2400, 0, 600, 375},
               print::call(&TableWindow::move_Click, 7)}}});
        // Built with the flag set, this bar takes its controls' widths from the table (Text2 is
        // 600 twips wide) though the heights given are 0; Command2 shares plain_Click with the
        // menu item "plain".
        laidOut = addToolbar(
            {"Toolbar2",
             {0, 360, 6000, 360},
             true,
             {{ToolKind::TextBox, "Text2", "", {0, 0, 600, 0}},
              {ToolKind::Button, "Command2", "加", {0, 0, 900, 0}, &TableWindow::plain_Click}}});
    }

    // The index is part of the record: zoom_Click gets the position of the step in zoomSteps, so
    // z100 gives "zoom0" and z50 gives "zoom1".
    void font_Click(int k) { ran().push_back("font" + std::to_string(k)); }
    void zoom_Click(int i) { ran().push_back("zoom" + std::to_string(i)); }
    void plain_Click() { ran().push_back("plain"); }
    void onBar_Click() { ran().push_back("onBar"); }
    void combo_Click() { ran().push_back("combo"); }
    void text_Change() { ran().push_back("text"); }
    void move_Click(int i) { ran().push_back("move" + std::to_string(i)); }
    void testPrint_Click() { ran().push_back("testPrint"); }
    void perPage_Click(int i) { ran().push_back("perPage" + std::to_string(i)); }

    // Kept so zoomBox and the tests can look up this bar's controls by name.
    QToolBar* toolbar;
    QToolBar* laidOut;

protected:
    // Fixed answers, no drawing and no printing, so only the base's building and dispatch are
    // under test.
    int rebuildRecordsPerPage() const override { return 10; }
    void redrawPage() override {}
    void printRange(platform::PagedCanvas&) override {}
    // showZoom writes its text into this box, Text1 of the first toolbar.
    QLineEdit* zoomBox() const override { return print::control<QLineEdit>(toolbar, "Text1"); }

private:
    // Roles decide what the base finds: Page becomes pageBox and TestPrint is returned by
    // barButton, while the two BarRole::Button entries stay the window's own; no entry gives an
    // end page box, so endPageBox is null.
    static print::WindowShape shape() {
        using print::BarRole;
        print::WindowShape w;
        w.formName = "tableWindow";
        w.barControls = {
            {BarRole::Page, "Text8", "", {0, 90, 1335, 315}},
            {BarRole::TestPrint,
             "Command8",
             "打印测试",
             {1400, 60, 1035, 375},
             &TableWindow::testPrint_Click},
            {BarRole::Button,
             "Command10(0)",
             "加",
             {2500, 60, 600, 375},
             print::call(&TableWindow::perPage_Click, 0)},
            {BarRole::Button,
             "Command10(1)",
             "减",
             {3100, 60, 600, 375},
             print::call(&TableWindow::perPage_Click, 1)},
            {BarRole::TextBox, "Text5", "", {3700, 90, 600, 315}},
        };
        // A zoom equal to a step's percent shows that step's last text; any other zoom uses
        // zoomOtherForm with the percent filled in, so 0.33 shows "33 % 另".
        w.zoomSteps = {{"z100", "100 %", 100, 0, 0, "100 % 显示"},
                       {"z50", "50 %", 50, 5, 6, "50 % 显示"}};
        w.zoomOtherForm = "%1 % 另";
        return w;
    }
};

// Each test gets a fresh window shown after the shared list is cleared.
class WindowTables : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ran().clear();
        w = platform::forms().show<TableWindow>();
    }
    TableWindow* w = nullptr;
};

TEST_F(WindowTables, EveryControlAndItemRunsItsOwnHandler) {
    const struct {
        const char* control;  // a button's or a menu item's name
        const char* handler;  // what it runs
    } cases[] = {
        {"Command8", "testPrint"}, {"Command10(0)", "perPage0"}, {"Command10(1)", "perPage1"},
        {"Command1", "move7"},     {"Command2", "plain"},        {"font0", "font0"},
        {"font1", "font1"},        {"font2", "font2"},           {"z100", "zoom0"},
        {"z50", "zoom1"},          {"plain", "plain"},           {"deep", "deep"},
        {"onBar", "onBar"},
    };
    // A name is tried as a menu action first, then as a push button; exactly one recorded call
    // proves the control reached only its own handler.
    for (const auto& c : cases) {
        ran().clear();
        const QString name = QString::fromLatin1(c.control);
        if (QAction* a = w->menuItem(name))
            a->trigger();
        else if (auto* b = w->findChild<QPushButton*>(name))
            b->click();
        else
            ADD_FAILURE() << "no control " << c.control;
        EXPECT_EQ(ran(), std::vector<std::string>{c.handler}) << c.control;
    }
    // The bar's own buttons are the base's by role; the window's own are not.
    EXPECT_EQ(w->barButton(print::BarRole::TestPrint), w->findChild<QPushButton*>("Command8"));
    // Command10(0) and Command10(1) carry BarRole::Button, which the base does not hand out by
    // role.
    EXPECT_EQ(w->barButton(print::BarRole::Button), nullptr);
    EXPECT_NE(w->pageBox(), nullptr);
    EXPECT_EQ(w->endPageBox(), nullptr);
}

TEST_F(WindowTables, ControlsAndMenusAsTheTablesSay) {
    // The bottom bar places controls by converting each twips value separately: x 3700, y 90,
    // width 600, height 315.
    auto* text5 = child<QLineEdit>(w->bottomBar, "Text5");
    ASSERT_NE(text5, nullptr);
    EXPECT_EQ(text5->geometry(), QRect(platform::twipsToPixels(3700), platform::twipsToPixels(90),
                                       platform::twipsToPixels(600), platform::twipsToPixels(315)));
    EXPECT_EQ(child<QPushButton>(w->bottomBar, "Command10(1)")->text(), QStringLiteral("减"));

    auto* combo = child<QComboBox>(w->toolbar, "Combo1");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("框"));
    auto* text1 = child<QLineEdit>(w->toolbar, "Text1");
    ASSERT_NE(text1, nullptr);
    EXPECT_EQ(text1->toolTip(), QStringLiteral("提示"));
    // The table's x is kept, but the y comes out 0 rather than from the table.
    EXPECT_EQ(text1->pos(), QPoint(platform::twipsToPixels(1500), 0));
    // A laid-out bar takes the widths; its controls are its children.
    auto* text2 = child<QLineEdit>(w->laidOut, "Text2");
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->width(), platform::twipsToPixels(600));

    // A text box's handler runs on a change of its text, a combo box's on a chosen item.
    ran().clear();
    // A change of text runs text_Change; the combo's handler is bound to activated, which is
    // emitted here directly, so the order "text", "combo" follows the calls.
    text1->setText(QStringLiteral("x"));
    combo->addItem(QStringLiteral("甲"));
    emit combo->activated(0);
    EXPECT_EQ(ran(), (std::vector<std::string>{"text", "combo"}));

    // Menus in table order, named (menu and its action) unless the table leaves them unnamed.
    const QList<QAction*> bar = w->menuBar()->actions();
    // bar[1] has no object name because its table entry passed an empty QString; bar[3] is the
    // action onBar itself, not a menu.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->objectName(), QStringLiteral("fonts"));
    EXPECT_EQ(bar[0]->menu()->objectName(), QStringLiteral("fonts"));
    EXPECT_TRUE(bar[1]->objectName().isEmpty());
    EXPECT_EQ(bar[3]->objectName(), QStringLiteral("onBar"));
    const QList<QAction*> zoom = bar[1]->menu()->actions();
    ASSERT_EQ(zoom.size(), 2);
    EXPECT_EQ(zoom[1]->text(), QStringLiteral("50 %"));
    const QList<QAction*> more = bar[2]->menu()->actions();
    // Separator, "plain", then the submenu, whose action's menu carries the table's name "sub".
    ASSERT_EQ(more.size(), 3);
    EXPECT_TRUE(more[0]->isSeparator());
    EXPECT_EQ(more[2]->menu()->objectName(), QStringLiteral("sub"));
}

// The box is cleared first so each case shows only the text showZoom wrote.
TEST_F(WindowTables, ZoomBoxNamesTheZoomByTheShapesSteps) {
    QLineEdit* box = child<QLineEdit>(w->toolbar, "Text1");
    ASSERT_NE(box, nullptr);
    const struct {
        double zoom;
        const char* text;
    } cases[] = {{0.5, "50 % 显示"}, {1, "100 % 显示"}, {0.33, "33 % 另"}};
    for (const auto& c : cases) {
        box->clear();
        w->showZoom(c.zoom);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << c.zoom;
    }
}

// An adjustment window built from an AdjustShape; step records the button's number and the option
// selected when it was pressed, e.g. "step1/2".
class StepWindow : public AdjustWindow {
public:
    StepWindow() : AdjustWindow(shape()) {}
    void step(int n) {
        ran().push_back("step" + std::to_string(n) + "/" + std::to_string(selectedOption()));
    }

private:
    static print::AdjustShape shape() {
        print::AdjustShape w;
        w.formName = "stepWindow";
        w.caption = "调整";
        w.widthTwips = 4000;
        w.heightTwips = 1500;
        w.loadOption = 5;
        w.frame = {60, 0, 3900, 1200};
        // Options are kept by their number: the vector has 6 slots for the highest number 5, and
        // slots without a listed option stay null; loadOption 5 is the one selected on show.
        w.options = {{2, "甲", 120, 180, 735}, {5, "乙", 900, 180, 735}};
        w.rules = {{"Line1", 120, 480, 3600}};
        // Buttons 1 and 2 run step with their own number; button 3 has no handler and closes the
        // window.
        w.buttons = {{1, "加", {2160, 570, 615, 255}, print::press(&StepWindow::step, 1)},
                     {2, "减", {2820, 570, 615, 255}, print::press(&StepWindow::step, 2)},
                     {3, "关闭", {3480, 570, 615, 255}}};
        return w;
    }
};

TEST_F(WindowTables, AdjustmentWindowFromItsTable) {
    StepWindow* a = platform::forms().show<StepWindow>();
    EXPECT_EQ(a->windowTitle(), QStringLiteral("调整"));
    ASSERT_EQ(a->Option.size(), 6u);
    EXPECT_EQ(a->Option[3], nullptr);
    EXPECT_EQ(a->Option[2]->objectName(), QStringLiteral("Option2"));
    EXPECT_EQ(a->selectedOption(), 5);  // the load's option
    ASSERT_EQ(a->rules.size(), 1u);
    EXPECT_EQ(a->rules[0]->objectName(), QStringLiteral("Line1"));
    EXPECT_EQ(a->Command[2]->text(), QStringLiteral("减"));

    // Without records the steps do nothing.
    ran().clear();
    // With no records set and then with zero records, a step button records nothing.
    a->Command[1]->click();
    EXPECT_TRUE(ran().empty());
    core::state().printRecordset = numberedRecords(0);
    a->Command[1]->click();
    EXPECT_TRUE(ran().empty());
    // With records each runs its own handler on the option chosen.
    core::state().printRecordset = numberedRecords(3);
    a->Option[2]->setChecked(true);
    a->Command[1]->click();
    a->Command[2]->click();
    // A number with no button runs nothing, so the list keeps only the two steps.
    a->Command_Click(9);  // no such button
    EXPECT_EQ(ran(), (std::vector<std::string>{"step1/2", "step2/2"}));
    a->Command[3]->click();
    EXPECT_EQ(platform::forms().find<StepWindow>(), nullptr);
}

}  // namespace
