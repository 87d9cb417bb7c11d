/*
 * Builds a controller's view on first read and opens and closes the modal sheets it presents.
 * view() calls loadView and, only when that leaves a view, links the view to the controller on the
 * responder chain and runs viewDidLoad. presentModalViewController relies on view() to find the
 * window the sheet covers. Each presentation pushes one overlay onto modalOverlays_ and each
 * dismissal pops the newest, so modalViewController reads the back of that list.
 */
#include "viewkit/views/VL2ViewController.h"

#include "platform/Exceptions.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2View.h"

// ---- The view ----

std::shared_ptr<VL2View> VL2ViewController::view() {
    if (isViewLoaded()) return view_;
    loadView();
    if (!isViewLoaded()) return nullptr;
    // The link is made before viewDidLoad, so the hook already finds the controller on the chain.
    view_->setNextResponder(selfAs<VL2Responder>());
    viewDidLoad();
    return view_;
}

void VL2ViewController::unloadView() {
    if (!isViewLoaded()) return;
    // The view is reset before viewDidUnload, so inside that hook isViewLoaded is false and a call
    // to view() would run loadView again.
    view_.reset();
    viewDidUnload();
}

// ---- Modal sheets ----

std::shared_ptr<VL2ViewController> VL2ViewController::modalViewController() {
    return modalOverlays_.empty() ? nullptr : modalOverlays_.back()->viewController();
}

void VL2ViewController::presentModalViewController(const std::shared_ptr<VL2ViewController>& controller,
                                                   bool animated) {
    platform::require(controller, "There is no view controller to present.");
    auto overlay = platform::make<VL2OverlayView>();
    // The overlay forwards to the presented controller, which in turn forwards to the window set a
    // few lines below.
    overlay->setNextResponder(controller);
    // Reading view() here may build the presenting controller's own view, running its loadView and
    // viewDidLoad.
    auto presenting = platform::require(view(), "The presenting view controller has no view.");
    auto surface =
        platform::require(presenting->parent(/*root=*/false), "The presenting view controller's view is not shown.");
    // When the root surface is not a VL2Responder the cast gives null, and the presented
    // controller is left with no next responder.
    controller->setNextResponder(std::dynamic_pointer_cast<VL2Responder>(surface->VL2Surface_RootSurface()));
    // The presented view is loaded after the responder link is set, so its viewDidLoad already
    // finds the window up the chain.
    platform::require(controller->view(), "The presented view controller has no view.");
    // Only a presentation that can be shown joins the list, so a failed one leaves nothing to dismiss.
    modalOverlays_.push_back(overlay);
    controller->viewWillAppear(animated);
    overlay->presentModalViewControllerFromView(controller, surface);
    controller->viewDidAppear(animated);
}

void VL2ViewController::dismissModalViewController(bool animated) {
    // Throws before anything is popped, so the list is unchanged and no hook runs.
    if (modalOverlays_.empty()) throw platform::OutOfBoundsException("There is no sheet to dismiss.");
    const auto overlay = modalOverlays_.back();
    // Popping before the hooks means modalViewController already answers the next older sheet, or
    // null, inside viewWillDisappear.
    modalOverlays_.pop_back();
    const auto sheet = overlay->viewController();
    // When the overlay answers no controller, both hooks are skipped but the overlay is still
    // dismissed.
    if (sheet) sheet->viewWillDisappear(animated);
    overlay->dismissModalViewController();
    if (sheet) sheet->viewDidDisappear(animated);
}
