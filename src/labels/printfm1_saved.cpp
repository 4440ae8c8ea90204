// The label window's saved layouts: 保留设置 saves the layout in force, 选择设置 opens the chooser
// of the saved label layouts. Both lie in the saved-layouts layer, reached by name.
#include "labels/printfm1.h"

#include "core/appstate.h"
#include "core/commands.h"
#include "core/windows.h"
#include "platform/dialogs.h"

void printFm1::Command13_Click() {
    core::runCommand(core::CommandName::SaveLabelLayout);
}

void printFm1::Command14_Click() {
    core::AppState& s = core::state();
    if (!platform::isOpen(s.printRecordset) || !s.ownDbConnection) return;
    // Nothing to choose while no label layout is saved.
    if (!platform::hasRecords(s.ownDbConnection->openTable(QStringLiteral("structureTable1"))))
        return;
    s.layoutChooserMode = 1;
    try {
        core::showWindow(core::WindowName::LayoutChooser);
    } catch (...) {
        platform::dialogs().messageBox(describe(std::current_exception()), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None, QStringLiteral("提示信息"));
    }
}
