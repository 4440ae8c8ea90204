/*
 * Keeps each show action in a function-local static that its setter replaces; showing calls the
 * installed action, and does nothing while none is set or after an empty one is installed.
 */
#include "labels/classwindows.h"

namespace labels {

namespace {
std::function<void()>& classifyAction() {
    static std::function<void()> action;
    return action;
}
std::function<void()>& classPrintAction() {
    static std::function<void()> action;
    return action;
}
}  // namespace

void setShowClassifyWindow(std::function<void()> show) {
    classifyAction() = std::move(show);
}

void setShowClassPrintWindow(std::function<void()> show) {
    classPrintAction() = std::move(show);
}

void showClassifyWindow() {
    if (classifyAction()) classifyAction()();
}

void showClassPrintWindow() {
    if (classPrintAction()) classPrintAction()();
}

}  // namespace labels
