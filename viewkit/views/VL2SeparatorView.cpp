/*
 * Builds one-pixel lines and paints them. Both factories share one helper, which sets the
 * orientation, pins the line flexible along its length and takes the current theme's border colour
 * as the background. Painting fills whatever area it is given in the theme's border colour, read
 * again at each paint.
 */
#include "viewkit/views/VL2SeparatorView.h"

#include <cmath>

#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

std::shared_ptr<VL2SeparatorView> line(int64_t orientation) {
    auto separator = platform::make<VL2SeparatorView>();
    separator->Orientation = orientation;
    if (orientation == VL2SeparatorView::HorizontalLine) {
        separator->Pinning->MakeFlexibleWidth();
    } else {
        separator->Pinning->MakeFlexibleHeight();
    }
    separator->BackgroundColor = Vorlen2Theme::CurrentTheme()->ContentBorderColor;
    return separator;
}

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<VL2SeparatorView> VL2SeparatorView::Horizontal() { return line(HorizontalLine); }

std::shared_ptr<VL2SeparatorView> VL2SeparatorView::Vertical() { return line(VerticalLine); }

platform::Size VL2SeparatorView::IntrinsicSize() {
    if (Orientation == HorizontalLine || Orientation == VerticalLine) return {1, 1};
    return {0, 0};
}

void VL2SeparatorView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    g.setForeColor(Vorlen2Theme::CurrentTheme()->ContentBorderColor);
    g.FillRect(truncated(area.Left), truncated(area.Top), truncated(area.Width), truncated(area.Height));
}
