/*
 * Sets the period to one frame at construction and keeps any later period at one frame or longer.
 */
#include "platform/ui/FrameTimer.h"

#include <algorithm>

namespace platform {

FrameTimer::FrameTimer() {
    Timer::setPeriod(kFramePeriodMs);
}

void FrameTimer::setPeriod(int ms) {
    Timer::setPeriod(std::max(ms, kFramePeriodMs));
}

}  // namespace platform
