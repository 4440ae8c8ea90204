// Commands that a window runs although their code lies in a layer above it (saving the label or
// envelope layout lies above its window): the window runs them by name here, and the program
// registers at start what each does.
#pragma once

#include <functional>

namespace core {

enum class CommandName {
    SaveLabelLayout,     // 保留设置 of the label window
    SaveEnvelopeLayout,  // 保留设置 of the envelope window
};

void setCommand(CommandName command, std::function<void()> action);
// Runs the command; nothing happens while the program has registered none.
void runCommand(CommandName command);

}  // namespace core
