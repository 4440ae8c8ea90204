// The label window's saved layouts: 保留设置 saves the layout in force, 选择设置 opens the chooser
// of the saved label layouts. Both lie in the saved-layouts layer, reached by name.
#include "labels/printfm1.h"

#include "core/commands.h"

void printFm1::Command13_Click() {
    core::runCommand(core::CommandName::SaveLabelLayout);
}

void printFm1::Command14_Click() {
    chooseSavedLayout(core::LayoutKind::Label);
}
