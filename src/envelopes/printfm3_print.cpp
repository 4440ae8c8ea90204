// The envelope window's printing: 打印 (the print range) and 打印测试 (the current envelope), one
// record per envelope at the envelope's place on the printer's paper, turned as the dialog
// 信封打印方向 says.
#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "device/printercanvas.h"
#include "envelopes/envelop_orient.h"
#include "envelopes/envelopecomposition.h"
#include "envelopes/printfm3.h"
#include "print/cursorafter.h"

#include <QMarginsF>

#include <cmath>
#include <utility>

namespace {

// An overrun smaller than this (mm) is the rounding of single-precision places, not paper.
constexpr double kOverrunTolerance = 0.05;

// The printer's sheet in one orientation: its size, and the corner of the printable area
// from which every position is taken (mm).
struct Sheet {
    double width, height, originX, originY;
};

Sheet sheetOf(const platform::PagedCanvas& printer) {
    QMarginsF m;  // a surface that is no real printer prints from the sheet's corner
    if (const auto* real = dynamic_cast<const platform::PrinterCanvas*>(&printer))
        m = real->printableMargins();
    return {printer.ScaleWidth() + m.left() + m.right(),
            printer.ScaleHeight() + m.top() + m.bottom(), m.left(), m.top()};
}

// How far a w × h envelope placed at (left, top) of the printable area runs over each edge of
// the sheet.
struct Overrun {
    double left, top, right, bottom;
    bool any() const {
        return left > kOverrunTolerance || top > kOverrunTolerance || right > kOverrunTolerance ||
               bottom > kOverrunTolerance;
    }
};

Overrun overrunOf(double left, double top, double w, double h, const Sheet& sheet) {
    const double x = sheet.originX + left, y = sheet.originY + top;
    return {-x, -y, x + w - sheet.width, y + h - sheet.height};
}

// Millimetres with at most one decimal.
QString mm(double v) {
    return platform::numberText(std::round(v * 10) / 10);
}

}  // namespace

void printFm3::Command12_Click() {
    if (!platform::hasRecords(core::state().printRecordset)) return;
    if (!envelopeFitsOrPrintAnyway()) return;
    printClicked(false);
}

void printFm3::Command10_Click() {
    if (!platform::hasRecords(core::state().printRecordset)) return;
    if (!envelopeFitsOrPrintAnyway()) return;
    printClicked(true);
}

bool printFm3::envelopeFitsOrPrintAnyway() {
    const bool upright = envelopeOrientation == 2;  // 纵向 prints landscape
    const platform::Orientation runOrientation =
        upright ? platform::Orientation::Landscape : platform::Orientation::Portrait;
    const platform::Orientation otherOrientation =
        upright ? platform::Orientation::Portrait : platform::Orientation::Landscape;
    // The printer's sheet as the run will turn it, and turned the other way; the printer is
    // left as it was.
    platform::PagedCanvas& printer = printerSurface();
    // Without any printer there is no paper to ask about: the run says so.
    if (const auto* real = dynamic_cast<const platform::PrinterCanvas*>(&printer);
        real && !real->hasPrinter() && real->outputFolder().isEmpty())
        return true;
    Sheet sheet{}, otherSheet{};
    {
        const platform::OrientationKept kept(printer);
        printer.setOrientation(otherOrientation);
        otherSheet = sheetOf(printer);
        printer.setOrientation(runOrientation);
        sheet = sheetOf(printer);
    }
    // The envelope at 100 %, at its place, which is its print offset.
    const double left = layout_.left, top = layout_.top;
    const double w = layout_.layout.paperWidth, h = layout_.layout.paperHeight;
    const Overrun over = overrunOf(left, top, w, h, sheet);
    if (!over.any()) return true;

    QStringList sides;
    const std::pair<double, const char*> bySide[] = {
        {over.left, "左边"}, {over.top, "上边"}, {over.right, "右边"}, {over.bottom, "下边"}};
    for (const auto& [by, side] : bySide)
        if (by > kOverrunTolerance)
            sides << QStringLiteral("%1超出 %2 毫米").arg(QString::fromUtf8(side), mm(by));
    QStringList advice{QStringLiteral("在“打印机设置”中选择信封大小的纸张")};
    if (!overrunOf(left, top, w, h, otherSheet).any())
        advice << QStringLiteral("在“信封打印方向”中选择“%1”")
                      .arg(upright ? QStringLiteral("横向") : QStringLiteral("纵向"));
    if (w <= sheet.width + kOverrunTolerance && h <= sheet.height + kOverrunTolerance)
        advice << QStringLiteral("把信封移到纸张之内");
    const QString text =
        QStringLiteral(
            "信封超出了打印纸张：%1，超出部分打印不出来。\n"
            "信封 %2×%3 毫米，位置 %4, %5 毫米（信封打印方向：%6）；"
            "纸张 %7×%8 毫米。\n"
            "请%9。\n\n仍然打印吗？")
            .arg(sides.join(QStringLiteral("，")), mm(w), mm(h), mm(left), mm(top),
                 upright ? QStringLiteral("纵向") : QStringLiteral("横向"), mm(sheet.width),
                 mm(sheet.height), advice.join(QStringLiteral("，或")));
    return platform::dialogs().messageBox(text, platform::MsgButtons::YesNo,
                                          platform::MsgIcon::Question,
                                          QStringLiteral("提示信息")) == platform::MsgAnswer::Yes;
}

void printFm3::printBB(platform::PagedCanvas& printer) {
    // The layout at 100 %; the preview keeps its zoom.
    layout::EnvelopeLayout full = layout_;
    full.layout.zoomFactor = 1;
    layout::EnvelopeWindowLayout preview;
    layout::sf3Setup(full.layout, full.envelope, preview);
    // The envelope's place in the sheet area is its place on the paper.
    const envelopes::EnvelopeRun run =
        envelopes::printEnvelopes(printer, render::jobOf(core::state(), full.layout), full.envelope,
                                  full.left, full.top, envelopeOrientation);
    // The cursor shows the last envelope printed.
    print::showStop(run.stop);
    if (run.recordsEnded)
        platform::dialogs().messageBox(QStringLiteral("打印结束 ！"), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None, QStringLiteral("提示信息"));
}

void printFm3::pSetup1_Click() {
    platform::forms().show<Envelop_Orient>();
}
