// How the tabular address books get back to the print menu: the program installs the action
// that shows the print-choice window; without one, returning shows nothing.
#pragma once

#include <functional>

namespace addressbook {

void setShowPrintMenu(std::function<void()> show);
// Shows the print-choice window (created anew when it was closed).
void showPrintMenu();

}  // namespace addressbook
