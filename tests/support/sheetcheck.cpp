/*
 * Renders both PDF pages to grey images with pdftoppm and thresholds them into dark-pixel masks.
 * The page's dark pixels are then placed onto a blank sheet-sized mask at the offset, turned when
 * the orientations differ. The placed mask and the sheet mask are compared pixel by pixel both
 * ways, a dark pixel counting as matched when the other mask has ink within two pixels, and the
 * counts go into SheetMatch.
 */
#include "support/sheetcheck.h"

#include "support/programrun.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace testsupport {

namespace {

constexpr int kDpi = 200;
constexpr double kDotsPerMm = kDpi / 25.4;

// A page as a mask of dark pixels (empty when it cannot be rendered).
struct Mask {
    int width = 0, height = 0;
    std::vector<char> dark;
    // Outside the image reads as light, so near() can look past the edges without its own bounds
    // checks.
    char at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? dark[y * width + x] : 0;
    }
};

Mask render(const QString& pdf, int page) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const ProgramRun run =
        runProgram(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(kDpi),
                    QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    if (!run.notFinished.isEmpty()) ADD_FAILURE() << run.notFinished.toStdString();
    // A failed run gives an empty mask, which matchSheet treats as a page with no ink.
    if (!run.ok()) return {};
    const QImage image =
        QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    Mask m;
    if (image.isNull()) return m;
    m.width = image.width();
    m.height = image.height();
    m.dark.resize(static_cast<size_t>(m.width) * m.height);
    for (int y = 0; y < m.height; ++y) {
        const uchar* row = image.constScanLine(y);
        // Below 128 of 255 counts as dark, so mid grey and lighter count as paper.
        for (int x = 0; x < m.width; ++x) m.dark[y * m.width + x] = row[x] < 128;
    }
    return m;
}

// Whether a dark pixel lies within two pixels of (x, y).
bool near(const Mask& m, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (m.at(x + dx, y + dy)) return true;
    return false;
}

}  // namespace

SheetMatch matchSheet(const QString& pdf, int page, const QString& sheetPdf, int sheetPage,
                      QPointF offsetMm) {
    SheetMatch result;
    const Mask a = render(pdf, page);
    const Mask sheet = render(sheetPdf, sheetPage);
    if (a.dark.empty() || sheet.dark.empty()) return result;
    // Turned when exactly one of the two is landscape, e.g. a 2339×1654 page against a 1654×2339
    // sheet.
    const bool turned = (a.width > a.height) != (sheet.width > sheet.height);
    // The page's ink placed on the sheet.
    Mask placed;
    placed.width = sheet.width;
    placed.height = sheet.height;
    placed.dark.assign(sheet.dark.size(), 0);
    // Millimetres become sheet pixels: 5 mm gives 5 × 200 / 25.4 ≈ 39.4 pixels.
    const double ox = offsetMm.x() * kDotsPerMm, oy = offsetMm.y() * kDotsPerMm;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            const double px = x + ox, py = y + oy;  // on the page, from its corner
            const int sx = static_cast<int>(std::lround(turned ? py : px));
            // Turned, page x runs up the sheet from its bottom edge and page y runs across from
            // the left: with no offset, page (0, 0) lands at sheet (0, height − 1).
            const int sy = static_cast<int>(std::lround(turned ? sheet.height - 1 - px : py));
            if (sx >= 0 && sy >= 0 && sx < sheet.width && sy < sheet.height) {
                placed.dark[sy * sheet.width + sx] = 1;
            } else {
                // Counted here because the scan below sees only pixels that landed on the sheet.
                ++result.pageInk;  // off the sheet: lost
                ++result.missing;
            }
        }
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            if (placed.at(x, y)) {
                // Several page pixels may round onto one sheet pixel, so this counts distinct
                // placed pixels, not the page's own.
                ++result.pageInk;
                if (!near(sheet, x, y)) {
                    ++result.missing;
                }
            }
            if (sheet.at(x, y)) {
                ++result.sheetInk;
                if (!near(placed, x, y)) {
                    ++result.extra;
                }
            }
        }
    return result;
}

}  // namespace testsupport
