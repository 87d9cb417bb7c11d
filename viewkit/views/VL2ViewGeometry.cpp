// VL2View: the surface's caching pictures and the nesting of a view in surfaces.

#include <algorithm>
#include <vector>

#include "platform/Exceptions.h"
#include "viewkit/views/VL2View.h"

std::shared_ptr<platform::Picture> VL2View::BitmapForCaching(int64_t width, int64_t height) {
    return platform::require(mSurface(), "The view is not attached to a surface.")->BitmapForCaching(width, height);
}

bool VL2View::isDescendantOfView(const std::shared_ptr<VL2Surface>& surface) {
    if (!surface) return false;
    if (dynamic_cast<VL2Surface*>(this) == surface.get()) return true;
    // The walk ends at the window, whose parent surface is null; a surface met twice (a container placed inside
    // itself) ends it as well.
    std::vector<VL2Surface*> met;
    for (auto p = parent(/*root=*/false); p; p = p->VL2Surface_ParentSurface()) {
        if (p == surface) return true;
        if (std::find(met.begin(), met.end(), p.get()) != met.end()) return false;
        met.push_back(p.get());
    }
    return false;
}
