#pragma once

#include <cstdint>

#include "platform/Object.h"
#include "viewkit/views/VL2Surface.h"

// The layout engine behind every stack: it lays an ordered list of views out in one row or one column of the
// available Width x Height, with Padding on all four sides and Spacing between neighbours. It owns no views and
// draws nothing; it never wraps.
//
// Rules of a flow (FlowViewList):
// - with ArrangeVisible only visible views take part; the others are neither moved nor resized;
// - a view pinned flexible along the run (isFlexibleWidth in a row, isFlexibleHeight in a column) stretches: the
//   stretching views share the free space equally (floor), the spare pixels stay unused; every other view gets its
//   IntrinsicSize along the run (truncated), and is resized only when its frame differs from it;
// - a view pinned flexible across the run is stretched to the run's thickness minus both paddings;
// - the run starts where the main alignment says, each view sits where the cross alignment (or its own pinning)
//   says; Overflow tells how far the run reaches past the far edge (positive: it sticks out);
// - views are moved and resized with the notify flag off, so the surface is never told (a resized view still
//   raises its own Resized, which is how a nested stack lays itself out again);
// - positions are computed in floating point where they halve and truncated toward zero.
// Failures: an exception from a view's IntrinsicSize, Move or Resize reaches the caller; views already placed by
// that flow stay placed. A null entry in the list raises NilObjectException.
class VL2ViewArrangement : public platform::Object {
public:
    // Orientation: a column (the main axis is y) or a row (the main axis is x). Any other value flows nothing.
    static constexpr int64_t Vertical = 0;
    static constexpr int64_t Horizontal = 1;

    // HorizontalAlignment, VerticalAlignment. Default and Leading place alike (at the padding); Center centres in
    // the whole extent (across the run the padding is ignored); Trailing ends at the padding. Any other value
    // places at 0.
    static constexpr int64_t AlignDefault = 0;
    static constexpr int64_t AlignLeading = 1;
    static constexpr int64_t AlignCenter = 2;
    static constexpr int64_t AlignTrailing = 3;

    // Lays the views out as the rules above say and sets Overflow.
    virtual void FlowViewList(const VL2ViewList& views);
    // The greatest Height among the views, hidden ones included; 0 for none.
    virtual int64_t MaxHeight(const VL2ViewList& views);
    // Moves every view by dx (dy), notify flag off.
    virtual void OffsetX(const VL2ViewList& views, int64_t dx);
    virtual void OffsetY(const VL2ViewList& views, int64_t dy);
    // The sum of the views' Height (Width), hidden ones included, plus Padding (not Spacing) for every gap
    // between two views; 0 for none.
    virtual int64_t SumHeight(const VL2ViewList& views);
    virtual int64_t SumWidth(const VL2ViewList& views);

    bool ArrangeVisible = true;
    int64_t Height = 0;
    int64_t HorizontalAlignment = AlignDefault;
    int64_t Orientation = Vertical;
    // How far the last flow's run reaches past the far edge (plus Padding); 0 or less when it fits.
    int64_t Overflow = 0;
    int64_t Padding = 0;
    int64_t Spacing = 0;
    int64_t VerticalAlignment = AlignDefault;
    int64_t Width = 0;

private:
    // Where the run of that length (both paddings included) starts in an extent (alongRun), or where a view of
    // that length sits across the run.
    int64_t position(int64_t alignment, int64_t extent, int64_t length, bool alongRun) const;
};
