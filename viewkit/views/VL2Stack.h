#pragma once

#include <cstdint>
#include <memory>

#include "platform/Geometry.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2ViewArrangement.h"

// A container that lays its subviews out in one row or one column through its own VL2ViewArrangement, which it
// makes when it is created and keeps for life. Screens build their layouts from the two factories.
//
// Rules:
// - the stack flows its subviews (LayoutSubviews) when it is resized, when a subview moves or resizes with
//   notification, after a theme change, and when its owner asks; attaching, detaching or hiding a subview does
//   not lay it out, so owners that show or hide subviews call LayoutSubviews afterwards;
// - its pinning-driven rearrangement (AutoArrangeLockedViews) is off: only the flow places subviews;
// - its intrinsic size counts every subview, hidden ones too, with spacing between them and padding around;
// - with AutoFit a subview's reported change first resizes the stack to its intrinsic size (telling its own
//   surface, so an enclosing stack lays out in turn);
// - a factory stack is pinned flexible both ways, so inside another stack it stretches along and across the run.
// Failures: those of the flow (VL2ViewArrangement) reach the caller.
class VL2Stack : public VL2ContainerView {
public:
    // The layout modes of the factories and which main-axis alignment each selects (Trailing and Center map
    // crosswise to the arrangement's codes); any other mode leaves the alignment as it was.
    static constexpr int64_t LayoutDefault = 0;
    static constexpr int64_t LayoutLeading = 1;
    static constexpr int64_t LayoutTrailing = 2;
    static constexpr int64_t LayoutCenter = 3;

    // A new stack set up as a row (column) with that spacing, padding and mode; its frame is empty until it is
    // sized or laid out.
    static std::shared_ptr<VL2Stack> Horizontal(int64_t spacing, int64_t padding, int64_t mode);
    static std::shared_ptr<VL2Stack> Vertical(int64_t spacing, int64_t padding, int64_t mode);

    // A row: orientation, padding and spacing, the main alignment from the mode, centred across, pinned flexible
    // both ways. Lays nothing out.
    virtual void SetupHorizontal(int64_t spacing, int64_t padding, int64_t mode);
    // A column, the same way.
    virtual void SetupVertical(int64_t spacing, int64_t padding, int64_t mode);

    // Copies the stack's size into the arrangement and flows the subviews.
    void LayoutSubviews() override;
    // Subviews' intrinsic sizes summed along the run and the largest across it, hidden subviews included, plus
    // Spacing between them and Padding on both sides of both axes.
    platform::Size IntrinsicSize() override;
    // Resizes to the intrinsic size (truncated) without telling the surface.
    void AutoSize() override;
    // With AutoFit, first resizes to a changed intrinsic size (telling the surface); then lays out and repaints.
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                           bool sizeChanged, bool originChanged) override;

    std::shared_ptr<VL2ViewArrangement> Arrangement;
    bool AutoFit = false;

    // Turns the pinning rearrangement off, makes the arrangement, then raises Created. A subclass configures the
    // arrangement in its Created.
    void Event_Created() override;

protected:
    // Lays the stack out. A subclass that overrides it calls this first.
    void Resized(const platform::Rect& oldFrame) override;

    // Raised once the stack has its arrangement.
    virtual void Created() {}

private:
    // The set-up of both factories for the orientation.
    void setUp(int64_t orientation, int64_t spacing, int64_t padding, int64_t mode);
    // The arrangement's main-axis alignment for a mode, or the current one for an unknown mode.
    int64_t alignmentForMode(int64_t mode, int64_t current) const;
};
