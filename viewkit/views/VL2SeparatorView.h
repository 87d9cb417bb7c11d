#pragma once

#include <cstdint>
#include <memory>

#include "platform/Geometry.h"
#include "viewkit/views/VL2View.h"

// A one-pixel line for stacks, in the current theme's ContentBorderColor. It measures 1 x 1; its length comes
// from its flexible pinning (a horizontal line stretches along x, a vertical one along y), so a stack's flow
// gives it the run's thickness. The colour is read from the application's theme at every paint, so a theme
// change shows at once. Failures: the factories and painting need an application object with a theme
// (NilObjectException without one).
class VL2SeparatorView : public VL2View {
public:
    // Orientation. Note that these are the reverse of VL2ViewArrangement's codes, where 1 is the row.
    static constexpr int64_t HorizontalLine = 0;
    static constexpr int64_t VerticalLine = 1;

    // A horizontal (vertical) line pinned flexible along x (y), its background the theme's ContentBorderColor.
    static std::shared_ptr<VL2SeparatorView> Horizontal();
    static std::shared_ptr<VL2SeparatorView> Vertical();

    // 1 x 1 for either orientation, 0 x 0 for any other value.
    platform::Size IntrinsicSize() override;

    int64_t Orientation = HorizontalLine;

protected:
    // Fills the area in the theme's ContentBorderColor, whatever the orientation.
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
};
