#pragma once

#include <memory>
#include <string>

#include "importing/assistant/ImportSession.h"
#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;

// The import assistant: a modal sheet over the main window (the account list presents it on a navigation controller
// of SheetWidth x SheetHeight) that takes one chosen file through a fixed row of steps, each a view controller on
// the session, pushed on the sheet's navigation controller; no step leads back:
//   1. this first step: the kinds that can be imported, "Cancel" (the session's cancel) and "Choose File...";
//   2. the file check (FileCheckViewController), which routes to the result, the destination choice, the column
//      mapping or the processing step;
//   3. the processing step (ProcessViewController), which converts and saves;
//   4. the result (ResultViewController), whose "Finished" raises the session's finished.
// The session's events are answered by whoever presented the sheet: cancelled and finished dismiss it.
//
// This step: "Choose File..." (the sheet's default button) shows the open-file dialog without a filter; a chosen
// file goes into the session and the file check is pushed, which starts the check when it shows. Ending the dialog
// without a file leaves this step as it was. "Cancel" is the sheet's cancel button.
// Failures: choosing a file while the step is not on a navigation controller raises NilObjectException.
namespace ImportSupport {

class ImportViewController : public VL2ViewController {
public:
    static constexpr int64_t SheetWidth = 600;
    static constexpr int64_t SheetHeight = 400;
    static constexpr const char* kTitle = "You can import the following types:";
    static constexpr const char* kKinds[] = {"• Penwick 1.x and 2.x (.pwk)", "• Penwick 3.0 - 3.3 (.pwkd)",
                                             "• Comma-Separated Values (.csv)", "• Single-Account QIF (.qif)"};

    explicit ImportViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    void loadView() override;
    // The "Cancel" button's action: raises the session's cancelled.
    virtual void cancel();
    // The "Choose File..." button's action.
    virtual void chooseFile();

    std::shared_ptr<ImportSession> session;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> chooseButton;
};

// The destination choice: an empty panel of 450 x 300, reached when a check leaves destination choices.
class ChooseDestinationViewController : public VL2ViewController {
public:
    explicit ChooseDestinationViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    void loadView() override;

    std::shared_ptr<ImportSession> session;
};

}  // namespace ImportSupport
