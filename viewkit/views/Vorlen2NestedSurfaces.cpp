/*
 * Answers a nested surface's bounds in a shared coordinate space, and forwards subview repaint
 * requests to the view's own surface after clipping and offsetting them.
 */
#include "viewkit/views/Vorlen2NestedSurfaces.h"

#include <string>

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/views/VL2View.h"

namespace Vorlen2Engine {

std::shared_ptr<platform::Rect> VL2NestedSurfaceBounds(VL2View& view, int64_t space) {
    switch (space) {
        case VL2Surface::ParentSpace:
        case VL2Surface::WindowSpace:
        case VL2Surface::ScreenSpace:
            // These three spaces are answered by the view's own bounds call.
            return view.bounds(space);
        case VL2Surface::ContentSpace:
            return nullptr;
        default:
            throw platform::TypeMismatchException("No such coordinate space: " + std::to_string(space));
    }
}

void VL2NestedSurfaceUpdateRect(VL2View& view, const platform::Rect& rect) {
    auto host = view.mSurface();
    if (!host) return;
    const platform::Rect local = *view.bounds(VL2View::LocalSpace);
    // A rectangle wholly outside the view ends the call before anything is sent.
    if (!rect.Intersects(local)) return;
    platform::Rect area = rect.Intersection(local);
    // The clipped area moves into the host's coordinates: (5,5) in a view at Left 20, Top 30
    // becomes (25,35).
    area.Offset(static_cast<double>(view.Left()), static_cast<double>(view.Top()));
    // An intersection with no area is not sent on.
    if (Vorlen2Extends::IsEmpty(area)) return;
    host->VL2Surface_UpdateRect(area);
}

}  // namespace Vorlen2Engine
