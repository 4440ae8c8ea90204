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

void printFm3::Command12_Click() {
    printClicked(false);
}

void printFm3::Command10_Click() {
    printClicked(true);
}

std::optional<print::PageOnPaper> printFm3::pageOnPaper() const {
    // The envelope at 100 %, at its place, which is its print offset; 横向 prints portrait.
    print::PageOnPaper page;
    page.what = QStringLiteral("信封");
    page.width = layout_.layout.paperWidth;
    page.height = layout_.layout.paperHeight;
    page.placed = true;
    page.left = layout_.left;
    page.top = layout_.top;
    page.orientation = envelopeOrientation == 2 ? platform::Orientation::Landscape
                                                : platform::Orientation::Portrait;
    page.orientationSetting = QStringLiteral("信封打印方向");
    page.orientationName = page.orientationSetting;
    page.portraitName = QStringLiteral("横向");
    page.landscapeName = QStringLiteral("纵向");
    return page;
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
