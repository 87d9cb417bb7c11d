/*
 * Drives Vorlen2Animation's property animations on a headless application whose virtual clock the
 * tests advance frame by frame. Animate and AnimateOpacity queue actions on one shared
 * VL2AnimationTimer. The timer runs while actions remain and suspends when they are done. The
 * tests read each view's properties and its propertyWrites log to follow the eased values.
 * Starting an animation of a view stops that view's running one, and CancelAnimations removes
 * them. Freed views and steps that throw drop out while other actions keep running, with each
 * throw reported to the handler the fixture installs.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/headless/Headless.h"
#include "tests/support/UnhandledExceptions.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/desktop/Vorlen2Animation.h"

using namespace coretest;
using namespace Vorlen2Animation;
using namespace VorlenEasing;

namespace {

// Each frames() step advances the virtual clock by one timer period, so a count of frames is a
// count of timer ticks.
constexpr int kFrameMs = platform::FrameTimer::kFramePeriodMs;
// Animate's looping and reversing flags for an animation that runs once, forward.
constexpr bool kOnce = false;
constexpr bool kForward = false;

// A headless application on virtual time; the test pumps its frames.
class AnimationRun : public testing::Test {
protected:
    void SetUp() override {
        platform::MainLoop::install();
        // Messages of exceptions raised during ticks are gathered into failures, which the
        // failing-step tests compare.
        testsupport::collectUnhandledExceptions(failures);
        view = platform::make<View>("view");
        // Every fixture view starts fully opaque with left at 10; the fades and the left animation
        // start from these values.
        view->properties.set(Variant("opacity"), Variant(1.0));
        view->properties.set(Variant("left"), Variant(10));
    }
    void TearDown() override {
        // The shared timer outlives this test's clock: leave it off, so the next test starts it afresh.
        if (auto timer = SharedTimer()) timer->Suspend();
        // Removes the handler set up around failures before the fixture, and failures with it, is
        // destroyed.
        platform::MainLoop::setUnhandledExceptionHandler(nullptr);
    }

    double opacity() const { return view->properties.at(Variant("opacity")).toDouble(); }
    // For example, frames(3) advances the clock by 3 * kFrameMs milliseconds.
    void frames(int count) { app.advance(int64_t(count) * kFrameMs); }
    void runOut() {
        // The loop stops after 1000 frames, because a looping animation keeps the timer running.
        // It calls SharedTimer() on each pass, so a timer must already exist.
        for (int i = 0; i < 1000 && SharedTimer()->State() == VL2AnimationTimer::Running; ++i) frames(1);
    }

    platform::HeadlessApplication app;
    std::shared_ptr<View> view;
    std::vector<std::string> failures;
};

// A property action whose object fails to take the value.
class FailingView : public View {
public:
    using View::View;
    // Rejects only property writes, the message an animation step sends, and passes every other
    // message on to View.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {
        if (message->selector == VorlenStandardProperties::SetPropertySelector) {
            throw platform::RuntimeException("cannot take it");
        }
        View::VL2Object_Action(sender, message);
    }
};

}  // namespace

TEST_F(AnimationRun, CancellingBeforeAnythingWasQueuedDoesNothing) {
    // First in this program, so no shared timer exists yet (ctest also runs each test in its own process).
    ASSERT_EQ(SharedTimer(), nullptr);
    // Cancelling without a timer must neither throw nor create one.
    EXPECT_NO_THROW(CancelAnimations(view));
    EXPECT_EQ(SharedTimer(), nullptr);
}

TEST_F(AnimationRun, OpacityFadesAlongTheCurveAndTheTimerStops) {
    // Durations are in seconds. This fade to 0 creates the shared timer and starts it.
    AnimateOpacity(view, 0, 0.25);
    ASSERT_NE(SharedTimer(), nullptr);
    EXPECT_EQ(SharedTimer()->State(), VL2AnimationTimer::Running);
    runOut();
    // Decreasing all the way, starting at the initial value (the first step writes the curve at 0).
    ASSERT_GE(view->propertyWrites.size(), 10u);
    EXPECT_DOUBLE_EQ(view->propertyWrites.front().second.toDouble(), 1.0);
    for (size_t i = 1; i < view->propertyWrites.size(); ++i) {
        EXPECT_LE(view->propertyWrites[i].second.toDouble(), view->propertyWrites[i - 1].second.toDouble());
    }
    EXPECT_NEAR(opacity(), 0.0, 0.02);
    EXPECT_EQ(SharedTimer()->State(), VL2AnimationTimer::Suspended);
    // A finished action is removed from the timer, which then suspends.
    EXPECT_TRUE(SharedTimer()->actions().empty());
    size_t writes = view->propertyWrites.size();
    frames(10);
    EXPECT_EQ(view->propertyWrites.size(), writes);  // no ticks while idle
}

TEST_F(AnimationRun, RequestsThatChangeNothingOrCannotBeMade) {
    view->properties.set(Variant("opacity"), Variant(0.4));
    AnimateOpacity(view, 1, 0.25);
    frames(2);
    size_t writes = view->propertyWrites.size();
    Animate(view, "opacity", Variant(0.4), 0.25, kOnce, kForward, EasingInOutCubic);  // queues nothing, stops nothing
    Animate(view, "opacity", Variant(opacity()), 0.25, kOnce, kForward, EasingInOutCubic);
    frames(1);
    // More writes after the two requests show that the running fade to 1 was not stopped by either
    // of them.
    EXPECT_GT(view->propertyWrites.size(), writes);
    // A target that is not a number throws TypeMismatchException.
    EXPECT_THROW(Animate(view, "opacity", Variant("abc"), 1, kOnce, kForward, EasingInOutCubic),
                 platform::TypeMismatchException);
    // A property the view does not have throws OutOfBoundsException.
    EXPECT_THROW(Animate(view, "text", Variant(1), 1, kOnce, kForward, EasingInOutCubic),
                 platform::OutOfBoundsException);
    view->properties.set(Variant("label"), Variant("Rent"));
    // A property whose current value is not numeric cannot be animated, even to a number.
    EXPECT_THROW(Animate(view, "label", Variant(1), 1, kOnce, kForward, EasingInOutCubic),
                 platform::TypeMismatchException);
    // A null view throws NilObjectException, and an object that is not a View throws
    // IllegalCastException.
    EXPECT_THROW(AnimateOpacity(nullptr, 1, 1), platform::NilObjectException);
    EXPECT_THROW(
        Animate(platform::make<Actor>("not a view"), "opacity", Variant(1), 1, kOnce, kForward, EasingInOutCubic),
        platform::IllegalCastException);
    // Lets the fade to 1 finish so that no action is left running.
    runOut();
}

TEST_F(AnimationRun, ANewAnimationOfTheViewStopsTheRunningOne) {
    Animate(view, "left", Variant(110), 1.0, kOnce, kForward, EasingLinear);
    frames(3);
    // The left animation is the timer's only action at this point; it is kept so its state can be
    // checked once the next animation starts.
    auto first = std::dynamic_pointer_cast<VL2AnimationPropertyAction>(SharedTimer()->actions().at(0));
    double leftReached = view->properties.at(Variant("left")).toDouble();
    EXPECT_GT(leftReached, 10);
    AnimateOpacity(view, 0, 0.25);
    EXPECT_EQ(first->state, AnimationStatus::Stopped);  // at once
    // The stopped action stays in the timer, next to the new fade, until the next tick removes it.
    EXPECT_EQ(SharedTimer()->actions().size(), 2u);
    frames(1);
    EXPECT_EQ(SharedTimer()->actions().size(), 1u);
    runOut();
    // left stays where the stopped animation left it.
    EXPECT_DOUBLE_EQ(view->properties.at(Variant("left")).toDouble(), leftReached);

    // A second fade starts where the first one got to.
    AnimateOpacity(view, 1, 0.25);
    frames(6);
    double reached = opacity();
    AnimateOpacity(view, 0, 0.25);
    frames(1);
    // The new fade's first write is the value reached, because a step writes the curve at 0 first.
    EXPECT_DOUBLE_EQ(view->propertyWrites.back().second.toDouble(), reached);
    // Cancelling stops the writes at once and leaves opacity where it was.
    CancelAnimations(view);
    size_t writes = view->propertyWrites.size();
    frames(3);
    EXPECT_EQ(view->propertyWrites.size(), writes);
    EXPECT_DOUBLE_EQ(opacity(), reached);
}

TEST_F(AnimationRun, ZeroDurationAndMissingCurveWriteTheTargetAtOnce) {
    view->properties.set(Variant("opacity"), Variant(0.5));
    AnimateOpacity(view, 1, 0);
    frames(1);
    // With zero duration, the next tick makes a single write of the target and does not leave the
    // action in the timer.
    EXPECT_EQ(view->propertyWrites.size(), 1u);
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    EXPECT_TRUE(SharedTimer()->actions().empty());

    Animate(view, "left", Variant(50), 0.5, kOnce, kForward, 99);  // no curve for code 99
    frames(2);
    // An unknown curve code still reaches 50 within two frames and raises nothing, as the empty
    // failures list confirms.
    EXPECT_DOUBLE_EQ(view->properties.at(Variant("left")).toDouble(), 50);
    runOut();
    EXPECT_TRUE(failures.empty());
}

TEST_F(AnimationRun, LoopingReversingPulsesUntilCancelled) {
    auto spinner = platform::make<View>("spinner");
    spinner->properties.set(Variant("progressAnimation"), Variant(0.3));
    // One pass takes 300 ms. At 290 ms the forward pass is nearly done and the value is above 0.9.
    // At 440 ms the value is halfway back. At 590 ms it is near the start value 0.3, below 0.4. At
    // 890 ms it is near the end of the next forward pass, above 0.9 again.
    Animate(spinner, "progressAnimation", Variant(1.0), 0.3, /*looping=*/true, /*reversing=*/true, EasingInOutSine);
    app.advance(290);
    double top = spinner->properties.at(Variant("progressAnimation")).toDouble();
    EXPECT_GT(top, 0.9);
    app.advance(150);
    double falling = spinner->properties.at(Variant("progressAnimation")).toDouble();
    EXPECT_LT(falling, top);
    app.advance(150);
    double bottom = spinner->properties.at(Variant("progressAnimation")).toDouble();
    EXPECT_LT(bottom, 0.4);
    app.advance(300);
    EXPECT_GT(spinner->properties.at(Variant("progressAnimation")).toDouble(), 0.9);
    // A looping animation keeps the timer running until it is cancelled.
    EXPECT_EQ(SharedTimer()->State(), VL2AnimationTimer::Running);
    CancelAnimations(spinner);
    // The cancelled action leaves on the next tick, after which the timer suspends.
    frames(1);
    EXPECT_EQ(SharedTimer()->State(), VL2AnimationTimer::Suspended);
}

TEST_F(AnimationRun, AFreedViewEndsItsAnimation) {
    auto doomed = platform::make<View>("doomed");
    doomed->properties.set(Variant("opacity"), Variant(1.0));
    AnimateOpacity(doomed, 0, 0.25);
    frames(1);
    // After the test's reference is dropped, the next tick removes the action. With no actions
    // left, the timer suspends.
    doomed.reset();
    frames(1);
    EXPECT_TRUE(SharedTimer()->actions().empty());
    EXPECT_EQ(SharedTimer()->State(), VL2AnimationTimer::Suspended);
}

TEST_F(AnimationRun, AFailingStepIsDroppedAndReportedWhileOthersRun) {
    auto failing = platform::make<FailingView>("failing");
    failing->properties.set(Variant("opacity"), Variant(1.0));
    AnimateOpacity(failing, 0, 0.25);
    AnimateOpacity(view, 0, 0.25);
    // On the first tick the write to failing throws. Its message is collected once and its action
    // removed, while view's fade stays queued.
    frames(1);
    EXPECT_EQ(failures, std::vector<std::string>{"cannot take it"});
    EXPECT_EQ(SharedTimer()->actions().size(), 1u);
    runOut();
    EXPECT_NEAR(opacity(), 0, 0.02);
    // The dropped step is not retried, so failures still holds a single message.
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(AnimationRun, AStepMayStartOrCancelAnimations) {
    // A view that, when its opacity is written, starts an animation of another view and cancels a third.
    struct Chaining : View {
        using View::View;
        std::shared_ptr<View> next;
        std::shared_ptr<View> cancelled;
        void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                              const std::shared_ptr<VL2Message>& message) override {
            // The write goes through first, and then the chained requests are made.
            View::VL2Object_Action(sender, message);
            // next is cleared by std::exchange, so only the first write starts another animation
            // and later writes return here.
            if (message->selector != VorlenStandardProperties::SetPropertySelector || !next) return;
            AnimateOpacity(std::exchange(next, nullptr), 0, 0.1);
            // cancelled is the fixture's view, whose fade was queued after chaining's. It is
            // cancelled during chaining's step in the same tick, before its own step writes.
            CancelAnimations(cancelled);
        }
    };
    auto chaining = platform::make<Chaining>("chaining");
    chaining->properties.set(Variant("opacity"), Variant(1.0));
    chaining->next = platform::make<View>("next");
    chaining->next->properties.set(Variant("opacity"), Variant(1.0));
    auto next = chaining->next;
    chaining->cancelled = view;
    AnimateOpacity(chaining, 0, 0.25);
    AnimateOpacity(view, 0, 1.0);
    frames(1);
    // The cancelled one left in the same tick without a write; the new one joined for the next tick.
    EXPECT_EQ(SharedTimer()->actions().size(), 2u);
    EXPECT_TRUE(view->propertyWrites.empty());
    runOut();
    // next runs only 0.1 s, queued one tick late; runOut keeps going until every action is done.
    EXPECT_NEAR(next->properties.at(Variant("opacity")).toDouble(), 0, 0.05);
    EXPECT_NEAR(chaining->properties.at(Variant("opacity")).toDouble(), 0, 0.02);
    EXPECT_TRUE(failures.empty());
}
