// The Qt implementation of the program's dialogs: message and input boxes, the file chooser,
// the font dialog and the print setup, shown over the active window.
#pragma once

#include <QString>

namespace platform {

// The text a message box shows: every quoted word (“…”, up to 16 characters between the
// quotes, no line break) is kept on one line by word joiners (U+2060, which show nothing)
// between its characters. The rest of the text is unchanged.
QString keepQuotedWordsWhole(const QString& text);

// Makes the Qt dialogs the ones in use (the program does this at start-up; tests install
// scripted ones instead).
void installQtDialogs();

}  // namespace platform
