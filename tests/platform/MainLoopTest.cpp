// Covers: platform/MainLoop.cpp, and the workers of platform/Threads.cpp posting to the main loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/Threads.h"
#include "tests/support/UnhandledExceptions.h"

using namespace platform;

namespace {

// Upper bound in milliseconds for every runUntil on the real loop. Each such call is asserted
// true, so a dispatch that never comes fails the test after this long instead of hanging it.
constexpr int kSafetyTimeoutMs = 20000;

// Each test starts from MainLoop::install() and has exceptions that reach the loop's handler
// collected into failures. TearDown sets that handler back to null, so nothing is routed into this
// fixture's vector after the test ends.
class MainLoopTest : public testing::Test {
protected:
    void SetUp() override {
        MainLoop::install();
        testsupport::collectUnhandledExceptions(failures);
    }
    void TearDown() override { MainLoop::setUnhandledExceptionHandler(nullptr); }

    // Messages of the exceptions that reached the handler, in arrival order. Tests compare the
    // whole vector, so exactly one message per failing call or firing is expected.
    std::vector<std::string> failures;
};

// A minimal Object made through make<>, whose counter shows whether a per-object call or timer
// action reached it. Tests free it with reset() to check that work still queued for it is skipped.
class Target : public Object {
public:
    int calls = 0;
};

// Real GLib dispatch: calls run later, never inside post, in the order they were posted. (Order by due time
// is checked on virtual time, where it does not depend on the machine's speed.)
TEST_F(MainLoopTest, DeferredCallsRunOnLaterIterationsInOrder) {
    std::vector<std::string> trace;
    MainLoop::post(0, [&] { trace.push_back("first"); });
    MainLoop::post(0, [&] {
        trace.push_back("second");
        // Posted while the loop dispatches "second", so it queues behind "third", which was posted
        // before the loop ran; hence it is the fourth entry.
        MainLoop::post(0, [&] { trace.push_back("posted from a call"); });
    });
    MainLoop::post(0, [&] { trace.push_back("third"); });
    // Nothing has run yet: post only queues, even with a delay of 0.
    EXPECT_TRUE(trace.empty());
    // runUntil drives real iterations until the predicate holds or the timeout passes. ASSERT ends
    // the test on a timeout, so the comparison below never reads a partial trace.
    ASSERT_TRUE(MainLoop::runUntil([&] { return trace.size() == 4; }, kSafetyTimeoutMs));
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third", "posted from a call"}));
}

TEST_F(MainLoopTest, CancelledCallsNeverRun) {
    std::vector<std::string> trace;
    CallId dropped = MainLoop::post(0, [&] { trace.push_back("dropped"); });
    CallId kept = MainLoop::post(0, [&] { trace.push_back("kept"); });
    EXPECT_NE(dropped, kept);
    EXPECT_TRUE(MainLoop::isPending(dropped));
    // cancel reports true only while the id is pending; the repeat two lines down finds nothing
    // and returns false.
    EXPECT_TRUE(MainLoop::cancel(dropped));
    EXPECT_FALSE(MainLoop::isPending(dropped));
    EXPECT_FALSE(MainLoop::cancel(dropped));
    // A call can also withdraw one that is due in the same iteration.
    CallId selfCancelled = 0;
    // selfCancelled is captured by reference and filled in on the next line, before any iteration.
    // So when this call runs, it withdraws the call posted right after it, which is due in the
    // same iteration.
    MainLoop::post(0, [&] { MainLoop::cancel(selfCancelled); });
    selfCancelled = MainLoop::post(0, [&] { trace.push_back("withdrawn by an earlier call"); });

    // kept was posted before the self-cancelled call, so waiting for kept alone would not prove
    // the others never ran. The extra non-blocking iteration below gives any of them a chance
    // before the trace is checked.
    ASSERT_TRUE(MainLoop::runUntil([&] { return !MainLoop::isPending(kept); }, kSafetyTimeoutMs));
    MainLoop::iterate(/*mayBlock=*/false);
    EXPECT_EQ(trace, std::vector<std::string>{"kept"});
    // A call that has run is no longer pending, so cancelling its id fails like cancelling a
    // withdrawn one.
    EXPECT_FALSE(MainLoop::cancel(kept));
}

TEST_F(MainLoopTest, CallsForAnObjectAndMethodAreCancelledTogether) {
    // While this object lives, posts go to virtual time and run only inside advance, so due times
    // need no real waiting.
    VirtualTime time;
    auto target = make<Target>();
    auto other = make<Target>();
    auto count = [](Target& t) { ++t.calls; };
    // Four calls: two share the object and the method name, one differs only by method, one only
    // by object. cancelFor must pick exactly the two.
    MainLoop::postFor<Target>(target, "checkForUpdate", 60000, count);
    MainLoop::postFor<Target>(target, "checkForUpdate", 10, count);
    MainLoop::postFor<Target>(target, "showHelpTag", 10, count);
    MainLoop::postFor<Target>(other, "checkForUpdate", 10, count);
    EXPECT_TRUE(MainLoop::isPendingFor(target.get(), "checkForUpdate"));

    EXPECT_EQ(MainLoop::cancelFor(target.get(), "checkForUpdate"), 2u);
    EXPECT_FALSE(MainLoop::isPendingFor(target.get(), "checkForUpdate"));
    EXPECT_EQ(MainLoop::cancelFor(target.get(), "checkForUpdate"), 0u);
    // 60000 ms passes every due time. The 10 ms calls for showHelpTag and for other each run once,
    // and the two withdrawn ones never do.
    time.advance(60000);
    EXPECT_EQ(target->calls, 1);  // showHelpTag
    EXPECT_EQ(other->calls, 1);
}

// A withdrawn call's closure is destroyed outside the call table's lock, so the destructors of what it owned
// may cancel calls themselves (here a timer withdrawing its own firing).
TEST_F(MainLoopTest, CancellingACallThatOwnsATimerDoesNotDeadlock) {
    VirtualTime time;
    auto timer = make<Timer>();
    timer->setMode(Timer::Mode::Multiple);
    // The closure holds a copy of the shared_ptr. After the reset below it holds the last one, so
    // cancelling the call destroys the timer from inside cancel.
    CallId owner = MainLoop::post(10, [timer] {});
    timer.reset();
    EXPECT_TRUE(MainLoop::cancel(owner));
    // Zero pending shows that both the withdrawn call and the timer's own firing, scheduled by
    // Multiple mode, are gone.
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(MainLoopTest, ACallForAFreedObjectIsSkipped) {
    VirtualTime time;
    auto target = make<Target>();
    bool ran = false;
    MainLoop::postFor<Target>(target, "finish", 0, [&](Target&) { ran = true; });
    // Kept only as a key for isPendingFor once the object is freed; the test never dereferences
    // it.
    Target* address = target.get();
    target.reset();
    // Freeing the target alone makes its call count as not pending, with no cancelFor.
    EXPECT_FALSE(MainLoop::isPendingFor(address, "finish"));
    time.advance(0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(MainLoopTest, VirtualTimeRunsCallsWhenTheyFallDue) {
    VirtualTime time;
    std::vector<std::string> trace;
    MainLoop::post(500, [&] { trace.push_back("500 ms"); });
    MainLoop::post(0, [&] { trace.push_back("now"); });
    MainLoop::post(100, [&] {
        trace.push_back("100 ms");
        MainLoop::post(0, [&] { trace.push_back("next iteration after 100 ms"); });
        MainLoop::post(450, [&] { trace.push_back("550 ms"); });
    });
    MainLoop::iterate(/*mayBlock=*/false);  // GLib never sees calls on virtual time
    EXPECT_TRUE(trace.empty());

    // advance(0) runs only what is due at time 0.
    time.advance(0);
    EXPECT_EQ(trace, std::vector<std::string>{"now"});
    time.advance(99);
    EXPECT_EQ(trace.size(), 1u);
    // Reaching 100 runs "100 ms", then, within the same advance, the 0 ms call it posted. The 450
    // ms call it posted is due at 100 + 450 = 550.
    time.advance(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"now", "100 ms", "next iteration after 100 ms"}));
    time.advance(1000);
    // Advancing to 1100 runs the 500 and 550 ms calls in order of due time.
    EXPECT_EQ(trace, (std::vector<std::string>{"now", "100 ms", "next iteration after 100 ms", "500 ms", "550 ms"}));
    EXPECT_EQ(time.now(), 1100);
    EXPECT_EQ(time.pendingCount(), 0u);
    // Only one VirtualTime may exist at a time; a second one while time lives throws.
    EXPECT_THROW(VirtualTime second, RuntimeException);
}

TEST_F(MainLoopTest, ExceptionsFromCallsReachTheHandlerAndTheLoopGoesOn) {
    bool after = false;
    // The thrown message reaches the handler set up by the fixture, and the call after it still
    // runs.
    MainLoop::post(0, [] { throw RuntimeException("deferred call failed"); });
    MainLoop::post(0, [&] { after = true; });
    ASSERT_TRUE(MainLoop::runUntil([&] { return after; }, kSafetyTimeoutMs));
    EXPECT_EQ(failures, std::vector<std::string>{"deferred call failed"});
}

TEST_F(MainLoopTest, WorkersPostResultsToTheMainThread) {
    bool delivered = false;
    bool onMainThread = false;
    // The body runs on a worker and posts the closure to the loop. The closure records, from
    // inside its own run, whether it is on the main thread.
    auto thread = make<CooperativeThread>([&](CooperativeThread&) {
        yieldToOthers();
        MainLoop::post(0, [&] {
            delivered = true;
            onMainThread = MainLoop::isMainThread();
        });
    });
    thread->start();
    ASSERT_TRUE(MainLoop::runUntil([&] { return delivered; }, kSafetyTimeoutMs));
    EXPECT_TRUE(onMainThread);
    thread->join();
}

// Dispatch, nested loops included, runs holding the application lock; only the wait in poll releases it,
// which is what lets a worker run while the loop has nothing to do.
TEST_F(MainLoopTest, DispatchRunsLockedAndWorkersRunWhileTheLoopWaits) {
    // Three readings of holdsApplicationLock: in the outer call, after the nested loop returns,
    // and in a call posted from within the outer call.
    std::vector<bool> lockedInDispatch;
    int workerSteps = 0;
    auto thread = make<CooperativeThread>([&](CooperativeThread&) {
        // Each step yields. Per the comment above, the worker can make progress only while the
        // main thread waits in poll.
        for (int i = 0; i < 20; ++i) {
            ++workerSteps;
            yieldToOthers();
        }
    });
    MainLoop::post(0, [&] {
        lockedInDispatch.push_back(holdsApplicationLock());
        thread->start();
        // A nested loop inside a dispatched call. It can only see the worker finish if its own
        // wait lets the worker run.
        bool nested = MainLoop::runUntil([&] { return !thread->isRunning(); }, kSafetyTimeoutMs);
        // A timed-out nested loop records false, so a timeout shows up as a mismatch instead of a
        // hang.
        lockedInDispatch.push_back(nested && holdsApplicationLock());
        MainLoop::post(0, [&] { lockedInDispatch.push_back(holdsApplicationLock()); });
    });
    ASSERT_TRUE(MainLoop::runUntil([&] { return lockedInDispatch.size() == 3; }, kSafetyTimeoutMs));
    EXPECT_EQ(lockedInDispatch, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(workerSteps, 20);
}

TEST_F(MainLoopTest, RunUntilGivesUpAfterItsTimeOut) {
    // With a 0 ms timeout and a false predicate, runUntil gives up at once. With a true one it
    // still returns true, so the predicate is checked before the timeout ends it.
    EXPECT_FALSE(MainLoop::runUntil([] { return false; }, 0));
    EXPECT_TRUE(MainLoop::runUntil([] { return true; }, 0));
}

// Members are built before SetUp runs, so time exists before the timer is created and all firings
// come only from advance. firings counts handler calls.
class MainLoopTimerTest : public MainLoopTest {
protected:
    VirtualTime time;
    std::shared_ptr<Timer> timer = make<Timer>();
    int firings = 0;

    void SetUp() override {
        MainLoopTest::SetUp();
        timer->setActionHandler([this](Timer&) { ++firings; });
    }
};

// A new Timer starts Off with kDefaultPeriod. With a 500 ms period it fires at exactly 500, not
// 499, and is then Off until switched on again.
TEST_F(MainLoopTimerTest, SingleFiresOnceThenTurnsOff) {
    EXPECT_EQ(timer->mode(), Timer::Mode::Off);
    EXPECT_EQ(timer->period(), Timer::kDefaultPeriod);
    timer->setPeriod(500);
    timer->setMode(Timer::Mode::Single);
    time.advance(499);
    EXPECT_EQ(firings, 0);
    time.advance(1);
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(timer->mode(), Timer::Mode::Off);
    time.advance(5000);
    EXPECT_EQ(firings, 1);
    // Switching it on again starts a new period.
    timer->setMode(Timer::Mode::Single);
    time.advance(500);
    EXPECT_EQ(firings, 2);
}

TEST_F(MainLoopTimerTest, MultipleFiresEveryPeriodUntilSwitchedOff) {
    timer->setPeriod(350);
    timer->setMode(Timer::Mode::Multiple);
    // Firings at 350, 700 and 1050 ms.
    time.advance(350 * 3);
    EXPECT_EQ(firings, 3);
    timer->setMode(Timer::Mode::Off);
    // Switching off withdraws the scheduled firing, which the zero pendingCount at the end
    // confirms.
    EXPECT_FALSE(timer->isScheduled());
    time.advance(350 * 3);
    EXPECT_EQ(firings, 3);
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(MainLoopTimerTest, ResetRestartsThePeriodAndTheSameModeKeepsIt) {
    timer->setPeriod(350);
    timer->setMode(Timer::Mode::Multiple);
    // Started at 0, so the first firing is due at 350.
    time.advance(200);
    timer->setMode(Timer::Mode::Multiple);  // already running: the period goes on
    time.advance(150);
    EXPECT_EQ(firings, 1);

    // At 550, reset moves the next firing from 700 to 550 + 350 = 900. So nothing fires at 750,
    // and the second firing comes at 900.
    time.advance(200);
    timer->reset();
    time.advance(200);
    EXPECT_EQ(firings, 1);
    time.advance(150);
    EXPECT_EQ(firings, 2);

    time.advance(100);
    // At 1000 the due time moves from 1250 to 1000 + 1000 = 2000.
    timer->setPeriod(1000);  // a running timer starts the new period now
    time.advance(999);
    EXPECT_EQ(firings, 2);
    time.advance(1);
    EXPECT_EQ(firings, 3);

    timer->setMode(Timer::Mode::Off);
    timer->reset();  // an off timer stays off
    time.advance(5000);
    EXPECT_EQ(firings, 3);
}

TEST_F(MainLoopTimerTest, AnActionMaySwitchItsOwnTimerOff) {
    timer->setActionHandler([this](Timer& t) {
        // The switch happens during the second firing, at 20 ms. Without it, 100 ms at a 10 ms
        // period would give ten firings.
        if (++firings == 2) t.setMode(Timer::Mode::Off);
    });
    timer->setPeriod(10);
    timer->setMode(Timer::Mode::Multiple);
    time.advance(100);
    EXPECT_EQ(firings, 2);
}

TEST_F(MainLoopTimerTest, ExceptionsFromAnActionReachTheHandlerAndTheTimerGoesOn) {
    timer->setActionHandler([this](Timer&) {
        ++firings;
        throw RuntimeException("tick failed");
    });
    timer->setPeriod(10);
    timer->setMode(Timer::Mode::Multiple);
    // 20 ms at a 10 ms period is two firings. Each one throws and each message reaches the
    // handler; the second firing shows the first throw did not stop the timer.
    time.advance(20);
    EXPECT_EQ(firings, 2);
    EXPECT_EQ(failures, (std::vector<std::string>{"tick failed", "tick failed"}));
}

TEST_F(MainLoopTimerTest, WeakTargetsAndFreedTimersAreSkipped) {
    auto target = make<Target>();
    // The action names its target through the shared_ptr yet, as the check below shows, does not
    // keep it alive.
    timer->setAction<Target>(target, [](Target& t) { ++t.calls; });
    timer->setPeriod(10);
    timer->setMode(Timer::Mode::Multiple);
    time.advance(10);
    EXPECT_EQ(target->calls, 1);
    std::weak_ptr<Target> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired());  // the timer does not keep its target alive
    // Three more firings at 20, 30 and 40 ms, with no target to count on.
    time.advance(30);              // firings with no target do nothing

    // Dropping the fixture's reference frees the timer. Zero pending shows its firing went with
    // it, so the last advance has nothing to run.
    timer.reset();
    EXPECT_EQ(time.pendingCount(), 0u);
    time.advance(100);
}

TEST_F(MainLoopTimerTest, ATimerNotOwnedBySharedPtrCannotRun) {
    // A Timer on the stack, not from make<>, cannot be switched on: setMode throws and leaves it
    // unscheduled.
    Timer loose;
    EXPECT_THROW(loose.setMode(Timer::Mode::Single), RuntimeException);
    EXPECT_FALSE(loose.isScheduled());
}

// Timers run on the real loop too.
TEST_F(MainLoopTest, TimersFireOnTheRealLoop) {
    auto timer = make<Timer>();
    int firings = 0;
    timer->setActionHandler([&](Timer&) { ++firings; });
    // A 1 ms period on real time. runUntil waits for three firings, and the timer is switched off
    // before firings goes out of scope.
    timer->setPeriod(1);
    timer->setMode(Timer::Mode::Multiple);
    ASSERT_TRUE(MainLoop::runUntil([&] { return firings == 3; }, kSafetyTimeoutMs));
    timer->setMode(Timer::Mode::Off);
    EXPECT_FALSE(timer->isScheduled());
}

}  // namespace
