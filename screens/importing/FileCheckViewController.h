#pragma once

#include <memory>

#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ImportSession.h"
#include "viewkit/views/VL2ViewController.h"

class VL2ProgressSpinner;
class VL2StaticTextView;

// The assistant's file check (see ImportViewController.h): "Checking file..." with a spinner while a
// FileCheckThread recognises and opens the session's file. When the thread has finished, the next step is chosen
// kContinuationDelayMs later on the main thread, after the thread has been waited for; the first rule that holds:
//   1. the check left texts and no reader: the result step;
//   2. destination choices: the destination step;
//   3. a column mapping left by the CSV check: the column mapping step;
//   4. otherwise the processing step.
// After a stop (the program quitting) nothing is pushed. The step offers no control.
// Failures: none leave the continuation; one raised while choosing fails the session's run and shows the result.
namespace ImportSupport {

class FileCheckViewController : public VL2ViewController {
public:
    static constexpr int kContinuationDelayMs = 500;
    static constexpr const char* kCheckingText = "Checking file...";

    explicit FileCheckViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    void loadView() override;
    // Starts the check.
    void viewDidAppear(bool animated) override;
    // The thread's finished, on the worker: schedules processingFinished.
    virtual void checkerFinished(FileCheckThread& thread);
    // Chooses and pushes the next step.
    virtual void processingFinished();

    std::shared_ptr<FileCheckThread> checker;
    std::shared_ptr<VL2StaticTextView> instructionLabel;
    std::shared_ptr<VL2ProgressSpinner> spinner;
    std::shared_ptr<ImportSession> session;
};

}  // namespace ImportSupport
