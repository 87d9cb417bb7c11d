#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2DefaultButtonContainer.h"

class VL2ViewController;

// The layer that shows one view controller's view above everything else in a window: a container laid over the
// whole root surface, holding the presented view as its only subview and holding the keyboard focus. Sheets and
// anchored menus are views in the window's canvas, never platform dialogs.
//
// Two presentations, each called once on a new overlay (an overlay is not reused after its dismissal):
// - a modal sheet: the presented view is centred (truncated toward zero, never clamped, so a sheet larger than
//   the window overflows on both sides), the window is dimmed by black at 20 % opacity, and the overlay fades in
//   from FadeInStartOpacity (next to nothing, yet above 0: a view at opacity 0 is not hit, and a click before the
//   fade's first frame would reach the window under the sheet) to 1 over FadeInSeconds on the animation frame
//   timer; a click outside the sheet beeps, from the moment the sheet is presented;
// - an anchored menu: the presented view hangs with its top-left corner at the anchor's bottom-left corner (window
//   coordinates; no flipping, no clamping), nothing is dimmed or faded, and a press outside it closes the overlay
//   when the button is released.
// A press outside the presented view never reaches the views below, unless the caller sets both clickToClose and
// clickThrough: then the overlay hit-tests as the presented view, so such presses pass to the views below and the
// overlay stays. clickThrough alone closes the overlay at once and does not pass the press on.
//
// The overlay is the nearest VL2DefaultButtonContainer of every view inside it, so Return, Enter and Escape push the
// sheet's default and cancel buttons, never the window's. Dismissal detaches the overlay and hands the focus back:
// every focus held inside it ends, so the window's focus returns to the view that had it before. No hook of any
// controller runs here (VL2ViewController::dismissModalViewController runs them around this).
//
// Failures: a surface or anchor without a root surface shows nothing and raises nothing; a presented controller
// that builds no view raises NilObjectException; dismissing an overlay that is not shown repaints nothing.
class VL2OverlayView : public VL2ContainerView, public VL2DefaultButtonContainer {
public:
    // How long a sheet fades in, in seconds, and the opacity it starts from: too little to show, but above the 0 at
    // which the window's hit test passes over a view.
    static constexpr double FadeInSeconds = 0.25;
    static constexpr double FadeInStartOpacity = 1e-6;
    // The opacity of the black that dims the window under a sheet (an alpha byte of 204).
    static constexpr double DimOpacity = 0.2;

    // Shows the controller's view as a sheet over the root surface of the surface: sets dimBackground, centres the
    // view (its centre pinning flags stay set afterwards), attaches it and then the overlay, and takes the focus.
    virtual void presentModalViewControllerFromView(const std::shared_ptr<VL2ViewController>& controller,
                                                    const std::shared_ptr<VL2Surface>& surface);
    // Shows the controller's view as a menu below the anchor: sets clickToClose, places the view, attaches the
    // overlay over the anchor's root surface and takes the focus.
    virtual void presentMenuViewControllerFromView(const std::shared_ptr<VL2ViewController>& controller,
                                                   const std::shared_ptr<VL2View>& anchor);
    // Ends the focus inside the overlay, detaches it and repaints the area it covered; the presented controller is
    // kept. Nothing fades out.
    virtual void dismissModalViewController();
    // The presented controller; null before a presentation.
    std::shared_ptr<VL2ViewController> viewController() const { return viewController_; }

    // ---- VL2DefaultButtonContainer ----
    // The marked push buttons inside the overlay.
    std::vector<std::shared_ptr<VL2PushButtonView>> FindDefaultButtons() override;

    // Fills a dimming background once, then paints as a container does without filling it again (the view base and
    // the container would each fill it, and a translucent dim would darken twice).
    void DoPaint(VL2Graphics& g, const platform::Rect& area) override;
    // With both clickToClose and clickThrough, the presented view's answer (so the press falls through to the
    // views below); otherwise the overlay's frame, the whole window.
    bool containsPoint(int64_t x, int64_t y) override;
    // Sizes the presented view to its intrinsic size, then centres it (sheet) or hangs it below the anchor (menu).
    void LayoutSubviews() override;
    // The container's handling, then LayoutSubviews, so a sheet whose content grows is resized and centred again.
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                           bool sizeChanged, bool originChanged) override;

    // ---- Fields ----
    // A press outside the presented view closes the overlay at once (and is not passed on).
    bool clickThrough = false;
    // A press outside the presented view is taken and closes the overlay at its release.
    bool clickToClose = false;
    // The overlay dims the window and fades in when it opens (sheets).
    bool dimBackground = false;

protected:
    // Covers the whole root surface, follows its size (all sides pinned), and dims and starts the fade-in for a
    // sheet or leaves the background unpainted for a menu.
    void Event_Open() override;
    // A press the container's subviews do not take: inside the presented view nothing happens (false); outside it
    // clickThrough dismisses (false), clickToClose takes the press (true), and otherwise the platform beeps (false).
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    // The release of a press the overlay took itself dismisses it.
    void Event_MouseUp(int64_t x, int64_t y) override;
    // Lays the presented view out again after the container placed its pinned subviews.
    void Resized(const platform::Rect& oldFrame) override;

private:
    // The presented view while the controller has one loaded.
    std::shared_ptr<VL2View> presentedView() const;
    // The overlay answered the current press itself (clickToClose): its release closes the overlay.
    bool closeOnRelease_ = false;
    // The anchor of a menu; empty for a sheet. Held weakly: an anchor may keep its menu's overlay.
    std::weak_ptr<VL2View> fromView_;
    bool anchored_ = false;
    std::shared_ptr<VL2ViewController> viewController_;
};
