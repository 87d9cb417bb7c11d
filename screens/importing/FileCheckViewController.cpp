/*
 * Shows a spinner while a FileCheckThread checks the session's file, then pushes the next step of
 * the import assistant. The thread starts in viewDidAppear. Its finished handler holds the step
 * weakly and calls checkerFinished, which posts processingFinished to the main loop after
 * kContinuationDelayMs. processingFinished joins the thread and then chooses the next step from
 * what the check left in the session. Any exception along the way is recorded on the session and
 * handed to the result screen.
 */
#include "screens/importing/FileCheckViewController.h"

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FieldMappingViewController.h"
#include "screens/importing/ImportViewController.h"
#include "screens/importing/ProcessViewController.h"
#include "screens/importing/ResultViewController.h"
#include "viewkit/controls/VL2ProgressSpinner.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2NavigationViewController.h"

namespace ImportSupport {

namespace {

// The deferred continuation is posted under this action name.
constexpr const char* kContinuationMethod = PWKActionNames::ProcessingFinished;

}  // namespace

void FileCheckViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    root->Arrangement->Padding = 20;
    root->Arrangement->Spacing = 10;
    root->Resize(450, 300, /*refresh=*/false);
    instructionLabel = platform::make<VL2StaticTextView>();
    instructionLabel->setText(kCheckingText);
    instructionLabel->AutoSize();
    instructionLabel->Move(20, 20, /*refresh=*/false);
    instructionLabel->Attach(root);
    spinner = VL2ProgressSpinner::Spinner(/*animating=*/true);
    spinner->Attach(root);
    setView(root);
}

void FileCheckViewController::viewDidAppear(bool) {
    // A new thread is made on each appearance, replacing any earlier checker.
    checker = platform::make<FileCheckThread>(session);
    std::weak_ptr<FileCheckViewController> weak = selfAs<FileCheckViewController>();
    // The weak reference keeps the thread from holding the step alive. If the step is gone, the
    // finish is dropped.
    checker->setFinishedHandler([weak](FileCheckThread& thread) {
        if (auto self = weak.lock()) self->checkerFinished(thread);
    });
    checker->start();
}

void FileCheckViewController::checkerFinished(FileCheckThread&) {
    // The step does not continue here. Instead it posts processingFinished to the main loop after
    // the delay.
    platform::MainLoop::postFor<FileCheckViewController>(selfAs<FileCheckViewController>(), kContinuationMethod,
                                                         kContinuationDelayMs,
                                                         [](FileCheckViewController& step) { step.processingFinished(); });
}

void FileCheckViewController::processingFinished() {
    std::shared_ptr<VL2ViewController> next;
    try {
        // The thread is joined first so that its results in the session are complete before they
        // are read.
        if (checker) checker->join();
        // The program is quitting: nothing goes on.
        if (session->stopRequested()) return;
        // The order decides the step. A failure wins, then destination choices, then a column
        // mapping. For example, a session with both destinations and a mapping goes to the
        // destination choice.
        if (session->failed()) {
            next = platform::make<ResultViewController>(session);
        } else if (!session->destinations.empty()) {
            next = platform::make<ChooseDestinationViewController>(session);
        } else if (session->fieldMapping) {
            next = platform::make<FieldMappingViewController>(session);
        } else {
            next = platform::make<ProcessViewController>(session);
        }
        platform::require(navigationController(), "The file check is not on the import sheet.")
            ->pushViewController(next, /*animated=*/true);
    } catch (...) {
        session->failWith(std::current_exception());
        // showOrEnd gets the navigation controller, which may be null here.
        ResultViewController::showOrEnd(session, navigationController());
    }
}

}  // namespace ImportSupport
