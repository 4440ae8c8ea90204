#include "app/printmenu.h"

#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "addressbook/printmenuhook.h"
#include "app/printfm2.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "source/fieldmap.h"

namespace {

// Shows a print window; one that is already open first takes the rebuilt print records.
template <class W>
void showPrintWindow() {
    if (W* open = platform::forms().find<W>()) open->printRecordsRebuilt();
    platform::forms().show<W>();
}

}  // namespace

void choosePrintWindow(PrintChoice choice) {
    source::openMappedRecords();
    switch (choice) {
        case PrintChoice::Labels: showPrintWindow<printFm1>(); break;
        case PrintChoice::Envelopes: showPrintWindow<printFm3>(); break;
        case PrintChoice::Book1: showPrintWindow<printFm4>(); break;
        case PrintChoice::Book2: showPrintWindow<printFm10>(); break;
        case PrintChoice::Book3: showPrintWindow<printFm11>(); break;
    }
}

void installPrintMenuHooks() {
    // The tabular address books' 返回 shows the print-choice window again.
    addressbook::setShowPrintMenu([] { platform::forms().show<printFm2>(); });
}
