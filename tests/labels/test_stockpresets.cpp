// The label stocks (艾利标签): each stock's sheet, grid, margins and pitches, the page state after
// a choice, stock mode and its three-column guide lines, and how stock mode ends.
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

#include <cmath>

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

// The stocks as the label maker gives them, in menu order.
struct Stock {
    const char* code;
    int columns;
    double width, height, x, pitch, shift3, lineSpacing, y, top, nameX;
    int perPage;
    const char* caption;
};
const Stock kStocks[] = {
    {"U4677", 3, 210, 297, 9, 63, 1, 0.5, 1.5, 17, 8, 21, "U4677/21/3*7"},
    {"U4265", 3, 210, 297, 8, 65, -1, 0, 5.5, 9, 8, 18, "U4265/ 18 / 3*6"},
    {"U4262", 3, 210, 297, 7, 63, 2, 0, 2, 14, 8, 24, "U4262/24/3*8"},
    {"U4670", 3, 210, 297, 7, 63, 2, 0, 2, 14, 8, 24, "U4670/24/3*8"},
    {"U4429", 3, 210, 297, 0, 68, 1, 0, 3, 9, 8, 24, "U4429/24/3*8"},
    {"U4453", 3, 210, 297, 0, 68, 2, 0, 2, 5, 8, 24, "U4453/24/3*8"},
    {"U4464", 3, 210, 297, 0, 68, 2, 0, 2, 3, 8, 24, "U4464/24/3*8"},
    {"U4668", 3, 210, 297, 0, 68, 2, 0, 2, 1, 8, 21, "U4668/21/3*7"},
    {"U4278", 3, 210, 297, 0, 68, 1, 0, 2, 21, 8, 15, "U4278/15/3*5"},
    {"U4672", 2, 210, 297, 10, 96, 0, 0, 2, 14, 8, 16, "U4672/16/2*8"},
    {"U4669", 2, 210, 297, 7, 98, -1, 0, 2, 23, 8, 12, "U4669/12/2*6"},
    {"U4267", 2, 210, 297, 6, 99, 0, 0, 2, 14, 8, 16, "U4267/16/2*8"},
    {"U4678", 2, 210, 297, 7, 98, 0, 0, 3.5, 16.5, 8, 14, "U4678/14/2*7"},
    {"U4268", 2, 210, 297, 7, 98, 0, 0, 13, 6, 8, 10, "U4268/10/2*5"},
    {"U4427", 2, 210, 297, 1, 104, 0, 0, 2, 9, 8, 16, "U4427/16/2*8"},
    {"U4462", 2, 210, 297, 1, 104, 0, 0, 2, 1, 8, 16, "U4462/16/2*8"},
    {"U4475", 2, 210, 297, 0, 105, 0, 0, 2, 7, 8, 14, "U4475/14/2*7"},
    {"U4452", 2, 210, 297, 0, 105, 0, 0, 2, 3, 8, 14, "U4452/14/2*7"},
    {"U4457", 2, 210, 291, 0, 105, 0, 0, 3.5, 2, 8, 12, "U4457/12/2*6"},
    {"U4425", 2, 210, 291, 0, 105, 1, 0, 8, 9, 8, 10, "U4425/10/2*5"},
};

class StockPresets : public AppTest {
protected:
    printFm1* open(platform::RecordsetPtr rs) {
        if (rs) usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        return w;
    }
    std::vector<RecordingCanvas::Item> marks() const {
        std::vector<RecordingCanvas::Item> out;
        for (const auto& t : preview.texts())
            if (t.text == QStringLiteral("|")) out.push_back(t);
        return out;
    }
    std::vector<RecordingCanvas::Item> rules() const {
        std::vector<RecordingCanvas::Item> out;
        for (const auto& t : preview.texts())
            if (t.text.startsWith(QStringLiteral("---"))) out.push_back(t);
        return out;
    }

    RecordingCanvas preview;
    core::AppState& s = core::state();
    // The label window's layout.
    static layout::LayoutState& l() { return layoutOf<printFm1>(); }
};

}  // namespace

TEST_F(StockPresets, EachStocksValues) {
    for (int i = 0; i < 20; ++i) {
        const Stock& st = kStocks[i];
        printFm1* w = open(records(100));
        const QString item = QStringLiteral("aili_Label%1").arg(i + 1);
        ASSERT_EQ(w->menuItem(item)->text(), QString::fromLatin1(st.code));
        w->Command9[2]->click();  // page 2 on view before
        w->menuItem(item)->trigger();
        EXPECT_EQ(w->stockCode, st.code);
        EXPECT_EQ(l().labelColumns, st.columns) << st.code;
        EXPECT_EQ(l().paperWidth, st.width) << st.code;
        EXPECT_EQ(l().paperHeight, st.height) << st.code;
        EXPECT_EQ(l().recordLeftBase, st.x) << st.code;
        EXPECT_EQ(l().columnPitchBase, st.pitch) << st.code;
        EXPECT_EQ(l().thirdColumnShiftBase, st.shift3) << st.code;
        EXPECT_EQ(l().lineSpacingBase, st.lineSpacing) << st.code;
        EXPECT_EQ(l().recordTopBase, st.y) << st.code;
        EXPECT_EQ(l().topMarginBase, st.top) << st.code;
        EXPECT_EQ(l().nameLeftBase, st.nameX) << st.code;
        EXPECT_EQ(l().labelsPerPage, st.perPage) << st.code;
        EXPECT_EQ(l().labelRows, st.perPage / st.columns) << st.code;
        EXPECT_EQ(s.printRecordset->pageSize(), st.perPage) << st.code;
        EXPECT_EQ(w->Text2->text(), QStringLiteral("210*%1").arg(st.height)) << st.code;
        EXPECT_EQ(w->Text4->text(), QString::fromLatin1(st.caption)) << st.code;
        EXPECT_EQ(w->Text11->text(), QString::number(st.perPage)) << st.code;
        // The zoom stays; the working values are the base copies at it.
        EXPECT_EQ(l().zoomFactor, 0.35);
        EXPECT_DOUBLE_EQ(l().recordLeft, st.x * 0.35) << st.code;
        EXPECT_DOUBLE_EQ(l().topMargin, st.top * 0.35) << st.code;
        EXPECT_FLOAT_EQ(w->Picture2->Height(), static_cast<float>(st.height * 0.35)) << st.code;
        EXPECT_NEAR(w->labelLayout.rowPitch,
                    (st.height - 2 * st.top) * 0.35 / (st.perPage / st.columns), 1e-4)
            << st.code;
        // The line lengths, the fonts and other offsets stay.
        EXPECT_EQ(l().addressLineChars, 23);
        EXPECT_EQ(l().appendix1LeftBase, 4);
        EXPECT_EQ(l().fontSizeBase[4], 14);
        // The new paging from its first page, which is the page on view.
        const int pages = (100 + st.perPage - 1) / st.perPage;
        EXPECT_EQ(s.startPage, 1);
        EXPECT_EQ(s.endPage, pages) << st.code;
        EXPECT_EQ(s.currentPage, 1);
        EXPECT_EQ(s.pageIndex, 0);
        EXPECT_EQ(w->Text6->text(), QStringLiteral("终止页：%1").arg(pages));
        EXPECT_EQ(w->Text8->text(), "第 1 页");
        platform::forms().closeAll();
    }
}

TEST_F(StockPresets, GuideLinesInStockMode) {
    printFm1* w = open(records(30));
    w->menuItem("show100")->trigger();
    preview.clearRecording();
    w->menuItem("aili_Label1")->trigger();  // U4677 at 100 %: side 9, 7 rows
    const auto r = rules();
    ASSERT_EQ(r.size(), 8u);
    const double pitch = (297.0 - 34) / 7;
    for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i].y, 17 + i * pitch, 1e-9);
    EXPECT_EQ(r[0].text.size(), 211);
    auto m = marks();
    ASSERT_GE(m.size(), 4u);
    ASSERT_EQ(m.size() % 2, 0u);
    for (size_t i = 0; i < m.size(); i += 2) {
        EXPECT_DOUBLE_EQ(m[i].x, 70);
        EXPECT_DOUBLE_EQ(m[i + 1].x, 133);
        EXPECT_EQ(m[i].y, m[i + 1].y);
        EXPECT_TRUE(m[i].continued);
    }
    EXPECT_DOUBLE_EQ(m[0].y, 18);
    EXPECT_GE(m.back().y, 297 - 17);  // the pair after the loop, in the bottom margin
    EXPECT_LT(m[m.size() - 3].y, 297 - 17);

    // At 35 % the marks move with the side margin; the 3 and 4 mm do not scale.
    preview.clearRecording();
    w->menuItem("wholepaper")->trigger();
    m = marks();
    ASSERT_FALSE(m.empty());
    const double side = 9 * 0.35, width = 210 * 0.35;
    EXPECT_NEAR(m[0].x, side + (width - 2 * side) / 3 - 3, 1e-6);
    EXPECT_NEAR(m[1].x, side + 2 * (width - 2 * side) / 3 - 4, 1e-6);

    // A two-column stock draws the standard two-column marks.
    w->menuItem("show100")->trigger();
    preview.clearRecording();
    w->menuItem("aili_Label10")->trigger();
    m = marks();
    ASSERT_FALSE(m.empty());
    EXPECT_DOUBLE_EQ(m[0].x, 104);
    EXPECT_EQ(rules().size(), 9u);
}

TEST_F(StockPresets, HowStockModeEnds) {
    printFm1* w = open(records(30));
    w->menuItem("show100")->trigger();
    w->menuItem("aili_Label1")->trigger();
    // A paper menu keeps stock mode: the marks stay inside the side margins.
    preview.clearRecording();
    w->menuItem("paperA4")->trigger();
    EXPECT_EQ(w->stockCode, "U4677");
    EXPECT_EQ(w->Text4->text(), "U4677/21/3*7");
    EXPECT_DOUBLE_EQ(marks().at(0).x, 70);
    // So do zoom, texts and paging.
    w->menuItem("show50")->trigger();
    dlg->inputAnswers = {"急件"};
    w->menuItem("addWord2")->trigger();
    w->Command9[2]->click();
    EXPECT_EQ(w->stockCode, "U4677");
    // A grid ends it; what the grid does not write stays as the stock left it.
    w->menuItem("rule14")->trigger();
    EXPECT_EQ(w->stockCode, "");
    EXPECT_EQ(l().recordLeftBase, 9);
    EXPECT_EQ(l().thirdColumnShiftBase, 1);
    EXPECT_EQ(l().nameLeftBase, 8);
    EXPECT_EQ(w->Text4->text(), "14 2*7");
    // A stock chosen on closed or empty records changes nothing.
    platform::forms().closeAll();
    w = open(records(0));
    w->menuItem("aili_Label2")->trigger();
    EXPECT_EQ(w->stockCode, "");
    EXPECT_EQ(w->Text4->text(), "14 2*7");
    EXPECT_EQ(l().labelColumns, 2);
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    w->menuItem("aili_Label2")->trigger();
    EXPECT_EQ(w->stockCode, "");
}
