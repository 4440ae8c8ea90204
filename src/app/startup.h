#pragma once

namespace app {

// Starts the program on its main window and runs it until the last window closes.
int runProgram(int argc, char** argv);

}  // namespace app
