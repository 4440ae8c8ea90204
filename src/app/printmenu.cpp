#include "app/printmenu.h"

#include "labels/printfm1.h"
#include "platform/form.h"
#include "source/fieldmap.h"

void choosePrintWindow(PrintChoice choice) {
    source::openMappedRecords();
    switch (choice) {
        case PrintChoice::Labels:
            // An open label window takes its records per page over to the rebuilt records.
            if (auto* w = platform::forms().find<printFm1>()) w->printRecordsRebuilt();
            platform::forms().show<printFm1>();
            break;
        case PrintChoice::Envelopes:
        case PrintChoice::Book1:
        case PrintChoice::Book2:
        case PrintChoice::Book3:
            // The print windows are shown here as they are built.
            break;
    }
}
