// Print position, fonts and measurement of the drawing surfaces, and the paging rules of the
// printer, on the recording canvas.
#include "device/canvas.h"
#include "device/recordingcanvas.h"
#include "support/qtprint.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QFontInfo>

#include <cmath>

using namespace platform;
using Kind = RecordingCanvas::Kind;

TEST(CanvasFonts, WindowsFacesMapToInstalledFaces) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"宋体", kSongFamily},
        {"新宋体", kSongFamily},
        {"楷体_GB2312", kSongFamily},
        {"仿宋_GB2312", kSongFamily},
        {"隶书", kSongFamily},
        {"Times New Roman", kSongFamily},
        {"黑体", kSansFamily},
        {"微软雅黑", kSansFamily},
        {"幼圆", kSansFamily},
        {"Arial", kSansFamily},
        {"arial", kSansFamily},
        {"宋体  ", kSongFamily},
        {"某某不存在的字体", kSongFamily},
        {"Unknown Sans", kSansFamily},
        {"", kSongFamily},
        {"WenQuanYi Zen Hei", kSansFamily},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveFontFamily(QString::fromUtf8(c.name)), QString::fromUtf8(c.family))
            << c.name;

    // The faces are really installed and chosen when drawing.
    for (const char* name : {"宋体", "黑体"}) {
        TextItemFont f;
        f.FontName = QString::fromUtf8(name);
        f.FontSize = 9;
        EXPECT_EQ(QFontInfo(FontFace::get(f)->drawFont()).family(), resolveFontFamily(f.FontName))
            << name;
    }
}

TEST(CanvasFonts, StartsWithSong9AndMeasuresTheLayoutsCharStep) {
    RecordingCanvas c;
    EXPECT_EQ(c.FontName(), QStringLiteral("宋体"));
    EXPECT_EQ(c.FontSize(), 9);
    EXPECT_FALSE(c.FontBold() || c.FontItalic() || c.FontUnderline() || c.FontStrikethru());
    EXPECT_EQ(c.ForeColor(), 0);

    const double w = c.TextWidth(QStringLiteral("宽"));
    EXPECT_GE(w, 3.0);
    EXPECT_LT(w, 4.0);
    EXPECT_EQ(std::floor(w), 3);  // charStep of the layouts
    // A line of 9 pt is a little over 3 mm high.
    EXPECT_GT(c.TextHeight(), 3.0);
    EXPECT_LT(c.TextHeight(), 4.5);

    // Trailing blanks count; an empty text has no width.
    EXPECT_GT(c.TextWidth(QStringLiteral("宽  ")), w + 1.0);
    EXPECT_GT(c.TextWidth(QStringLiteral("  ")), 0.5);
    EXPECT_EQ(c.TextWidth(QString()), 0);
    // Widths add up along a text, and a zoomed font measures exactly the zoom times its
    // width and height at 100 %.
    EXPECT_NEAR(c.TextWidth(QStringLiteral("宽宽宽")), 3 * w, 1e-9);
    const QString line = QStringLiteral("北京市海淀区 100084  ");
    const double w100 = c.TextWidth(line), h100 = c.TextHeight();
    for (double zoom : {0.35, 0.5, 0.75, 0.9, 0.95, 2.0}) {
        c.setFontSize(9 * zoom);
        EXPECT_NEAR(c.TextWidth(line), w100 * zoom, 1e-9) << zoom;
        EXPECT_NEAR(c.TextHeight(), h100 * zoom, 1e-9) << zoom;
    }
    // The name is kept as given.
    EXPECT_EQ(c.FontName(), QStringLiteral("宋体"));
}

TEST(CanvasPrint, TopLeftPlacementContinuedAndNewLine) {
    RecordingCanvas c;
    c.setCurrentX(10);
    c.setCurrentY(20);
    const double h9 = c.TextHeight();
    const double wPost = c.TextWidth(QStringLiteral("100084  "));

    c.Print(QStringLiteral("100084  "), true);  // stays on the line, after the text
    EXPECT_NEAR(c.CurrentX(), 10 + wPost, 1e-9);
    EXPECT_EQ(c.CurrentY(), 20);

    c.setFontSize(12);
    c.setFontBold(true);
    const double h12 = c.TextHeight();
    EXPECT_GT(h12, h9);
    c.Print(QStringLiteral("附语"));  // ends the line: X 0, one line of this font lower
    EXPECT_EQ(c.CurrentX(), 0);
    EXPECT_NEAR(c.CurrentY(), 20 + h12, 1e-9);

    c.setFontSize(9);
    c.setFontBold(false);
    c.Print(QStringLiteral("地址"));
    c.Print(QString());  // an empty line still moves down
    EXPECT_NEAR(c.CurrentY(), 20 + h12 + 2 * h9, 1e-9);

    const auto t = c.texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].x, 10);
    EXPECT_EQ(t[0].y, 20);
    EXPECT_TRUE(t[0].continued);
    EXPECT_NEAR(t[1].x, 10 + wPost, 1e-9);
    EXPECT_EQ(t[1].y, 20);
    EXPECT_EQ(t[1].font.FontSize, 12);
    EXPECT_TRUE(t[1].font.FontBold);
    EXPECT_EQ(t[2].x, 0);
    EXPECT_NEAR(t[2].y, 20 + h12, 1e-9);
    EXPECT_FALSE(t[2].font.FontBold);
    EXPECT_EQ(t[3].text, QString());
}

TEST(CanvasPrint, FontFieldsOneByOneOrAsARecord) {
    RecordingCanvas c;
    TextItemFont f{true, true, QStringLiteral("黑体"), 10.5, true, true, 0x0000FF};
    c.setFont(f);
    EXPECT_EQ(c.font(), f);
    c.Print(QStringLiteral("x"));

    // Field by field, in the order the renderers set them.
    c.setFontName(QStringLiteral("楷体_GB2312"));
    c.setFontSize(14.25);
    c.setFontBold(false);
    c.setFontItalic(false);
    c.setFontStrikethru(false);
    c.setFontUnderline(false);
    c.setForeColor(0x00FF00);
    c.Print(QStringLiteral("y"));

    const auto t = c.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].font, f);
    EXPECT_EQ(t[1].font, (TextItemFont{false, false, QStringLiteral("楷体_GB2312"), 14.25, false,
                                       false, 0x00FF00}));
    EXPECT_NEAR(t[1].height, c.TextHeight(), 1e-12);

    // Clearing keeps the font and puts the position back at the corner.
    c.setCurrentX(5);
    c.setCurrentY(6);
    c.Cls();
    EXPECT_EQ(c.CurrentX(), 0);
    EXPECT_EQ(c.CurrentY(), 0);
    EXPECT_EQ(c.FontName(), QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(c.count(Kind::Cls), 1);
}

TEST(CanvasPrint, LinesTakeForeColorAndMoveThePosition) {
    RecordingCanvas c;
    c.setForeColor(0x0000C0);
    c.Line(20, 30, 274, 30);
    EXPECT_EQ(c.CurrentX(), 274);
    EXPECT_EQ(c.CurrentY(), 30);
    c.setDrawWidth(2);
    c.Line(1, 2, 3, 4, 0);
    const auto l = c.lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].colour, 0x0000C0);
    EXPECT_EQ(l[0].drawWidth, 1);
    EXPECT_EQ(l[1].colour, 0);
    EXPECT_EQ(l[1].drawWidth, 2);
    EXPECT_EQ(l[1].x2, 3);
    EXPECT_EQ(l[1].y2, 4);
}

// Prints `pages` pages the way the renderers do: rows of text, then the job count and a page
// break after each page, the end of the document at the end.
static void printPages(PagedCanvas& p, int pages) {
    JobPageCounter counter;
    for (int i = 1; i <= pages; ++i) {
        p.setCurrentX(10);
        p.setCurrentY(10);
        p.Print(QStringLiteral("第 %1 页").arg(i));
        counter.pageFinished(p);
        p.NewPage();
    }
    p.EndDoc();
}

TEST(CanvasPaging, PageBreaksWaitForOutputAndJobsHoldAtMost1000Pages) {
    struct Case {
        int pages;
        std::vector<int> jobs;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {2, {2}},
        {1000, {1000}},
        {1001, {1000, 1}},
        {2000, {1000, 1000}},
        {2500, {1000, 1000, 500}},
    };
    for (const auto& c : cases) {
        RecordingCanvas r;
        printPages(r, c.pages);
        EXPECT_EQ(r.pagesPerJob(), c.jobs) << c.pages;
        EXPECT_EQ(r.count(Kind::JobEnd), static_cast<int>(c.jobs.size())) << c.pages;
        EXPECT_FALSE(r.jobOpen());
        // Every page carries its text: no empty sheet anywhere.
        EXPECT_EQ(r.count(Kind::Text), c.pages);
    }
}

TEST(CanvasPaging, AnyOutputOpensTheJobOrThePendingPage) {
    RecordingCanvas r;
    r.NewPage();  // without a job: nothing
    r.EndDoc();
    EXPECT_TRUE(r.items.empty());

    r.Print(QStringLiteral("  "), true);  // blanks open the job
    EXPECT_TRUE(r.jobOpen());
    r.NewPage();
    r.NewPage();  // two breaks with nothing between give one page break
    EXPECT_EQ(r.count(Kind::PageBreak), 0);
    r.Print(QString());  // an empty text makes the pending page
    EXPECT_EQ(r.count(Kind::PageBreak), 1);
    r.NewPage();
    r.Line(0, 0, 10, 0);  // so does a line
    EXPECT_EQ(r.count(Kind::PageBreak), 2);
    r.NewPage();
    r.setCurrentX(50);  // moving and setting fonts is no output
    r.setFontSize(20);
    r.EndDoc();
    EXPECT_EQ(r.pagesPerJob(), std::vector<int>{3});
    // A page break directly after the end of a job adds nothing; the next output opens a job.
    r.NewPage();
    r.Print(QStringLiteral("x"));
    r.EndDoc();
    EXPECT_EQ(r.pagesPerJob(), (std::vector<int>{3, 1}));
    EXPECT_EQ(r.texts().back().job, 2);
    EXPECT_EQ(r.texts().back().page, 1);
}

TEST(CanvasPaging, PrinterThatCannotStartDrawsNothingAndSaysSoOnce) {
    auto d = installScriptedDialogs();
    RecordingCanvas r;
    {
        PrintRun run(r);
        r.failNextStart(QStringLiteral("没有可用的打印机，不能打印！"));
        r.setCurrentY(5);
        r.Print(QStringLiteral("a"));
        EXPECT_TRUE(r.failed());
        EXPECT_FALSE(r.jobOpen());
        EXPECT_NEAR(r.CurrentY(), 5 + r.TextHeight(), 1e-9);  // the position still moves
        printPages(r, 1200);  // the rest of the run, its job ends included, draws nothing
        EXPECT_TRUE(r.failed());
    }
    EXPECT_FALSE(r.failed());
    EXPECT_TRUE(r.items.empty());
    ASSERT_EQ(d->shown.size(), 1u);
    EXPECT_EQ(d->shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(d->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(d->shown[0].text, QStringLiteral("没有可用的打印机，不能打印！"));

    // The next run tries again.
    {
        PrintRun run(r);
        printPages(r, 2);
    }
    EXPECT_EQ(r.pagesPerJob(), std::vector<int>{2});
}

TEST(CanvasPaging, EndingARunEndsTheJobAnInterruptedRunLeftOpen) {
    RecordingCanvas r;
    {
        PrintRun run(r);
        r.Print(QStringLiteral("page 1"));
        r.NewPage();
        // a failure leaves the run here
    }
    EXPECT_FALSE(r.jobOpen());
    EXPECT_EQ(r.pagesPerJob(), std::vector<int>{1});
    EXPECT_EQ(r.count(Kind::JobEnd), 1);
}
