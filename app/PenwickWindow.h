#pragma once

#include <memory>
#include <string>

#include "remote/CheckForUpdate.h"
#include "platform/Threads.h"
#include "platform/ui/Menus.h"
#include "viewkit/views/VL2HostWindow.h"

class PWKProgressViewController;
class PWKWindowController;

// The menu bar as designed before the main window completes it: "&File" with the quit item and "&Edit" with
// the preferences item.
class PenwickMenuBar : public platform::MenuBar {
public:
    // Runs FileMenu, then EditMenu.
    void Event_Created() override;
    void FileMenu();
    void EditMenu();
};

// The main window: "Penwick", 1024 x 750 (at least 1024 x 600), hidden until its controller shows it. It builds
// the whole menu bar in code when it first opens (once per run: a bar already installed stays as it is), turns
// auto-quit on and schedules the silent update check a minute later; it answers the data-folder, crash-log and
// update-check actions, and on closing cancels the pending check and has its controller store the frame. Its
// next responder is its window controller.
//
// On Linux there is no application menu: Quit stays the last item of File, Preferences the last of Edit and
// About the first of Help. Menu items whose actions nothing answers are disabled when the menus open, so their
// shortcuts do nothing.
//
// While a sheet or wait card is up, every action that reaches the window goes to the sheet's container (see
// PWKPopoverContainerView): its menu items are disabled and the action only beeps.
//
// Failures (a missing window controller, a platform failure) are not caught here and reach the application's
// handler for unhandled exceptions.
class PenwickWindow : public VL2HostWindow, public CheckForUpdate::CheckForUpdateDelegate {
public:
    static constexpr const char* kTitle = "Penwick";
    static constexpr int kSilentCheckDelayMs = 60000;
    // The name of the deferred silent check, by which it is cancelled.
    static constexpr const char* kSilentCheckMethod = "TriggerSilentCheckForUpdate";

    static constexpr const char* kNoUpdateMessage = "No Update Found.  Thanks for checking!";
    static constexpr const char* kNoNetworkMessage =
        "Cannot check for update because your network connection cannot be detected.";
    static constexpr const char* kNoDataFolderMessage = "The storage folder is not yet created.";
    static constexpr const char* kOddDataFolderMessage =
        "The storage location is not as expected and cannot be displayed.";
    // Said when the desktop has no file manager to show a folder with; the folder follows.
    static constexpr const char* kNoFileManagerMessage = "No file manager could be opened. The folder is ";

    PenwickWindow();
    // Makes the platform window and registers the preferences item's handler on it.
    void Event_Created() override;

    // The controller that made the window (set by it right after); the next responder.
    std::shared_ptr<PWKWindowController> windowController;

    // The close query: the root views first; unless one refuses, the pending silent check is cancelled and the
    // controller stores the frame. The main window itself never refuses.
    bool Event_CancelClosing(bool appQuitting) override;

    // ---- Actions ----
    void ShowDataFolder();
    void ShowCrashesFolder();
    void CheckForUpdateNow(bool silent);
    void TriggerSilentCheckForUpdate() { CheckForUpdateNow(/*silent=*/true); }
    void checkForUpdateDidFinish(const CheckForUpdate::UpdateValues& values) override;
    bool _EditPreferences_Action();

    // ---- Verify Accounts ----
    // PWKActionNames::VerifyAccounts asks first, then re-sorts and rebalances every account
    // (Storage::repairAccountSortOrder, in ascending order of title) on a cooperative worker behind a wait card over
    // the account list, and at the end, on the main thread, saves, rebuilds the account list and removes the card. One
    // run at a time: from the question to the end of the run the item "Verify Accounts..." is disabled and the action
    // does nothing. A failure on the way is not caught (the worker's reaches the main loop): the crash log takes it,
    // unsaved.
    static constexpr const char* kVerifyTitle = "Verify Accounts";
    static constexpr const char* kVerifyQuestion =
        "Do you want to verify transaction sort order and balance for all accounts?";
    static constexpr const char* kVerifyExplanation =
        "The account transactions will be sorted and balances will be recalculated.";
    static constexpr const char* kVerifyingMessage = "Sorting Transactions (this may take a while)...";
    // The names of the deferred set-up and finish steps.
    static constexpr const char* kVerifySetupMethod = "VerifyAccountsSetup";
    static constexpr const char* kVerifyFinishMethod = "VerifyAccountsFinish";

    // The worker and the wait card of the run under way; null between the question and the set-up and once it
    // finished.
    std::shared_ptr<platform::CooperativeThread> VerifyAccountsThread;
    std::shared_ptr<PWKProgressViewController> VerifyProgressController;
    // True from the question until the run finished (or the question was turned down).
    bool isVerifyingAccounts() const { return verifyUnderWay_; }
    void VerifyAccountsAsk();
    void VerifyAccountsSetup();
    // The worker's body: repairs every account, yielding after each, then posts the finish step.
    void VerifyAccountsPerform(platform::CooperativeThread& thread);
    void VerifyAccountsFinish();

    // ---- Developer actions ----
    // Answered by name only ("DEBUG_IncreaseFontSize", "DEBUG_DecreaseFontSize", "DEBUG_RestoreFontSize",
    // "DEBUG_showDebugBox", "DEBUG_CreateScreenshotAccount", "DEBUG_PerformStorageTests"): no menu item, button or
    // key sends them.
    // The font-size offset the three font actions give the theme; it replaces the preference's offset for the run
    // and is not stored.
    int64_t DEBUG_FontSizeOffset = 0;
    void DEBUG_IncreaseFontSize();
    void DEBUG_DecreaseFontSize();
    void DEBUG_RestoreFontSize();
    // Turns the outlines of every view on or off and repaints every open window.
    void DEBUG_showDebugBox();
    // Two sample accounts for screenshots: "Personal Checking" (2,500.00 and 21 confirmed entries over the last 30
    // days) and "Savings" (5,743.00), each saved; then the account list is rebuilt and the window made 1024 x 770.
    void DEBUG_CreateScreenshotAccount();
    void DEBUG_PerformStorageTests() {}

    // ---- VL2Responder ----
    std::shared_ptr<VL2Responder> nextResponder() override;
    // Raises TypeMismatchException: the next responder is always the window controller.
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override;

    // The menu bar the window builds when none is installed.
    static std::shared_ptr<PenwickMenuBar> buildMenuBar();

protected:
    void Opening() override;
    void Closing() override;
    VL2Action findAction(const std::string& name) override;

private:
    void showMessage(const std::string& text);
    // Opens the folder in the desktop's file manager, or says in a message box, with the folder, that none could
    // be opened.
    void showFolder(const std::string& folder);
    // The items the window answers are enabled, "Verify Accounts..." only while no run is under way.
    bool validateMenuItem(const std::string& action) const;
    // Gives the theme DEBUG_FontSizeOffset and repaints every window.
    void applyDebugFontSize();

    bool verifyUnderWay_ = false;

    // The window keeps itself while its platform window is open, as a platform window keeps its object.
    std::shared_ptr<PenwickWindow> keptWhileOpen_;
};
