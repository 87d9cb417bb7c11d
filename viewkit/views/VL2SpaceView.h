#pragma once

#include <cstdint>
#include <memory>

#include "viewkit/views/VL2View.h"

// An invisible spacer for stacks: fixed (a size of its own) or flexible (pinned to stretch, so a stack's flow
// gives it free space). It paints nothing of its own, only a background colour when one is set (none by default).
// Its intrinsic size is its current frame size: a new flexible spacer measures 0 x 0, and after a flow what the
// flow gave it.
class VL2SpaceView : public VL2View {
public:
    // A fixed spacer of size x size, or width x height (resized without telling a surface; pinning clear).
    static std::shared_ptr<VL2SpaceView> Space(int64_t size);
    static std::shared_ptr<VL2SpaceView> Space(int64_t width, int64_t height);
    // A 0 x 0 spacer that stretches along both axes, along x only, or along y only.
    static std::shared_ptr<VL2SpaceView> Flexible();
    static std::shared_ptr<VL2SpaceView> FlexibleWidth();
    static std::shared_ptr<VL2SpaceView> FlexibleHeight();
};
