#pragma once

#include "platform/Geometry.h"
#include "viewkit/views/VL2Surface.h"

namespace Vorlen2Engine {

// The pinning layout: when a window or container changes from oldRect to newRect (only their sizes count),
// each view of the list whose pinning is locked follows the change, per axis: it stretches by the change when
// both edges or its size flag are set, moves by it when only the far edge (bottom, right) is, is centred in the
// new size when no edge or size flag is set but its centre flag is, and stays otherwise. The change is
// truncated toward zero; the new frame goes through VL2View::setFrame (so a resized view raises Resized, and a
// resized container lays out its own views before the next view is handled). No minimum size is applied.
// False when no view of the list is pinned. live (a resize still in progress) does not change the layout.
bool VL2ArrangeLockedViews(const platform::Rect& oldRect, const platform::Rect& newRect, bool live,
                           const VL2ViewList& views);

}  // namespace Vorlen2Engine
