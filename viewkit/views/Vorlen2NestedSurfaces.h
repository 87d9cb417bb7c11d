#pragma once

#include <cstdint>
#include <memory>

#include "platform/Geometry.h"

class VL2View;

// What the views that are also surfaces (the container view, the toolbar host cell) answer alike, one level down from
// the window: their rectangle in a space, and a repaint request of one of their subviews passed up to their own
// surface.
//
// Rules: the operations read the view's frame and its own surface at the call; nothing is cached. Failures: a space
// the surfaces do not share raises TypeMismatchException.
namespace Vorlen2Engine {

// ParentSpace, WindowSpace and ScreenSpace: the view's bounds in that space (ScreenSpace needs a surface,
// NilObjectException without one); ContentSpace: null.
std::shared_ptr<platform::Rect> VL2NestedSurfaceBounds(VL2View& view, int64_t space);
// The rectangle, in the view's own coordinates, clipped to the view and moved into its surface's coordinates, goes
// to that surface's VL2Surface_UpdateRect; nothing without a surface or when nothing of it lies inside the view.
void VL2NestedSurfaceUpdateRect(VL2View& view, const platform::Rect& rect);

}  // namespace Vorlen2Engine
