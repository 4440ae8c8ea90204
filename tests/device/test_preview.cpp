// The preview picture: what it draws where, measured the same as on the printer, and its
// geometry in millimetres.
#include "device/previewcanvas.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "widgets/picturebox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// The columns (in mm) between which a row band of the image holds dark pixels.
struct Ink {
    double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    bool any() const { return xMax >= xMin; }
};

Ink inkIn(const QImage& im, int y0 = 0, int y1 = -1) {
    Ink ink;
    if (y1 < 0) y1 = im.height();
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < im.width(); ++x)
            if (qGray(im.pixel(x, y)) < 160) {
                ink.xMin = std::min(ink.xMin, x / kPreviewPixelsPerMm);
                ink.xMax = std::max(ink.xMax, (x + 1) / kPreviewPixelsPerMm);
                ink.yMin = std::min(ink.yMin, y / kPreviewPixelsPerMm);
                ink.yMax = std::max(ink.yMax, (y + 1) / kPreviewPixelsPerMm);
            }
    return ink;
}

}  // namespace

TEST(Preview, MeasuresTextAsThePrinterAndTheRecordingDo) {
    PreviewCanvas preview(210, 297);
    PrinterCanvas printer;
    RecordingCanvas recording;
    const TextItemFont fonts[] = {
        {false, false, QStringLiteral("宋体"), 9, false, false, 0},
        {true, false, QStringLiteral("黑体"), 14, false, true, 0},
        {false, true, QStringLiteral("楷体_GB2312"), 10.5 * 0.35, false, false, 0},
        {false, false, QStringLiteral("Arial"), 12, false, false, 0},
    };
    const QString texts[] = {QStringLiteral("北京市海淀区清华园1号  "), QStringLiteral("100084"),
                             QStringLiteral("  "), QStringLiteral("Email： a@b.cn")};
    for (const auto& f : fonts) {
        preview.setFont(f);
        printer.setFont(f);
        recording.setFont(f);
        EXPECT_EQ(preview.TextHeight(), printer.TextHeight()) << f.FontName.toStdString();
        EXPECT_EQ(preview.TextHeight(), recording.TextHeight());
        for (const auto& t : texts) {
            EXPECT_EQ(preview.TextWidth(t), printer.TextWidth(t)) << t.toStdString();
            EXPECT_EQ(preview.TextWidth(t), recording.TextWidth(t));
        }
    }
}

TEST(Preview, DrawsTextFromItsTopLeftCornerAsWideAsMeasured) {
    PreviewCanvas c(100, 60);
    c.setFontSize(12);
    c.setCurrentX(20);
    c.setCurrentY(30);
    const QString wide = QStringLiteral("宽宽宽宽宽");
    const double w = c.TextWidth(wide);
    const double h = c.TextHeight();
    c.Print(wide);
    const Ink ink = inkIn(c.image());
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.xMin, 20, 0.5);
    EXPECT_NEAR(ink.xMax, 20 + w, 0.5);
    EXPECT_GE(ink.yMin, 30 - 0.3);
    EXPECT_LE(ink.yMax, 30 + h + 0.3);
    EXPECT_GT(ink.yMax - ink.yMin, h * 0.6);

    // Clearing leaves a white picture, the font and the size as they were.
    c.Cls();
    EXPECT_FALSE(inkIn(c.image()).any());
    EXPECT_EQ(c.FontSize(), 12);
    EXPECT_EQ(c.CurrentY(), 0);
}

TEST(Preview, UnderlineAndStrikeThroughRunUnderBlanks) {
    PreviewCanvas c(100, 40);
    c.setFontUnderline(true);
    c.setCurrentX(10);
    c.setCurrentY(10);
    const QString blanks(23, QLatin1Char(' '));
    const double w = c.TextWidth(blanks);
    c.Print(blanks);
    Ink ink = inkIn(c.image());
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.xMin, 10, 0.3);
    EXPECT_NEAR(ink.xMax, 10 + w, 0.3);
    EXPECT_GT(ink.yMin, 10 + c.face().ascent() - 0.3);  // on the underline, below the baseline

    c.Cls();
    c.setFontUnderline(false);
    c.setFontStrikethru(true);
    c.setCurrentX(10);
    c.setCurrentY(10);
    c.Print(QStringLiteral("  "), true);
    ink = inkIn(c.image());
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.xMax - ink.xMin, c.TextWidth(QStringLiteral("  ")), 0.3);
    EXPECT_LT(ink.yMax, 10 + c.face().ascent());  // above the baseline
}

TEST(Preview, OutputBeyondTheEdgesIsCutOff) {
    PreviewCanvas c(73.5, 103.95);
    const QSize before = c.image().size();
    EXPECT_EQ(before, QSize(previewPixels(73.5), previewPixels(103.95)));
    c.Print(QString(200, QLatin1Char('-')));  // a rule wider than the page
    c.setCurrentX(99);
    c.setCurrentY(282);
    c.Print(QStringLiteral("第 1 页"));  // wholly outside
    c.Line(-10, 50, 200, 50);
    EXPECT_EQ(c.image().size(), before);
    const Ink ink = inkIn(c.image());
    EXPECT_GE(ink.xMin, 0);
    EXPECT_LE(ink.xMax, 73.5 + 0.3);
}

TEST(Preview, PictureBoxKeepsItsMillimetresAndItsDrawing) {
    PictureBox area;  // the preview area holding the page
    area.Move(0, 0, 250, 200);
    PictureBox page(&area);
    page.Move(65, 5, 73.5, 103.95);
    EXPECT_EQ(page.Left(), 65);
    EXPECT_EQ(page.Top(), 5);
    EXPECT_EQ(page.Width(), 73.5);
    EXPECT_EQ(page.Height(), 103.95);
    EXPECT_EQ(page.geometry(), QRect(previewPixels(65), previewPixels(5), previewPixels(73.5),
                                     previewPixels(103.95)));
    EXPECT_EQ(page.canvas().ScaleWidth(), 73.5);

    page.canvas().setCurrentX(5);
    page.canvas().setCurrentY(5);
    page.canvas().Print(QStringLiteral("邮编"));
    // Scrolled to a negative place and grown: the millimetres stay exact, the drawing stays.
    page.setLeft(-12.3);
    page.Move(-12.3, 1, 210, 297);
    EXPECT_EQ(page.Left(), -12.3);
    EXPECT_EQ(page.Width(), 210);
    EXPECT_EQ(page.canvas().image().size(), QSize(previewPixels(210), previewPixels(297)));
    const Ink ink = inkIn(page.canvas().image());
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.xMin, 5, 0.5);
    EXPECT_LT(ink.xMax, 20);
}

TEST(Preview, ResizesOneAfterAnotherKeepOnlyWhatEverySizeCovered) {
    // A mark near each corner of a 100 × 100 mm picture, then width and height set one after
    // the other without drawing between: what a smaller step cut off is background afterwards,
    // and new area has the colour in force when it was added.
    PreviewCanvas c(100, 100);
    auto mark = [&](double x, double y) { c.Line(x, y, x + 2, y + 2); };
    mark(5, 5);
    mark(90, 5);
    mark(5, 90);
    c.setSize(50, 100);   // cuts the right-hand mark
    c.setSize(120, 100);  // grows back: the right-hand part is new area
    c.setSize(120, 95);
    c.setBackColor(0x0000FF);  // red, for area added from now and the next Cls
    c.setSize(120, 120);
    const QImage& im = c.image();
    ASSERT_EQ(im.size(), QSize(previewPixels(120), previewPixels(120)));
    auto inkAt = [&](double x, double y) {
        const Ink ink = inkIn(
            im.copy(QRect(previewPixels(x), previewPixels(y), previewPixels(4), previewPixels(4))));
        return ink.any();
    };
    EXPECT_TRUE(inkAt(5, 5));
    EXPECT_FALSE(inkAt(90, 5));
    EXPECT_TRUE(inkAt(5, 90));
    EXPECT_EQ(im.pixel(previewPixels(110), previewPixels(50)), qRgb(255, 255, 255));
    EXPECT_EQ(im.pixel(previewPixels(110), previewPixels(110)), qRgb(255, 0, 0));
    // The whole picture red after a Cls.
    c.Cls();
    EXPECT_EQ(c.image().pixel(previewPixels(110), previewPixels(50)), qRgb(255, 0, 0));
    EXPECT_EQ(c.image().size(), QSize(previewPixels(120), previewPixels(120)));
}
