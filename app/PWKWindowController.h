#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/CheckForUpdate.h"
#include "domain/PWKStorageController.h"
#include "platform/Object.h"
#include "platform/ui/PlatformWindow.h"
#include "viewkit/core/VL2Object.h"

class PenwickWindow;

// The main window's controller and bottom bar in the least form the start-up and the window's actions need:
// the controller posts due schedules, saves, makes and shows the main window and stores its frame when it
// closes; the bottom bar keeps the update-check status that the window reports (it draws nothing yet). The
// account list, the register and the preferences sheet come with their own screens.

// The update status of the bottom bar.
class PWKBottomBarView : public platform::Object {
public:
    static constexpr const char* kCheckingText = "Checking for update...";
    static constexpr const char* kUpdateButtonText = "Update & News...";

    // True: the status reads kCheckingText; either way the status is shown exactly while checking.
    void SetUpdateCheckingStatus(bool checking);
    // "Version " + the version + " available" with the update button; the action (may be empty) runs when the
    // button is pressed, else the page of the values opens.
    void ShowUpdateAvailable(const CheckForUpdate::UpdateValues& values, std::function<void()> action);
    void HideUpdate();
    // The update button's press: the action or the page, then HideUpdate.
    void UpdateButtonAction();

    const std::string& statusText() const { return statusText_; }
    bool isStatusVisible() const { return statusVisible_; }
    bool isUpdateButtonVisible() const { return updateButtonVisible_; }

private:
    std::string statusText_;
    bool statusVisible_ = false;
    bool updateButtonVisible_ = false;
    std::string moreInfoURL_;
    std::function<void()> action_;
};

// Answers "close" (closes the main window). Its next responder is the application object.
class PWKWindowController : public platform::Object, public VL2NamedActions, public VL2Responder {
public:
    // The settings key of the main window's frame: left, top, width and height joined by commas.
    static constexpr const char* kWindowPositionKey = "default_window_position";

    void Event_Created() override;

    std::shared_ptr<PWKStorageController> storageController;
    std::shared_ptr<PWKBottomBarView> bottomBar;
    // The main window, once presentWindow made it; it keeps this controller, which refers back weakly.
    std::shared_ptr<PenwickWindow> window() const { return window_.lock(); }

    // Posts the due scheduled transactions of all accounts and saves when that changed anything; makes the main
    // window (its opening handler runs inside), restores its frame from kWindowPositionKey when that holds four
    // whole numbers, and shows it. A failure goes on to the caller.
    void presentWindow();
    // The preferences sheet comes with its screen: nothing yet.
    void showPreferences() {}
    // Hides the window and stores positionSaveInfo of it under kWindowPositionKey.
    void windowWillClose(const std::shared_ptr<PenwickWindow>& window);

    // The window restored from minimised or maximised, then its left, top, width and height joined by commas,
    // the size kept within the window's minimum and maximum.
    static std::string positionSaveInfo(platform::PlatformWindow& window);

    // ---- VL2Responder ----
    std::shared_ptr<VL2Responder> nextResponder() override;
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { nextResponder_ = responder; }
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {}

protected:
    VL2Action findAction(const std::string& name) override;

private:
    std::weak_ptr<PenwickWindow> window_;
    std::weak_ptr<VL2Responder> nextResponder_;
};
