/*
 * Collects the views whose pinning is locked, then moves or stretches each one's frame on both
 * axes by the container's size change. Frames are written back only when they differ.
 */
#include "viewkit/views/Vorlen2Layout.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/views/VL2View.h"

namespace Vorlen2Engine {

namespace {

// One axis of a view: its near edge and size, the container's change and new size, and the view's flags.
void arrangeAxis(double& origin, double& size, double change, double newExtent, bool nearEdge, bool farEdge,
                 bool flexible, bool center) {
    // Stretching wins over everything else, so the size flag overrides the centre flag: a height
    // of 100 with a change of +20 becomes 120, and the origin stays.
    if ((nearEdge && farEdge) || flexible) {
        size += change;
    } else if (nearEdge) {
        // stays
    } else if (farEdge) {
        origin += change;
    } else if (center) {
        // Centring ignores the change and uses the new extent: a new width of 300 and a view width
        // of 100 give an origin of 100.
        origin = newExtent / 2 - size / 2;
    }
}

}  // namespace

bool VL2ArrangeLockedViews(const platform::Rect& oldRect, const platform::Rect& newRect, bool,
                           const VL2ViewList& views) {
    VL2ViewList pinned;
    for (const auto& view : views) {
        platform::require(view, kEmptyViewListEntry);
        // A view with no Pinning object, or one that is not locked, is left as it is and does not
        // count toward the result.
        if (view->Pinning && view->Pinning->isLocked()) pinned.push_back(view);
    }
    // The result is false before any frame is read, so an empty list or a list with no pinned
    // views changes nothing.
    if (pinned.empty()) return false;
    // A width going from 200.0 to 210.7 gives 10, and one shrinking by 10.7 gives -10.
    const double dw = std::trunc(newRect.Width - oldRect.Width);
    const double dh = std::trunc(newRect.Height - oldRect.Height);
    for (const auto& view : pinned) {
        const VL2Pinning& pin = *view->Pinning;
        platform::Rect frame = view->Frame();
        // The vertical axis is handled before the horizontal one. Top and Bottom are the edges,
        // Height is the size flag.
        arrangeAxis(frame.Top, frame.Height, dh, newRect.Height, pin.Top, pin.Bottom, pin.Height, pin.Center_Vertical);
        arrangeAxis(frame.Left, frame.Width, dw, newRect.Width, pin.Left, pin.Right, pin.Width, pin.Center_Horizontal);
        // Skipping setFrame for an unchanged frame keeps views that stay from raising Resized or
        // laying out again.
        if (!Vorlen2Extends::IsEqualTo(frame, view->Frame())) view->setFrame(frame);
    }
    return true;
}

}  // namespace Vorlen2Engine
