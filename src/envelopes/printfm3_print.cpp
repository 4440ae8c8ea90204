// The envelope window's printing: 打印 (the print range) and 打印测试 (the current envelope), one
// record per envelope at the envelope's place on the printer's paper, turned as the dialog
// 信封打印方向 says.
#include "core/appstate.h"
#include "envelopes/envelop_orient.h"
#include "envelopes/envelopecomposition.h"
#include "envelopes/printfm3.h"
#include "platform/dialogs.h"

void printFm3::Command12_Click() {
    if (!platform::hasRecords(core::state().printRecordset)) return;
    printClicked(false);
}

void printFm3::Command10_Click() {
    if (!platform::hasRecords(core::state().printRecordset)) return;
    printClicked(true);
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
