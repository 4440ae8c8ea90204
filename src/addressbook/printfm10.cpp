/*
 * Format-2 tabular book window, built from the format-2 variant.
 */
#include "addressbook/printfm10.h"

printFm10::printFm10() : TabularBookWindow(addressbook::format2Variant()) {}
