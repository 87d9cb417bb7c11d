/*
 * Presents a view controller's view in an overlay that covers its root surface. A modal is
 * centred, dimmed and fades in; a menu sits below an anchor view and closes on a click outside.
 * Presenting puts the controller's view into the overlay, attaches the overlay to the root surface
 * and takes the focus. Event_Open sizes the overlay to its surface. LayoutSubviews runs again on
 * every resize and every change to a subview's bounds. A press outside the presented view closes
 * the overlay at once, closes it on release, or beeps, depending on clickThrough and clickToClose.
 */
#include "viewkit/views/VL2OverlayView.h"

#include <cmath>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2ViewController.h"

namespace {

// Truncates toward zero, so a centred view larger than the overlay gets a small negative offset:
// (100 - 105) / 2 = -2.5 becomes -2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// The background of an overlay that paints none.
constexpr platform::Color kUnpainted{0xFF000000};

}  // namespace

// ---- Presenting ----

void VL2OverlayView::presentModalViewControllerFromView(const std::shared_ptr<VL2ViewController>& controller,
                                                        const std::shared_ptr<VL2Surface>& surface) {
    viewController_ = controller;
    // A modal always dims; clickToClose and clickThrough keep whatever values they already have.
    dimBackground = true;
    auto root = surface ? surface->VL2Surface_RootSurface() : nullptr;
    // Without a root surface the controller is recorded but nothing is shown.
    if (!root) return;
    auto view = platform::require(controller ? controller->view() : nullptr, "The presented controller has no view.");
    view->Pinning->Center_Horizontal = true;
    view->Pinning->Center_Vertical = true;
    // The view goes into the overlay before the overlay joins the root surface, so the overlay
    // arrives with its content.
    view->Attach(selfAs<VL2Surface>());
    Attach(root);
    // The overlay holds the focus itself, so keys reach it first while it is shown.
    ChangeFocus(TakeFocus);
}

void VL2OverlayView::presentMenuViewControllerFromView(const std::shared_ptr<VL2ViewController>& controller,
                                                       const std::shared_ptr<VL2View>& anchor) {
    viewController_ = controller;
    fromView_ = anchor;
    anchored_ = true;
    dimBackground = false;
    clickToClose = true;
    auto surface = anchor ? anchor->parent(/*root=*/false) : nullptr;
    auto root = surface ? surface->VL2Surface_RootSurface() : nullptr;
    if (!root) return;
    auto view = platform::require(controller ? controller->view() : nullptr, "The presented controller has no view.");
    view->Attach(selfAs<VL2Surface>());
    // Placement comes from the anchor's window-space bounds, so it can be done before the overlay
    // is attached.
    LayoutSubviews();
    Attach(root);
    ChangeFocus(TakeFocus);
}

void VL2OverlayView::dismissModalViewController() {
    // The frame and surface are read before Detach, because the area the overlay covered must
    // still be repainted afterwards.
    const platform::Rect covered = Frame();
    const auto surface = mSurface();
    if (surface) {
        // The focus the overlay took goes back to the view below: every focus inside the overlay ends. The walk stops
        // when the window's focus view does not change.
        const auto self = selfAs<VL2Surface>();
        for (auto focus = surface->VL2Surface_focusView(); focus && focus->isDescendantOfView(self);) {
            focus->ChangeFocus(ReleaseFocus);
            auto next = surface->VL2Surface_focusView();
            // If a release leaves the same focus view in place, continuing would loop forever.
            if (next == focus) break;
            focus = std::move(next);
        }
    }
    Detach(/*refresh=*/false, /*quiet=*/false);
    // Detach does not refresh, so the covered area is marked for repainting here.
    if (surface) surface->VL2Surface_UpdateRect(covered);
}

// ---- Default and cancel buttons ----

std::vector<std::shared_ptr<VL2PushButtonView>> VL2OverlayView::FindDefaultButtons() {
    // Only the overlay's own subviews are searched, so the default and cancel buttons come from
    // the presented view, not from the window beneath it.
    return VL2PushButtonView::FindDefaultButtons(Subviews());
}

// ---- Layout ----

std::shared_ptr<VL2View> VL2OverlayView::presentedView() const {
    return viewController_ && viewController_->isViewLoaded() ? viewController_->view() : nullptr;
}

bool VL2OverlayView::containsPoint(int64_t x, int64_t y) {
    // A click-through menu claims only points inside its presented view, converted to overlay
    // coordinates by subtracting Left and Top; it reports every other point as outside.
    if (clickToClose && clickThrough) {
        auto view = presentedView();
        return view && view->containsPoint(x - Left(), y - Top());
    }
    return VL2ContainerView::containsPoint(x, y);
}

void VL2OverlayView::LayoutSubviews() {
    auto view = presentedView();
    if (!view) return;
    const platform::Size wanted = view->IntrinsicSize();
    // When the intrinsic size already matches, no resize happens, so a layout pass started by a
    // subview's bounds change changes nothing further.
    if (wanted.Width != view->Frame().Width || wanted.Height != view->Frame().Height) {
        view->Resize(wanted, /*refresh=*/false);
    }
    if (!anchored_) {
        // Example: an overlay 800 wide with a view 300 wide gives 400 - 150 = 350.
        view->Move(truncated(Width() / 2.0 - view->Width() / 2.0), truncated(Height() / 2.0 - view->Height() / 2.0),
                   /*refresh=*/false);
        return;
    }
    auto anchor = fromView_.lock();
    auto place = anchor ? anchor->bounds(WindowSpace) : nullptr;
    // The overlay sits at (0, 0) filling its surface, so window coordinates serve as its own;
    // without anchor bounds the view keeps its place.
    if (place) view->Move(truncated(place->Left), truncated(place->Bottom()), /*refresh=*/false);
}

void VL2OverlayView::VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view,
                                                       const platform::Rect& oldFrame, bool sizeChanged,
                                                       bool originChanged) {
    VL2ContainerView::VL2Surface_SubviewDidChangeBounds(view, oldFrame, sizeChanged, originChanged);
    LayoutSubviews();
}

void VL2OverlayView::Resized(const platform::Rect& oldFrame) {
    VL2ContainerView::Resized(oldFrame);
    LayoutSubviews();
}

// ---- Painting ----

void VL2OverlayView::DoPaint(VL2Graphics& g, const platform::Rect& area) {
    const platform::Color dim = BackgroundColor;
    if (!dim.isClear()) {
        g.setForeColor(dim);
        g.FillRect(0, 0, Width(), Height());
    }
    // Painted as a container with a clear background; the dim is put back however the painting ends.
    struct Restore {
        VL2OverlayView& overlay;
        platform::Color color;
        ~Restore() { overlay.BackgroundColor = color; }
    } restore{*this, dim};
    BackgroundColor = kUnpainted;
    VL2ContainerView::DoPaint(g, area);
}

// ---- Events ----

void VL2OverlayView::Event_Open() {
    VL2ContainerView::Event_Open();
    auto surface = mSurface();
    if (!surface) return;
    // The overlay covers its surface's whole area and, once pinned, keeps covering it as the
    // surface is resized.
    const auto area = platform::require(surface->VL2Surface_Bounds(ParentSpace), "The surface has no bounds.");
    Resize(truncated(area->Width), truncated(area->Height), /*refresh=*/false);
    Move(0, 0, /*refresh=*/false);
    Pinning->lockAllSides();
    if (!dimBackground) {
        // A menu overlay paints no dim and appears at once, without a fade.
        BackgroundColor = kUnpainted;
        return;
    }
    // The dim is black at DimOpacity percent alpha, and the whole overlay fades from
    // FadeInStartOpacity to 1 over FadeInSeconds.
    BackgroundColor = Vorlen2Extends::WithAlphaPercent(platform::Color(0x000000), DimOpacity);
    Opacity = FadeInStartOpacity;
    Vorlen2Animation::AnimateOpacity(selfAs<VL2Object>(), 1, FadeInSeconds);
}

VL2EventAnswer<bool> VL2OverlayView::Event_MouseDown(int64_t x, int64_t y) {
    // Clears any close that was armed by an earlier press whose release never arrived.
    closeOnRelease_ = false;
    // The container hands the press to the subview under it first; only a press no subview takes is the overlay's.
    if (VL2ContainerView::Event_MouseDown(x, y).value_or(false)) return true;
    auto view = presentedView();
    // A press on an empty part of the presented view is refused without closing the overlay or
    // beeping.
    if (view && view->containsPoint(x, y)) return false;
    if (clickThrough) {
        dismissModalViewController();
        return false;
    }
    if (clickToClose) {
        // Taking the press makes the overlay the pressed view, so the release comes back here and
        // closes it.
        closeOnRelease_ = true;
        return true;
    }
    // A modal with neither option refuses presses outside its content and beeps.
    platform::PlatformApplication::current().services().beep();
    return false;
}

void VL2OverlayView::Event_MouseUp(int64_t x, int64_t y) {
    VL2ContainerView::Event_MouseUp(x, y);
    // The flag is cleared before dismissing, so a single press closes the overlay at most once.
    if (std::exchange(closeOnRelease_, false)) dismissModalViewController();
}
