/*
 * Tweens numeric view properties over time. Animate reads the view's current value straight from
 * the view, builds a VL2AnimationPropertyAction and queues it on one shared VL2AnimationTimer,
 * which is created lazily. The timer fires on every frame and steps each listed action. The action
 * works out its value from the elapsed tick-clock time and writes it through a property message.
 * Before new actions join, the running actions on the same objects are marked Stopped, and they
 * leave the list on the next tick. When the list becomes empty, the timer suspends itself until
 * something is queued again.
 */
#include "viewkit/desktop/Vorlen2Animation.h"

#include <algorithm>
#include <exception>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VorlenStandardProperties.h"
#include "viewkit/desktop/Vorlen2Input.h"

using platform::Variant;

namespace {

constexpr const char* kOpacity = "opacity";

// The animation clock: seconds of the tick counter.
double now() { return static_cast<double>(Vorlen2Utilities::VL2Ticks()) / 60.0; }

// Compares by pointer identity.
bool listed(const VL2ObjectList& objects, const std::shared_ptr<VL2Object>& object) {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

bool finished(AnimationStatus status) { return status == AnimationStatus::Stopped || status == AnimationStatus::Done; }

// A function-local static holds the one shared timer; it stays null until the first call that
// queues.
std::shared_ptr<VL2AnimationTimer>& sharedTimerSlot() {
    static std::shared_ptr<VL2AnimationTimer> timer;
    return timer;
}

}  // namespace

// ---- VL2AnimationPropertyAction ----

std::shared_ptr<VL2Object> VL2AnimationPropertyAction::target() const {
    // A target that was never set raises, while a target that was set and later freed returns
    // null.
    if (!targetSet_) throw platform::NilObjectException("The animation has no object to animate.");
    return targetRef_.lock();
}

void VL2AnimationPropertyAction::setTarget(const std::shared_ptr<VL2Object>& object) {
    targetRef_ = object;
    targetSet_ = true;
}

AnimationStatus VL2AnimationPropertyAction::actionStep() {
    std::shared_ptr<VL2Object> object = target();
    // Once the object is freed, the action stops itself without writing anything.
    if (!object) {
        state = AnimationStatus::Stopped;
        return state;
    }
    double clock = now();
    // A Stopped or Done action keeps returning that state and writes nothing more.
    if (finished(state)) return state;
    if (state == AnimationStatus::New) {
        // A start of 0 means the action has not been stamped yet; stamping also fixes the change,
        // for example 0.2 to 1.0 gives a ChangeAmount of 0.8.
        if (start == 0) {
            start = clock;
            ChangeAmount = targetValue - initialValue;
        }
        state = AnimationStatus::Started;
    }
    // A start that lies in the future writes nothing until the clock reaches it.
    if (start > clock) return AnimationStatus::Started;
    if (state == AnimationStatus::Started) state = AnimationStatus::Running;

    time = std::max(clock - start, 0.0);
    if (time >= duration) {
        // With Reversing, a run from 0 to 1 becomes 1 to 0 with a ChangeAmount of -1; time
        // restarts at 0, so this step writes the curve's starting point.
        if (Looping) {
            if (Reversing) {
                std::swap(initialValue, targetValue);
                ChangeAmount = targetValue - initialValue;
            }
            // The next run begins at this very step.
            start = clock;
            time = 0;
        } else {
            state = AnimationStatus::Done;
        }
    }
    // Without a curve there is nothing to interpolate along: the target value is written at once.
    double value =
        duration > 0 && easingMethod ? easingMethod(time, initialValue, ChangeAmount, duration) : targetValue;
    VorlenStandardProperties::VL2ObjectSetProperty(object, propertyKey, Variant(value));
    return state;
}

// Raises, through target(), when no object was ever set.
VL2ObjectList VL2AnimationPropertyAction::affectsObjects() { return {target()}; }

void VL2AnimationPropertyAction::StopAffectingObjects(const VL2ObjectList& objects) {
    // Only marks the action Stopped; the timer drops it when its next step returns that state.
    if (listed(objects, target())) state = AnimationStatus::Stopped;
}

// ---- VL2AnimationTimer ----

VL2AnimationTimer::VL2AnimationTimer() {
    // As fast as the frames come; the frame timer never goes below one frame.
    setPeriod(0);
}

void VL2AnimationTimer::AddActions(const std::vector<std::shared_ptr<VL2AnimationAction>>& actions) {
    std::vector<std::shared_ptr<VL2AnimationAction>> accepted;
    VL2ObjectList affected;
    for (const auto& action : actions) {
        // Null actions and actions that would change nothing are left out; each affected object is
        // collected once.
        if (!action || action->canSkip()) continue;
        accepted.push_back(action);
        for (const auto& object : action->affectsObjects()) {
            if (!listed(affected, object)) affected.push_back(object);
        }
    }
    // Before the new actions join, so they never stop each other.
    if (!affected.empty()) {
        for (const auto& running : actions_) running->StopAffectingObjects(affected);
    }
    // The accepted actions join at the end, in the order they were given.
    actions_.insert(actions_.end(), accepted.begin(), accepted.end());
}

void VL2AnimationTimer::StopAffectingObjects(const VL2ObjectList& objects) {
    if (objects.empty()) return;
    // Steps over a copy of the list, because nothing is removed here.
    for (const auto& action : std::vector<std::shared_ptr<VL2AnimationAction>>(actions_)) {
        action->StopAffectingObjects(objects);
    }
}

void VL2AnimationTimer::Run() {
    // Multiple mode keeps the frame timer firing until Suspend or Sleep turns it off.
    state_ = Running;
    setMode(Mode::Multiple);
}

void VL2AnimationTimer::Suspend() {
    setMode(Mode::Off);
    state_ = Suspended;
}

void VL2AnimationTimer::Sleep(int64_t, bool) {
    // Both arguments are ignored; sleeping only switches the timer off.
    setMode(Mode::Off);
    state_ = Sleeping;
}

void VL2AnimationTimer::Event_Action() {
    // Stops a tick from starting inside another tick, for example from a nested event loop.
    if (ticking_) return;
    ticking_ = true;
    // Keeps the timer alive through the tick: a step may drop the last other owner.
    auto self = selfAs<VL2AnimationTimer>();
    // Only the actions listed when the tick began are stepped; actions queued during the tick
    // first step on the next one.
    std::vector<std::shared_ptr<VL2AnimationAction>> stepping = actions_;
    std::vector<std::shared_ptr<VL2AnimationAction>> ended;
    for (const auto& action : stepping) {
        try {
            if (finished(action->actionStep())) ended.push_back(action);
        } catch (...) {
            // An action that throws is dropped like a finished one, and its exception is reported
            // rather than passed on.
            ended.push_back(action);
            platform::MainLoop::reportException(std::current_exception());
        }
    }
    // Removes the ended actions by identity, so actions added during the tick stay in the list.
    std::erase_if(actions_,
                  [&](const auto& action) { return std::find(ended.begin(), ended.end(), action) != ended.end(); });
    ticking_ = false;
    // Once the timer is suspended, its state is no longer Running, so the next queueing calls Run
    // again.
    if (actions_.empty()) {
        Vorlen2Animation::VL2AnimationTimerDidFinish(*this);
        Suspend();
    }
}

// ---- Vorlen2Animation ----

namespace Vorlen2Animation {

void Animate(const std::shared_ptr<VL2Object>& view, const std::string& key, const Variant& value, double duration,
             bool looping, bool reversing, int64_t easing) {
    // The value is checked before the view, so a non-numeric value raises even when the view is
    // null.
    if (!value.isNumeric()) throw platform::TypeMismatchException("Only a number can be animated to.");
    platform::require(view, "There is no view to animate.");
    auto hosted = std::dynamic_pointer_cast<VL2HostedView>(view);
    if (!hosted) throw platform::IllegalCastException("Only views animate");
    auto answers = platform::Dictionary::create();
    // Reads the view directly rather than through a message; current is null when the view refuses
    // or gives no answer for the key.
    const Variant* current = hosted->DoPropertyGet({Variant(key)}, answers) ? answers->find(Variant(key)) : nullptr;
    if (!current) throw platform::OutOfBoundsException("The view has no property \"" + key + "\" to animate.");
    if (!current->isNumeric()) throw platform::TypeMismatchException("The property \"" + key + "\" is not a number.");
    if (*current == value) return;

    auto action = platform::make<VL2AnimationPropertyAction>();
    action->duration = duration;
    // An unknown easing code gives a null curve, and the action then writes the target value at
    // its first step.
    action->easingMethod = VorlenEasing::VL2GetEasingMethod(easing);
    action->initialValue = current->toDouble();
    action->targetValue = value.toDouble();
    action->propertyKey = Variant(key);
    action->setTarget(view);
    action->Looping = looping;
    action->Reversing = reversing;
    VL2AnimationQueueActions({action});
}

void AnimateOpacity(const std::shared_ptr<VL2Object>& view, double opacity, double duration) {
    // Raises before Animate is reached, which would otherwise raise on the view with the same
    // exception.
    platform::require(view, "There is no view to animate.");
    Animate(view, kOpacity, Variant(opacity), duration, /*looping=*/false, /*reversing=*/false,
            VorlenEasing::EasingInOutCubic);
}

void CancelAnimations(const std::shared_ptr<VL2Object>& view) {
    // Does nothing when no timer exists; matching actions leave on the timer's next tick.
    if (auto timer = SharedTimer()) timer->StopAffectingObjects({view});
}

void VL2AnimationQueueActions(const std::vector<std::shared_ptr<VL2AnimationAction>>& actions) {
    auto& timer = sharedTimerSlot();
    // The timer is created even when the list is empty, so SharedTimer stops being null.
    if (!timer) timer = platform::make<VL2AnimationTimer>();
    if (actions.empty()) return;
    timer->AddActions(actions);
    // Run is called only when the timer is not already running, for example after it suspended
    // itself.
    if (timer->State() != VL2AnimationTimer::Running) timer->Run();
}

void VL2AnimationTimerDidFinish(VL2AnimationTimer&) {}

std::shared_ptr<VL2AnimationTimer> SharedTimer() { return sharedTimerSlot(); }

}  // namespace Vorlen2Animation
