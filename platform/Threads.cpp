#include "platform/Threads.h"

#include <future>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"

namespace platform {

namespace {

// A first-come, first-served lock. Fairness is what makes yielding meaningful: releasing and retaking a
// plain mutex would usually hand it straight back to the yielding thread.
class TicketLock {
public:
    uint64_t takeTicket() {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_++;
    }
    void waitTurn(uint64_t ticket) {
        std::unique_lock<std::mutex> lock(mutex_);
        turnChanged_.wait(lock, [&] { return serving_ == ticket; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++serving_;
        }
        turnChanged_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    uint64_t next_ = 0;
    uint64_t serving_ = 0;
};

// Never destroyed: workers may still release it while the process exits.
TicketLock& applicationLock() {
    static TicketLock* lock = new TicketLock;
    return *lock;
}

thread_local bool tHoldsApplicationLock = false;

void acquireWithTicket(uint64_t ticket) {
    applicationLock().waitTurn(ticket);
    tHoldsApplicationLock = true;
}

}  // namespace

void lockApplication() {
    if (tHoldsApplicationLock) return;
    acquireWithTicket(applicationLock().takeTicket());
}

void unlockApplication() {
    if (!tHoldsApplicationLock) return;
    tHoldsApplicationLock = false;
    applicationLock().release();
}

bool holdsApplicationLock() {
    return tHoldsApplicationLock;
}

void yieldToOthers() {
    if (!tHoldsApplicationLock) return;
    // Queue up again before letting go: every thread already waiting runs first, and none that starts
    // waiting later can overtake us.
    uint64_t ticket = applicationLock().takeTicket();
    unlockApplication();
    std::this_thread::yield();
    acquireWithTicket(ticket);
}

ApplicationUnlock::ApplicationUnlock() : wasHeld_(tHoldsApplicationLock) {
    unlockApplication();
}

ApplicationUnlock::~ApplicationUnlock() {
    if (wasHeld_) lockApplication();
}

CooperativeThread::~CooperativeThread() {
    if (!thread_.joinable()) return;
    // The worker keeps the object alive until its body has returned, so when the last owner goes on another
    // thread the join only waits for the worker's final instructions. When the worker itself drops the last
    // reference it cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void CooperativeThread::start() {
    auto self = std::static_pointer_cast<CooperativeThread>(weak_from_this().lock());
    if (!self) throw RuntimeException("A cooperative thread must be owned by a shared_ptr before it starts.");
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (state_ == State::Running) throw RuntimeException("The thread is already running.");
        state_ = State::Running;
    }
    if (thread_.joinable()) thread_.join();

    std::promise<void> queued;
    std::future<void> queuedFuture = queued.get_future();
    try {
        thread_ = std::thread([self = std::move(self), queued = std::move(queued)]() mutable {
            uint64_t ticket = applicationLock().takeTicket();
            queued.set_value();
            acquireWithTicket(ticket);
            self->runOnWorker();
            self.reset();
        });
    } catch (...) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        state_ = State::NotStarted;
        throw;
    }
    queuedFuture.wait();
}

CooperativeThread::State CooperativeThread::state() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return state_;
}

void CooperativeThread::join() {
    if (thread_.get_id() == std::this_thread::get_id()) {
        throw RuntimeException("A thread cannot wait for itself.");
    }
    ApplicationUnlock unlocked;
    std::unique_lock<std::mutex> lock(stateMutex_);
    stateChanged_.wait(lock, [&] { return state_ != State::Running; });
}

void CooperativeThread::Event_Run() {
    if (handler_) handler_(*this);
}

void CooperativeThread::runOnWorker() {
    // An exception must not leave the thread function: std::thread would call std::terminate.
    try {
        Event_Run();
    } catch (...) {
        MainLoop::reportException(std::current_exception());
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        state_ = State::Finished;
    }
    stateChanged_.notify_all();
    MainLoop::wakeUp();
    unlockApplication();
}

void Semaphore::lock() {
    if (tryLock()) return;
    ApplicationUnlock unlocked;
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [&] { return !held_; });
    held_ = true;
}

bool Semaphore::tryLock() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_) return false;
    held_ = true;
    return true;
}

void Semaphore::unlock() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    released_.notify_one();
}

}  // namespace platform
