#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "domain/TransactionRows.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "screens/PWKAmountWidth.h"
#include "screens/entry/PWKTransactionEditorViewController.h"
#include "screens/entry/PWKTransferEntryViewController.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/views/VL2ViewController.h"

class BatchTransactionChangeWindow;
class PWKAccountInformationViewController;
class PWKPrintOptionsViewController;
class PWKTableHeaderCell;
class PWKTableHeaderView;
class VL2MenuItem;
class VL2Notification;
class VL2SearchFieldView;
class VL2ToolbarButtonCell;
class VL2ToolbarView;

// The register of one account: the toolbar (Deposit, Withdrawal, Transfer, the search field), the account
// information panel with the "Showing:" bar, the column header and the list of the account's transactions with
// their running balances. The window controller puts its view into the content area; it stands alone as well.
//
// Rules: the account is given at construction and never changes. The rows are the account's saved transactions in
// the bar's date range, the account's posted filter and the search text, ordered by the selected header column
// (Date in chain order, Withdrawal in the reverse of the direction it shows); each refill keeps the selected
// transactions selected, found again by identity in one pass over the new rows. A click on the selected column
// flips its direction and stores it as "default_sort_ascending" (only Date reads it back, when the register is
// built); a click on another column selects it in the direction it had. A new view scope in the bar and a new
// posted filter are written to the account and saved at once (with any other pending change of the context), so
// neither is lost at quit. Every save of the context updates the rows and balances (the storage controller's two
// notifications): from what the save changed (PWKSavedChanges) when the rows are those of the save before and the
// request is the same, so that an entry in a long register costs what its own rows cost, with the rows, sums,
// running balances and selection a refill would give; by a refill otherwise (a change too large to patch, rows
// sorted by another column with rows moving, a new filter or day). A notification outside a save refills; an
// account notification about another account changes nothing. The notification and preference registrations are
// held weakly by their centres and go with the controller.
//
// Editing: "New Deposit", "New Withdrawal" (a new transaction inserted into the context, unsaved, starting on the
// day of the last new one finished in this register), "New Transfer", a double click and "Get Info" open the
// editor sheets; a finished editor places the transaction in its chain, gives the other side of a transfer its
// date, negated amount, type and confirm date, saves, selects the row and closes; a cancelled one rolls the
// context back, so no unsaved change outlives a sheet. "Delete" and the batch change (Get Info on several rows)
// act only for a menu item without a tag, ask first in a platform message dialog, and save (or roll back a
// cancelled batch change). The row menu marks the chosen rows alone posted or confirmed (a transfer's other side
// keeps its marks; saved at once) and keeps descriptions out
// of, or lets them back into, the description suggestions (the exclude list's file is rewritten at once).
// "Export Tab-Separated..." writes the shown rows to a file the save dialog names (PWKRegisterExport.h).
// "Print..." opens the print options sheet (PWKPrintOptionsViewController.h) filled from the settings and the account
// (PWKRegisterPrint.h), and is disabled while that sheet or any other is open. The sheet's Print stores the six
// settings and the account's report title, saves the context when it has changes, closes the sheet and prints
// (PWKRegisterReport.h): the shown rows as they are ("Visible Records"), or every transaction of the account
// between the two days, oldest first when the selected column ascends and newest first otherwise ("Date Range").
// Cancel closes the sheet and stores nothing.
//
// Columns: Deposit, Withdrawal and Balance are AmountColumnWidth wide, or wider when the widest amount or balance of
// the rows handed out since the last refill needs it in the theme's control font (PWKAmountWidth, noted as rows come
// into view); the header's cells and the rows on screen follow at once. A new font size measures again.
//
// Failures: a controller without an account, or whose account has no storage controller, raises
// platform::NilObjectException when its view is built; store errors of the query and of the saves propagate, as
// do those of the domain updates and of writing the exclude list (a description action without a description
// filter raises NilObjectException).
class PWKAccountViewController : public VL2ViewController,
                                 public VL2ListViewDataSource,
                                 public VL2ListViewDelegate,
                                 public PWKTransactionEditorViewDelegate,
                                 public PWKTransferEntryViewDelegate {
public:
    static constexpr const char* ShowingChangedMessage = "showing_changed";
    static constexpr const char* DefaultSortAscendingKey = "default_sort_ascending";
    static constexpr const char* VisibleBalancePrefix = "Balance of visible items: ";
    // The batch change's action, enabled by validation for two rows or more (the menus' actions are in
    // PWKActionNames).
    static constexpr const char* BatchChangeAction = "batchChange";
    // The narrowest the amount columns get (header cells; their labels are 10 narrower).
    static constexpr int64_t AmountColumnWidth = 100;

    explicit PWKAccountViewController(std::shared_ptr<Storage::Account> account);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // ---- life cycle and search (the notifications' selectors) ----
    void didFinishUpdateTransaction(const std::shared_ptr<VL2Notification>& notification);
    void didFinishUpdateAccount(const std::shared_ptr<VL2Notification>& notification);
    void searchPhraseDidChange(const std::shared_ptr<VL2SearchFieldView>& field);
    void find();

    // ---- rows ----
    // Queries the rows and the sum of the shown ones anew, keeping the selected transactions selected.
    void refreshTransactionTable();
    // How many times the rows were made anew since the register was made: queried, or patched after a save.
    int64_t refillCount() const { return refillCount_; }
    // How many of those were patches from a save's changes.
    int64_t patchCount() const { return patchCount_; }
    void didChangeDateSortOrder(const std::shared_ptr<PWKTableHeaderCell>& cell);
    std::shared_ptr<VL2IndexPath> indexPathForTransaction(const std::shared_ptr<Storage::Transaction>& transaction);
    std::shared_ptr<Storage::Transaction> transactionWithIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    void updateVisibleItemsBalanceLabel();
    // The width of the Deposit, Withdrawal and Balance columns now.
    int64_t amountColumnWidth() const { return amountColumnWidth_; }

    // ---- filters, reconcile mode and validation ----
    void showReconciledOnlyItems();
    void showOutstandingOnlyItems();
    void showReconciledAndOutstandingItems();
    void toggleReconcileMode();
    bool validateMenuItem(const std::shared_ptr<VL2MenuItem>& item);
    bool validateToolbarItem(const std::shared_ptr<VL2View>& item);

    // ---- list data source and delegate ----
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    // ---- editing ----
    void newDeposit();
    void newWithdrawal();
    // The transfer sheet; with fewer than two accounts in the store the message of the transfer editor instead.
    void newTransfer();
    // The editor on the transaction, or on a new one of the account (null).
    void beginTransactionEditor(const std::shared_ptr<Storage::Transaction>& transaction, bool isDeposit);
    // One selected row: its editor; several: batchChange with the same sender; none: a beep.
    void showItemInfo(const platform::Variant& sender);
    // The clicked row's editor, unless several rows are selected.
    void listViewDidDoubleClickRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) override;
    void didCancelTransactionEditor(PWKTransactionEditorViewController& editor) override;
    void didFinishTransactionEditor(PWKTransactionEditorViewController& editor) override;
    void transferEntryViewDidCancel(PWKTransferEntryViewController& editor) override;
    void transferEntryViewDidFinish(PWKTransferEntryViewController& editor) override;

    // ---- delete, batch change and printing ----
    // The answer to PWKActionNames::Delete (a C++ keyword as a member name): the selected transactions, after the
    // confirmation.
    void deleteTransactions(const platform::Variant& sender);
    void batchChange(const platform::Variant& sender);
    // Opens the print options sheet.
    void print();
    // The sheet's outcomes: store, close and print; or close.
    void printOptionsDidFinish(const std::shared_ptr<PWKPrintOptionsViewController>& sheet);
    void printOptionsDidCancel(const std::shared_ptr<PWKPrintOptionsViewController>& sheet);
    // The open print options sheet; null while none is open.
    std::shared_ptr<PWKPrintOptionsViewController> printOptionsController;
    // Makes the batch change window; null: a plain BatchTransactionChangeWindow. Tests put a scripted one here.
    std::function<std::shared_ptr<BatchTransactionChangeWindow>()> batchChangeWindowMaker;

    // ---- marks and description hiding (the row menu) ----
    std::shared_ptr<VL2MenuItem> listViewMenuForRowsAtIndexPaths(VL2ListView& list,
                                                                 const VL2IndexPathList& paths) override;
    // Each takes the chosen entry of the row menu; any other sender does nothing.
    void markItemsPosted(const platform::Variant& sender);
    void markItemsNotPosted(const platform::Variant& sender);
    void markItemsConfirmed(const platform::Variant& sender);
    void markItemsNotConfirmed(const platform::Variant& sender);
    void HideDescriptions(const VL2IndexPathList& paths);
    void AllowDescriptions(const VL2IndexPathList& paths);

    const std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2ToolbarButtonCell> depositButton;
    std::shared_ptr<PWKAccountInformationViewController> informationController;
    std::optional<platform::Date> lastNewTransactionDate;
    std::shared_ptr<PWKTableHeaderView> listHeaderView;
    std::shared_ptr<VL2ListView> mainList;
    bool reconcileMode = false;
    std::shared_ptr<VL2SearchFieldView> searchField;
    std::shared_ptr<VL2ToolbarView> toolbarView;
    PWKTransactionRows transactionCache;
    std::shared_ptr<VL2ToolbarButtonCell> transferButton;
    std::shared_ptr<VL2ToolbarButtonCell> withdrawalButton;

protected:
    VL2Action findAction(const std::string& name) override;
    // The actions on transactions: editing, delete, batch change, printing, marks and descriptions.
    VL2Action findTransactionAction(const std::string& name);
    // An action table's entry that calls the member without arguments and answers nothing.
    static VL2ActionTable<PWKAccountViewController>::Method withoutArguments(
        void (PWKAccountViewController::*method)());

private:
    // The transactions of the paths that name a row, in the paths' order.
    std::vector<std::shared_ptr<Storage::Transaction>> transactionsAt(const VL2IndexPathList& paths);
    // Marks each transaction of the row menu's entry (the domain's marks place what changed) and saves once;
    // nothing when the sender is no menu entry.
    void markItems(const platform::Variant& sender,
                   const std::function<void(const std::shared_ptr<Storage::Transaction>&)>& mark);
    // The register's account's object context.
    std::shared_ptr<OskeraStorage::ObjectContext> context() const;
    std::shared_ptr<VL2Object> preferences() const;
    void setViewFilter(int64_t filter);
    // Saves the account's context when it has unsaved changes.
    void saveChanges();
    // The request of the rows as the bar, the search field, the header and the account's filter ask now.
    std::shared_ptr<PWKTransactionRequest> currentRequest();
    // The object IDs of the selected rows, in selection order; the selection is cleared.
    std::vector<int64_t> takeSelection();
    // The object IDs of the selected rows, in selection order; the selection stays.
    std::vector<int64_t> selectedObjectIDs();
    // Selects the rows of those object IDs that are shown.
    void selectAgain(const std::vector<int64_t>& selected);
    // Shows new rows: reloads the list, selects the remembered rows again and writes the visible balance.
    void showRows(PWKTransactionRows rows, const std::vector<int64_t>& selected);
    // Patches the rows and balances from the announced save's changes; false, with nothing done, when the rows are
    // not those of the save before or the change cannot be patched.
    bool patchFromAnnouncedSave();
    // Whether the rows show the store as it is now with the request of now: nothing saved since they were made.
    bool rowsAreCurrent();
    // Posts the transaction notification after one of the register's own saves; the register itself, current
    // already, does not refill for it.
    void postOwnUpdate();
    // The storage controller's announcedSave() when the transaction notification last refilled the rows: the
    // account notification of that same save finds them current and queries nothing.
    int64_t refilledForSave_ = 0;
    int64_t refillCount_ = 0;
    int64_t patchCount_ = 0;
    // The request the rows were made with, and the last save (PWKStorageController::lastSave) they show.
    std::shared_ptr<PWKTransactionRequest> rowsRequest_;
    std::optional<int64_t> rowsAsOf_;
    bool postingOwnUpdate_ = false;
    // Gives the amount columns the width the widest amount noted needs, in the header and the rows on screen.
    void fitAmountColumns();
    PWKAmountWidth amountWidths_;
    int64_t amountColumnWidth_ = AmountColumnWidth;
};
