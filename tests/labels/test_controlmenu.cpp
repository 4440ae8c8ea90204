// The label adjustment window: its layout, the steps of its six buttons per option and table,
// the line lengths kept from 1 to 32767, and a closed label window left closed.
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/controlmenufm1.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

// The values 1 to 6 are the indices of Command[] for the six step buttons. Command[7] is 关闭.
enum Button { Left = 1, Right, Up, Down, Plus, Minus };

class Adjustment : public AppTest {
protected:
    // The label window on `rs` at 35 %, and the adjustment window opened from its menu.
    control_menuFm1* open(platform::RecordsetPtr rs) {
        // A null rs keeps whatever print records are already set, which lets a test open the
        // window with none.
        if (rs) usePrintRecords(std::move(rs));
        labels = platform::forms().show<printFm1>();
        // The preview canvas records every redraw; tests clear it and count Cls items to count
        // redraws.
        labels->setPreviewSurface(&preview);
        // The menu item opens the adjustment window, and it is then looked up from the form
        // registry.
        labels->menuItem("setup_Label1")->trigger();
        return platform::forms().find<control_menuFm1>();
    }
    void press(control_menuFm1* c, int option, Button b, int times = 1) {
        // The option must be checked before the click, because each button acts on the selected
        // option.
        c->Option[option]->setChecked(true);
        for (int i = 0; i < times; ++i) c->Command[b]->click();
    }

    printFm1* labels = nullptr;
    RecordingCanvas preview;
    core::AppState& s = core::state();
    // The label window's layout.
    layout::LayoutState& l() { return LayoutTestAccess::of(*labels); }
};

}  // namespace

TEST_F(Adjustment, Window) {
    control_menuFm1* c = open(records(3));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "标签格式调整");
    EXPECT_EQ(c->twipsWidth(), 6360);
    EXPECT_EQ(c->twipsHeight(), 3195);
    EXPECT_EQ(c->twipsLeft(), 7500);
    EXPECT_EQ(c->twipsTop(), 6000);
    // Option 7 (邮编) is selected when the window opens.
    EXPECT_EQ(c->selectedOption(), 7);
    // Index 0 is empty, so each index matches its option number from 1 to 20.
    const char* const captions[] = {"",      "行距", "地址宽", "单位宽", "第二列间距", "第三列间距",
                                    "记录",  "邮编", "地址",   "单位",   "人名",       "职务",
                                    "收字",  "代码", "附语1",  "附语2",  "顶边",       "回行1",
                                    "回行2", "部门", "备用名"};
    for (int n = 1; n <= 20; ++n) {
        ASSERT_NE(c->Option[n], nullptr) << n;
        EXPECT_EQ(c->Option[n]->text(), QString::fromUtf8(captions[n])) << n;
        EXPECT_EQ(c->Option[n]->objectName(), QStringLiteral("Option%1").arg(n));
    }
    const char* const buttons[] = {"", "左移", "右移", "上移", "下移", "加", "减", "关闭"};
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(c->Command[n]->text(), QString::fromUtf8(buttons[n]));
    // Opened again while open: the same window, the option as the user left it.
    c->Option[3]->setChecked(true);
    labels->menuItem("setup_Label1")->trigger();
    EXPECT_EQ(platform::forms().find<control_menuFm1>(), c);
    EXPECT_EQ(c->selectedOption(), 3);
    c->Command[7]->click();
    EXPECT_EQ(platform::forms().find<control_menuFm1>(), nullptr);
}

TEST_F(Adjustment, StepsAtTheValueAt100) {
    using Value = double layout::LayoutState::*;
    const struct {
        int option;
        Button button;
        int times;
        // A pointer to a LayoutState member, so one loop can check any base copy.
        Value base;
        double before, after;  // the base copy
    } cases[] = {
        {7, Right, 1, &layout::LayoutState::postcodeLeftBase, 0, 1},
        {7, Up, 2, &layout::LayoutState::postcodeTopBase, 0, -2},
        {6, Down, 3, &layout::LayoutState::recordTopBase, 7, 8.5},
        {6, Left, 1, &layout::LayoutState::recordLeftBase, 0, -1},
        {14, Right, 1, &layout::LayoutState::appendix1LeftBase, 4, 7},  // by charStep 3
        {14, Left, 1, &layout::LayoutState::appendix1LeftBase, 4, 3},
        {10, Left, 1, &layout::LayoutState::nameLeftBase, 8, 7},
        {20, Down, 1, &layout::LayoutState::spareNameTopBase, 0, 1},
        {17, Right, 1, &layout::LayoutState::wrapLine1LeftBase, 0, 1},
        {1, Minus, 1, &layout::LayoutState::lineSpacingBase, 0, -0.5},
        {1, Plus, 3, &layout::LayoutState::lineSpacingBase, 0, 1.5},
        {16, Plus, 1, &layout::LayoutState::topMarginBase, 0, 1},
        {4, Minus, 1, &layout::LayoutState::columnPitchBase, 105, 104},
        {5, Plus, 1, &layout::LayoutState::thirdColumnShiftBase, 0, 1},  // two columns too
        {16, Left, 1, &layout::LayoutState::topMarginBase, 0, 0},        // not served: redraws only
        {7, Plus, 1, &layout::LayoutState::postcodeLeftBase, 0, 0},
    };
    // Each case opens fresh windows and closes all of them at the end, so every case starts from
    // the defaults.
    for (const auto& c : cases) {
        control_menuFm1* w = open(records(30));
        const std::string what = std::to_string(c.option) + "/" + std::to_string(c.button);
        // Up lowers the top, 0 → -2 after two presses. Down on the record adds 0.5 each time, 7 →
        // 8.5 after three. 右移 on 附语1 moves by charStep, 4 → 7, while 左移 moves by 1.
        EXPECT_EQ(l().*c.base, c.before) << what;
        preview.clearRecording();
        press(w, c.option, c.button, c.times);
        EXPECT_EQ(l().*c.base, c.after) << what;
        // Every press redraws once, including the pairs that change nothing, such as 顶边 with 左移.
        EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), c.times) << what;
        EXPECT_EQ(l().zoomFactor, 0.35);
        // The zoom stays 35 %, and the page stays 210 * 0.35 = 73.5 wide.
        EXPECT_FLOAT_EQ(labels->Picture2->Width(), 73.5f);
        platform::forms().closeAll();
    }
    // The working copy is the base copy at the zoom: 右移 on 邮编 gives 0.35.
    control_menuFm1* w = open(records(30));
    press(w, 7, Right);
    // The working copy is the base 1 times 0.35.
    EXPECT_DOUBLE_EQ(l().postcodeLeft, 0.35);
    press(w, 14, Right);
    press(w, 14, Left);
    // The base goes 4 + 3 - 1 = 6.
    EXPECT_EQ(l().appendix1LeftBase, 6);
}

TEST_F(Adjustment, LineLengthsByTable) {
    const struct {
        const char* table;
        int option;  // 2 地址宽, 3 单位宽
        Button button;
        int start;
        int address, unit;  // afterwards
    } cases[] = {
        {"t", 2, Plus, 23, 23, 23},       {"cTable", 2, Plus, 23, 24, 23},
        {"bTable", 2, Minus, 23, 22, 23}, {"dTable", 2, Plus, 23, 23, 23},
        {"cTable", 3, Plus, 23, 23, 23},  {"dTable", 3, Plus, 23, 23, 24},
        {"bTable", 3, Minus, 23, 23, 22}, {"CTABLE", 2, Plus, 23, 23, 23},
        {"cTable", 2, Minus, 1, 0, 1},    {"cTable", 2, Plus, 32767, 32767, 32767},
        {"dTable", 3, Minus, 0, 0, 0},    {"bTable", 3, Plus, 32767, 32767, 32767},
    };
    // 地址宽 changes only for cTable and bTable, and 单位宽 only for dTable and bTable. "t" and "CTABLE"
    // change neither, so the table name must match exactly. Both lengths stop at 0 below and at
    // 32767 above.
    for (const auto& c : cases) {
        control_menuFm1* w = open(records(5, QString::fromLatin1(c.table)));
        // Both lengths start equal, so the check shows which one the press moved.
        l().addressLineChars = l().unitLineChars = static_cast<int16_t>(c.start);
        press(w, c.option, c.button);
        EXPECT_EQ(l().addressLineChars, c.address) << c.table << " " << c.option;
        EXPECT_EQ(l().unitLineChars, c.unit) << c.table << " " << c.option;
        platform::forms().closeAll();
    }
}

TEST_F(Adjustment, NothingWithoutRecordsOrLabelWindow) {
    // Empty records.
    control_menuFm1* w = open(records(0));
    preview.clearRecording();
    press(w, 7, Right);
    EXPECT_EQ(l().postcodeLeftBase, 0);
    // With empty records, a press neither changes the value nor draws anything.
    EXPECT_TRUE(preview.items.empty());

    // The label window closed: the buttons leave it closed and change nothing.
    platform::forms().closeAll();
    w = open(records(30));
    labels->closeForm();
    ASSERT_EQ(platform::forms().find<printFm1>(), nullptr);
    // The value is reset here so that any change made by the clicks below would show.
    l().postcodeLeftBase = 0;
    for (Button b : {Left, Right, Up, Down, Plus, Minus}) w->Command[b]->click();
    EXPECT_EQ(l().postcodeLeftBase, 0);
    EXPECT_EQ(l().postcodeTopBase, 0);
    EXPECT_EQ(platform::forms().find<printFm1>(), nullptr);
    // No dialog is shown, and the closed label window is not reopened.
    EXPECT_TRUE(dlg->shown.empty());

    // Opened while the label window has no records: it opens, its buttons do nothing.
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    ASSERT_NE(w, nullptr);
    // With no print records the window still opens, but 顶边 加 leaves the top margin at 0.
    press(w, 16, Plus);
    EXPECT_EQ(l().topMarginBase, 0);
}

TEST_F(Adjustment, RedrawsThroughTheStandardDispatch) {
    control_menuFm1* w = open(records(30));
    labels->menuItem("show100")->trigger();
    // The stock is set after show100, so the page is at 100 % when it is redrawn.
    labels->menuItem("aili_Label1")->trigger();  // U4677: three columns, stock mode
    preview.clearRecording();
    press(w, 16, Plus);
    // The standard three-column marks at a third of the sheet less 1 mm.
    double firstMark = -1;
    for (const auto& t : preview.texts())
        if (t.text == QStringLiteral("|")) {
            firstMark = t.x;
            break;
        }
    // The first column mark is a third of the 210 mm sheet less 1 mm: 70 - 1 = 69.
    EXPECT_DOUBLE_EQ(firstMark, 69);
    EXPECT_EQ(l().topMarginBase, 18);
    EXPECT_EQ(labels->stockCode, "U4677");
}
