// The windows that a window opens although it lies in a layer below them: it asks for them by
// name here, and the program registers at start how each is made (platform::FormRegistry).
#pragma once

#include "widgets/form.h"

#include <QString>

namespace print {

enum class WindowName {
    PrintMenu,      // printFm2, the print-choice window
    PrintRange,     // printFm6, the print-range dialog
    DataDisplay,    // displayFm1
    Classify,       // printFm9, the record classification
    ClassBrowser,   // printFm8
    ClassPrint,     // printFm13, class printing
    LayoutChooser,  // printFm7, the saved-layout chooser
};

// The form name of the window ("printFm6" …).
QString formName(WindowName window);

// Shows the window modeless: made and loaded when not open, else brought to the front.
// Nothing happens while the program has registered no maker for it.
platform::Form* showWindow(WindowName window);
// The open window of that name, or nullptr.
platform::Form* openWindow(WindowName window);

}  // namespace print
