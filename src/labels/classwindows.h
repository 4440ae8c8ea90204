// The classification windows that the label window's menu 超长记录处理 opens: the window that
// sorts the records into the class tables (记录归类) and the one that prints a class
// (打印归类记录). The program installs the actions that show them; until it does, the two menu
// items open nothing.
#pragma once

#include <functional>

namespace labels {

void setShowClassifyWindow(std::function<void()> show);
void setShowClassPrintWindow(std::function<void()> show);

// Show the window modeless (only brought to the front while it is open).
void showClassifyWindow();
void showClassPrintWindow();

}  // namespace labels
