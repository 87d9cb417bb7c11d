/*
 * Keeps a stack of child view controllers and shows the active one inside the navigation
 * controller's container view. Push and pop change the stack and then go through
 * animateToViewController. That method records the outgoing child in transitionViewController_,
 * makes the new one active and, only once the container view is loaded, runs the hooks and swaps
 * the child views. Until the view is loaded, loadView later shows whichever child is active by
 * then.
 */
#include "viewkit/views/VL2NavigationViewController.h"

#include "platform/Exceptions.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2View.h"

namespace {

// Places the child's view at the container's origin, filling it and following its size, and attaches it.
void showChildView(const std::shared_ptr<VL2View>& view, const std::shared_ptr<VL2ContainerView>& container) {
    // Moving and resizing without refresh means nothing repaints here; the swap refreshes the
    // container once at its end.
    view->Move(0, 0, /*refresh=*/false);
    view->Resize(container->Width(), container->Height(), /*refresh=*/false);
    // The view is pinned after it has been sized to the container, so its margins are zero and it
    // keeps filling the container when that is resized.
    view->Pinning->lockAllSides();
    view->Attach(container, /*quiet=*/false);
}

}  // namespace

// ---- The stack ----

void VL2NavigationViewController::initWithRootViewController(const std::shared_ptr<VL2ViewController>& root) {
    platform::require(root, "There is no root view controller.");
    viewControllers_ = {root};
    activeViewController_ = root;
    // animateToViewController is not called here, so the root gets its navigation controller
    // directly and no hook runs.
    root->setNavigationController(selfAs<VL2NavigationViewController>());
    root->setNextResponder(selfAs<VL2Responder>());
}

void VL2NavigationViewController::pushViewController(const std::shared_ptr<VL2ViewController>& controller, bool) {
    platform::require(controller, "There is no view controller to push.");
    viewControllers_.push_back(controller);
    controller->setNextResponder(selfAs<VL2Responder>());
    animateToViewController(controller, PushTransition, TransitionSeconds);
}

void VL2NavigationViewController::popViewController(bool) {
    // The stack always keeps a controller to show.
    if (viewControllers_.size() < 2) return;
    viewControllers_.pop_back();
    // The popped controller is still activeViewController_, so the swap treats it as the old
    // child.
    animateToViewController(viewControllers_.back(), PopTransition, TransitionSeconds);
}

std::shared_ptr<VL2ViewController> VL2NavigationViewController::topViewController() {
    if (viewControllers_.empty()) throw platform::OutOfBoundsException("The navigation stack is empty.");
    return viewControllers_.back();
}

std::shared_ptr<VL2ViewController> VL2NavigationViewController::visibleViewController() { return topViewController(); }

// ---- Swapping ----

void VL2NavigationViewController::animateToViewController(const std::shared_ptr<VL2ViewController>& controller,
                                                          const std::string& transition, double) {
    platform::require(controller, "There is no view controller to show.");
    // Before initWithRootViewController this is null, which is the no-old-child case below.
    transitionViewController_ = activeViewController_;
    activeViewController_ = controller;
    controller->setNavigationController(selfAs<VL2NavigationViewController>());
    // transitionViewController_ stays set here and is cleared only by a swap on a loaded view.
    if (!isViewLoaded()) return;
    const bool animated = !transition.empty();
    // Before a root was set there is no old child: the swap only shows the new one.
    const auto old = transitionViewController_;
    if (old) old->viewWillDisappear(animated);
    auto shown = platform::require(controller->view(), "The view controller to show has no view.");
    controller->viewWillAppear(animated);
    auto container = platform::require(std::dynamic_pointer_cast<VL2ContainerView>(view()),
                                       "The navigation controller's view is not a container.");
    showChildView(shown, container);
    // Without the identity check, swapping to the controller already shown would detach the view
    // it has just attached.
    if (old && old != controller && old->isViewLoaded()) old->view()->Detach(/*refresh=*/false, /*quiet=*/false);
    if (old) {
        old->viewDidDisappear(animated);
        // A controller swapped to itself keeps its navigation controller.
        if (old != controller) old->setNavigationController(nullptr);
    }
    transitionViewController_.reset();
    // One refresh covers the move, resize, attach and detach, all of which were done without
    // refreshing.
    container->Refresh();
    controller->viewDidAppear(animated);
}

void VL2NavigationViewController::loadView() {
    auto container = platform::make<VL2ContainerView>();
    container->Resize(InitialViewSize, InitialViewSize, /*refresh=*/false);
    // With no root set, the container starts empty.
    if (activeViewController_) {
        if (auto shown = activeViewController_->view()) showChildView(shown, container);
    }
    setView(container);
}
