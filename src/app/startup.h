#pragma once

namespace app {

// Starts the program on its main window and runs it until the last window closes.
int runProgram(int argc, char** argv);

// What the process needs before anything writes a file: a write past the file-size limit
// (ulimit -f) fails, and is reported with the file it was for, instead of ending the program
// by SIGXFSZ half-way through the file. The first thing runProgram does.
void prepareProcess();

// Opens (creating when missing) the own database into the shared state; on failure says why
// in a message box and gives false.
bool openOwnDatabase();

}  // namespace app
