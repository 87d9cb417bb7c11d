/*
 * Searches a surface's view list by point, by name, for focusable views, or for a focus neighbour.
 * The point, name and focus searches recurse into nested surfaces through their VL2Surface
 * interface.
 */
#include "viewkit/views/Vorlen2ViewSearch.h"

#include <cmath>

#include "platform/Exceptions.h"

namespace Vorlen2Engine {

namespace {

// A view counts as shown only when it is visible and its opacity is above zero.
bool shown(const VL2View& view) { return view.Visible() && view.Opacity > 0; }

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<VL2View> VL2FindViewAtPoint(const VL2ViewList& views, const platform::Point& point, bool visibleOnly,
                                            bool descend, int64_t space) {
    // Reverse order makes the last view in the list, the one drawn on top, win.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const std::shared_ptr<VL2View>& view = platform::require(*it, kEmptyViewListEntry);
        if (visibleOnly && !shown(*view)) continue;
        // The coordinates are truncated toward zero, so 12.9 and -0.5 test as 12 and 0.
        if (!view->containsPoint(truncated(point.X), truncated(point.Y))) continue;
        auto surface = std::dynamic_pointer_cast<VL2Surface>(view);
        if (!surface || !descend) return view;
        platform::Point local{point.X - static_cast<double>(view->Left()), point.Y - static_cast<double>(view->Top())};
        // The first containing surface ends the search even when nothing is found inside it; views
        // lying below it are not tried. A point (12.5, 7.9) over a surface at Left 10, Top 5 is
        // searched there as (2.5, 2.9).
        return surface->VL2Surface_FindViewAtPoint(local, visibleOnly, descend, space);
    }
    return nullptr;
}

std::shared_ptr<VL2View> VL2FindViewByName(const VL2ViewList& views, const std::string& name, bool descend,
                                           bool visibleOnly) {
    for (const auto& view : views) {
        platform::require(view, kEmptyViewListEntry);
        // Only Visible is checked here, so a view with zero opacity can still be found by name.
        if (visibleOnly && !view->Visible()) continue;
        if (view->Name == name) return view;
        // The nested search runs whether or not descend is set.
        if (auto surface = std::dynamic_pointer_cast<VL2Surface>(view)) {
            if (auto found = surface->VL2Surface_FindViewByName(name, descend, visibleOnly)) return found;
        }
    }
    return nullptr;
}

VL2ViewList VL2FindFocusableViews(const VL2ViewList& views) {
    VL2ViewList found;
    for (const auto& view : views) {
        platform::require(view, kEmptyViewListEntry);
        if (!view->Visible() || !view->Enabled) continue;
        // A view that accepts the focus is added alone: the views inside it are not searched, even
        // when it is a surface.
        if (view->DoesAcceptFocus()) {
            found.push_back(view);
        } else if (auto surface = std::dynamic_pointer_cast<VL2Surface>(view)) {
            VL2ViewList inner = VL2FindFocusableViews(surface->VL2Surface_getViewList());
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

std::shared_ptr<VL2View> VL2FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward, bool) {
    if (!view) return nullptr;
    std::shared_ptr<VL2View> neighbour = forward ? view->nextFocusView() : view->previousFocusView();
    if (!neighbour) return nullptr;
    // The surface's first focus view is returned as it is, and that may be null.
    if (auto surface = std::dynamic_pointer_cast<VL2Surface>(neighbour)) return surface->VL2Surface_FirstFocusView();
    return neighbour;
}

}  // namespace Vorlen2Engine
