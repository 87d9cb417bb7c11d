#pragma once

#include "platform/MainLoop.h"

namespace platform {

// The timer that drives animations: it fires once per frame, about every 16 ms. A period shorter than a
// frame (animations ask for 0, "as fast as possible") is raised to one frame, so a running animation never
// spins the processor on a zero-delay source. Runs on the main loop like any Timer, so VirtualTime drives it
// in tests.
class FrameTimer : public Timer {
public:
    static constexpr int kFramePeriodMs = 16;

    FrameTimer();

    // Hides Timer::setPeriod: the period never drops below one frame.
    void setPeriod(int ms);
};

}  // namespace platform
