// The main window's Verify Accounts run: question, set-up, worker, finish (see PenwickWindow.h).

#include "app/PWKWindowController.h"
#include "app/PenwickWindow.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKProgressViewController.h"

namespace {

// The storage controller behind the window's controller; platform::require raises with the
// matching message when the window controller or its storage controller is null.
std::shared_ptr<PWKStorageController> storageOf(const std::shared_ptr<PWKWindowController>& controller) {
    return platform::require(
        platform::require(controller, "The main window has no window controller.")->storageController,
        "The window controller has no storage controller.");
}

}  // namespace

// First step of a run on the main thread. It sets the flag, asks the question, and on Verify posts
// VerifyAccountsSetup to the main loop.
void PenwickWindow::VerifyAccountsAsk() {
    // A run under way (or its question still open) keeps its thread and wait card: a second request does nothing.
    if (verifyUnderWay_) return;
    // The flag is set before the modal question opens, so a second request and validateMenuItem
    // both see a run under way while the dialog is up.
    verifyUnderWay_ = true;
    platform::MessageDialogOptions options;
    options.title = kVerifyTitle;
    options.message = kVerifyQuestion;
    options.explanation = kVerifyExplanation;
    options.action.caption = "Verify";
    options.action.isDefault = true;
    options.cancel.caption = "Cancel";
    options.cancel.visible = true;
    options.cancel.isCancel = true;
    platform::DialogResult answer =
        platform::PlatformApplication::current().dialogs().showMessageDialog(options, platformWindow().get());
    // Any answer but the Verify button clears the flag, so the menu item works again and no thread
    // is made.
    if (answer != platform::DialogResult::Action) {
        verifyUnderWay_ = false;
        return;
    }
    // After the dialog has closed.
    platform::MainLoop::postFor<PenwickWindow>(selfAs<PenwickWindow>(), kVerifySetupMethod, 0,
                                               [](PenwickWindow& window) { window.VerifyAccountsSetup(); });
}

// Shows a wait card over the account list and starts the worker. The card has no bar because the
// run reports no progress.
void PenwickWindow::VerifyAccountsSetup() {
    auto sidebar = platform::require(
        platform::require(windowController, "The main window has no window controller.")->sidebarController,
        "The main window has no account list.");
    VerifyProgressController = platform::make<PWKProgressViewController>();
    VerifyProgressController->showProgressBar = false;
    VerifyProgressController->presentWithinView(sidebar->view());
    VerifyProgressController->setMessage(kVerifyingMessage);

    // The worker holds the window weakly: a thread the window keeps must not keep the window.
    std::weak_ptr<PenwickWindow> weak = selfAs<PenwickWindow>();
    // When the window is gone by the time the thread runs, the body does nothing and no finish
    // step is posted.
    VerifyAccountsThread = platform::make<platform::CooperativeThread>([weak](platform::CooperativeThread& thread) {
        if (auto window = weak.lock()) window->VerifyAccountsPerform(thread);
    });
    VerifyAccountsThread->start();
}

// Runs on the worker thread. It repairs each account's sort order and yields after each one so
// other cooperative work can run. Saving and all UI work wait for VerifyAccountsFinish.
void PenwickWindow::VerifyAccountsPerform(platform::CooperativeThread&) {
    for (const auto& account : storageOf(windowController)->accounts()) {
        Storage::repairAccountSortOrder(account);
        platform::yieldToOthers();
    }
    // Posted to the main loop rather than called, so the save, the table reload and the card's
    // removal happen there.
    platform::MainLoop::postFor<PenwickWindow>(selfAs<PenwickWindow>(), kVerifyFinishMethod, 0,
                                               [](PenwickWindow& window) { window.VerifyAccountsFinish(); });
}

// Drops the finished thread, saves every repair in one save, reloads the account table, then
// dismisses the card. The flag is cleared last, so the menu item comes back only after all of
// this.
void PenwickWindow::VerifyAccountsFinish() {
    VerifyAccountsThread.reset();
    platform::require(storageOf(windowController)->objectContext(), "The storage controller has no object context.")
        ->save();
    platform::require(windowController->sidebarController, "The main window has no account list.")
        ->reloadAccountTable();
    if (VerifyProgressController) VerifyProgressController->dismissProgressView();
    VerifyProgressController.reset();
    verifyUnderWay_ = false;
}

// Every action other than Verify Accounts stays enabled; Verify Accounts is enabled only while no
// run is under way.
bool PenwickWindow::validateMenuItem(const std::string& action) const {
    return action != PWKActionNames::VerifyAccounts || !verifyUnderWay_;
}
