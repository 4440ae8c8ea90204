// The label window's renderers for three columns and for the wrapped class tables. The redraw
// and print dispatch call them already; they draw and print nothing yet.
#include "labels/printfm1.h"

void printFm1::printAA() {}
void printFm1::printBB() {}
void printFm1::printA3() {}
void printFm1::printB3() {}
void printFm1::printAA3() {}
void printFm1::printBB3() {}

// The stock-mode redraw: as showA_AA, with the stock-mode three-column guide lines.
void printFm1::aili_showA_AA() {
    drawPage(true);
}
