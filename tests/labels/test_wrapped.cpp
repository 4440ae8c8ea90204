// Wrapped labels of the class tables of over-long records, two and three columns: the split at
// the line lengths, the wrap lines of a row (there when any label needs them) and the lines
// they move down, the end of a page, preview and paper alike; the print runs' check of the
// columns; class printing of a class table of the own database.
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/classprint.h"
#include "labels/printfm1.h"
#include "labels/renderchoice.h"
#include "labels/wrapped.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

#include <QGuiApplication>

#include <cmath>

using labeltest::recordsOf;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

const QString kLong30 =
    QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");

class Wrapped : public AppTest {
protected:
    // The label window over `rs` on `grid`, at 100 % on A4, with a line spacing of 0.5 mm and
    // the wrap lines offset, so that every line and offset shows.
    printFm1* open(platform::RecordsetPtr rs, const char* grid) {
        usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&page);
        w->setPrinterSurface(&paper);
        w->menuItem(QString::fromLatin1(grid))->trigger();
        layout::LayoutState& l = layoutOf<printFm1>();
        l.lineSpacingBase = 0.5;
        l.wrapLine1LeftBase = 3;
        l.wrapLine1TopBase = 0.25;
        l.wrapLine2LeftBase = 5;
        l.wrapLine2TopBase = -0.25;
        w->paperSheet_Click(1);  // A4, 100 %, redrawn: the guide lines set the row height
        return w;
    }
    // The page drawn by the window's redraw of page `index`, which chooses the wrapped labels
    // of two or three columns.
    std::vector<RecordingCanvas::Item> draw(printFm1* w, int index, bool threeColumns) {
        EXPECT_EQ(labels::chooseRenderer(layoutOf<printFm1>().labelColumns,
                                         s.printRecordset->sourceName()),
                  threeColumns ? labels::LabelRenderer::Wrap3 : labels::LabelRenderer::Wrap2);
        s.pageIndex = index;
        s.currentPage = index + 1;
        page.clearRecording();
        w->Do_Show();
        return labeltest::labelTexts(page);
    }
    // The drawn text that is exactly `text` (fails when there is none).
    static RecordingCanvas::Item find(const std::vector<RecordingCanvas::Item>& items,
                                      const QString& text) {
        for (const auto& t : items)
            if (t.text == text) return t;
        ADD_FAILURE() << "no text " << text.toStdString();
        return {};
    }

    // True when `text` is drawn with its top-left corner at (x, y).
    static bool drawnAt(const std::vector<RecordingCanvas::Item>& items, const QString& text,
                        double x, double y) {
        for (const auto& t : items)
            if (t.text == text && std::abs(t.x - x) < 1e-9 && std::abs(t.y - y) < 1e-4) return true;
        return false;
    }

    RecordingCanvas page;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST(WrappedSplit, LineLengths) {
    const struct {
        const char* text;
        int chars;
        const char* first;
        const char* rest;
    } cases[] = {
        {"一二三", 5, "一二三", ""},
        {"一二三四五六", 3, "一二三", "四五六"},
        {"一二三", 3, "一二三", ""},
        {"一二三四", 3, "一二三", "四"},
        {"一二三", 0, "", "一二三"},
        {"一二三", -2, "", "一二三"},  // a negative length is 0
        {"", 0, "", ""},
        // A character outside the basic plane counts as one and is never cut in half.
        {"一二𠀋四", 3, "一二𠀋", "四"},
        {"一二𠀋四", 2, "一二", "𠀋四"},
        {"𠀋𠀋𠀋", 3, "𠀋𠀋𠀋", ""},
    };
    for (const auto& c : cases) {
        QString first, rest;
        labels::splitLine(QString::fromUtf8(c.text), c.chars, &first, &rest);
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.text << " " << c.chars;
        EXPECT_EQ(rest, QString::fromUtf8(c.rest)) << c.text << " " << c.chars;
    }
}

TEST_F(Wrapped, PageLabelWhereTheLastRecordEndsAPartlyEmptyRow) {
    // 40 records at 5 a page: page 8 ends with record 40 alone in its row.
    printFm1* w = open(labeltest::records(40, "bTable"), "rule10");
    s.printRecordset->setPageSize(5);
    EXPECT_EQ(draw(w, 7, false).back().text, " 第 8页");
    EXPECT_TRUE(s.printRecordset->eof());
    EXPECT_NE(draw(w, 6, false).back().text, " 第 7页");
}

TEST_F(Wrapped, TwoColumnsRowsWithAndWithoutWrapLines) {
    const QString addr25 = kLong30.left(25), unit25 = kLong30.left(23) + QStringLiteral("公司");
    const QString unit24 = kLong30.left(23) + QStringLiteral("厂");
    printFm1* w = open(recordsOf("bTable", {{"1", "短1", "位1", "人1"},
                                            {"2", kLong30, "位2", "人2"},
                                            {"3", addr25, unit25, ""},
                                            {"4", "短4", "位4", "人4"},
                                            {"5", "短5", unit24, ""},
                                            {"6", "短6", "位6", "人6"},
                                            {"7", "短7", "位7", "人7"},
                                            {"8", "短8", "位8", "人8"},
                                            {"9", "短9", "位9", "人9"}}),
                       "rule14");
    const double pitch = 297.0 / 7;
    const auto items = draw(w, 0, false);
    ASSERT_EQ(items.size(), 24u + 26u + 24u + 22u + 22u + 1u);
    auto at = [&](const QString& text, double x, double y) {
        EXPECT_TRUE(drawnAt(items, text, x, y)) << text.toStdString() << " " << x << " " << y;
    };
    // Row 1: only the right label's address is too long; it keeps all of it on the address
    // wrap line, and the lines below move down one step (4.5 mm) in both labels.
    double y = 7;
    at(kLong30.left(23), 105, y + 4.5);
    at(kLong30.mid(23), 105 + 3, y + 9 + 0.25);
    at(QString(), 3, y + 9 + 0.25);  // the left label's place on the wrap line
    at(QStringLiteral("位1"), 0, y + 13.5);
    at(QStringLiteral("位2"), 105, y + 13.5);
    at(QStringLiteral("人1  "), 8, y + 22.5);
    at(QStringLiteral("人2  "), 113, y + 22.5);
    // Row 2: both wrap lines; the default title looks at the organisation's first line.
    y = 7 + pitch;
    at(addr25.left(23), 0, y + 4.5);
    at(addr25.mid(23), 3, y + 9 + 0.25);
    at(unit25.left(23), 0, y + 13.5);
    at(QStringLiteral("公司"), 5, y + 18 - 0.25);
    at(QStringLiteral("负责人  "), 8, y + 27);
    at(QStringLiteral("人4  "), 113, y + 27);
    // Row 3: the organisation wrap line alone.
    y = 7 + 2 * pitch;
    at(QStringLiteral("位6"), 105, y + 9);
    at(QStringLiteral("厂"), 5, y + 13.5 - 0.25);
    at(QStringLiteral("人6  "), 113, y + 22.5);
    // Row 4: no wrap line.
    y = 7 + 3 * pitch;
    at(QStringLiteral("位7"), 0, y + 9);
    at(QStringLiteral("人8  "), 113, y + 18);
    // Row 5: record 9 and an empty right label; the records end, so the page label follows.
    EXPECT_EQ(items[items.size() - 2].text, "");  // the empty label's code
    EXPECT_EQ(items.back().text, " 第 1页");
    EXPECT_EQ(items.back().y, 292);
    EXPECT_TRUE(s.printRecordset->eof());

    // Printed, the page carries the same texts at the same places, without the page label.
    w->Command12->click();
    const auto printed = paper.textsOnPage(1, 1);
    ASSERT_EQ(printed.size(), items.size() - 1);
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].text, items[i].text) << i;
        EXPECT_EQ(printed[i].font, items[i].font) << i;
        EXPECT_EQ(printed[i].x, items[i].x) << i;
        EXPECT_EQ(printed[i].y, items[i].y) << i;
    }
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(Wrapped, TwoColumnsPagesEndAndCursor) {
    QList<QStringList> rows;
    for (int i = 1; i <= 20; ++i) rows << QStringList{QString::number(i), kLong30};
    printFm1* w = open(recordsOf("cTable", rows), "rule14");
    // A full page: no page label, the cursor on its last record.
    auto items = draw(w, 0, false);
    EXPECT_EQ(items.size(), 7u * 24u);
    EXPECT_EQ(s.printRecordset->absolutePosition(), 14);
    // An odd page size: the last row's right place stays empty; the next page starts after it.
    dlg->inputAnswers = {QStringLiteral("13")};
    w->Command16->click();
    items = draw(w, 0, false);
    ASSERT_EQ(items.size(), 7u * 24u);
    EXPECT_EQ(items[6 * 24 + 3].text, "  ");  // the right postcode of the seventh row
    EXPECT_EQ(draw(w, 1, false)[0].text, "14  ");
    // Printing: pages of 13, and the records end on page 2 with no further sheet.
    s.startPage = 1;
    s.endPage = 3;
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{2});
    EXPECT_EQ(paper.textsOnPage(1, 2).size(), 4u * 24u);
}

TEST_F(Wrapped, ThreeColumnsRowsAndAClassTableOfSevenAtTwentyOneAPage) {
    // The records of bTable in the own database, as the classification fills them.
    const QString addr17 = kLong30.left(17), unit18 = kLong30.left(16) + QStringLiteral("所");
    const QList<QStringList> rows = {{"1", "短1", "位1", "人1"}, {"2", addr17, "位2", "人2"},
                                     {"3", "短3", "位3", "人3"}, {"4", addr17, "位4", ""},
                                     {"5", "短5", "位5", "人5"}, {"6", "短6", unit18, ""},
                                     {"7", "短7", "位7", "人7"}};
    platform::RecordsetPtr table = s.ownDbConnection->openTable(QStringLiteral("bTable"));
    ASSERT_TRUE(platform::isOpen(table));
    for (const QStringList& row : rows) {
        table->addNew();
        for (int c = 0; c < row.size(); ++c)
            table->setField(labeltest::labelColumns()[c], platform::Value(row[c]));
        ASSERT_TRUE(table->update());
    }
    // The label window on the user's records, grid "21 3*7" at 100 %; then class printing.
    printFm1* w = open(labeltest::records(40), "rule21");
    s.currentPage = s.startPage = 2;
    ASSERT_TRUE(
        labels::useClassTableForLabels(QStringLiteral("bTable"), QStringLiteral("B 类数据")));
    EXPECT_EQ(s.currentTable, "bTable");
    EXPECT_EQ(s.printRecordset->sourceName(), "bTable");
    EXPECT_EQ(s.printRecordset->recordCount(), 7);
    EXPECT_EQ(s.printRecordset->pageSize(), 21);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 1);
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    // The window's activation draws the class.
    page.clearRecording();
    w->Form_Activate();
    ASSERT_EQ(layoutOf<printFm1>().addressLineChars, 15);
    const double pitch = 297.0 / 7;
    EXPECT_NEAR(w->labelLayout.rowPitch, pitch, 1e-5);

    const auto items = draw(w, 0, true);
    // Row 1 (33 items and an address wrap line), row 2 (both), row 3 (record 7 alone, none);
    // no page label, and the cursor back on the last record.
    ASSERT_EQ(items.size(), 36u + 39u + 33u);
    auto at = [&](const QString& text, double x, double y) {
        EXPECT_TRUE(drawnAt(items, text, x, y)) << text.toStdString() << " " << x << " " << y;
    };
    double y = 7;
    at(addr17.left(15), 70, y + 4.5);  // only the second label is too long: it keeps it all
    at(addr17.mid(15), 73, y + 9 + 0.25);
    at(QStringLiteral("位3"), 140, y + 13.5);
    at(QStringLiteral("人3  "), 148, y + 22.5);
    y = 7 + pitch;
    at(addr17.mid(15), 3, y + 9 + 0.25);
    at(unit18.left(15), 140, y + 13.5);
    at(unit18.mid(15), 145, y + 18 - 0.25);  // the third label's rest, on the row's wrap line
    at(QStringLiteral("位5"), 70, y + 13.5);
    at(QStringLiteral("人5  "), 78, y + 27);
    at(QStringLiteral("负责人  "), 8, y + 27);  // 单位 "位4"
    y = 7 + 2 * pitch;
    at(QStringLiteral("人7  "), 8, y + 18);
    EXPECT_EQ(items.back().text, "");  // the third label's code: no page label
    EXPECT_EQ(s.printRecordset->absolutePosition(), 7);
    // The first line of an organisation cut before 所 gives no 所长.
    for (const auto& t : items) EXPECT_NE(t.text, "所长  ");

    // Printed: the same texts at the same places; the records end with the page.
    w->Command12->click();
    const auto printed = paper.textsOnPage(1, 1);
    ASSERT_EQ(printed.size(), items.size());
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].text, items[i].text) << i;
        EXPECT_EQ(printed[i].x, items[i].x) << i;
        EXPECT_EQ(printed[i].y, items[i].y) << i;
    }
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    // The print run the window chooses, on its own: it stops on the last record, for the window
    // to show, and leaves the cursor where it was.
    s.currentPage = s.endPage = 1;
    s.printRecordset->moveFirst();
    const render::RecordStop stop = labels::printLabels(
        labels::chooseRenderer(layoutOf<printFm1>().labelColumns, s.printRecordset->sourceName()),
        paper, render::jobOf(s, w->layout()), w->labelLayout,
        platform::programPrinter().dialogOrientation());
    EXPECT_EQ(stop, render::RecordStop::record(7));  // on the last record
    EXPECT_EQ(s.printRecordset->absolutePosition(), 1);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(Wrapped, ClassPrintingSteps) {
    platform::RecordsetPtr table = s.ownDbConnection->openTable(QStringLiteral("dTable"));
    ASSERT_FALSE(s.ownDbConnection->beginTransaction().failed());
    for (int i = 1; i <= 30; ++i) {
        table->addNew();
        table->setField(QStringLiteral("邮编"), platform::Value(QString::number(i)));
        table->update();
    }
    ASSERT_FALSE(s.ownDbConnection->commit().failed());
    // Refused, and nothing changes: no label window, a name that is no class table, an empty
    // class table.
    EXPECT_FALSE(
        labels::useClassTableForLabels(QStringLiteral("dTable"), QStringLiteral("D 类数据")));
    printFm1* w = open(labeltest::records(40), "rule24");
    const platform::RecordsetPtr user = s.printRecordset;
    for (const char* name : {"Customers", "DTABLE", "aTable"})
        EXPECT_FALSE(
            labels::useClassTableForLabels(QString::fromLatin1(name), QString::fromLatin1(name)))
            << name;
    EXPECT_EQ(s.printRecordset, user);
    EXPECT_EQ(s.currentTable, "t");

    // Eight rows: the margins of the eight-row grids come back; the page size is the records
    // per page box rounded, a half to the even number.
    layoutOf<printFm1>().topMargin = layoutOf<printFm1>().topMarginBase = 0;
    w->Text11->setText(QStringLiteral("6.5 个"));
    ASSERT_TRUE(
        labels::useClassTableForLabels(QStringLiteral("dTable"), QStringLiteral("D 类数据")));
    EXPECT_EQ(layoutOf<printFm1>().topMarginBase, 4);
    EXPECT_EQ(layoutOf<printFm1>().recordTopBase, 2);
    EXPECT_EQ(s.printRecordset->pageSize(), 6);
    EXPECT_EQ(s.endPage, 5);
    EXPECT_EQ(w->Text6->text(), "终止页：5");
}

TEST_F(Wrapped, MissingColumnsReadEmptyAndPrintingRefuses) {
    // A table of the user's named like a class table, without the label columns.
    for (const char* grid : {"rule14", "rule15A"}) {
        auto t = std::make_shared<platform::Table>();
        t->columns = {{QStringLiteral("编号"), 10}, {QStringLiteral("地址"), 50}};
        t->appendCells({platform::Value("1"), platform::Value(kLong30)});
        printFm1* w = open(platform::Recordset::open(t, QStringLiteral("dTable")), grid);
        const bool three = layoutOf<printFm1>().labelColumns == 3;
        const auto items = draw(w, 0, three);
        EXPECT_EQ(items[0].text, "  ") << grid;  // no 邮编
        EXPECT_EQ(find(items, QStringLiteral("负责人  ")).x, 8) << grid;
        EXPECT_EQ(find(items, kLong30.mid(three ? 15 : 23)).x, 3) << grid;
        dlg->clear();
        paper.clearRecording();
        w->Command12->click();
        EXPECT_EQ(dlg->messages(),
                  QStringList{"打印记录中没有列“邮编”、“单位”、“人名”、“职务”、“唯一性代码”、"
                              "“部门”、“备用名”，不能打印！"})
            << grid;
        EXPECT_EQ(dlg->shown.back().title, "提示信息");
        EXPECT_EQ(paper.count(RecordingCanvas::Kind::JobStart), 0) << grid;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        platform::forms().closeAll();
    }
}
