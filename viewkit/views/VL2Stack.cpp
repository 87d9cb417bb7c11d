/*
 * Builds and lays out stacks. A factory makes a stack, whose creation gives it a fresh
 * arrangement, and then sets that arrangement's orientation, spacing, padding and alignment. A
 * layout hands the stack's current size to the arrangement, which flows the subviews. Layout runs
 * after each resize and after each reported subview change. The intrinsic size is computed from
 * the subviews' own intrinsic sizes.
 */
#include "viewkit/views/VL2Stack.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<VL2Stack> VL2Stack::Horizontal(int64_t spacing, int64_t padding, int64_t mode) {
    auto stack = platform::make<VL2Stack>();
    stack->SetupHorizontal(spacing, padding, mode);
    return stack;
}

std::shared_ptr<VL2Stack> VL2Stack::Vertical(int64_t spacing, int64_t padding, int64_t mode) {
    auto stack = platform::make<VL2Stack>();
    stack->SetupVertical(spacing, padding, mode);
    return stack;
}

void VL2Stack::Event_Created() {
    VL2ContainerView::Event_Created();
    AutoArrangeLockedViews = false;
    Arrangement = platform::make<VL2ViewArrangement>();
    Created();
}

int64_t VL2Stack::alignmentForMode(int64_t mode, int64_t current) const {
    switch (mode) {
        case LayoutDefault:
            return VL2ViewArrangement::AlignDefault;
        case LayoutLeading:
            return VL2ViewArrangement::AlignLeading;
        case LayoutTrailing:
            return VL2ViewArrangement::AlignTrailing;
        case LayoutCenter:
            return VL2ViewArrangement::AlignCenter;
        default:
            return current;
    }
}

void VL2Stack::SetupHorizontal(int64_t spacing, int64_t padding, int64_t mode) {
    setUp(VL2ViewArrangement::Horizontal, spacing, padding, mode);
}

void VL2Stack::SetupVertical(int64_t spacing, int64_t padding, int64_t mode) {
    setUp(VL2ViewArrangement::Vertical, spacing, padding, mode);
}

void VL2Stack::setUp(int64_t orientation, int64_t spacing, int64_t padding, int64_t mode) {
    VL2ViewArrangement& a = *Arrangement;
    a.Orientation = orientation;
    a.Padding = padding;
    a.Spacing = spacing;
    const bool row = orientation == VL2ViewArrangement::Horizontal;
    // This is a reference, so an unknown mode writes the current alignment back unchanged. For a
    // row it is the horizontal alignment, for a column the vertical one.
    int64_t& along = row ? a.HorizontalAlignment : a.VerticalAlignment;
    along = alignmentForMode(mode, along);
    (row ? a.VerticalAlignment : a.HorizontalAlignment) = VL2ViewArrangement::AlignCenter;
    Pinning->MakeFlexible();
}

void VL2Stack::LayoutSubviews() {
    Arrangement->Width = Width();
    Arrangement->Height = Height();
    Arrangement->FlowViewList(Subviews());
}

platform::Size VL2Stack::IntrinsicSize() {
    double width = 0;
    double height = 0;
    const VL2ViewList views = Subviews();
    const int64_t orientation = Arrangement->Orientation;
    for (const auto& view : views) {
        const platform::Size size = view->IntrinsicSize();
        // An orientation other than the two known ones adds nothing here, so such a stack measures
        // only its padding.
        if (orientation == VL2ViewArrangement::Vertical) {
            height += size.Height;
            width = std::max(width, size.Width);
        } else if (orientation == VL2ViewArrangement::Horizontal) {
            width += size.Width;
            height = std::max(height, size.Height);
        }
    }
    // Clamped so that n views have n - 1 gaps and an empty stack has none rather than -1: three
    // views with Spacing 4 add 8.
    const double gaps = static_cast<double>(std::max<int64_t>(static_cast<int64_t>(views.size()) - 1, 0));
    if (orientation == VL2ViewArrangement::Vertical) height += static_cast<double>(Arrangement->Spacing) * gaps;
    if (orientation == VL2ViewArrangement::Horizontal) width += static_cast<double>(Arrangement->Spacing) * gaps;
    // Padding counts on both sides of each axis: with Padding 5 an empty stack measures 10 x 10.
    const double padding = 2.0 * static_cast<double>(Arrangement->Padding);
    return {width + padding, height + padding};
}

void VL2Stack::AutoSize() { Resize(IntrinsicSize(), /*refresh=*/false); }

void VL2Stack::VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                                 bool sizeChanged, bool originChanged) {
    VL2ContainerView::VL2Surface_SubviewDidChangeBounds(view, oldFrame, sizeChanged, originChanged);
    if (AutoFit) {
        const platform::Size size = IntrinsicSize();
        // Compared with the current bounds, so an unchanged intrinsic size causes no resize and no
        // new notification to the enclosing surface.
        if (size.Width != mBounds.Width || size.Height != mBounds.Height) Resize(size, /*refresh=*/true);
    }
    // Runs even without AutoFit, so one subview's notified resize reflows its siblings.
    LayoutSubviews();
    Refresh();
}

void VL2Stack::Resized(const platform::Rect& oldFrame) {
    VL2ContainerView::Resized(oldFrame);
    LayoutSubviews();
}
