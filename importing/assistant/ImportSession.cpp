#include "importing/assistant/ImportSession.h"

#include "domain/PWKStorageController.h"
#include "persistence/StorageException.h"

namespace ImportSupport {

void ImportSession::appendErrors(const std::vector<std::string>* texts) {
    if (!texts) return;
    // A copy: the list handed over may be this session's own.
    const std::vector<std::string> appended = *texts;
    for (const std::string& text : appended) {
        errors.push_back(text);
        platform::yieldToOthers();
    }
}

void ImportSession::cancel() {
    if (cancelled_) cancelled_(*this);
}

void ImportSession::finish() {
    if (finished_) finished_(*this);
}

// ---- Failure ----

void ImportSession::fail(const std::string& reason) {
    failed_ = true;
    provider.reset();
    fieldMapping.reset();
    pendingWrite_ = nullptr;
    if (!listedNothingImported_) {
        errors.emplace_back(kNothingImported);
        listedNothingImported_ = true;
    }
    if (!reason.empty()) errors.push_back(reason);
}

void ImportSession::failWith(const std::exception_ptr& failure) { fail(describe(failure)); }

bool ImportSession::failed() const { return failed_ || (!errors.empty() && !provider.has_value()); }

std::string ImportSession::describe(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const platform::RuntimeException& e) {
        return e.message().empty() ? e.className() : e.message();
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : "An unexpected error occurred.";
    } catch (...) {
    }
    return "An unexpected error occurred.";
}

// ---- The conversion's result ----

void ImportSession::writePending() {
    if (!pendingWrite_) return;
    ContextWrite write = std::exchange(pendingWrite_, nullptr);
    auto context = platform::require(objectContext, "The import has no object context to write into.");
    try {
        context->performAllOrNothing([&] { write(context); });
    } catch (...) {
        failWith(std::current_exception());
    }
}

namespace {

// Puts the context's previous save-failure handler back, also when the save raises.
class SaveFailureCapture {
public:
    explicit SaveFailureCapture(OskeraStorage::ObjectContext& context)
        : context_(context), previous_(context.saveFailureHandler()) {
        // Answering false raises the failure out of save, with the context put back as it was before it.
        context_.setSaveFailureHandler([this](const std::shared_ptr<OskeraStorage::ObjectContext>&,
                                              const std::exception_ptr& failure) {
            refused = failure;
            return false;
        });
    }
    ~SaveFailureCapture() { context_.setSaveFailureHandler(previous_); }
    SaveFailureCapture(const SaveFailureCapture&) = delete;
    SaveFailureCapture& operator=(const SaveFailureCapture&) = delete;

    std::exception_ptr refused;

private:
    OskeraStorage::ObjectContext& context_;
    OskeraStorage::ObjectContext::SaveFailureHandler previous_;
};

// What the list says of a refused save: the sentence the program says for the store's refusals ("The change could
// not be saved: the disk is full."), else the failure's own text.
std::string refusalReason(const std::exception_ptr& refused) {
    try {
        std::rethrow_exception(refused);
    } catch (const OskeraStorage::StorageException& e) {
        if (auto sentence = PWKStorageController::saveFailureMessage(e.errorNumber())) return *sentence;
    } catch (...) {
    }
    return ImportSession::describe(refused);
}

}  // namespace

void ImportSession::commit() {
    auto context = platform::require(objectContext, "The import has no object context to save.");
    if (stopRequested()) {
        pendingWrite_ = nullptr;
        failed_ = true;
    }
    if (!failed()) writePending();
    if (failed()) {
        if (context->hasChanges()) context->rollback();
        return;
    }
    if (!context->hasChanges()) return;
    std::exception_ptr refused;
    {
        SaveFailureCapture capture(*context);
        try {
            context->save();
        } catch (...) {
            refused = capture.refused ? capture.refused : std::current_exception();
        }
    }
    if (!refused) return;
    context->rollback();
    fail(refusalReason(refused));
}

// ---- Running and stopping ----

void ImportSession::runWork(const std::function<void()>& work) {
    try {
        work();
    } catch (const ImportStopped&) {
        failed_ = true;
        provider.reset();
        fieldMapping.reset();
        pendingWrite_ = nullptr;
    } catch (...) {
        failWith(std::current_exception());
    }
}

void ImportSession::progress() {
    if (stopRequested()) throw ImportStopped();
    if (std::chrono::steady_clock::now() - lastYield_ < kYieldInterval) return;
    platform::yieldToOthers();
    lastYield_ = std::chrono::steady_clock::now();
    if (stopRequested()) throw ImportStopped();
}

ProgressHook ImportSession::progressHook() {
    std::weak_ptr<ImportSession> weak = selfAs<ImportSession>();
    return [weak] {
        if (auto self = weak.lock()) self->progress();
    };
}

void ImportSession::stop() {
    stopRequested_ = true;
    auto worker = worker_.lock();
    if (!worker || !worker->isRunning()) return;
    // The worker cannot wait for itself; on any other thread the wait lets it run on to its next yield point.
    if (std::this_thread::get_id() == workerThreadId_) return;
    worker->join();
}

}  // namespace ImportSupport
