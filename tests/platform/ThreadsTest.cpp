/*
 * Exercises cooperative worker threads that run only while holding one application lock and hand
 * it over at yieldToOthers. Because of this, the main thread and the workers take turns instead of
 * running at once. The fixture installs the main loop and records each exception that escapes a
 * worker, noting whether it was reported on the main thread. Tests drive workers by yielding from
 * the main thread, by joining, or by running the loop until a condition holds. Semaphores are
 * checked to give up the application lock while they wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/Threads.h"

using namespace platform;

namespace {

// Upper bound in milliseconds for runUntil, so a stuck scheduler fails the assertion instead of
// hanging the test.
constexpr int kSafetyTimeoutMs = 20000;

class ThreadsTest : public testing::Test {
protected:
    void SetUp() override {
        MainLoop::install();
        MainLoop::setUnhandledExceptionHandler([this](std::exception_ptr exception) {
            reports.push_back({exception, MainLoop::isMainThread()});
            return true;
        });
    }
    // Clearing the handler stops it writing into this fixture's reports after the test ends.
    void TearDown() override { MainLoop::setUnhandledExceptionHandler(nullptr); }

    static std::shared_ptr<CooperativeThread> worker(CooperativeThread::RunHandler body) {
        // Workers are created through make so that a shared_ptr owns them; a thread not owned that
        // way refuses to start.
        return make<CooperativeThread>(std::move(body));
    }

    static bool allFinished(const std::vector<std::shared_ptr<CooperativeThread>>& threads) {
        for (const auto& thread : threads) {
            if (thread->state() != CooperativeThread::State::Finished) return false;
        }
        return true;
    }

    struct Report {
        std::exception_ptr exception;
        bool onMainThread;
    };
    std::vector<Report> reports;
};

// Rethrows the stored exception to read its text; only std::exception and int are expected to
// escape the workers here.
std::string messageOf(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (int code) {
        return "int " + std::to_string(code);
    }
}

TEST_F(ThreadsTest, WorkersTakeStrictTurnsAtYieldPoints) {
    std::vector<int> trace;
    auto appender = [&trace](int id) {
        return [&trace, id](CooperativeThread&) {
            for (int i = 0; i < 6; ++i) {
                // A read-modify-write spread over two statements: only safe because no other thread runs
                // between yields.
                trace.push_back(id);
                trace.back() = id;
                yieldToOthers();
            }
        };
    };
    std::vector<std::shared_ptr<CooperativeThread>> threads{worker(appender(1)), worker(appender(2)),
                                                            worker(appender(3))};
    // Start order sets the rotation: 1, 2, 3, then back to 1 after each round of yields.
    for (auto& thread : threads) thread->start();
    // The main thread holds the application lock, so nothing has run yet.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(threads[0]->isRunning());

    ASSERT_TRUE(MainLoop::runUntil([&] { return allFinished(threads); }, kSafetyTimeoutMs));
    std::vector<int> expected;
    // Six rounds of 1, 2, 3 make 18 entries.
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ThreadsTest, MainThreadYieldGivesEachWorkerOneTurnWithoutRunningTheLoop) {
    std::vector<std::string> trace;
    bool deferredRan = false;
    // A zero-delay call posted to the loop; it must stay unrun, because yielding only switches
    // threads and does not run the loop.
    CallId deferred = MainLoop::post(0, [&] { deferredRan = true; });
    auto thread = worker([&](CooperativeThread&) {
        for (int i = 0; i < 3; ++i) {
            trace.push_back("worker");
            yieldToOthers();
        }
    });
    thread->start();
    for (int i = 0; i < 3; ++i) {
        trace.push_back("main");
        // Each main-thread yield gives the worker exactly one turn, which is why the trace
        // alternates.
        yieldToOthers();
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"main", "worker", "main", "worker", "main", "worker"}));
    EXPECT_FALSE(deferredRan);
    EXPECT_TRUE(holdsApplicationLock());
    thread->join();
    EXPECT_EQ(thread->state(), CooperativeThread::State::Finished);
    // Cancelling keeps the still-pending call from firing in a later test.
    MainLoop::cancel(deferred);
}

TEST_F(ThreadsTest, ExceptionsEscapingAWorkerReachTheHandlerOnTheMainThread) {
    auto failing = worker([](CooperativeThread&) {
        yieldToOthers();
        throw RuntimeException("worker failed");
    });
    auto failingOddly = worker([](CooperativeThread&) { throw 42; });
    failing->start();
    failingOddly->start();
    ASSERT_TRUE(MainLoop::runUntil([&] { return reports.size() == 2; }, kSafetyTimeoutMs));

    std::vector<std::string> messages{messageOf(reports[0].exception), messageOf(reports[1].exception)};
    // The two workers may report in either order, so the messages are sorted before comparing.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"int 42", "worker failed"}));
    EXPECT_TRUE(reports[0].onMainThread);
    EXPECT_TRUE(reports[1].onMainThread);
    EXPECT_EQ(failing->state(), CooperativeThread::State::Finished);
    EXPECT_EQ(failingOddly->state(), CooperativeThread::State::Finished);
}

class CountingThread : public CooperativeThread {
public:
    int steps = 0;

protected:
    void Event_Run() override {
        for (int i = 0; i < 4; ++i) {
            ++steps;
            yieldToOthers();
        }
    }
};

TEST_F(ThreadsTest, LifecycleOfASubclassedThread) {
    auto thread = make<CountingThread>();
    EXPECT_EQ(thread->state(), CooperativeThread::State::NotStarted);
    thread->join();  // never started: returns at once
    EXPECT_EQ(thread->priority(), CooperativeThread::kDefaultPriority);
    thread->setPriority(1);
    EXPECT_EQ(thread->priority(), 1);

    thread->start();
    // Starting a thread that is already running throws.
    EXPECT_THROW(thread->start(), RuntimeException);
    thread->join();
    EXPECT_EQ(thread->steps, 4);
    EXPECT_EQ(thread->state(), CooperativeThread::State::Finished);

    // A finished thread runs again when restarted.
    thread->start();
    thread->join();
    // A restart runs Event_Run again on the same object, so steps goes from 4 to 8.
    EXPECT_EQ(thread->steps, 8);
}

TEST_F(ThreadsTest, AThreadNotOwnedBySharedPtrRefusesToStart) {
    CountingThread loose;
    // The object lives on the stack rather than in a shared_ptr, so start throws and the state
    // stays NotStarted.
    EXPECT_THROW(loose.start(), RuntimeException);
    EXPECT_EQ(loose.state(), CooperativeThread::State::NotStarted);
}

TEST_F(ThreadsTest, ARunningWorkerKeepsItselfAlive) {
    bool finished = false;
    {
        auto thread = worker([&](CooperativeThread&) {
            yieldToOthers();
            finished = true;
        });
        thread->start();
    }
    ASSERT_TRUE(MainLoop::runUntil([&] { return finished; }, kSafetyTimeoutMs));
}

TEST_F(ThreadsTest, SemaphoreHasOnePermit) {
    Semaphore semaphore;
    EXPECT_TRUE(semaphore.tryLock());
    EXPECT_FALSE(semaphore.tryLock());
    semaphore.unlock();
    semaphore.unlock();  // a second release adds no permit
    EXPECT_TRUE(semaphore.tryLock());
    EXPECT_FALSE(semaphore.tryLock());
    semaphore.unlock();
    {
        // Semaphore offers lock and unlock, so std::lock_guard can hold it and release the permit
        // at the end of the block.
        std::lock_guard<Semaphore> guard(semaphore);
        EXPECT_FALSE(semaphore.tryLock());
    }
    EXPECT_TRUE(semaphore.tryLock());
    semaphore.unlock();
}

TEST_F(ThreadsTest, WaitingForASemaphoreLetsItsHolderRunOn) {
    Semaphore semaphore;
    std::vector<std::string> trace;
    auto holder = worker([&](CooperativeThread&) {
        semaphore.lock();
        trace.push_back("worker holds");
        yieldToOthers();
        trace.push_back("worker releases");
        semaphore.unlock();
    });
    holder->start();
    yieldToOthers();  // the worker takes the permit and yields back while holding it
    ASSERT_EQ(trace, std::vector<std::string>{"worker holds"});

    // Blocking here while keeping the application lock would deadlock: the holder could never run.
    semaphore.lock();
    trace.push_back("main holds");
    EXPECT_TRUE(holdsApplicationLock());
    semaphore.unlock();
    // The holder took its second turn while main waited, so "worker releases" comes before "main
    // holds".
    holder->join();
    EXPECT_EQ(trace, (std::vector<std::string>{"worker holds", "worker releases", "main holds"}));
}

TEST_F(ThreadsTest, AWorkerWaitingForASemaphoreDoesNotStallTheMainThread) {
    Semaphore semaphore;
    semaphore.lock();
    bool workerGotIt = false;
    auto waiter = worker([&](CooperativeThread&) {
        std::lock_guard<Semaphore> guard(semaphore);
        workerGotIt = true;
    });
    waiter->start();
    yieldToOthers();  // the worker blocks in the semaphore and hands the application lock back
    EXPECT_FALSE(workerGotIt);
    EXPECT_TRUE(holdsApplicationLock());
    semaphore.unlock();
    waiter->join();
    EXPECT_TRUE(workerGotIt);
    // The worker's guard released the permit when its body ended, so the permit is free again.
    EXPECT_TRUE(semaphore.tryLock());
}

TEST_F(ThreadsTest, YieldAndUnlockAreHarmlessWithoutTheLock) {
    // ApplicationUnlock gives up the application lock for the rest of this scope.
    ApplicationUnlock unlocked;
    EXPECT_FALSE(holdsApplicationLock());
    yieldToOthers();
    unlockApplication();
    EXPECT_FALSE(holdsApplicationLock());
}

}  // namespace
