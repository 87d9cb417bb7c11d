#pragma once

#include <any>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "domain/StorageEntities.h"
#include "importing/ImportText.h"
#include "importing/csv/FieldMappingSetup.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/Threads.h"

// The state of one import run, shared by the assistant's steps, its two worker threads (the file check, then the
// conversion), each kind's check and conversion, and the first-start migration, which uses it without screens.
//
// Rules:
// - the fields start empty and are filled as the run goes: objectContext by whoever creates the session, file by the
//   first step (or the migration), provider, fieldMapping and the first errors by the check, further errors and the
//   pending write by the conversion. Nothing resets a session; the next import makes a new one;
// - while a worker runs, only the worker touches the session; the main thread reads it again only in the deferred
//   call that follows the worker's end (no lock guards it);
// - converters never touch objectContext from a worker: a conversion leaves a pending write (setPendingWrite), which
//   commit runs on the main thread after the worker has ended, together with the save;
// - all or nothing: a run that fails (fail: an exception, a conversion that gives up, a refused save) keeps no reader
//   and no pending write, lists "Nothing was imported." and the reason after the texts before it, and commit rolls
//   the context back instead of saving, so the store is left as it was. A check that opens no reader fails the run
//   too (failed() is true) and lists its own texts: "Unsupported file type." alone, or, for a file its kind's reader
//   refuses, fail's texts and the reader's reason;
// - quitting: stop() asks the running worker to end at its next yield point (progress(), which readers and
//   converters call between rows and which then raises ImportStopped), waits for it; the run fails without a word
//   and writes nothing.
// Failures: the session raises nothing on its own but ImportStopped (importing/ImportText.h) from progress(); commit
// without an object context raises NilObjectException.
namespace ImportSupport {

// A destination choice: the account that is to receive data and the source-side item paired with it.
struct AccountDestination {
    std::shared_ptr<Storage::Account> destination;
    std::any source;
};

class ImportSession : public platform::Object {
public:
    static constexpr const char* kNothingImported = "Nothing was imported.";

    // The handler of an event; it gets the session.
    using Handler = std::function<void(ImportSession& session)>;
    // What a conversion made, written into the context on the main thread (see Rules); for instance
    // [records](const auto& context) { BulkWriter::write(context, records); }.
    using ContextWrite = std::function<void(const std::shared_ptr<OskeraStorage::ObjectContext>& context)>;

    // ---- The run (in declaration order) ----
    // Destination choices; while it holds entries the file check goes on to the destination step.
    std::vector<AccountDestination> destinations;
    // Every error and warning text of the run, in the order appended; errors and warnings are not told apart.
    std::vector<std::string> errors;
    // The column mapping of a CSV file, left by the CSV check; while set the file check goes on to the mapping step.
    std::shared_ptr<FieldMappingSetup> fieldMapping;
    // The file to import.
    std::filesystem::path file;
    // The context the conversion's records go into and that the processing step saves.
    std::shared_ptr<OskeraStorage::ObjectContext> objectContext;
    // The reader the check opened (a shared_ptr to the kind's reader class, see ImportFormats); empty when none did.
    std::any provider;

    // ---- Events: each has at most one handler; raising one without a handler does nothing ----
    void setCancelledHandler(Handler handler) { cancelled_ = std::move(handler); }
    void setFinishedHandler(Handler handler) { finished_ = std::move(handler); }

    // Appends the texts, in order, yielding after each; null appends nothing.
    void appendErrors(const std::vector<std::string>* texts);
    // Raise cancelled and finished.
    void cancel();
    void finish();

    // ---- Failure ----
    // Fails the run: drops the reader, the mapping and the pending write, and lists kNothingImported (once per run)
    // and then the reason (when not empty).
    void fail(const std::string& reason);
    // fail with the text an exception gives: its message, else its class.
    void failWith(const std::exception_ptr& failure);
    // True once the run failed, or when the check left texts and no reader.
    bool failed() const;
    // The text of an exception as the result list shows it.
    static std::string describe(const std::exception_ptr& failure);

    // ---- The conversion's result ----
    void setPendingWrite(ContextWrite write) { pendingWrite_ = std::move(write); }
    bool hasPendingWrite() const { return static_cast<bool>(pendingWrite_); }
    // Runs the pending write into the context, all or nothing (ObjectContext::performAllOrNothing), and forgets it;
    // a write that raises fails the run. Nothing happens without a pending write.
    void writePending();
    // The processing step's end, on the main thread after the worker has ended: writes what the conversion left and
    // saves the context when it has changes. A failed or stopped run, and a save the store refuses, roll the context
    // back (the store stays as it was) and leave the failure in errors.
    void commit();

    // ---- Running and stopping ----
    // Runs a check or a conversion on the calling thread: a stop or any exception it raises fails the run instead of
    // leaving the call (a stop lists nothing, the program is quitting).
    void runWork(const std::function<void()>& work);
    // The yield point between rows: raises ImportStopped when the run is being stopped, and lets the main loop and
    // other threads run when kYieldInterval has passed since the last turn it gave them (the first call always
    // gives one). Giving the lock away on every row would cost more than reading the rows.
    void progress();
    static constexpr std::chrono::microseconds kYieldInterval{1000};
    // progress as the readers' hook; the hook holds the session weakly.
    ProgressHook progressHook();
    // The worker running for the session now, called by its body on its own thread; stop waits for it.
    void setWorker(const std::shared_ptr<platform::CooperativeThread>& worker) {
        worker_ = worker;
        workerThreadId_ = std::this_thread::get_id();
    }
    // Asks the run to end: the worker ends at its next yield point and this waits for it (not when called on the
    // worker itself); what the run made is never written.
    void stop();
    bool stopRequested() const { return stopRequested_.load(); }

private:
    Handler cancelled_;
    Handler finished_;
    ContextWrite pendingWrite_;
    bool failed_ = false;
    bool listedNothingImported_ = false;
    std::atomic<bool> stopRequested_{false};
    std::weak_ptr<platform::CooperativeThread> worker_;
    std::thread::id workerThreadId_;
    std::chrono::steady_clock::time_point lastYield_{};
};

}  // namespace ImportSupport
