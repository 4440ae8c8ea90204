// Tests reach a print window's own layout directly, without scaling or drawing (each print
// window names this struct its friend).
#pragma once

#include "addressbook/printfm4.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"

#include <stdexcept>

struct LayoutTestAccess {
    static layout::LayoutState& of(printFm1& w) { return w.layout_; }
    static layout::EnvelopeLayout& of(printFm3& w) { return w.layout_; }
    static layout::LayoutState& of(printFm4& w) { return w.layout_; }
};

// The layout of the open window W; a test that asks while W is not open fails.
template <class W>
auto& layoutOf() {
    W* w = platform::forms().find<W>();
    if (!w) throw std::logic_error("the layout of a window that is not open");
    return LayoutTestAccess::of(*w);
}
