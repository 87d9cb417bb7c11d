#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Object.h"

namespace platform {

// The application lock. Cooperative threads run only while they hold it; the main thread holds it from
// MainLoop::install() on and lets go only around the main loop's poll and at yield points, so at most one
// thread runs program code at any time and control changes hands only at well-known points.
//
// The lock is fair (first come, first served): a thread that yields joins the back of the queue, so every
// thread that was waiting gets exactly one turn before the yielding thread runs again.

// Takes the application lock for the calling thread; does nothing when the thread already holds it.
void lockApplication();
// Releases the application lock; does nothing when the calling thread does not hold it.
void unlockApplication();
bool holdsApplicationLock();

// A yield point: lets every thread waiting for the application lock run until its own next yield, then
// continues. Callable from any loop, on workers and on the main thread alike; it never runs the main loop.
// Does nothing on a thread that does not hold the application lock.
void yieldToOthers();

// Releases the application lock for the lifetime of the guard (if the calling thread holds it) and takes it
// back afterwards. For blocking waits that would otherwise stall every other cooperative thread.
class ApplicationUnlock {
public:
    ApplicationUnlock();
    ~ApplicationUnlock();
    ApplicationUnlock(const ApplicationUnlock&) = delete;
    ApplicationUnlock& operator=(const ApplicationUnlock&) = delete;

private:
    bool wasHeld_;
};

// A cooperative worker thread. Derive and override Event_Run(), or give a run handler. The body runs on its
// own std::thread but only while holding the application lock, so it takes turns with the main thread and
// other workers at yieldToOthers(). An exception that escapes the body is caught and handed to the main
// loop's unhandled-exception handler (MainLoop::reportException) on the main thread.
//
// The object must be owned by a shared_ptr (make<T>()): a running thread keeps itself alive until its body
// has returned.
class CooperativeThread : public Object {
public:
    enum class State { NotStarted, Running, Finished };

    static constexpr int kDefaultPriority = 5;

    using RunHandler = std::function<void(CooperativeThread&)>;

    CooperativeThread() = default;
    explicit CooperativeThread(RunHandler handler) : handler_(std::move(handler)) {}
    ~CooperativeThread() override;

    // The body used when Event_Run is not overridden. Set it before start().
    void setRunHandler(RunHandler handler) { handler_ = std::move(handler); }

    // Starts the body. When it returns, the new thread is already queued for the application lock, so it
    // gets its first turn at the caller's next yield (or the main loop's next poll). Throws a
    // RuntimeException when the thread is running or not owned by a shared_ptr. A finished thread may be
    // started again.
    void start();

    State state() const;
    bool isRunning() const { return state() == State::Running; }

    // Waits until the body has returned. The application lock is released while waiting, so the worker
    // (and others) can run; the main loop does not run. Returns at once for a thread never started.
    void join();

    // Kept for callers that set one; scheduling is strictly by turns, so it has no effect.
    void setPriority(int priority) { priority_ = priority; }
    int priority() const { return priority_; }

protected:
    // The thread's body; by default calls the run handler.
    virtual void Event_Run();

private:
    void runOnWorker();

    RunHandler handler_;
    int priority_ = kDefaultPriority;
    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    State state_ = State::NotStarted;
    std::thread thread_;
};

// A semaphore with one permit, as used to guard small shared tables. A cooperative thread that waits for it
// releases the application lock meanwhile, so the holder can run on to release it. Any thread may release.
// Satisfies Lockable, so std::lock_guard and std::unique_lock work with it.
class Semaphore {
public:
    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void lock();
    bool tryLock();
    // Gives the permit back; releasing a semaphore that is not held does nothing.
    void unlock();

    bool try_lock() { return tryLock(); }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

}  // namespace platform
