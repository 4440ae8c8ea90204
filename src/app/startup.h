#pragma once

namespace app {

// Starts the program on its main window and runs it until the last window closes.
int runProgram(int argc, char** argv);

// Opens (creating when missing) the own database into the shared state; on failure says why
// in a message box and gives false.
bool openOwnDatabase();

}  // namespace app
