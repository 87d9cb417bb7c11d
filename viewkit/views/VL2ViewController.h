#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Object.h"

class VL2NavigationViewController;
class VL2OverlayView;
class VL2View;

// The base of every screen. A view controller owns one view tree, which it builds the first time its view is read
// (loadView, then viewDidLoad), is a link of the responder chain (its root view's next responder is the
// controller) and presents other controllers as modal sheets, each in an overlay of its own (VL2OverlayView) over
// the whole window.
//
// Rules:
// - the view is loaded lazily: view() runs loadView and, when that assigned a view, makes the controller the view's
//   next responder and runs viewDidLoad; setView only stores (no hook, no responder link);
// - every presentModalViewController pushes one overlay on this controller's own sheet list and every
//   dismissModalViewController pops the newest, so sheets over one controller close newest first; each controller
//   dismisses only what it presented;
// - a presented controller's next responder is the window (the root surface of the presenting view), and the
//   overlay's is the presented controller, so the presenting controller is not on the chain while its sheet is up;
// - presenting or dismissing runs the presented controller's appear and disappear hooks with the animated flag
//   unchanged and no hook of the presenting controller; the fade-in runs and the dismissal is immediate whatever the
//   flag;
// - the controller holds its view and its open overlays strongly (each overlay holds the controller it presents),
//   its next responder and its navigation controller weakly.
// Failures: a name no class of the controller answers raises VL2MethodNotFoundException (VL2NamedActions);
// presenting while this controller's view is not in a surface, or a presented controller that builds no view, raises
// NilObjectException and leaves the sheet list as it was; dismissing with no sheet open raises OutOfBoundsException
// before any hook runs.
class VL2ViewController : public platform::Object, public VL2NamedActions, public VL2Responder {
public:
    // ---- The view ----
    // The view, loaded on first use; null (without error) when loadView assigned none, and then the next read
    // tries loadView again.
    virtual std::shared_ptr<VL2View> view();
    // Stores the view and nothing else; loadView hands over the tree it built with it.
    virtual void setView(const std::shared_ptr<VL2View>& view) { view_ = view; }
    virtual bool isViewLoaded() const { return view_ != nullptr; }
    // Builds the view tree and assigns it with setView; the base builds nothing.
    virtual void loadView() {}
    // A loaded view is forgotten (not detached, not told), then viewDidUnload runs; nothing when none is loaded.
    virtual void unloadView();

    // ---- Hooks; the base's do nothing ----
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

    virtual std::string title() const { return title_; }
    virtual void setTitle(const std::string& title) { title_ = title; }

    // ---- Responder chain ----
    // The responder set last while it lives, else null.
    std::shared_ptr<VL2Responder> nextResponder() override { return nextResponder_.lock(); }
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { nextResponder_ = responder; }
    // The navigation controller whose stack shows this controller, while it lives; set only by that controller.
    std::shared_ptr<VL2NavigationViewController> navigationController() const { return navigationController_.lock(); }
    void setNavigationController(const std::shared_ptr<VL2NavigationViewController>& controller) {
        navigationController_ = controller;
    }

    // ---- Modal sheets ----
    // The controller of the newest sheet this controller presented and has not dismissed; null when none is open.
    virtual std::shared_ptr<VL2ViewController> modalViewController();
    // Shows the controller as a modal sheet over the window of this controller's view: the controller's next
    // responder becomes that window, its view is loaded if needed, viewWillAppear runs, a new overlay covers and dims
    // the window and takes the focus, then viewDidAppear runs (while the fade-in is still running).
    virtual void presentModalViewController(const std::shared_ptr<VL2ViewController>& controller, bool animated);
    // Removes the newest sheet: viewWillDisappear of its controller, the overlay leaves the window at once (the
    // focus returns to the view that had it), viewDidDisappear.
    virtual void dismissModalViewController(bool animated);

    // ---- VL2Object ----
    // Messages and observed changes are not answered by the base.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {}
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    // Reads nothing; answers nothing.
    virtual platform::Variant initWithContentsOfFileAtPath(const std::string& path) { return {}; }

private:
    std::weak_ptr<VL2NavigationViewController> navigationController_;
    // The open sheets this controller presented, oldest first.
    std::vector<std::shared_ptr<VL2OverlayView>> modalOverlays_;
    std::weak_ptr<VL2Responder> nextResponder_;
    std::string title_;
    std::shared_ptr<VL2View> view_;
};
