// Commands of the envelope window's later features: they do nothing yet.
#include "envelopes/printfm3.h"

void printFm3::Command10_Click() {}
void printFm3::Command12_Click() {}
void printFm3::printBB(platform::PagedCanvas&) {}
void printFm3::setup_X_Y_1() {}
void printFm3::setup_shapeXY_1() {}
void printFm3::size_Click(int) {}
void printFm3::fixedSize(int) {}
void printFm3::define_size() {}
void printFm3::wordDefine1_Click() {}
void printFm3::fuyu_Click() {}
void printFm3::fuyu2_Click() {}
void printFm3::receiverMode_Click(int) {}
void printFm3::customReceiver(int) {}
void printFm3::define_Long_Click() {}
void printFm3::font_Click(int) {}
void printFm3::applyFont(int, const platform::TextItemFont&) {}
void printFm3::adjust_envelop1_Click() {}
void printFm3::pSetup1_Click() {}
