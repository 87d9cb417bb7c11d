#pragma once

#include <memory>
#include <string>

#include "app/CheckForUpdate.h"
#include "platform/ui/Menus.h"
#include "viewkit/views/VL2HostWindow.h"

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

    // The window keeps itself while its platform window is open, as a platform window keeps its object.
    std::shared_ptr<PenwickWindow> keptWhileOpen_;
};
