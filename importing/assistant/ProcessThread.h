#pragma once

#include <functional>
#include <memory>

#include "importing/assistant/ImportFormats.h"
#include "importing/assistant/ImportSession.h"
#include "platform/Threads.h"

// The worker of the processing step: hands the session's reader to the conversion of its kind (chosen by the
// reader's class, ImportFormats::kindOfProvider), which leaves what it made as the session's pending write and its
// warnings in errors; a reader of no kind, or none, leaves "Cannot process unknown format type.". Its last act,
// whatever happened, is to raise finished. The save is not the thread's: the processing step commits the session on
// the main thread after the thread has ended (ImportSession::commit).
//
// The migration calls a conversion directly on a thread object it never starts, on its own thread: the conversion
// then writes what it made into the context at once (unsaved), which the migration saves itself.
//
// Failures: none leave the body or a conversion. A conversion that raises, or a run stopped at a yield point, fails
// the session's run (ImportSession::runWork); finished is raised as always. Create with platform::make.
namespace ImportSupport {

class ProcessThread : public platform::CooperativeThread {
public:
    using FinishedHandler = std::function<void(ProcessThread& thread)>;

    explicit ProcessThread(std::shared_ptr<ImportSession> session);

    std::shared_ptr<ImportSession> session;

    void setFinishedHandler(FinishedHandler handler) { finished_ = std::move(handler); }

    // The conversions; each works on the session only.
    void processFileFormatCSV();
    void processFileFormatQIF();
    void processFileFormatV2();
    void processFileFormatV3();
    void processFileFormatV33();

protected:
    void Event_Run() override;

private:
    void process(FileKind kind);

    FinishedHandler finished_;
    // True while the body runs: a conversion called from it leaves its write pending for the main thread.
    bool inBody_ = false;
};

}  // namespace ImportSupport
