// The Qt implementation of the program's dialogs: message and input boxes, the file chooser,
// the font dialog and the print setup, shown over the active window.
#pragma once

namespace platform {

// Makes the Qt dialogs the ones in use (the program does this at start-up; tests install
// scripted ones instead).
void installQtDialogs();

}  // namespace platform
