#pragma once

#include <memory>

#include "importing/assistant/ImportSession.h"
#include "importing/assistant/ProcessThread.h"
#include "viewkit/views/VL2ViewController.h"

class VL2ProgressSpinner;
class VL2StaticTextView;

// The assistant's processing step (see ImportViewController.h): "Processing file..." with a spinner while a
// ProcessThread converts the session's reader. kContinuationDelayMs after the thread finished, on the main thread and
// after the thread has been waited for, the session is committed (what the conversion made is written into the
// context and saved, or on failure the context is rolled back: ImportSession::commit), then the result step is
// pushed; after a stop (the program quitting) nothing is pushed. The step offers no control.
// Failures: none leave the continuation; one raised there fails the session's run and shows the result.
namespace ImportSupport {

class ProcessViewController : public VL2ViewController {
public:
    static constexpr int kContinuationDelayMs = 500;
    static constexpr const char* kProcessingText = "Processing file...";

    explicit ProcessViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    void loadView() override;
    // Starts the conversion.
    void viewDidAppear(bool animated) override;
    // Commits and shows the result step.
    virtual void processingFinished();
    // The thread's finished, on the worker: schedules processingFinished.
    void processorFinished(ProcessThread& thread);

    std::shared_ptr<VL2StaticTextView> instructionLabel;
    std::shared_ptr<ProcessThread> processor;
    std::shared_ptr<VL2ProgressSpinner> spinner;
    std::shared_ptr<ImportSession> session;
};

}  // namespace ImportSupport
