// Focus changes asked for by a view: the view passes them to its surface, a container passes them up, and the
// window acts on them with its focus stack. (The focus stack, the focus events and the responder chain are in
// VL2HostWindow.cpp and VL2View.cpp.)

#include <algorithm>
#include <vector>

#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"

void VL2View::ChangeFocus(int64_t code) {
    if (auto surface = mSurface()) surface->VL2Surface_ChangeFocus(selfAs<VL2View>(), code);
}

void VL2ContainerView::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t code) {
    if (auto host = mSurface()) host->VL2Surface_ChangeFocus(view, code);
}

void VL2HostWindow::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t code) {
    switch (code) {
        case TakeFocus:
            window_->takeFocus();
            beginFocusWithView(view);
            return;
        case GiveUpFocus:
            if (view) {
                endFocusWithView(view);
                return;
            }
            while (auto focus = currentFocusView()) endFocusWithView(focus);
            return;
        case FocusForward:
        case FocusBackward: {
            const bool forward = code == FocusForward;
            // The views met so far, kept alive so that identity stays meaningful; a link back to any of them ends
            // the walk, so a loop of refusing views cannot hold it.
            std::vector<std::shared_ptr<VL2View>> met{currentFocusView()};
            auto next = VL2Surface_FindViewSibling(met.front(), forward, /*flag=*/false);
            while (next && std::find(met.begin(), met.end(), next) == met.end()) {
                if (next->DoesAcceptFocus()) {
                    beginFocusWithView(next);
                    return;
                }
                met.push_back(next);
                next = VL2Surface_FindViewSibling(next, forward, /*flag=*/false);
            }
            return;
        }
        default:
            return;
    }
}
