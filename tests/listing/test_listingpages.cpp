// The listing's layout scaling and its pages on the recording canvas: where every line and
// separator of a two-column page lands at 100 % and at 50 %, the single-column page, the page
// label, the trimmed values, every column of a wide source, odd page sizes, and the print runs
// with their pages, jobs and end separators.
#include "device/recordingcanvas.h"
#include "listing/listinglayout.h"
#include "listing/listingpages.h"
#include "support/qtprint.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <stdexcept>

using listing::ListingLayout;
using platform::RecordingCanvas;

namespace {

// The layout as the window loads it on A4, with spacings of its own.
ListingLayout layoutOf(double lineSpacing, double recordSpace, double topMargin) {
    // Sets up the base values as the window loads them. The column offset is half of
    // listingPaperWidth, which is 101.85 mm for the 203.7 mm page these tests expect. sf5Setup
    // then derives the 100 % working values.
    ListingLayout l;
    l.font.FontName = QStringLiteral("宋体");
    l.listingFontSizeBase = 10;
    l.listingCharWidth = 3;
    l.listingLeftMarginBase = 6;
    l.listingColumnOffsetBase = static_cast<float>(l.listingPaperWidth) / 2;
    l.listingLineSpacingBase = lineSpacing;
    l.listingRecordSpaceBase = recordSpace;
    l.listingTopMarginBase = topMargin;
    listing::sf5Setup(l);
    return l;
}

// Measures the 宋体 line height at `points` on a fresh canvas, so expected y positions follow the
// canvas's own metrics rather than a fixed number.
double lineHeight(double points) {
    RecordingCanvas c;
    c.setFontName(QStringLiteral("宋体"));
    c.setFontSize(points);
    return c.TextHeight();
}

// The job holds a raw pointer into the shared recordset without owning it. pageIndex is
// zero-based, while currentPage and endPage give the one-based page range that the page labels and
// print runs use.
render::PageJob jobOf(const platform::RecordsetPtr& rs, int pageIndex, int current, int end) {
    render::PageJob job;
    job.records = rs.get();
    job.pageIndex = pageIndex;
    job.currentPage = current;
    job.endPage = end;
    return job;
}

const QStringList kTwoColumns = {QStringLiteral("姓名"), QStringLiteral("地址")};

}  // namespace

TEST(ListingLayout, ScalesFromItsBaseValues) {
    ListingLayout l = layoutOf(0.3, 0.5, 1);
    // At zoom 0.5 every working value is half its base: 203.7 → 101.85, 288.09 → 144.045, font 10
    // → 5, offset 101.85 → 50.925.
    listing::sf5Setup2(l, 0.5);
    EXPECT_FLOAT_EQ(l.pageWidth, 101.85f);
    EXPECT_FLOAT_EQ(l.pageHeight, 144.045f);
    EXPECT_DOUBLE_EQ(l.font.FontSize, 5);
    EXPECT_DOUBLE_EQ(l.listingLeftMargin, 3);
    EXPECT_NEAR(l.listingColumnOffset, 50.925, 1e-5);
    EXPECT_DOUBLE_EQ(l.listingLineSpacing, 0.15);
    EXPECT_DOUBLE_EQ(l.listingRecordSpace, 0.25);
    EXPECT_DOUBLE_EQ(l.listingTopMargin, 0.5);
    // Back at 100 % whatever the zoom was; the Base copies never change.
    listing::sf5Setup(l);
    // sf5Setup alone brings every working value back from the bases, whatever zoom was applied
    // before.
    EXPECT_FLOAT_EQ(l.pageWidth, 203.7f);
    EXPECT_FLOAT_EQ(l.pageHeight, 288.09f);
    EXPECT_DOUBLE_EQ(l.font.FontSize, 10);
    EXPECT_DOUBLE_EQ(l.listingLeftMargin, 6);
    EXPECT_DOUBLE_EQ(l.listingLineSpacing, 0.3);
    EXPECT_DOUBLE_EQ(l.listingRecordSpaceBase, 0.5);
}

TEST(ListingPages, TwoColumnPageAtFullSizeAndAtHalf) {
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        ListingLayout l = layoutOf(0.25, 0.5, 1.5);
        listing::sf5Setup2(l, zoom);
        const double h = lineHeight(10 * zoom);
        // The right column's x is the left margin plus the column offset, both scaled. At zoom 0.5
        // that is 3 + 50.925 = 53.925.
        const double left = 6 * zoom, right = (6 + 101.85) * zoom;
        const double ls = 0.25 * zoom, rs = 0.5 * zoom;
        auto records = numberedRecords(3, kTwoColumns);
        RecordingCanvas page;
        const render::RecordStop stop = listing::drawListingPage(page, jobOf(records, 0, 1, 1), l);

        const QString separator(204, QLatin1Char('-'));  // Int(203.7) + 1, at every zoom
        // Each block is built from the line height h. A separator line comes first, then the
        // record space. Each of a record's two lines is preceded by the line spacing, and the
        // record space follows before the next separator. At zoom 1: row1 = 1.5 + h + 0.5.
        const double row1 = 1.5 * zoom + h + rs;         // after the first separator
        const double sep2 = row1 + 2 * (ls + h) + rs;
        const double row2 = sep2 + h + rs;
        const double sep3 = row2 + 2 * (ls + h) + rs;
        const struct {
            const char* text;
            double x, y;
        } want[] = {
            {"", 0, 1.5 * zoom},  // the separator
            {"姓名： 姓名1", left, row1 + ls},
            {"姓名： 姓名2", right, row1 + ls},
            {"地址： 地址1", left, row1 + 2 * ls + h},
            {"地址： 地址2", right, row1 + 2 * ls + h},
            {"", 0, sep2},
            {"姓名： 姓名3", left, row2 + ls},
            {"", right, row2 + ls},  // the records ended: the right lines are empty
            {"地址： 地址3", left, row2 + 2 * ls + h},
            {"", right, row2 + 2 * ls + h},
            {"", 0, sep3},
            {" 第 1页", 99, 282},  // fixed, not scaled
        };
        const auto texts = page.texts();
        ASSERT_EQ(texts.size(), std::size(want));
        for (size_t i = 0; i < texts.size(); ++i) {
            // Separators are marked in `want` by x 0 and empty text, because their real text is
            // the dash string above. The empty right-hand lines keep x `right`, so they are
            // compared as empty strings.
            const bool isSeparator = want[i].x == 0 && QString::fromUtf8(want[i].text).isEmpty();
            EXPECT_EQ(texts[i].text, isSeparator ? separator : QString::fromUtf8(want[i].text))
                << i;
            EXPECT_NEAR(texts[i].x, want[i].x, 1e-4) << i;
            EXPECT_NEAR(texts[i].y, want[i].y, 1e-4) << i;
            EXPECT_EQ(texts[i].font.FontName, QStringLiteral("宋体"));
            EXPECT_FLOAT_EQ(static_cast<float>(texts[i].font.FontSize),
                            static_cast<float>(10 * zoom));
        }
        // The page stops after the last record drawn; the cursor is the window's and stays.
        EXPECT_EQ(stop, render::RecordStop::pastEnd());
        EXPECT_EQ(records->absolutePosition(), 1);
    }
}

TEST(ListingPages, SingleColumnPage) {
    ListingLayout l = layoutOf(0.1, 0, 1);
    l.listingMode = QStringLiteral("D");
    const double h = lineHeight(10);
    // Five records at two a page. Page index 1 starts at record 2 × 1 + 1 = 3, and the range 2 to
    // 3 is used for the page label.
    auto records = numberedRecords(5, kTwoColumns, 2);
    RecordingCanvas page;
    const render::RecordStop stop =
        listing::drawSingleColumnPage(page, jobOf(records, 1, 2, 3), l);  // records 3 and 4

    const QString separator = QStringLiteral("    ") + QString(94, QLatin1Char('-'));
    // With record space 0, a record starts right under its separator: rec3 = top margin 1 + h.
    // Each record line adds 0.1 + h, and the next separator follows directly.
    const double rec3 = 1 + h;
    const double sep2 = rec3 + 2 * (0.1 + h);
    const double rec4 = sep2 + h;
    const double sep3 = rec4 + 2 * (0.1 + h);
    const auto texts = page.texts();
    // Eight texts: three separators, four record lines, and the page label.
    ASSERT_EQ(texts.size(), 8u);
    const struct {
        QString text;
        double x, y;
    } want[] = {
        {separator, 0, 1},
        {QStringLiteral("姓名： 姓名3"), 6, rec3 + 0.1},
        {QStringLiteral("地址： 地址3"), 6, rec3 + 0.2 + h},
        {separator, 0, sep2},
        {QStringLiteral("姓名： 姓名4"), 6, rec4 + 0.1},
        {QStringLiteral("地址： 地址4"), 6, rec4 + 0.2 + h},
        {separator, 0, sep3},
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(texts[i].text, want[i].text) << i;
        EXPECT_NEAR(texts[i].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(texts[i].y, want[i].y, 1e-4) << i;
    }
    // The label of the current page, centred on the page at 292 mm.
    EXPECT_EQ(texts[7].text, " 第 2页");
    // Centring is checked by the midpoint: x plus half the text width equals half the 203.7 mm
    // page width.
    EXPECT_NEAR(texts[7].x + texts[7].width / 2, 203.7 / 2, 1e-4);
    EXPECT_NEAR(texts[7].y, 292, 1e-9);
    // The page stops on the last record drawn; the cursor is the window's and stays.
    EXPECT_EQ(stop, render::RecordStop::record(4));
    EXPECT_EQ(records->absolutePosition(), 1);
}

TEST(ListingPages, ValuesTrimmedAndEveryColumnListed) {
    // Blanks around a value go, a full-width blank stays, a null gives the name alone.
    auto t = std::make_shared<platform::Table>();
    // There are 42 columns and one record. All 42 show in the left column at x 6, so the listing
    // draws every column of the source.
    for (int c = 1; c <= 42; ++c) t->columns.push_back({QStringLiteral("列%1").arg(c), 20});
    for (int c = 1; c <= 42; ++c) {
        if (c == 1)
            t->append(platform::Value(QStringLiteral("  张三  ")));
        else if (c == 2)
            t->append(platform::Value(QStringLiteral("\u3000王\u3000 ")));
        else if (c == 3)
            t->append(platform::Value());
        else if (c == 4)
            t->append(platform::Value(12.5));
        else
            t->append(platform::Value(QStringLiteral("v%1").arg(c)));
    }
    auto records = platform::Recordset::open(t, QStringLiteral("t"));
    RecordingCanvas page;
    // Zero spacings and a zero top margin are used; only x matters here, to pick the left-column
    // lines.
    listing::drawListingPage(page, jobOf(records, 0, 1, 1), layoutOf(0, 0, 0));
    QStringList left;
    for (const auto& text : page.texts())
        if (text.x == 6) left << text.text;
    ASSERT_EQ(left.size(), 42);
    EXPECT_EQ(left[0], "列1： 张三");
    EXPECT_EQ(left[1], "列2： \u3000王\u3000");
    EXPECT_EQ(left[2], "列3： ");
    // A numeric value is written as "12.5", after the name, the full-width colon and a blank.
    EXPECT_EQ(left[3], "列4： 12.5");
    EXPECT_EQ(left[41], "列42： v42");
}

TEST(ListingPages, OddPageSizePrintsEveryRecordOnce) {
    // Seven records, one column, three a page. Each page has two rows, and the right place of the
    // second row stays empty.
    auto records = numberedRecords(7, {QStringLiteral("人名")}, 3);
    RecordingCanvas paper;
    listing::printListingPages(paper, jobOf(records, 0, 1, 3), layoutOf(0, 0, 0));
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
    // Page by page, left then right: (1, 2) (3, -) | (4, 5) (6, -) | (7, -).
    const QStringList want[] = {{"人名： 人名1", "人名： 人名2", "人名： 人名3", ""},
                                {"人名： 人名4", "人名： 人名5", "人名： 人名6", ""},
                                {"人名： 人名7", ""}};
    for (int p = 1; p <= 3; ++p) {
        QStringList lines;
        for (const auto& text : paper.textsOnPage(1, p))
            if (text.x == 6 || text.x > 100) lines << text.text;
        EXPECT_EQ(lines, want[p - 1]) << p;
    }
}

TEST(ListingPages, PrintRunsPagesAndJobs) {
    const struct {
        int records, perPage, current, end;
        std::vector<int> jobs;
        QStringList labels;
    } cases[] = {
        {19, 10, 1, 2, {2}, {" 第 1页", " 第 2页"}},
        {20, 10, 1, 3, {2}, {" 第 1页", " 第 2页"}},  // page 3 would hold no record
        {20, 10, 3, 3, {}, {}},                       // the range starts past the last page
        {20, 10, 2, 1, {}, {}},
        {0, 10, 1, 1, {}, {}},
        {25, 10, 2, 3, {2}, {" 第 2页", " 第 3页"}},
    };
    // Each case gives the records, the page size and the range. `jobs` lists the pages per print
    // job, and an empty list means no job was started at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        SCOPED_TRACE(c.current);
        auto records = numberedRecords(c.records, {QStringLiteral("人名")}, c.perPage);
        RecordingCanvas paper;
        listing::printListingPages(paper, jobOf(records, 0, c.current, c.end), layoutOf(0, 0, 0));
        EXPECT_EQ(paper.pagesPerJob(), c.jobs);
        // Every case, including the ones that print nothing, must end with no job left open.
        EXPECT_FALSE(paper.jobOpen());
        QStringList labels;
        for (const auto& text : paper.texts())
            if (text.text.startsWith(QStringLiteral(" 第 "))) labels << text.text;
        EXPECT_EQ(labels, c.labels);
    }
    // 19 records: page 2 holds records 11 to 19, the last row record 19 alone.
    auto records = numberedRecords(19, {QStringLiteral("人名")}, 10);
    RecordingCanvas paper;
    listing::printListingPages(paper, jobOf(records, 0, 1, 2), layoutOf(0, 0, 0));
    QStringList page2;
    for (const auto& text : paper.textsOnPage(1, 2))
        if (text.x == 6 || text.x > 100) page2 << text.text;
    // Page 2 has ten lines, five rows of two. Record 19 is the left line of row five (index 8) and
    // its right line is empty (index 9).
    ASSERT_EQ(page2.size(), 10);
    EXPECT_EQ(page2.first(), "人名： 人名11");
    EXPECT_EQ(page2[8], "人名： 人名19");
    EXPECT_EQ(page2[9], "");
}

TEST(ListingPages, SingleColumnPrintRun) {
    auto records = numberedRecords(5, kTwoColumns, 2);
    ListingLayout l = layoutOf(0.1, 0, 1);
    RecordingCanvas paper;
    paper.setFontBold(true);  // the printer's styles stay; name and size become 宋体 10
    paper.setFontName(QStringLiteral("黑体"));
    listing::printSingleColumnPages(paper, jobOf(records, 0, 1, 3), l);
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
    const QString separator(204, QLatin1Char('-'));
    const auto last = paper.textsOnPage(1, 3);
    QStringList texts;
    for (const auto& t : last) texts << t.text;
    // Record 5, its separator, and a second separator where the records end; no page label.
    EXPECT_EQ(texts,
              (QStringList{separator, "姓名： 姓名5", "地址： 地址5", separator, separator}));
    // The closing separator is drawn directly under the previous one, at its y plus its height.
    EXPECT_NEAR(last[4].y, last[3].y + last[3].height, 1e-9);
    for (const auto& t : paper.texts()) {
        EXPECT_EQ(t.font.FontName, QStringLiteral("宋体"));
        EXPECT_EQ(t.font.FontSize, 10);
        EXPECT_TRUE(t.font.FontBold);
    }
    // A full last page ends without the second separator and without an empty sheet.
    auto four = numberedRecords(4, kTwoColumns, 2);
    RecordingCanvas full;
    listing::printSingleColumnPages(full, jobOf(four, 0, 1, 3), l);
    // Four records at two a page fill exactly two pages, although the range reaches page 3. Page 2
    // holds seven texts: three separators and two records of two lines each.
    EXPECT_EQ(full.pagesPerJob(), std::vector<int>{2});
    EXPECT_EQ(full.textsOnPage(1, 2).size(), 7u);
}

TEST(ListingPages, SingleColumnTestPageOnPaperOfThePage) {
    auto records = numberedRecords(5, kTwoColumns, 2);
    RecordingCanvas paper;
    listing::printSingleColumnTestPage(paper, jobOf(records, 1, 1, 1), layoutOf(0.1, 0, 1));
    // The test page sets the paper to the page size, rounded: 203.7 becomes 204 and 288.09 becomes
    // 288.
    EXPECT_EQ(paper.ScaleWidth(), 204);
    EXPECT_EQ(paper.ScaleHeight(), 288);
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_FALSE(paper.jobOpen());
    const QStringList texts = paper.textStrings();
    // Page index 1 gives records 3 and 4 between three separators, seven texts in all, with no
    // page label.
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[1], "姓名： 姓名3");
    EXPECT_EQ(texts[4], "姓名： 姓名4");
}

TEST(ListingPages, RecordsNotOpenAreAnError) {
    // A default-constructed recordset is not open. Both calls throw runtime_error before drawing,
    // which the empty item list confirms.
    auto closed = std::make_shared<platform::Recordset>();
    RecordingCanvas c;
    EXPECT_THROW(listing::drawListingPage(c, jobOf(closed, 0, 1, 1), layoutOf(0, 0, 0)),
                 std::runtime_error);
    EXPECT_THROW(listing::printSingleColumnPages(c, jobOf(closed, 0, 1, 1), layoutOf(0, 0, 0)),
                 std::runtime_error);
    EXPECT_TRUE(c.items.empty());
}
