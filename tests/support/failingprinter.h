// A recording printer that fails while drawing its n-th text (0: never), as a printer that
// errs in the middle of a run does; failNextStart makes it refuse to start a job instead.
#pragma once

#include "device/recordingcanvas.h"

#include <stdexcept>

class FailingPrinter : public platform::RecordingCanvas {
public:
    explicit FailingPrinter(int failAt) : failAt_(failAt) {}

protected:
    void drawText(const TextOut& t) override {
        if (++texts_ == failAt_) throw std::runtime_error("打印机出错");
        RecordingCanvas::drawText(t);
    }

private:
    int failAt_;
    int texts_ = 0;
};
