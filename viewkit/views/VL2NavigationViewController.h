#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewkit/views/VL2ViewController.h"

// A view controller that shows one child controller of a stack at a time inside its own container view, for
// multi-step sheets. It draws no title bar and no back button: the children move the stack through their
// navigationController.
//
// Rules:
// - each child's next responder is the navigation controller, so actions from a child's views run child view,
//   child controller, navigation controller, then its own next responder (the window when it is a sheet);
// - a push or pop swaps the views at once (no movement, no fading) and, while the navigation controller's view is
//   loaded, runs the children's hooks in this order, always with animated true: old viewWillDisappear; new
//   loadView and viewDidLoad (first showing only), viewWillAppear; new view attached filling the container (pinned
//   on all sides), old view detached; old viewDidDisappear; new viewDidAppear. Before the view is loaded a push or
//   pop only changes the active child, which loadView then shows without any appear hook;
// - only the shown child answers its navigationController; a child below it answers null until shown again;
// - the stack keeps at least one controller: popping the last one does nothing.
// Failures: topViewController and visibleViewController on an empty stack raise OutOfBoundsException; a child that
// builds no view, or a view that a subclass's loadView made other than a container, raises NilObjectException at
// the swap.
class VL2NavigationViewController : public VL2ViewController {
public:
    // The transitions animateToViewController is asked for, and their (unused) duration in seconds.
    static constexpr const char* PushTransition = "push";
    static constexpr const char* PopTransition = "pop";
    static constexpr double TransitionSeconds = 0.25;
    // The container's width and height when the navigation controller builds its view.
    static constexpr int64_t InitialViewSize = 400;

    // The stack becomes the root alone, which is the active child (its navigation controller and next responder
    // are this controller). No hook runs and nothing is shown yet.
    virtual void initWithRootViewController(const std::shared_ptr<VL2ViewController>& root);
    // Appends the controller (its next responder becomes this controller) and swaps to it. animated is not used.
    virtual void pushViewController(const std::shared_ptr<VL2ViewController>& controller, bool animated);
    // Removes the top controller and swaps back to the one below; nothing when the stack holds one or none.
    virtual void popViewController(bool animated);
    // The last controller of the stack.
    virtual std::shared_ptr<VL2ViewController> topViewController();
    // The same as topViewController: a sheet the top controller presented does not count.
    virtual std::shared_ptr<VL2ViewController> visibleViewController();
    // Makes the controller the active child and, while the view is loaded, swaps the views (see Rules). A
    // transition name that is not empty makes the hooks' animated true; the duration is not used.
    virtual void animateToViewController(const std::shared_ptr<VL2ViewController>& controller,
                                         const std::string& transition, double duration);
    // A container of InitialViewSize x InitialViewSize showing the active child's view at (0, 0), filling it.
    void loadView() override;

    // The stack, bottom first.
    const std::vector<std::shared_ptr<VL2ViewController>>& viewControllers() const { return viewControllers_; }

private:
    std::vector<std::shared_ptr<VL2ViewController>> viewControllers_;
    std::shared_ptr<VL2ViewController> activeViewController_;
    // The child being replaced during a swap (or by a swap before the view was loaded).
    std::shared_ptr<VL2ViewController> transitionViewController_;
};
