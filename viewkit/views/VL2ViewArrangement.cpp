/*
 * Sizes and places views in one row or column inside the arrangement's Width and Height, and
 * offers helpers that measure or shift view lists. FlowViewList works in three passes: fixed views
 * take their intrinsic extent, flexible views split the remaining space, then every view is moved
 * in order along the run and aligned across it. Overflow records how far the last view plus
 * Padding passes the far edge. All moves and resizes use refresh false, so the surface is not
 * told.
 */
#include "viewkit/views/VL2ViewArrangement.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/views/VL2View.h"

namespace {

// Rounds toward zero: 2.5 gives 2 and -2.5 gives -2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// A null list entry is stopped by platform::require with kEmptyViewListEntry before it is
// dereferenced.
VL2View& entry(const std::shared_ptr<VL2View>& view) { return *platform::require(view, kEmptyViewListEntry); }

}  // namespace

// Example along the run with Padding 10, extent 300 and a run of 200: leading gives 10, centre 10
// + 150 - 100 = 60, trailing 300 - 200 + 10 = 110. Each puts the last view's far edge Padding
// inside the far edge of the extent.
int64_t VL2ViewArrangement::position(int64_t alignment, int64_t extent, int64_t length, bool alongRun) const {
    // Along the run the length already holds both paddings; across it a view's extent holds none.
    switch (alignment) {
        case AlignDefault:
        case AlignLeading:
            return Padding;
        case AlignCenter:
            return truncated(static_cast<double>(alongRun ? Padding : 0) + extent / 2.0 - length / 2.0);
        case AlignTrailing:
            return extent - length + (alongRun ? Padding : -Padding);
        default:
            return 0;
    }
}

void VL2ViewArrangement::FlowViewList(const VL2ViewList& views) {
    // Any other orientation leaves every view and Overflow as they were.
    if (Orientation != Vertical && Orientation != Horizontal) return;
    const bool row = Orientation == Horizontal;

    VL2ViewList participants;
    for (const auto& view : views) {
        // With ArrangeVisible set, hidden views are not sized or placed, and no Spacing gap is
        // counted for them.
        if (!ArrangeVisible || entry(view).Visible()) participants.push_back(view);
    }
    // Every participant needs a Pinning, which is dereferenced here and in each pass below.
    auto stretches = [row](VL2View& view) {
        return row ? view.Pinning->isFlexibleWidth() : view.Pinning->isFlexibleHeight();
    };
    // Across the run: a view pinned flexible there takes the run's thickness inside the padding.
    const int64_t thickness = (row ? Height : Width) - 2 * Padding;

    // Fixed views take their intrinsic extent along the run.
    int64_t used = 0;
    size_t stretching = 0;
    for (const auto& view : participants) {
        if (stretches(*view)) {
            ++stretching;
            continue;
        }
        const platform::Size size = view->IntrinsicSize();
        const platform::Rect frame = view->Frame();
        // The full-size Resize runs only on a change, so an unchanged view gets no Resized event.
        const bool differs = frame.Width != size.Width || frame.Height != size.Height;
        if (row) {
            if (view->Pinning->isFlexibleHeight()) {
                view->Resize(truncated(size.Width), thickness, /*refresh=*/false);
            } else if (differs) {
                view->Resize(size, /*refresh=*/false);
            }
            // used sums intrinsic extents, not the sizes the views keep after Resize.
            used = truncated(static_cast<double>(used) + size.Width);
        } else {
            if (view->Pinning->isFlexibleWidth()) {
                view->Resize(thickness, truncated(size.Height), /*refresh=*/false);
            } else if (differs) {
                view->Resize(size, /*refresh=*/false);
            }
            used = truncated(static_cast<double>(used) + size.Height);
        }
    }

    // The stretching views share what is left.
    const int64_t mainExtent = row ? Width : Height;
    const int64_t gaps = std::max<int64_t>(static_cast<int64_t>(participants.size()) - 1, 0);
    const int64_t run = used + 2 * Padding + gaps * Spacing;
    // Example: Width 300, Padding 10, Spacing 5, one fixed view 100 wide and two stretching ones.
    // run = 100 + 20 + 10 = 130, free 170, share 85. When the fixed views overfill the run, free
    // clamps at 0 and stretching views get 0.
    const int64_t free = std::max<int64_t>(mainExtent - run, 0);
    const int64_t share =
        stretching > 0 ? std::max<int64_t>(static_cast<int64_t>(std::floor(free / double(stretching))), 0) : 0;
    for (const auto& view : participants) {
        if (!stretches(*view)) continue;
        const platform::Size size = view->IntrinsicSize();
        if (row) {
            view->Resize(share, view->Pinning->isFlexibleHeight() ? thickness : truncated(size.Height),
                         /*refresh=*/false);
        } else {
            view->Resize(view->Pinning->isFlexibleWidth() ? thickness : truncated(size.Width), share,
                         /*refresh=*/false);
        }
    }

    // Placement along the run, and across it by the arrangement's alignment unless the view's pinning decides.
    const int64_t runLength = static_cast<int64_t>(stretching) * share + run;
    // runLength adds the shares back to run (2 × 85 + 130 = 300 in the example), so centring and
    // trailing use the full run length.
    int64_t pos = position(row ? HorizontalAlignment : VerticalAlignment, mainExtent, runLength, /*alongRun=*/true);
    const int64_t crossExtent = row ? Height : Width;
    for (const auto& view : participants) {
        const VL2Pinning& pin = *view->Pinning;
        const bool nearEdge = row ? pin.Top : pin.Left;
        const bool farEdge = row ? pin.Bottom : pin.Right;
        const bool size = row ? pin.Height : pin.Width;
        const bool centre = row ? pin.Center_Vertical : pin.Center_Horizontal;
        int64_t alignment = row ? VerticalAlignment : HorizontalAlignment;
        // Pinning to one edge alone wins first. A pinned size or both edges falls back to leading
        // at Padding. Only then does centre apply; an unpinned view keeps the arrangement's
        // alignment.
        if (nearEdge && !farEdge && !size) {
            alignment = AlignLeading;
        } else if (farEdge && !nearEdge && !size) {
            alignment = AlignTrailing;
        } else if (size || (nearEdge && farEdge)) {
            alignment = AlignDefault;
        } else if (centre) {
            alignment = AlignCenter;
        }
        if (row) {
            view->Move(pos, position(alignment, crossExtent, view->Height(), /*alongRun=*/false), /*refresh=*/false);
            pos += view->Width() + Spacing;
        } else {
            view->Move(position(alignment, crossExtent, view->Width(), /*alongRun=*/false), pos, /*refresh=*/false);
            pos += view->Height() + Spacing;
        }
    }
    // pos has passed the last view by one Spacing. In the example pos ends at 10 + 270 + 15 = 295,
    // giving 295 + 10 - 5 - 300 = 0. A positive value means the run passes the far edge.
    Overflow = pos + Padding - Spacing - mainExtent;
}

int64_t VL2ViewArrangement::MaxHeight(const VL2ViewList& views) {
    int64_t highest = 0;
    // An empty list answers 0.
    for (const auto& view : views) highest = std::max(highest, entry(view).Height());
    return highest;
}

void VL2ViewArrangement::OffsetX(const VL2ViewList& views, int64_t dx) {
    // Views are shifted with refresh false, so the caller must repaint.
    for (const auto& view : views) entry(view).Move(view->Left() + dx, view->Top(), /*refresh=*/false);
}

void VL2ViewArrangement::OffsetY(const VL2ViewList& views, int64_t dy) {
    for (const auto& view : views) entry(view).Move(view->Left(), view->Top() + dy, /*refresh=*/false);
}

int64_t VL2ViewArrangement::SumHeight(const VL2ViewList& views) {
    if (views.empty()) return 0;
    // Gaps between views count as Padding here, not Spacing, so 3 views of height 20 with Padding
    // 10 sum to 80.
    int64_t sum = (static_cast<int64_t>(views.size()) - 1) * Padding;
    for (const auto& view : views) sum += entry(view).Height();
    return sum;
}

int64_t VL2ViewArrangement::SumWidth(const VL2ViewList& views) {
    if (views.empty()) return 0;
    int64_t sum = (static_cast<int64_t>(views.size()) - 1) * Padding;
    for (const auto& view : views) sum += entry(view).Width();
    return sum;
}
