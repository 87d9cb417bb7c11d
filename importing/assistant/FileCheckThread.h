#pragma once

#include <functional>
#include <memory>

#include "importing/assistant/ImportFormats.h"
#include "importing/assistant/ImportSession.h"
#include "platform/Threads.h"

// The worker of the file-check step: recognises the kind of the session's file by its name (ImportFormats) and runs
// that kind's check, which opens the file with its reader or leaves texts in errors; a name of no kind leaves
// "Unsupported file type." alone. Its last act, whatever happened, is to raise finished.
//
// Failures: none leave the body. A check that raises, or a run stopped at a yield point, fails the session's run
// (ImportSession::runWork) and finished is raised as always. Create with platform::make (a running thread keeps
// itself alive).
namespace ImportSupport {

class FileCheckThread : public platform::CooperativeThread {
public:
    // A low priority on the framework's scale (kept for callers; scheduling is by turns).
    static constexpr int kCheckPriority = 1;

    using FinishedHandler = std::function<void(FileCheckThread& thread)>;

    explicit FileCheckThread(std::shared_ptr<ImportSession> session);

    std::shared_ptr<ImportSession> session;

    // The handler of finished, raised on this thread at the end of the body.
    void setFinishedHandler(FinishedHandler handler) { finished_ = std::move(handler); }

    // The checks; each works on the session only. The version-3 check hands a version-3.3 document on itself.
    void checkFileFormatCSV();
    void checkFileFormatQIF();
    void checkFileFormatV2();
    void checkFileFormatV3();
    void checkFileFormatV33();

protected:
    void Event_Run() override;

private:
    void check(FileKind kind);

    FinishedHandler finished_;
};

}  // namespace ImportSupport
