/*
 * Hands the command line to app::runProgram and returns its exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
    return app::runProgram(argc, argv);
}
