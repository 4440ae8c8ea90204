/*
 * Measures a page against the printer's sheet and words the question a run asks on an overrun.
 * sheetOf widens the printable area by the printer's margins to the whole sheet. overrunOf gives
 * the signed excess at each edge. overrunQuestion lists the edges over the tolerance and collects
 * advice, testing the page against the turned sheet to decide whether to offer the other
 * orientation.
 */
#include "print/pagefit.h"

#include "basic/vb.h"
#include "device/printercanvas.h"

#include <QMarginsF>
#include <QStringList>

#include <cmath>
#include <utility>

namespace print {

namespace {

// An overrun smaller than this (mm) is the rounding of single-precision places, not paper.
constexpr double kOverrunTolerance = 0.05;

// Millimetres with at most one decimal.
QString mm(double v) {
    // Rounds to tenths: 12.34 gives 12.3 and 7.06 gives 7.1.
    return platform::numberText(std::round(v * 10) / 10);
}

}  // namespace

PageOnPaper sheetPage(const QString& what, double width, double height) {
    PageOnPaper page;
    page.what = what;
    page.width = width;
    page.height = height;
    // A sheet page takes its orientation from the printer setup, so that is where turning it is
    // offered.
    page.orientationSetting = QStringLiteral("打印机设置");
    return page;
}

Sheet sheetOf(const platform::PagedCanvas& printer) {
    QMarginsF m;  // a surface that is no real printer prints from the sheet's corner
    if (const auto* real = dynamic_cast<const platform::PrinterCanvas*>(&printer))
        m = real->printableMargins();
    // The size is the printable area plus the margins, and the origin is the top-left margin, from
    // which page positions are measured. For example, a 200×287 area with 5 mm margins gives a
    // 210×297 sheet with origin 5, 5.
    return {printer.ScaleWidth() + m.left() + m.right(),
            printer.ScaleHeight() + m.top() + m.bottom(), m.left(), m.top()};
}

bool Overrun::any() const {
    return left > kOverrunTolerance || top > kOverrunTolerance || right > kOverrunTolerance ||
           bottom > kOverrunTolerance;
}

Overrun overrunOf(const PageOnPaper& page, const Sheet& sheet) {
    // An unplaced page sits at the sheet's corner, so it can only run over the right and bottom
    // edges.
    if (!page.placed) return {0, 0, page.width - sheet.width, page.height - sheet.height};
    const double x = sheet.originX + page.left, y = sheet.originY + page.top;
    // Negative values mean room to spare. For example, origin 5, left 10 and width 100 on a 210
    // sheet give left −15 and right 115 − 210 = −95.
    return {-x, -y, x + page.width - sheet.width, y + page.height - sheet.height};
}

QString overrunQuestion(const PageOnPaper& page, platform::Orientation run, const Sheet& sheet,
                        const Sheet& turnedSheet) {
    const Overrun over = overrunOf(page, sheet);
    const bool landscape = run == platform::Orientation::Landscape;
    QStringList sides;
    const std::pair<double, const char*> bySide[] = {
        {over.left, "左边"}, {over.top, "上边"}, {over.right, "右边"}, {over.bottom, "下边"}};
    for (const auto& [by, side] : bySide)
        if (by > kOverrunTolerance)
            sides << QStringLiteral("%1超出 %2 毫米").arg(QString::fromUtf8(side), mm(by));

    QStringList advice;
    if (page.placed)
        advice << QStringLiteral("在“打印机设置”中选择%1大小的纸张").arg(page.what);
    else if (page.advice.isEmpty())
        advice << QStringLiteral("在“打印机设置”中选择 %1×%2 毫米的纸张")
                      .arg(mm(page.width), mm(page.height));
    // The other orientation is offered only when the run lets the user choose it and the page fits
    // the turned sheet at every edge.
    if (!page.orientationSetting.isEmpty() && !overrunOf(page, turnedSheet).any())
        advice << QStringLiteral("在“%1”中选择“%2”")
                      .arg(page.orientationSetting,
                           landscape ? page.portraitName : page.landscapeName);
    // Moving a placed page helps only when the page is no larger than the sheet.
    if (page.placed && page.width <= sheet.width + kOverrunTolerance &&
        page.height <= sheet.height + kOverrunTolerance)
        advice << QStringLiteral("把%1移到纸张之内").arg(page.what);
    // The window's own advice comes last, after the generic suggestions.
    advice << page.advice;

    const QString orientation = landscape ? page.landscapeName : page.portraitName;
    const QString where =
        page.placed ? QStringLiteral("，位置 %1, %2 毫米").arg(mm(page.left), mm(page.top))
                    : QString();
    return QStringLiteral(
               "%1超出了打印纸张：%2，超出部分打印不出来。\n"
               "%1 %3×%4 毫米%5（%6：%7）；纸张 %8×%9 毫米。\n"
               "请%10。\n\n仍然打印吗？")
        .arg(page.what, sides.join(QStringLiteral("，")), mm(page.width), mm(page.height), where,
             page.orientationName, orientation, mm(sheet.width), mm(sheet.height))
        .arg(advice.join(QStringLiteral("，或")));
}

}  // namespace print
