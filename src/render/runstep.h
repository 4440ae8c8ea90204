// One step of drawing a label page, run either plainly (a failure passes on) or tolerantly (a
// failing step is dropped and the drawing goes on), as the three-column preview needs.
#pragma once

namespace render {

// Runs `step`; when `tolerant`, a failure of the step is dropped and false returned.
template <class Step>
bool runStep(bool tolerant, Step&& step) {
    if (!tolerant) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace render
