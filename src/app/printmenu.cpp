/*
 * Dispatches a print choice: it rebuilds the print records from the field map, reports the
 * outcome, then signals the chosen window's name and shows that window type. registerWindows binds
 * the names of seven windows to their types in the form registry, and binds the two layout-save
 * commands to their savedlayouts functions.
 */
#include "app/printmenu.h"

#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/displayfm1.h"
#include "app/fieldmap.h"
#include "app/printfm2.h"
#include "app/printfm6.h"
#include "classify/printfm13.h"
#include "classify/printfm8.h"
#include "classify/printfm9.h"
#include "core/commands.h"
#include "core/stateevents.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "print/windows.h"
#include "savedlayouts/envelopesave.h"
#include "savedlayouts/labelsave.h"
#include "savedlayouts/printfm7.h"

namespace {

// Shows a print window; one that is already open first takes the rebuilt print records.
template <class W>
void showPrintWindow(const QString& name) {
    Q_EMIT core::stateEvents().printRecordsRebuiltFor(name);
    platform::forms().show<W>();
}

}  // namespace

void choosePrintWindow(PrintChoice choice) {
    // A build that cannot read the records says why; the window then shows them not ready (or,
    // while the file is being changed, the records read before).
    QString why;
    // The window is shown whatever the build's outcome; reportBuild gets the failure text as well.
    const app::RecordsBuild build = app::openMappedRecords(&why);
    app::reportBuild(build, why);
    switch (choice) {
        case PrintChoice::Labels:
            showPrintWindow<printFm1>(QStringLiteral("printFm1"));
            break;
        case PrintChoice::Envelopes:
            showPrintWindow<printFm3>(QStringLiteral("printFm3"));
            break;
        case PrintChoice::Book1:
            showPrintWindow<printFm4>(QStringLiteral("printFm4"));
            break;
        case PrintChoice::Book2:
            showPrintWindow<printFm10>(QStringLiteral("printFm10"));
            break;
        case PrintChoice::Book3:
            showPrintWindow<printFm11>(QStringLiteral("printFm11"));
            break;
    }
}

namespace app {

void registerWindows() {
    platform::FormRegistry& r = platform::forms();
    // Each form is registered under the name print::formName gives its WindowName, which is the
    // name other windows use to open it.
    r.registerForm<printFm2>(print::formName(print::WindowName::PrintMenu));
    r.registerForm<printFm6>(print::formName(print::WindowName::PrintRange));
    r.registerForm<displayFm1>(print::formName(print::WindowName::DataDisplay));
    r.registerForm<printFm9>(print::formName(print::WindowName::Classify));
    r.registerForm<printFm8>(print::formName(print::WindowName::ClassBrowser));
    r.registerForm<printFm13>(print::formName(print::WindowName::ClassPrint));
    r.registerForm<printFm7>(print::formName(print::WindowName::LayoutChooser));
    // The layout-save commands are set here, at start, so any code running core's SaveLabelLayout
    // or SaveEnvelopeLayout reaches the savedlayouts functions.
    core::setCommand(core::CommandName::SaveLabelLayout, savedlayouts::saveLabelLayout);
    core::setCommand(core::CommandName::SaveEnvelopeLayout, savedlayouts::saveEnvelopeLayout);
}

}  // namespace app
