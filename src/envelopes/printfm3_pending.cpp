// Commands of the envelope window's later features: they do nothing yet.
#include "envelopes/printfm3.h"

void printFm3::font_Click(int) {}
void printFm3::applyFont(int, const platform::TextItemFont&) {}
void printFm3::adjust_envelop1_Click() {}
