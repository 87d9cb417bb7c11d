#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "domain/PWKStorageController.h"
#include "domain/StorageEntities.h"
#include "viewkit/views/VL2ViewController.h"

// What the account list asks of the main window's controller. The controller lives in the shell (app/), which
// nothing here links, so the list reaches it through this interface.
class PWKAccountSettingsViewController;

class PWKWindowControllerInterface {
public:
    virtual ~PWKWindowControllerInterface() = default;
    // Makes the controller's view the window's content (null empties the content area).
    virtual void presentContentController(const std::shared_ptr<VL2ViewController>& controller) = 0;
    // The content shown now, or null.
    virtual std::shared_ptr<VL2ViewController> contentViewController() = 0;
    // The storage controller of the one store.
    virtual std::shared_ptr<PWKStorageController> windowStorageController() = 0;
};

// The account list beside the content area. Its list, selection and content switching come with the account list
// screen; for now its view is an empty column 250 wide, nothing is ever selected, and it answers the account
// items of the menus: "New Account..." is enabled, "Account Information" and "Delete Account..." need a selected
// account and are disabled. Its next responder is the main window (set by the window controller).
//
// Accounts: "newAccount" inserts an unsaved account (one-month scope, no filter) and opens the settings sheet on it;
// the sheet's OK saves the context when it changed, closes the sheet and rebuilds the list; Cancel rolls the context
// back and closes the sheet. "deleteAccount" (sent by a menu item, else a beep) takes the item's tag when it holds
// an account, else the selected one (none: a beep), asks "Delete Account", and on "Delete" deletes and saves under
// the wait card "Deleting (this may take a while)...", then rebuilds the list. Failures of the store reach the
// caller.
class PWKSidebarController : public VL2ViewController {
public:
    static constexpr int64_t SidebarWidth = 250;
    static constexpr const char* kDeletingMessage = "Deleting (this may take a while)...";

    void loadView() override;

    // Selects the account's "Transactions" entry, which shows its register; nothing until the list exists.
    virtual void ShowTransactions(const std::shared_ptr<Storage::Account>& account) {}
    // The account whose entry is selected; none while the list does not exist.
    virtual std::shared_ptr<Storage::Account> selectedAccount() { return nullptr; }

    // Account items: "newAccount" always, the others only with a selected account.
    virtual bool validateMenuItem(const std::string& action);

    // The settings sheet ended: OK saves, Cancel rolls back; either closes the sheet.
    virtual void accountSettingsViewDidFinish(const std::shared_ptr<PWKAccountSettingsViewController>& sheet);
    virtual void accountSettingsViewDidCancel(const std::shared_ptr<PWKAccountSettingsViewController>& sheet);
    // Rebuilds the list after accounts changed; until the list exists, only the welcome view follows: it shows
    // while there is no account and goes when one exists.
    virtual void reloadAccountTable();

    // The main window's controller, held weakly (it holds the window, which holds this list through its tree).
    std::weak_ptr<PWKWindowControllerInterface> windowController;

protected:
    VL2Action findAction(const std::string& name) override;
    // What the account items do; until account creation and deletion exist they beep.
    virtual void newAccount();
    virtual void showAccountInformation();
    virtual void deleteAccount(const platform::Variant& sender);

private:
    std::shared_ptr<PWKStorageController> storage();
    void showSettings(const std::shared_ptr<Storage::Account>& account);
};
