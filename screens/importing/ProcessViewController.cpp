/*
 * Runs the processing step. viewDidAppear starts a ProcessThread on the session, and the thread's
 * finished handler posts processingFinished to the main loop under a named action. That
 * continuation joins the thread, commits, and hands on to the result step. The thread and the
 * continuation share the session, which carries any recorded failure on to the result.
 */
#include "screens/importing/ProcessViewController.h"

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/ResultViewController.h"
#include "viewkit/controls/VL2ProgressSpinner.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2NavigationViewController.h"

namespace ImportSupport {

namespace {

constexpr const char* kContinuationMethod = PWKActionNames::ProcessingFinished;

}  // namespace

void ProcessViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    root->Arrangement->Padding = 20;
    root->Arrangement->Spacing = 10;
    instructionLabel = platform::make<VL2StaticTextView>();
    instructionLabel->setText(kProcessingText);
    instructionLabel->Attach(root);
    spinner = VL2ProgressSpinner::Spinner(/*animating=*/true);
    spinner->Attach(root);
    setView(root);
}

void ProcessViewController::viewDidAppear(bool) {
    processor = platform::make<ProcessThread>(session);
    // Weak, so a step already released when the thread ends schedules nothing.
    std::weak_ptr<ProcessViewController> weak = selfAs<ProcessViewController>();
    processor->setFinishedHandler([weak](ProcessThread& thread) {
        if (auto self = weak.lock()) self->processorFinished(thread);
    });
    processor->start();
}

void ProcessViewController::processorFinished(ProcessThread&) {
    // Posting through the main loop moves the join, the commit and the push off the worker and
    // onto the main thread.
    platform::MainLoop::postFor<ProcessViewController>(selfAs<ProcessViewController>(), kContinuationMethod,
                                                       kContinuationDelayMs,
                                                       [](ProcessViewController& step) { step.processingFinished(); });
}

void ProcessViewController::processingFinished() {
    try {
        // The join comes before the commit, so the worker has fully ended before its output is
        // written.
        if (processor) processor->join();
        session->commit();
        // The program is quitting: the commit only rolled back, and there is no sheet to go on with.
        if (session->stopRequested()) return;
    } catch (...) {
        // Whatever failed here, nothing may stay half-written.
        session->failWith(std::current_exception());
        // The failure is recorded first, then any pending changes are rolled back. The result step
        // reads failed() from the session.
        if (session->objectContext && session->objectContext->hasChanges()) session->objectContext->rollback();
    }
    // Reached after success and after a caught failure alike.
    ResultViewController::showOrEnd(session, navigationController());
}

}  // namespace ImportSupport
