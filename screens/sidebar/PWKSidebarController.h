#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/PWKStorageController.h"
#include "domain/StorageEntities.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/views/VL2ViewController.h"

// What the account list asks of the main window's controller. The controller lives in the shell (app/), which
// nothing here links, so the list reaches it through this interface.
class PWKAccountSettingsViewController;
class VL2Notification;
namespace ImportSupport {
class ImportSession;
}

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

// The account list beside the content area, 250 wide and as tall as its parent. Every account of the store, in
// title order, is one section of five rows: its title (bold, 2 points larger), two blanks and its current balance
// (3 points larger), then the entries "     • Transactions", "     • Schedule" and "     • Quick Report". Only the
// entries can be selected (the title and balance cells are disabled; one row at a time; the keys move nothing; a
// click below the rows keeps the selection); the list paints no row background. Selecting an entry stores its
// account's object ID as "last_account_id_selected" and hands a new content controller to the window controller:
// the account's register, its schedule, or an empty view for the quick report. A right click on a title row offers
// "Delete Account..." for that account.
//
// Rebuilding (reloadAccountTable, after every save of the store, after an account's settings are saved and after an
// account is deleted): the account to keep is the one "last_account_id_selected" names when it is listed, else the
// selected row's account. With no account the welcome view shows. With nothing selected, or when the account to
// keep is gone, the first account's "Transactions" entry is selected (and its register shown, also when that row
// happened to be selected already). Otherwise the same entry of the kept account is selected at its new place, which
// shows a new content controller of that kind; when its place did not change, the selection and the content stay.
//
// Accounts: PWKActionNames::NewAccount inserts an unsaved account (one-month scope, no filter) and opens the settings
// sheet on it; PWKActionNames::ShowAccountInformation opens the sheet on the selected account (none: a beep). The
// sheet's OK saves the context when it changed, closes the sheet and rebuilds the list; Cancel rolls the context back
// and closes the sheet. PWKActionNames::DeleteAccount (sent by a menu item, else a beep) takes the item's tag when it
// holds an account, else the selected one (none: a beep), asks "Delete Account", and on "Delete" deletes and saves
// under the wait card "Deleting (this may take a while)...", then rebuilds the list.
//
// Import: PWKActionNames::ImportFile presents the import assistant (ImportSupport::ImportViewController) as a sheet
// of 600 x 400 on a navigation controller, on a new session over the store's object context whose finished and
// cancelled events are bound to importSessionFinished and importSessionCancelled. An import that finished closes the
// assistant, rebuilds the list and refreshes a register on screen (rows and balances); a cancelled one only closes
// it. stopImport, when the main window closes, stops a running import's worker and waits for it: nothing of the run
// is written.
//
// Remote entry, through the screens the shell installs (PWKRemoteEntryScreens; without them the three actions beep):
// PWKActionNames::SyncEntrySetup opens the set-up sheet while no remote user name is stored, else the remote-entry
// settings view; PWKActionNames::DownloadFromSyncEntry (only while remote entry is enabled) the download view;
// PWKActionNames::LoginToSyncEntryWebsite the service's login page. When the settings sheet's OK leaves an account
// without a remote id while remote entry is enabled, the set-up sheet opens to register it. The ends those sheets
// report: they save (finish) or roll back (set-up cancelled) the context when it has changes, then close the sheet;
// a finished download also rebuilds the list.
//
// Menu validation: "Account Information" and "Delete Account..." need a selected entry; "Remote Setup..." and "Visit
// Remote Website..." need the remote-entry screens, "Download Transactions" them and remote entry enabled; every
// other item the list answers ("Import..." among them) is enabled. Its next responder is the main window (set by
// the window controller).
//
// Failures: a list without a window controller, or one without a storage controller, raises NilObjectException when
// it loads; a sheet end without its sheet raises TypeMismatchException; failures of the store reach the caller.
class PWKSidebarController : public VL2ViewController, public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    static constexpr int64_t SidebarWidth = 250;
    static constexpr int64_t SidebarHeight = 300;
    static constexpr const char* kDeletingMessage = "Deleting (this may take a while)...";
    // The settings key of the account whose entry was selected last; -1 for none.
    static constexpr const char* kLastAccountKey = "last_account_id_selected";
    static constexpr const char* kReuseIdentifier = "sidebar_view";
    // The rows of an account's section.
    static constexpr int64_t TitleRow = 0;
    static constexpr int64_t BalanceRow = 1;
    static constexpr int64_t TransactionsRow = 2;
    static constexpr int64_t ScheduleRow = 3;
    static constexpr int64_t QuickReportRow = 4;
    static constexpr int64_t RowsPerAccount = 5;

    void loadView() override;
    // Registers for the store's transaction notification (held weakly by the centre).
    void viewDidLoad() override;

    // Select the account's "Transactions", "Schedule" or "Quick Report" entry, which shows that content; an
    // account that is not listed selects nothing.
    virtual void ShowTransactions(const std::shared_ptr<Storage::Account>& account);
    virtual void ShowSchedule(const std::shared_ptr<Storage::Account>& account);
    virtual void ShowQuickReport(const std::shared_ptr<Storage::Account>& account);
    // The account of the selected entry; null when none is selected.
    virtual std::shared_ptr<Storage::Account> currentAccountSelected();
    // Another name for currentAccountSelected.
    std::shared_ptr<Storage::Account> selectedAccount() { return currentAccountSelected(); }

    // The enabling of a menu item of that action.
    virtual bool validateMenuItem(const std::string& action);

    // The settings sheet ended: OK saves, Cancel rolls back; either closes the sheet.
    virtual void accountSettingsViewDidFinish(const std::shared_ptr<PWKAccountSettingsViewController>& sheet);
    virtual void accountSettingsViewDidCancel(const std::shared_ptr<PWKAccountSettingsViewController>& sheet);
    // Rebuilds the list and restores the selection and the content (see above).
    virtual void reloadAccountTable();
    // The store's transaction notification: rebuilds the list.
    virtual void didFinishUpdateTransaction(const std::shared_ptr<VL2Notification>& notification);
    // A message of the transaction notification's category rebuilds the list and is marked handled; others are
    // ignored.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // ---- Import and remote entry ----
    // The import assistant ended.
    virtual void importSessionFinished();
    virtual void importSessionCancelled();
    // Stops the import under way, if any, and waits for its worker (the program is quitting).
    virtual void stopImport();
    // The remote-entry sheets ended; each is the sheet that reports.
    virtual void setupModalControllerDidFinish(const std::shared_ptr<VL2ViewController>& sheet);
    virtual void setupModalControllerDidCancel(const std::shared_ptr<VL2ViewController>& sheet);
    virtual void syncEntrySettingsDidFinish(const std::shared_ptr<VL2ViewController>& sheet);
    virtual void syncEntryDownloadDidFinish(const std::shared_ptr<VL2ViewController>& sheet);
    // Answered, with no effect.
    virtual void syncEntryDownloadDidUpdateAccount(const std::shared_ptr<VL2ViewController>& sheet,
                                                   const std::shared_ptr<Storage::Account>& account) {}

    // ---- VL2ListViewDataSource ----
    // Refills accountCache from the store.
    int64_t listViewNumberOfSections(VL2ListView& list) override;
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override { return RowsPerAccount; }
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;

    // ---- VL2ListViewDelegate ----
    void listViewDidSelectRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) override;
    // "Delete Account..." for one title row; null for anything else.
    std::shared_ptr<VL2MenuItem> listViewMenuForRowsAtIndexPaths(VL2ListView& list,
                                                                 const VL2IndexPathList& paths) override;
    // The new theme's standard row height; the list is not reloaded here.
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    // ---- Fields ----
    // The listed accounts in list order: section i shows element i.
    std::vector<std::shared_ptr<Storage::Account>> accountCache;
    std::shared_ptr<VL2ListView> mainList;
    // The main window's controller, held weakly (it holds the window, which holds this list through its tree).
    std::weak_ptr<PWKWindowControllerInterface> windowController;

protected:
    VL2Action findAction(const std::string& name) override;
    virtual void newAccount();
    virtual void showAccountInformation();
    virtual void deleteAccount(const platform::Variant& sender);
    // Presents the import assistant.
    virtual void importFile();
    virtual void syncEntrySetup();
    virtual void downloadFromSyncEntry();
    virtual void loginToSyncEntryWebsite();

private:
    std::shared_ptr<PWKWindowControllerInterface> owner();
    std::shared_ptr<PWKStorageController> storage();
    void showSettings(const std::shared_ptr<Storage::Account>& account);
    // Selects the row of the account's section.
    void showEntry(const std::shared_ptr<Storage::Account>& account, int64_t row);
    // The place of the account in accountCache, by identity; -1 when it is not listed.
    int64_t indexOfAccount(const std::shared_ptr<Storage::Account>& account) const;
    // The account of the path's section; null outside accountCache.
    std::shared_ptr<Storage::Account> accountAt(const std::shared_ptr<VL2IndexPath>& path) const;
    // Saves (or rolls back) the store's context when it has changes, then closes the newest sheet.
    void endSheet(const std::shared_ptr<VL2ViewController>& sheet, bool save);

    // The session of the assistant on screen; its steps hold it.
    std::weak_ptr<ImportSupport::ImportSession> importSession_;
};
