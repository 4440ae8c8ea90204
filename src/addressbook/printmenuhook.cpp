/*
 * Holds one function-local static action: setShowPrintMenu replaces it, and showPrintMenu runs it
 * only when one has been set.
 */
#include "addressbook/printmenuhook.h"

namespace addressbook {

namespace {
std::function<void()>& showAction() {
    static std::function<void()> action;
    return action;
}
}  // namespace

void setShowPrintMenu(std::function<void()> show) {
    showAction() = std::move(show);
}

void showPrintMenu() {
    if (showAction()) showAction()();
}

}  // namespace addressbook
