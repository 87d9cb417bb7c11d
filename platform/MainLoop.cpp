/*
 * Runs deferred calls on GLib's default main context, with the application lock taken by install
 * and released by the poll function only while the context waits. Every posted call goes into one
 * mutex-guarded table under an increasing id. A call is backed either by a GLib timeout source or,
 * while a VirtualTime exists, only by a virtual due time that VirtualTime::advance runs in order.
 * A call leaves the table just before it runs or when cancelled, so a cancel and a firing source
 * never both act on it. Exceptions go to the unhandled-exception handler; Timer builds one-shot
 * and repeating timers on post and cancel.
 */
#include "platform/MainLoop.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace platform {

namespace {

// Targeted calls carry the target's address, a weak reference and a method name, so cancelFor and
// isPendingFor find all calls for one object and method.
struct PendingCall {
    std::function<void()> fn;
    bool targeted = false;
    const Object* targetAddress = nullptr;  // compared without locking the weak reference
    std::weak_ptr<const Object> target;
    std::string method;
    GSource* source = nullptr;  // our reference to the GLib source; null for calls on virtual time
    int64_t due = 0;            // virtual due time
};

struct LoopState {
    std::mutex mutex;
    std::map<CallId, PendingCall> pending;
    // Starts at 1, so 0 never names a call; Timer uses 0 for no pending call.
    CallId nextId = 1;
    bool installed = false;
    std::thread::id mainThread;
    // The context's poll function before install; pollUnlocked forwards to it, or to g_poll when
    // there was none.
    GPollFunc previousPoll = nullptr;
    MainLoop::ExceptionHandler exceptionHandler;
    bool virtualActive = false;
    // Virtual milliseconds since the current VirtualTime was made; virtual calls fall due against
    // this, not the clock.
    int64_t virtualNow = 0;
};

// Never destroyed: workers and GLib sources may still reach it while the process exits.
LoopState& loopState() {
    static LoopState* state = new LoopState;
    return *state;
}

// The lock-around-poll: the application lock is free only while the context waits for events.
gint pollUnlocked(GPollFD* fds, guint count, gint timeout) {
    GPollFunc poll = loopState().previousPoll ? loopState().previousPoll : g_poll;
    ApplicationUnlock unlocked;
    return poll(fds, count, timeout);
}

// Takes the call out of the table, then runs it; a call withdrawn meanwhile is not found and does nothing.
void runPending(CallId id) {
    // The closure is moved out and the entry erased under the mutex but run after it is released,
    // so the call may post, cancel or query without deadlocking on the non-recursive std::mutex.
    std::function<void()> fn;
    {
        LoopState& state = loopState();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.pending.find(id);
        if (it == state.pending.end()) return;
        fn = std::move(it->second.fn);
        // Drops the table's reference; the firing source itself goes away when onCallDue returns
        // G_SOURCE_REMOVE.
        if (it->second.source) g_source_unref(it->second.source);
        state.pending.erase(it);
    }
    MainLoop::guard(fn);
}

// The data is the heap copy of the id made in addCall; deleteCallId frees it when GLib destroys
// the source.
gboolean onCallDue(gpointer data) {
    runPending(*static_cast<CallId*>(data));
    return G_SOURCE_REMOVE;
}

void deleteCallId(gpointer data) {
    delete static_cast<CallId*>(data);
}

using CallTable = std::map<CallId, PendingCall>;

// Takes an entry out of the table; the caller holds the table's mutex. The entry is handed back so that it
// is destroyed after the mutex is released: its closure may own objects whose destructors cancel calls.
CallTable::node_type withdraw(CallTable::iterator it) {
    // Destroying the source keeps it from firing; the unref releases the reference the table held.
    if (GSource* source = it->second.source) {
        g_source_destroy(source);
        g_source_unref(source);
        it->second.source = nullptr;
    }
    return loopState().pending.extract(it);
}

// An expired target never matches, so a new object at a dead target's address does not pick up its
// calls.
bool matches(const PendingCall& call, const Object* target, std::string_view method) {
    // Never locks the weak reference: a temporary owner could run the target's destructor under our mutex.
    return call.targeted && call.targetAddress == target && !call.target.expired() && call.method == method;
}

std::string describe(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return exceptionClassName(e) + ": " + e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

// std::_Exit skips atexit handlers and static destructors; the flush comes first because _Exit
// need not flush streams.
[[noreturn]] void endWithUnhandled(const std::exception_ptr& exception) {
    const char* program = g_get_prgname();
    std::fprintf(stderr, "%s: unhandled exception %s\n", program ? program : "penwick", describe(exception).c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The handler is copied under the mutex and called outside it, so it may replace itself or post.
// The process ends when no handler is set, when it returns false, or when it throws, and then its
// own exception is reported.
void deliverException(const std::exception_ptr& exception) {
    MainLoop::ExceptionHandler handler;
    {
        LoopState& state = loopState();
        std::lock_guard<std::mutex> lock(state.mutex);
        handler = state.exceptionHandler;
    }
    if (!handler) endWithUnhandled(exception);
    bool handled = false;
    try {
        handled = handler(exception);
    } catch (...) {
        endWithUnhandled(std::current_exception());
    }
    if (!handled) endWithUnhandled(exception);
}

// Negative delays become 0. Under virtual time the call gets only a due time; otherwise a timeout
// source on the default context runs it through onCallDue on whichever thread iterates that
// context.
CallId addCall(int delayMs, PendingCall call) {
    LoopState& state = loopState();
    guint delay = static_cast<guint>(std::max(delayMs, 0));
    std::lock_guard<std::mutex> lock(state.mutex);
    CallId id = state.nextId++;
    if (state.virtualActive) {
        call.due = state.virtualNow + delay;
        state.pending.emplace(id, std::move(call));
        return id;
    }
    // Attached under the table's mutex so that a cancel from another thread never sees a half-made call.
    GSource* source = g_timeout_source_new(delay);
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, onCallDue, new CallId(id), deleteCallId);
    call.source = source;
    state.pending.emplace(id, std::move(call));
    g_source_attach(source, nullptr);
    return id;
}

}  // namespace

// The first calling thread becomes the main thread and gets pollUnlocked; a later call from it
// changes no state, and one from another thread throws. Every call ends in lockApplication(), and
// iterate and runUntil call this each time.
void MainLoop::install() {
    LoopState& state = loopState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.installed) {
            if (state.mainThread != std::this_thread::get_id()) {
                throw RuntimeException("The main loop is already installed on another thread.");
            }
        } else {
            state.installed = true;
            state.mainThread = std::this_thread::get_id();
            GMainContext* context = g_main_context_default();
            state.previousPoll = g_main_context_get_poll_func(context);
            g_main_context_set_poll_func(context, pollUnlocked);
        }
    }
    lockApplication();
}

bool MainLoop::isInstalled() {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.installed;
}

bool MainLoop::isMainThread() {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.installed && state.mainThread == std::this_thread::get_id();
}

CallId MainLoop::post(int delayMs, std::function<void()> fn) {
    PendingCall call;
    call.fn = std::move(fn);
    return addCall(delayMs, std::move(call));
}

CallId MainLoop::postTargeted(std::weak_ptr<const Object> target, std::string method, int delayMs,
                              std::function<void()> fn) {
    PendingCall call;
    call.fn = std::move(fn);
    call.targeted = true;
    // The address is taken now; an already expired target gives a null address, and its call still
    // runs but never matches cancelFor or isPendingFor.
    call.targetAddress = target.lock().get();
    call.target = std::move(target);
    call.method = std::move(method);
    return addCall(delayMs, std::move(call));
}

bool MainLoop::cancel(CallId id) {
    // Declared before the lock, so the withdrawn closure is destroyed after the lock is released.
    CallTable::node_type withdrawn;
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.pending.find(id);
    if (it == state.pending.end()) return false;
    withdrawn = withdraw(it);
    return true;
}

size_t MainLoop::cancelFor(const Object* target, std::string_view method) {
    std::vector<CallTable::node_type> withdrawn;
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.pending.begin(); it != state.pending.end();) {
        // Taken before the extraction, which invalidates it.
        auto next = std::next(it);
        if (matches(it->second, target, method)) withdrawn.push_back(withdraw(it));
        it = next;
    }
    // Counts the withdrawn calls; their closures, like cancel's, are destroyed after the unlock.
    return withdrawn.size();
}

bool MainLoop::isPending(CallId id) {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.pending.count(id) != 0;
}

bool MainLoop::isPendingFor(const Object* target, std::string_view method) {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::any_of(state.pending.begin(), state.pending.end(),
                       [&](const auto& entry) { return matches(entry.second, target, method); });
}

// Dispatches one round of ready sources, waiting for one when mayBlock is set; true when anything
// was dispatched.
bool MainLoop::iterate(bool mayBlock) {
    install();
    return g_main_context_iteration(nullptr, mayBlock) != FALSE;
}

// Checks the condition before any iteration and after each. Each iteration blocks until some
// source fires, so a change made by another thread is seen only after an event or wakeUp(). A
// negative time-out means no limit; calls on virtual time have no source and never run here.
bool MainLoop::runUntil(const std::function<bool()>& condition, int timeoutMs) {
    install();
    // The time-out source points at a local flag, so it goes away however this function is left.
    struct TimeLimit {
        bool passed = false;
        GSource* source = nullptr;
        ~TimeLimit() {
            if (!source) return;
            g_source_destroy(source);
            g_source_unref(source);
        }
    } limit;
    if (timeoutMs >= 0) {
        limit.source = g_timeout_source_new(static_cast<guint>(timeoutMs));
        g_source_set_callback(
            limit.source,
            [](gpointer passed) -> gboolean {
                *static_cast<bool*>(passed) = true;
                return G_SOURCE_REMOVE;
            },
            &limit.passed, nullptr);
        g_source_attach(limit.source, nullptr);
    }
    bool reached = condition();
    while (!reached && !limit.passed) {
        g_main_context_iteration(nullptr, TRUE);
        reached = condition();
    }
    // True whenever the condition held, even if the limit passed in the same iteration.
    return reached;
}

void MainLoop::wakeUp() {
    g_main_context_wakeup(nullptr);
}

void MainLoop::setUnhandledExceptionHandler(ExceptionHandler handler) {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.exceptionHandler = std::move(handler);
}

void MainLoop::reportException(std::exception_ptr exception) noexcept {
    // On the main thread, or before install, the handler runs at once; from other threads the
    // exception is posted to the main loop, and if posting throws the process ends with it.
    if (isMainThread() || !isInstalled()) {
        deliverException(exception);
        return;
    }
    try {
        post(0, [exception] { deliverException(exception); });
    } catch (...) {
        endWithUnhandled(exception);
    }
}

// One at a time; each starts at 0. Calls posted before it keep their GLib sources and real timing.
VirtualTime::VirtualTime() {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.virtualActive) throw RuntimeException("Virtual time is already in use.");
    state.virtualActive = true;
    state.virtualNow = 0;
}

// Drops every call without a GLib source unrun; as in cancel, the entries die after the mutex is
// released.
VirtualTime::~VirtualTime() {
    std::vector<CallTable::node_type> dropped;
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.virtualActive = false;
    for (auto it = state.pending.begin(); it != state.pending.end();) {
        auto next = std::next(it);
        if (it->second.source == nullptr) dropped.push_back(state.pending.extract(it));
        it = next;
    }
}

// Runs the calls due by now plus ms in due order, each outside the mutex; negative ms counts as 0.
// Calls posted meanwhile join in: with A and B posted at 0 for 10 and advance(25), A runs at 10,
// then B, and a call A posts with delay 5 runs at 15, before now settles at 25.
void VirtualTime::advance(int64_t ms) {
    LoopState& state = loopState();
    int64_t until;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        until = state.virtualNow + std::max<int64_t>(ms, 0);
    }
    for (;;) {
        CallId next = 0;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            int64_t nextDue = until + 1;
            // Ids grow with posting order, so the first of the earliest due wins ties.
            for (const auto& [id, call] : state.pending) {
                if (call.source == nullptr && call.due < nextDue) {
                    nextDue = call.due;
                    next = id;
                }
            }
            if (next == 0) {
                state.virtualNow = until;
                return;
            }
            state.virtualNow = std::max(state.virtualNow, nextDue);
        }
        runPending(next);
    }
}

int64_t VirtualTime::now() const {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.virtualNow;
}

// Counts only calls on virtual time, the ones without a GLib source.
size_t VirtualTime::pendingCount() const {
    LoopState& state = loopState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<size_t>(std::count_if(state.pending.begin(), state.pending.end(),
                                             [](const auto& entry) { return entry.second.source == nullptr; }));
}

Timer::~Timer() {
    // Cancels any pending run, so a destroyed timer never fires.
    unschedule();
}

void Timer::setMode(Mode mode) {
    // Running modes need shared_ptr ownership because the posted call holds only a weak reference.
    // Off cancels; the mode already running keeps its countdown, anything else restarts it with a
    // full period.
    if (mode != Mode::Off && weak_from_this().expired()) {
        throw RuntimeException("A timer must be owned by a shared_ptr before it runs.");
    }
    if (mode == Mode::Off) {
        mode_ = mode;
        unschedule();
        return;
    }
    bool keepRunning = mode == mode_ && isScheduled();
    mode_ = mode;
    if (!keepRunning) schedule();
}

void Timer::setPeriod(int ms) {
    // Negative periods become 0; a scheduled timer restarts with the new period.
    period_ = std::max(ms, 0);
    if (isScheduled()) schedule();
}

void Timer::reset() {
    // Restarts a scheduled timer's countdown; a stopped timer stays stopped.
    if (isScheduled()) schedule();
}

void Timer::setActionHandler(std::function<void(Timer&)> handler) {
    action_ = std::move(handler);
}

void Timer::Event_Action() {
    if (action_) action_(*this);
}

void Timer::schedule() {
    unschedule();
    auto strong = weak_from_this().lock();
    if (!strong) throw RuntimeException("A timer must be owned by a shared_ptr before it runs.");
    std::weak_ptr<Timer> weak = std::static_pointer_cast<Timer>(strong);
    // A repeating timer waits at least 1 ms, so period 0 does not re-post without delay each
    // round; a one-shot timer may use 0.
    int delay = mode_ == Mode::Multiple ? std::max(period_, 1) : period_;
    // Only a weak reference is held, so a pending run does not keep the timer alive.
    pending_ = MainLoop::post(delay, [weak] {
        if (auto timer = weak.lock()) timer->fire();
    });
}

void Timer::unschedule() {
    if (pending_ == 0) return;
    MainLoop::cancel(pending_);
    pending_ = 0;
}

void Timer::fire() {
    // The call that got here has already left the table, so its id is cleared. A one-shot timer
    // turns Off before its action, so the action can start it again with setMode.
    pending_ = 0;
    if (mode_ == Mode::Multiple) {
        // Scheduled before the action, so the action may switch the timer off or reset it.
        schedule();
    } else {
        mode_ = Mode::Off;
    }
    Event_Action();
}

}  // namespace platform
