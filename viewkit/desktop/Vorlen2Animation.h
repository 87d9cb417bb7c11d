#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/ui/FrameTimer.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VorlenEasing.h"

using VL2ObjectList = std::vector<std::shared_ptr<VL2Object>>;

// How far an animation action has come; the timer drops an action whose step answers Stopped or Done.
enum class AnimationStatus : int64_t {
    New = 0,
    Started = 1,  // stamped, its start lies in the future
    Running = 2,
    Stopped = 3,  // its object is gone, a newer action took the object over, or it was cancelled
    Done = 4,
};

// A timed action the animation timer steps at every frame.
class VL2AnimationAction : public platform::Object {
public:
    virtual AnimationStatus actionStep() { return AnimationStatus::New; }
    // The objects the action changes.
    virtual VL2ObjectList affectsObjects() { return {}; }
    // True when the action would change nothing and need not run.
    virtual bool canSkip() { return false; }
    // Stops the action when it affects any of the objects.
    virtual void StopAffectingObjects(const VL2ObjectList&) {}
};

// A tween of one numeric property of one object (held weakly), written through the property message at each
// step. The value depends on the elapsed time only, not on how many frames ran.
class VL2AnimationPropertyAction : public VL2AnimationAction {
public:
    AnimationStatus actionStep() override;
    VL2ObjectList affectsObjects() override;
    bool canSkip() override { return targetValue == initialValue; }
    void StopAffectingObjects(const VL2ObjectList& objects) override;

    // The object while it lives; null once freed. Reading it before one was ever set raises NilObjectException.
    std::shared_ptr<VL2Object> target() const;
    void setTarget(const std::shared_ptr<VL2Object>& object);

    double ChangeAmount = 0;
    double duration = 0;
    // The curve; null when the easing code had none, and then every step writes the target value.
    VorlenEasing::VL2EasingImp easingMethod = nullptr;
    double initialValue = 0;
    bool Looping = false;
    platform::Variant propertyKey;
    bool Reversing = false;
    // Seconds of the tick clock at the start of the current run; 0 until the first step.
    double start = 0;
    AnimationStatus state = AnimationStatus::New;
    double targetValue = 0;
    double time = 0;

private:
    bool targetSet_ = false;
    std::weak_ptr<VL2Object> targetRef_;
};

// The one timer that steps every running animation action once per frame and switches itself off when none is
// left. A tick takes no lock: it steps the actions that were listed when it began, so a step may queue or cancel
// animations (new actions join the list for the next tick), and a tick that a step's nested event loop would
// start inside another one does nothing.
class VL2AnimationTimer : public platform::FrameTimer {
public:
    // 0 running, 2 suspended, 3 sleeping, 4 not yet run.
    enum StateValue : int64_t { Running = 0, Suspended = 2, Sleeping = 3, NotYetRun = 4 };

    VL2AnimationTimer();

    // Adds the actions that are not skippable and first stops the running actions whose objects they take over.
    void AddActions(const std::vector<std::shared_ptr<VL2AnimationAction>>& actions);
    void StopAffectingObjects(const VL2ObjectList& objects);
    void Run();
    void Resume() { Run(); }
    void Suspend();
    void Sleep(int64_t, bool);
    int64_t State() const { return state_; }

    const std::vector<std::shared_ptr<VL2AnimationAction>>& actions() const { return actions_; }

protected:
    // The tick. An action whose step raises is dropped and its exception handed to the unhandled-exception
    // handler; the other actions go on.
    void Event_Action() override;

private:
    std::vector<std::shared_ptr<VL2AnimationAction>> actions_;
    int64_t state_ = NotYetRun;
    bool ticking_ = false;
};

// Animating numeric view properties ("opacity", "left", a view's own key) along easing curves. One animation
// runs per object at a time: a new one stops every running action of the same object.
namespace Vorlen2Animation {

// Animates the view's property from its current value to the value over duration seconds along the curve of
// the easing code (VorlenEasing::EasingLinear and the others). A value that is not numeric raises TypeMismatchException, a key the view does not answer
// OutOfBoundsException, a current value that is not numeric TypeMismatchException; an object that is not a
// view IllegalCastException, none NilObjectException. A current value equal to the requested one queues nothing.
void Animate(const std::shared_ptr<VL2Object>& view, const std::string& key, const platform::Variant& value,
             double duration, bool looping, bool reversing, int64_t easing);
// Animate(view, "opacity", opacity, duration, not looping, not reversing, VorlenEasing::EasingInOutCubic).
void AnimateOpacity(const std::shared_ptr<VL2Object>& view, double opacity, double duration);
// Stops every running action of the view; the property keeps its last written value. Nothing to cancel when
// nothing was ever animated.
void CancelAnimations(const std::shared_ptr<VL2Object>& view);
// Hands actions to the shared timer and makes sure it runs.
void VL2AnimationQueueActions(const std::vector<std::shared_ptr<VL2AnimationAction>>& actions);
// Called when the timer's last action has left; nothing to do.
void VL2AnimationTimerDidFinish(VL2AnimationTimer& timer);
// The shared timer; null until the first queueing.
std::shared_ptr<VL2AnimationTimer> SharedTimer();

}  // namespace Vorlen2Animation
