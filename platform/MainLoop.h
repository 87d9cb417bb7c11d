#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Object.h"

namespace platform {

// Identifies one deferred call; 0 is never a valid id.
using CallId = uint64_t;

// The program's one event loop: the default GLib main context on the main thread.
//
// MainLoop::install() makes the calling thread the main thread: it takes the application lock for it (see
// Threads.h) and installs a poll function that releases the lock only while the context waits for events,
// so every dispatch (timers, deferred calls, GTK events, nested loops) runs locked while cooperative workers
// get their turns during the wait.
//
// Deferred calls may be posted from any thread; they always run on the main thread. Every callback runs
// under a guard that hands escaping exceptions to the unhandled-exception handler, so nothing unwinds
// through GLib's frames.
class MainLoop {
public:
    // Called once on the thread that runs the loop; repeated calls there only make sure it holds the lock.
    static void install();
    static bool isInstalled();
    static bool isMainThread();

    // Calls fn on the main thread after delayMs (0: at the loop's next iteration). Calls due at the same
    // time run in the order they were posted. Thread-safe.
    static CallId post(int delayMs, std::function<void()> fn);

    // A deferred call that belongs to (target, method): it is skipped when the target has been freed by
    // then, and cancelFor(target, method) withdraws it. The target is held weakly.
    template <class T>
    static CallId postFor(const std::shared_ptr<T>& target, std::string method, int delayMs,
                          std::function<void(T&)> fn) {
        static_assert(std::is_base_of_v<Object, T>, "deferred-call targets are platform objects");
        std::weak_ptr<T> weak = target;
        return postTargeted(target, std::move(method), delayMs, [weak, fn = std::move(fn)] {
            if (auto strong = weak.lock()) fn(*strong);
        });
    }

    // Withdraws a pending call; false when it already ran or was withdrawn.
    static bool cancel(CallId id);
    // Withdraws every pending call of (target, method); returns how many were withdrawn.
    static size_t cancelFor(const Object* target, std::string_view method);
    static bool isPending(CallId id);
    static bool isPendingFor(const Object* target, std::string_view method);

    // Runs one iteration of the loop on the main thread; true when something was dispatched.
    static bool iterate(bool mayBlock);
    // Runs the loop until condition() holds. With a time-out (milliseconds, negative for none) it gives up
    // when that passes first and answers false. For tests and for "run until the worker has finished".
    static bool runUntil(const std::function<bool()>& condition, int timeoutMs = -1);
    // Makes a blocked iteration return, so the loop re-checks its condition.
    static void wakeUp();

    // The handler for exceptions nothing caught; it runs on the main thread and answers whether it handled
    // the exception. Unhandled (no handler, or it answered false or threw), the exception is written to
    // standard error and the program ends with a failure status.
    using ExceptionHandler = std::function<bool(std::exception_ptr)>;
    static void setUnhandledExceptionHandler(ExceptionHandler handler);
    // Hands an exception to the handler: at once on the main thread (or when no loop is installed), else
    // through a deferred call.
    static void reportException(std::exception_ptr exception) noexcept;

    // Runs fn, handing anything it throws to reportException. Every C callback goes through this.
    template <class F>
    static void guard(F&& fn) noexcept {
        try {
            std::forward<F>(fn)();
        } catch (...) {
            reportException(std::current_exception());
        }
    }

private:
    static CallId postTargeted(std::weak_ptr<const Object> target, std::string method, int delayMs,
                               std::function<void()> fn);
};

// A virtual clock for tests: while one exists, calls posted on the main loop (and so Timer firings) wait for
// advance() instead of real time, and GLib never runs them. Only one may exist at a time; calls still pending
// when it ends are dropped.
class VirtualTime {
public:
    VirtualTime();
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    // Moves the clock forward by ms, running every call that falls due on the way in order of due time (then
    // of posting), including calls those calls post. advance(0) runs what is due now.
    void advance(int64_t ms);
    int64_t now() const;
    // Calls still waiting on the virtual clock.
    size_t pendingCount() const;
};

// A timer on the main loop. Off does nothing; Single fires once after the period and then turns itself Off;
// Multiple fires every period. Firings call Event_Action, which by default calls the action handler.
// The timer must be owned by a shared_ptr (make<Timer>()): its scheduled firing holds it weakly, so a freed
// timer never fires.
class Timer : public Object {
public:
    enum class Mode { Off = 0, Single = 1, Multiple = 2 };

    static constexpr int kDefaultPeriod = 1000;

    ~Timer() override;

    Mode mode() const { return mode_; }
    // Switching to Single or Multiple starts the period; setting the mode the timer already runs in keeps
    // the current period going. Off withdraws the pending firing.
    void setMode(Mode mode);
    int period() const { return period_; }
    // Milliseconds; a running timer starts the new period at once. A repeating timer waits at least 1 ms.
    void setPeriod(int ms);
    // Restarts the current period of a running timer (removes and re-adds its firing).
    void reset();
    bool isScheduled() const { return pending_ != 0; }

    void setActionHandler(std::function<void(Timer&)> handler);
    // Calls fn(target) at each firing while the target lives; the timer holds the target weakly.
    template <class T>
    void setAction(const std::shared_ptr<T>& target, std::function<void(T&)> fn) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, fn = std::move(fn)](Timer&) {
            if (auto strong = weak.lock()) fn(*strong);
        };
    }

protected:
    virtual void Event_Action();

private:
    void schedule();
    void unschedule();
    void fire();

    Mode mode_ = Mode::Off;
    int period_ = kDefaultPeriod;
    CallId pending_ = 0;
    std::function<void(Timer&)> action_;
};

}  // namespace platform
