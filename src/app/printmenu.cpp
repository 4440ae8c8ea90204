#include "app/printmenu.h"

#include "source/fieldmap.h"

void choosePrintWindow(PrintChoice choice) {
    source::openMappedRecords();
    switch (choice) {
        case PrintChoice::Labels:
        case PrintChoice::Envelopes:
        case PrintChoice::Book1:
        case PrintChoice::Book2:
        case PrintChoice::Book3:
            // The print windows are shown here as they are built.
            break;
    }
}
