/*
 * Format-3 tabular book window, built from the format-3 variant.
 */
#include "addressbook/printfm11.h"

printFm11::printFm11() : TabularBookWindow(addressbook::format3Variant()) {}
