// The envelope window's printing: 打印 (the print range) and 打印测试 (the current envelope), one
// record per envelope at the envelope's place on the printer's paper, turned as the dialog
// 信封打印方向 says.
#include "core/appstate.h"
#include "envelopes/envelop_orient.h"
#include "envelopes/envelopecomposition.h"
#include "envelopes/printfm3.h"
#include "platform/dialogs.h"
#include "platform/vb.h"

#include <cmath>
#include <utility>

namespace {

// An overrun smaller than this (mm) is the rounding of single-precision places, not paper.
constexpr double kOverrunTolerance = 0.05;

// How far a w × h rectangle at (left, top) runs over each side of a paper × paperHeight area.
struct Overrun {
    double left, top, right, bottom;
    bool any() const {
        return left > kOverrunTolerance || top > kOverrunTolerance || right > kOverrunTolerance ||
               bottom > kOverrunTolerance;
    }
};

Overrun overrunOf(double left, double top, double w, double h, double paperW, double paperH) {
    return {-left, -top, left + w - paperW, top + h - paperH};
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
    const core::AppState& s = core::state();
    const bool upright = s.envelope.envelopeOrientation == 2;  // 纵向 prints landscape
    const platform::Orientation runOrientation =
        upright ? platform::Orientation::Landscape : platform::Orientation::Portrait;
    // The printable area of the printer's paper as the run will turn it.
    const platform::PagedCanvas& printer = printerSurface();
    double paperW = printer.ScaleWidth(), paperH = printer.ScaleHeight();
    if (printer.orientation() != runOrientation) std::swap(paperW, paperH);
    // The envelope at 100 %, at its place, which is its print offset.
    const double left = Picture2->Left(), top = Picture2->Top();
    const double w = s.layout.paperWidth, h = s.layout.paperHeight;
    const Overrun over = overrunOf(left, top, w, h, paperW, paperH);
    if (!over.any()) return true;

    QStringList sides;
    const std::pair<double, const char*> bySide[] = {
        {over.left, "左边"}, {over.top, "上边"}, {over.right, "右边"}, {over.bottom, "下边"}};
    for (const auto& [by, side] : bySide)
        if (by > kOverrunTolerance)
            sides << QStringLiteral("%1超出 %2 毫米").arg(QString::fromUtf8(side), mm(by));
    QStringList advice{QStringLiteral("在“打印机设置”中选择信封大小的纸张")};
    if (!overrunOf(left, top, w, h, paperH, paperW).any())
        advice << QStringLiteral("在“信封打印方向”中选择“%1”")
                      .arg(upright ? QStringLiteral("横向") : QStringLiteral("纵向"));
    if (w <= paperW + kOverrunTolerance && h <= paperH + kOverrunTolerance)
        advice << QStringLiteral("把信封移到纸张之内");
    const QString text = QStringLiteral(
                             "信封超出了打印纸张：%1，超出部分打印不出来。\r\n"
                             "信封 %2×%3 毫米，位置 %4, %5 毫米（信封打印方向：%6）；"
                             "纸张可打印范围 %7×%8 毫米。\r\n"
                             "请%9。\r\n\r\n仍然打印吗？")
                             .arg(sides.join(QStringLiteral("，")), mm(w), mm(h), mm(left), mm(top),
                                  upright ? QStringLiteral("纵向") : QStringLiteral("横向"),
                                  mm(paperW), mm(paperH), advice.join(QStringLiteral("，或")));
    return platform::dialogs().messageBox(text, platform::MsgButtons::YesNo,
                                          platform::MsgIcon::Question,
                                          QStringLiteral("提示信息")) == platform::MsgAnswer::Yes;
}

void printFm3::printBB(platform::PagedCanvas& printer) {
    const core::AppState& s = core::state();
    const layout::EnvelopeState& E = s.envelope;
    // The envelope's place in the sheet area is its place on the paper.
    const bool recordsEnded = envelopes::printEnvelopes(
        printer, render::jobOf(s), E, Picture2->Left(), Picture2->Top(), E.envelopeOrientation);
    if (recordsEnded)
        platform::dialogs().messageBox(QStringLiteral("打印结束 ！"), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None, QStringLiteral("提示信息"));
}

void printFm3::pSetup1_Click() {
    platform::forms().show<Envelop_Orient>();
}
