// The label window: its load on closed, empty and filled print records, its activation, the
// redraw dispatch, the guide lines, the paper and grid menus and a rebuild of the records.
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "labels/renderchoice.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

#include <QMenuBar>

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

class LabelWindow : public AppTest {
protected:
    printFm1* open(platform::RecordsetPtr rs) {
        if (rs) usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        return w;
    }
    // Redraws through the activation, recording what the page gets.
    void redraw(printFm1* w) {
        preview.clearRecording();
        w->Form_Activate();
    }
    std::vector<RecordingCanvas::Item> texts(const QString& prefix) const {
        std::vector<RecordingCanvas::Item> out;
        for (const auto& t : preview.texts())
            if (t.text.startsWith(prefix)) out.push_back(t);
        return out;
    }

    RecordingCanvas preview;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(LabelWindow, LoadWithoutPrintRecords) {
    printFm1* w = open(nullptr);
    EXPECT_EQ(w->windowTitle(), "打印标签浏览");
    EXPECT_EQ(w->twipsWidth(), 12000);
    EXPECT_EQ(w->twipsHeight(), 9000);
    EXPECT_FALSE(w->Picture3->isHidden());
    EXPECT_EQ(w->Label1->text(), "数据库没有准备好，不能进行此操作！");
    EXPECT_EQ(w->Text6->text(), "终止页：");
    EXPECT_EQ(w->Text7->text(), "起始页：");
    EXPECT_EQ(w->Text8->text(), "第 0 页");
    EXPECT_EQ(w->Text3->text(), "100 %");
    EXPECT_EQ(w->Text2->text(), "A4 210*297");
    EXPECT_EQ(w->Text4->text(), "14 2*7");
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0);  // untouched: the load stops before the zoom
    EXPECT_EQ(s.receiveWord, "收");
    EXPECT_EQ(layoutOf<printFm1>().labelColumns, 2);
    // Nothing draws, and a grid does nothing.
    redraw(w);
    EXPECT_TRUE(preview.items.empty());
    w->menuItem("rule16")->trigger();
    EXPECT_EQ(w->Text4->text(), "14 2*7");
}

TEST_F(LabelWindow, LoadOnEmptyRecords) {
    printFm1* w = open(records(0));
    EXPECT_TRUE(w->Picture3->isHidden());
    EXPECT_EQ(w->Text11->text(), "0");
    EXPECT_EQ(w->Text6->text(), "终止页：0");
    EXPECT_EQ(w->Text7->text(), "起始页：0");
    EXPECT_EQ(w->Text8->text(), "第 0 页");
    EXPECT_EQ(w->Text3->text(), "35 % 显示");
    EXPECT_EQ(s.startPage, 0);
    EXPECT_EQ(s.endPage, 0);
    EXPECT_EQ(s.currentPage, 0);
    EXPECT_EQ(layoutOf<printFm1>().labelsPerPage, 0);
    redraw(w);
    EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), 1);
    EXPECT_TRUE(preview.texts().empty());  // no rows, no labels
}

TEST_F(LabelWindow, LoadOnThirtyRecords) {
    s.receiverMode = 4;
    s.customReceiver = QStringLiteral("收发室");
    s.appendix1Text = QStringLiteral("x");
    printFm1* w = open(records(30));
    const layout::LayoutState& l = layoutOf<printFm1>();
    EXPECT_EQ(w->Text11->text(), "14");
    EXPECT_EQ(w->Text6->text(), "终止页：3");
    EXPECT_EQ(w->Text7->text(), "起始页：1");
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_EQ(w->Text3->text(), "35 % 显示");
    EXPECT_EQ(w->Combo1->currentText(), "邮编 黑体 12");
    ASSERT_EQ(w->Combo1->count(), 11);
    EXPECT_EQ(w->Combo1->itemText(0), "邮编 黑体/ 12");  // the sizes at the load
    EXPECT_EQ(w->Combo1->itemText(3), "人名 宋体/ 14");
    EXPECT_EQ(w->Combo1->itemText(4), "第一附语宋体/ 12");
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(l.zoomFactor, 0.35);
    EXPECT_EQ(l.labelsPerPage, 14);
    EXPECT_EQ(l.labelRows, 7);
    // Receiver mode and custom receiver stay; the texts go back to their defaults.
    EXPECT_EQ(s.receiverMode, 4);
    EXPECT_EQ(s.customReceiver, "收发室");
    EXPECT_EQ(s.appendix1Text, "");
    EXPECT_EQ(l.charStep, 3);
    EXPECT_EQ(l.nameLeftBase, 8);
    EXPECT_EQ(l.appendix1LeftBase, 4);
    EXPECT_EQ(l.appendix2LeftBase, 6);
    EXPECT_EQ(l.recordTopBase, 7);
    EXPECT_EQ(l.columnPitchBase, 105);
    EXPECT_EQ(l.fontSizeBase[4], 14);
    EXPECT_EQ(l.textItemFont[1].FontName, "黑体");
    EXPECT_TRUE(l.textItemFont[1].FontBold);
    EXPECT_DOUBLE_EQ(l.textItemFont[4].FontSize, 14 * 0.35);
    // The page: 73.5 × 103.95 mm at left 65, top 5 of the preview area.
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 73.5f);
    EXPECT_FLOAT_EQ(w->Picture2->Height(), 103.95f);
    EXPECT_EQ(w->Picture2->Left(), 65);
    EXPECT_EQ(w->Picture2->Top(), 5);
    EXPECT_EQ(w->HScroll1->value(), 0);
    EXPECT_EQ(w->VScroll1->value(), 5);
    EXPECT_EQ(w->VScroll1->maximum(), 297);
    EXPECT_EQ(w->HScroll1->minimum(), -170);
    // The first page: fourteen labels, seven rows.
    redraw(w);
    EXPECT_EQ(texts("1000").size(), 14u);
    EXPECT_EQ(texts("收发室").size(), 14u);
    EXPECT_EQ(texts("100015").size(), 0u);
    EXPECT_TRUE(platform::isOpen(s.layoutRecordset));
    EXPECT_TRUE(platform::isOpen(s.layoutFontRecordset));
}

TEST_F(LabelWindow, ControlsAndMenus) {
    printFm1* w = open(records(3));
    EXPECT_EQ(w->Text2->toolTip(), "纸尺寸");
    EXPECT_EQ(w->Text3->toolTip(), "缩放显示");
    EXPECT_EQ(w->Text4->toolTip(), "规格");
    EXPECT_EQ(w->Text11->toolTip(), "每页记录数");
    const char* const buttons[][2] = {{"Command16", "记录数/页"}, {"Command13", "保留设置"},
                                      {"Command14", "选择设置"},  {"Command9(0)", "<<"},
                                      {"Command9(3)", ">>"},      {"Command8", "打印测试"},
                                      {"Command12", "打印"},      {"Command17", "打印范围"},
                                      {"Command4", "数据显示"},   {"Command11", "返回"}};
    for (const auto& b : buttons)
        EXPECT_EQ(child<QPushButton>(w, b[0])->text(), QString::fromUtf8(b[1])) << b[0];
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus.join(","),
              "字体定义,纸张选择,缩放显示,标签格式,艾利标签,自定义,超长记录处理,"
              "标签格式调整,打印设置");
    const char* const items[][2] = {{"zip1", "邮编字符"},
                                    {"word_reservation", "备用名字符"},
                                    {"paperB5", "B5 182*257"},
                                    {"self_Definition", "自定义"},
                                    {"wholepaper", "35 %"},
                                    {"rule6", "6 2*3"},
                                    {"rule27", "27 3*9"},
                                    {"aili_Label1", "U4677"},
                                    {"aili_Label20", "U4425"},
                                    {"word_receive1", "添加收字或删除收字"},
                                    {"partSelf", "部分自定义收件人"},
                                    {"labelDefination1", "行字符数定义"},
                                    {"classPrint1", "打印归类记录"},
                                    {"setup_Label1", "格式调整"},
                                    {"pSetup2", "打印机设置"}};
    for (const auto& i : items) {
        QAction* a = w->menuItem(QString::fromLatin1(i[0]));
        ASSERT_NE(a, nullptr) << i[0];
        EXPECT_EQ(a->text(), QString::fromUtf8(i[1])) << i[0];
    }
}

TEST_F(LabelWindow, RedrawChoosesByTheTableBehindThePrintRecords) {
    using labels::LabelRenderer;
    const struct {
        int columns;
        const char* table;
        LabelRenderer renderer;
    } cases[] = {
        {2, "bTable", LabelRenderer::Wrap2}, {2, "cTable", LabelRenderer::Wrap2},
        {2, "dTable", LabelRenderer::Wrap2}, {2, "aTable", LabelRenderer::Cut2},
        {2, "BTABLE", LabelRenderer::Cut2},  {2, "Customers", LabelRenderer::Cut2},
        {3, "cTable", LabelRenderer::Wrap3}, {3, "CTABLE", LabelRenderer::Cut3},
        {3, "aTable", LabelRenderer::Cut3},  {4, "t", LabelRenderer::None},
        {0, "bTable", LabelRenderer::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels::chooseRenderer(c.columns, QString::fromLatin1(c.table)), c.renderer)
            << c.columns << c.table;

    // A class table only browsed (currentTable) does not change what the page draws.
    printFm1* w = open(records(3, "Customers"));
    s.currentTable = QStringLiteral("bTable");
    redraw(w);
    // Drawn by the cutting renderer: the address filled up to 23 characters.
    ASSERT_EQ(texts("地址").size(), 3u);
    EXPECT_EQ(texts("地址")[0].text.size(), 23);
    // The records behind the window being a wrapped class table, its wrapped twin draws the
    // page: the address as it is, and the page label where the records end.
    usePrintRecords(records(3, "bTable"));
    redraw(w);
    ASSERT_EQ(texts("地址").size(), 3u);
    EXPECT_EQ(texts("地址")[0].text, "地址1");
    EXPECT_EQ(texts(" 第 ").size(), 1u);
    EXPECT_EQ(texts("---").size(), 8u);
}

TEST_F(LabelWindow, GuideLinesAtTheDefaults) {
    printFm1* w = open(records(30));
    redraw(w);
    EXPECT_EQ(layoutOf<printFm1>().labelRows, 7);
    EXPECT_NEAR(w->labelLayout.rowPitch, 14.85, 1e-5);
    EXPECT_FLOAT_EQ(w->labelLayout.rowPitchBase, static_cast<float>(w->labelLayout.rowPitch));
    const auto rules = texts("-");
    ASSERT_EQ(rules.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rules[i].text.size(), 74);
        EXPECT_EQ(rules[i].x, 0);
        EXPECT_NEAR(rules[i].y, i * w->labelLayout.rowPitch, 1e-5);
    }
    EXPECT_NEAR(rules[7].y, 103.95, 1e-4);
    const auto marks = texts("|");
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0].x, 35.75);
    EXPECT_EQ(marks[0].y, 1);
    for (size_t i = 1; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].x, 35.75);
        EXPECT_NEAR(marks[i].y - marks[i - 1].y, marks[i - 1].height, 1e-9);  // a text line
    }
    EXPECT_LT(marks.back().y, 103.95);
    EXPECT_GE(marks.back().y + marks.back().height, 103.95);
}

// The guide lines are drawn in the picture's starting font, whatever font the last label of
// the page drawn before left on the picture, so every drawing shows the same grid: rules that
// reach the page's right edge and marks one 9 pt line apart.
TEST_F(LabelWindow, GuideLinesInThePicturesStartingFont) {
    platform::TextItemFont left;  // as small a font as a label item leaves at 35 %
    left.FontName = QStringLiteral("黑体");
    left.FontSize = 4.2;
    left.FontBold = true;
    left.ForeColor = 0x0000FF;
    const platform::TextItemFont start = platform::Canvas::startingFont();
    EXPECT_EQ(start.FontName, "宋体");
    EXPECT_EQ(start.FontSize, 9);
    EXPECT_EQ(start.ForeColor, 0);
    EXPECT_FALSE(start.FontBold || start.FontItalic || start.FontUnderline || start.FontStrikethru);

    printFm1* w = open(records(30));
    struct Case {
        const char* menu;
        const char* name;
    } const cases[] = {{"wholepaper", "two columns at 35 %"},
                       {"rule21", "three columns"},
                       {"aili_Label1", "a three-column stock"},
                       {"show100", "a three-column stock at 100 %"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->menuItem(c.menu)->trigger();
        preview.setFont(left);
        redraw(w);
        const double width = w->Picture2->Width();
        const auto rules = texts("-");
        ASSERT_FALSE(rules.empty());
        for (const auto& r : rules) {
            EXPECT_EQ(r.font, start);
            EXPECT_GE(r.width, width);  // one dash a millimetre spans the page
        }
        const auto marks = texts("|");
        ASSERT_GE(marks.size(), 2u);
        for (const auto& m : marks) EXPECT_EQ(m.font, start);
    }
}

TEST_F(LabelWindow, GridMenus) {
    printFm1* w = open(records(30));
    const layout::LayoutState& l = layoutOf<printFm1>();

    // "16 2*8" on A4 at 35 %: margins of set_z_8, eight rows.
    w->menuItem("rule16")->trigger();
    EXPECT_EQ(w->Text4->text(), "16 2*8");
    EXPECT_EQ(w->Text11->text(), "16");
    EXPECT_EQ(s.printRecordset->pageSize(), 16);
    EXPECT_EQ(l.labelsPerPage, 16);
    EXPECT_EQ(l.labelRows, 8);
    EXPECT_EQ(l.topMarginBase, 4);
    EXPECT_EQ(l.recordTopBase, 2);
    EXPECT_EQ(l.lineSpacingBase, 0);
    EXPECT_DOUBLE_EQ(l.topMargin, 1.4);
    EXPECT_NEAR(w->labelLayout.rowPitch, (103.95 - 2.8) / 8, 1e-5);
    EXPECT_EQ(l.zoomFactor, 0.35);
    // txt_setup: the new paging from its first page, shown as the current page.
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 2);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_EQ(w->Text6->text(), "终止页：2");

    // "24 3*8": three columns of 70 mm, fifteen characters a line, stock mode ended.
    w->stockCode = QStringLiteral("U4677");
    preview.clearRecording();
    w->menuItem("rule24")->trigger();
    EXPECT_TRUE(w->stockCode.isEmpty());
    EXPECT_EQ(l.labelColumns, 3);
    EXPECT_EQ(l.columnPitchBase, 70);
    EXPECT_EQ(l.labelsPerPage, 24);
    EXPECT_EQ(l.labelRows, 8);
    EXPECT_EQ(l.addressLineChars, 15);
    EXPECT_EQ(l.unitLineChars, 15);
    EXPECT_EQ(w->Text4->text(), "24 3*8");
    EXPECT_EQ(w->Text11->text(), "24");
    const auto marks = texts("|");
    ASSERT_GE(marks.size(), 2u);
    EXPECT_NEAR(marks[0].x, 73.5 / 3 - 1, 1e-5);
    EXPECT_NEAR(marks[1].x, 2 * 73.5 / 3 - 1, 1e-5);
    EXPECT_EQ(marks[0].y, marks[1].y);
    EXPECT_TRUE(marks[0].continued);

    // "6 2*3" sets the record's X; "10 2*5" keeps it.
    w->menuItem("rule6")->trigger();
    EXPECT_EQ(l.addressLineChars, 21);
    EXPECT_EQ(l.recordLeftBase, 6);
    EXPECT_EQ(l.recordTopBase, 14);
    EXPECT_EQ(l.topMarginBase, 0);
    w->menuItem("rule10")->trigger();
    EXPECT_EQ(l.recordLeftBase, 6);
    EXPECT_EQ(l.addressLineChars, 23);
    EXPECT_EQ(l.labelColumns, 2);
    EXPECT_EQ(l.columnPitchBase, 105);
}

TEST_F(LabelWindow, PaperMenus) {
    printFm1* w = open(records(30));
    const layout::LayoutState& l = layoutOf<printFm1>();

    w->menuItem("paperA3")->trigger();
    EXPECT_EQ(l.paperWidth, 297);
    EXPECT_EQ(l.paperHeight, 420);
    EXPECT_EQ(l.columnPitchBase, 148.5);
    EXPECT_EQ(l.zoomFactor, 1);
    EXPECT_EQ(w->Text3->text(), "100 % 显示");
    EXPECT_EQ(w->Text2->text(), "A3 297*420");
    EXPECT_EQ(w->Picture2->Left(), 0);
    EXPECT_EQ(w->Picture2->Top(), 0);
    EXPECT_EQ(w->Picture2->Width(), 297);
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_NEAR(w->labelLayout.rowPitch, 60, 1e-9);

    // The stored length depends on the margin in force: 297 before "16 2*8", 289 after it.
    w->menuItem("paperA4")->trigger();
    w->menuItem("rule16")->trigger();
    EXPECT_NEAR(w->labelLayout.rowPitch, 36.125, 1e-9);  // (297 − 8) ÷ 8 at 100 %
    w->menuItem("paperA4")->trigger();
    EXPECT_EQ(l.paperHeight, 289);
    EXPECT_NEAR(w->labelLayout.rowPitch, 35.125, 1e-9);

    // With the print records closed a sheet only moves the page.
    s.printRecordset->close();
    w->Picture2->Move(20, 20);
    layoutOf<printFm1>().zoomFactor = 0.5;
    w->menuItem("paperB5")->trigger();
    EXPECT_EQ(w->Picture2->Left(), 0);
    EXPECT_EQ(l.paperWidth, 210);
    EXPECT_EQ(l.zoomFactor, 0.5);
}

TEST_F(LabelWindow, CustomSheet) {
    printFm1* w = open(records(30));
    const layout::LayoutState& l = layoutOf<printFm1>();
    auto custom = [&](const char* width, const char* length) {
        dlg->clear();
        dlg->inputAnswers = {QString::fromUtf8(width), QString::fromUtf8(length)};
        w->menuItem("self_Definition")->trigger();
    };

    custom("200", "300");
    EXPECT_EQ(l.paperWidth, 200);
    EXPECT_EQ(l.paperHeight, 300);
    EXPECT_EQ(w->Text2->text(), "200*300");
    EXPECT_EQ(l.columnPitchBase, 100);
    EXPECT_EQ(l.zoomFactor, 1);
    ASSERT_EQ(dlg->shown.size(), 2u);
    EXPECT_EQ(dlg->shown[0].text, "请输入纸宽数字（单位：mm）：");
    EXPECT_EQ(dlg->shown[0].title, "定义纸宽");
    EXPECT_EQ(dlg->shown[0].defaultText, "210");
    EXPECT_EQ(dlg->shown[1].text, "请输入纸长数字（单位：mm）：");
    EXPECT_EQ(dlg->shown[1].title, "定义纸长");
    EXPECT_EQ(dlg->shown[1].defaultText, "297");

    // With a top margin of 4 the length stored is 8 mm less; the prompt offers the stored
    // length.
    w->menuItem("rule16")->trigger();
    custom("200", "300");
    EXPECT_EQ(l.paperHeight, 292);
    EXPECT_EQ(w->Text2->text(), "200*292");
    custom("200.5", "");
    EXPECT_EQ(dlg->shown[1].defaultText, "292");
    EXPECT_EQ(l.paperWidth, 200.5f);
    EXPECT_EQ(l.paperHeight, 292);
    EXPECT_EQ(w->Text2->text(), "200.5*292");
    custom("", "300");
    EXPECT_EQ(l.paperHeight, 292);

    // A size of 0 or less, above 1000 mm, or an answer that is no number, changes neither
    // dimension nor the paper box, and says why.
    for (const auto& bad : {std::pair{"0", "300"},
                            {"abc", "300"},
                            {"-5", "250"},
                            {"150", "8"},
                            {"150", "x"},
                            {"1001", "300"},
                            {"150", "1e12"},
                            {"1e7", "300"}}) {
        w->Text2->setText("A4 210*297");
        custom(bad.first, bad.second);
        EXPECT_EQ(l.paperWidth, 200.5f) << bad.first << " " << bad.second;
        EXPECT_EQ(l.paperHeight, 292) << bad.first << " " << bad.second;
        EXPECT_EQ(w->Text2->text(), "A4 210*297") << bad.first << " " << bad.second;
        EXPECT_EQ(dlg->messages(), QStringList{"纸宽和纸长须是大于 0、不超过 1000 的毫米数！"})
            << bad.first << " " << bad.second;
    }
    // The largest sheet is taken, and its picture's memory stays bounded at any zoom.
    custom("1000", "1000");
    EXPECT_EQ(l.paperWidth, 1000);
    EXPECT_EQ(l.paperHeight, 992);
    w->menuItem("show100")->trigger();
    EXPECT_LE(w->Picture2->canvas().image().width(), 4000);
    custom("200.5", "300");
    // Cancel at both prompts keeps the sheet but leaves the preview at 100 %.
    layoutOf<printFm1>().zoomFactor = 0.35;
    custom("", "");
    EXPECT_EQ(l.paperWidth, 200.5f);
    EXPECT_EQ(l.zoomFactor, 1);
    EXPECT_EQ(w->Text3->text(), "100 % 显示");
}

TEST_F(LabelWindow, ActivationShowsTheStartPage) {
    printFm1* w = open(records(30));
    s.startPage = 2;
    s.endPage = 3;
    s.currentPage = 3;
    s.pageIndex = 2;
    redraw(w);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(w->Text7->text(), "起始页：2");
    EXPECT_EQ(texts("100015").size(), 1u);  // page 2 begins with record 15
    // A start page past the last page moves the records to the last page, without an error.
    s.startPage = 9;
    redraw(w);
    EXPECT_EQ(w->Text8->text(), "第 9 页");
    EXPECT_TRUE(texts("1000").empty());
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(LabelWindow, ClassPrintingResetsThePages) {
    printFm1* w = open(records(30));
    usePrintRecords(records(20, "aTable"));
    s.printRecordset->setPageSize(14);
    s.pageIndex = 3;
    w->Form_ActivateAA();
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 2);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 1);
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_EQ(w->Text6->text(), "终止页：2");
    EXPECT_EQ(w->Text3->text(), "35 % 显示");  // the box keeps its caption

    usePrintRecords(records(0, "aTable"));
    w->Form_ActivateAA();
    EXPECT_EQ(s.endPage, 0);
    EXPECT_EQ(layoutOf<printFm1>().labelsPerPage, 0);
    EXPECT_EQ(w->Text8->text(), "第 0 页");

    layoutOf<printFm1>().topMargin = layoutOf<printFm1>().topMarginBase = 0;
    w->set_z_9();
    EXPECT_EQ(layoutOf<printFm1>().topMargin, 4);
    EXPECT_EQ(layoutOf<printFm1>().topMarginBase, 4);
    EXPECT_EQ(layoutOf<printFm1>().recordTopBase, 2);
}

TEST_F(LabelWindow, RebuiltRecordsTakeTheWindowsRecordsPerPage) {
    printFm1* w = open(records(30));
    w->menuItem("rule10")->trigger();
    s.startPage = 2;
    s.currentPage = 3;
    s.endPage = 3;
    // Fewer records come back: 12 records at 10 a page are two pages.
    usePrintRecords(records(12));
    EXPECT_EQ(s.printRecordset->pageSize(), 10);  // a new recordset's own default
    w->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.endPage, 2);
    EXPECT_EQ(s.currentPage, 2);
    // 16 a page: the range 2..2 clamped to the one page there is, which is every page.
    w->menuItem("rule16")->trigger();
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 1);
    // A range over every page covers every page of the records that come back.
    usePrintRecords(records(40));
    w->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 16);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 3);
    usePrintRecords(records(0));
    w->printRecordsRebuilt();
    EXPECT_EQ(s.startPage, 0);
    EXPECT_EQ(s.endPage, 0);
}

TEST_F(LabelWindow, ScrollBarsMoveThePage) {
    printFm1* w = open(records(3));
    w->HScroll1->setValue(-40);
    EXPECT_EQ(w->Picture2->Left(), 40);
    w->VScroll1->setValue(20);
    EXPECT_EQ(w->Picture2->Top(), -20);
}

TEST_F(LabelWindow, OpenedFromBothPrintMenus) {
    // The sample table through the main window: open, pair, 确认, then 打印标签.
    mainFm1* main = platform::forms().show<mainFm1>();
    const QString file = QStringLiteral(ENVLABELS_SOURCE_DIR "/data/samples/通讯录样例.dbf");
    dlg->openAnswers.push_back(platform::OpenFileResult{file, QStringLiteral("通讯录样例.dbf")});
    main->openFileDBF_Click();
    const char* const pairs[][2] = {{"邮政编码", "邮编"}, {"通信地址", "地址"}, {"姓名", "人名"}};
    for (const auto& p : pairs) {
        main->List1->setChecked(main->List1->items().indexOf(QString::fromUtf8(p[0])), true);
        main->Command3[0]->click();
        main->List4->setChecked(main->List4->items().indexOf(QString::fromUtf8(p[1])), true);
        main->Command8[0]->click();
    }
    main->Command5->click();
    printFm2* choice = platform::forms().find<printFm2>();
    ASSERT_NE(choice, nullptr);
    choice->Command5->click();
    printFm1* w = platform::forms().find<printFm1>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s.printRecordset->recordCount(), 50);
    EXPECT_EQ(s.endPage, 4);
    EXPECT_EQ(w->Text6->text(), "终止页：4");

    // Chosen again from the main menu while open: one window, the rebuilt records take its
    // records per page.
    w->menuItem("rule10")->trigger();
    const platform::RecordsetPtr before = s.printRecordset;
    platform::forms().activate(main);
    main->printA_Click(1);
    EXPECT_EQ(platform::forms().find<printFm1>(), w);
    EXPECT_NE(s.printRecordset, before);
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.endPage, 5);
    EXPECT_EQ(w->Text6->text(), "终止页：5");
    EXPECT_EQ(w->Text8->text(), "第 1 页");
}
