/*
 * Keeps one static map from command name to action. setCommand replaces a command's action, or
 * removes the command when given an empty function. runCommand calls the stored action and does
 * nothing for an unregistered name.
 */
#include "core/commands.h"

#include <map>

namespace core {

namespace {

std::map<CommandName, std::function<void()>>& actions() {
    static std::map<CommandName, std::function<void()>> registered;
    return registered;
}

}  // namespace

void setCommand(CommandName command, std::function<void()> action) {
    if (action)
        actions()[command] = std::move(action);
    else
        actions().erase(command);
}

void runCommand(CommandName command) {
    const auto it = actions().find(command);
    if (it == actions().end()) return;
    // A copy: the action may register commands again.
    const std::function<void()> action = it->second;
    action();
}

}  // namespace core
