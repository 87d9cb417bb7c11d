#pragma once

// PWKScheduleViewController: the schedule screen of one account: a toolbar ("Deposit", "Withdrawal", "Transfer"),
// the column header ("Description", "Next Due", "Amount") and the list of the account's scheduled transactions. It
// opens new and existing schedules in the schedule editor as a sheet over the window, saves the editor's work on
// finish and rolls the object context back on cancel, deletes the selected schedules after asking, and when the
// screen is left has every due schedule of every account entered into its register and saves.
//
// Rules:
// - the account is given at construction and never changes; the sidebar makes a new controller for every visit;
// - at most one editor is open; while one is, the three toolbar cells, the items "New Deposit", "New Withdrawal",
//   "New Transfer" and "Delete", and the list are disabled, and a further request shows "We shouldn't have an
//   existing transaction editor!" and changes nothing;
// - a new schedule is inserted enabled, repeating monthly, with the screen's account; the editor writes the rest;
// - finishing stamps the schedule (Storage::UpdateScheduledTransaction), saves, closes the sheet and re-reads the
//   rows; cancelling closes the sheet and rolls back (dropping an inserted schedule) when the context has changes,
//   and leaves the rows as they are;
// - the rows are the account's schedules in Storage::sortedScheduledTransactions order, re-read when the view loads,
//   after a finished edit and after a delete, with no row left selected;
// - PWKActionNames::Delete goes on only for a menu item without a tag, with rows selected and no editor open, and after
//   the user chose "Delete" in the confirmation; the schedules go and the context is saved once; transactions they
//   entered stay in the register;
// - the Amount column is AmountColumnWidth wide, or wider when the widest amount of the rows needs it in the
//   theme's control font (PWKAmountWidth), measured again when the rows are re-read or the font changes;
// - actions answered by name: newDeposit, newWithdrawal, newTransfer, delete, print, validateMenuItem,
//   validateToolbarItem; PWKActionNames::Print prints the rows as listed (PWKScheduleReport), its item always enabled.
// Failures: "New Transfer" with fewer than two accounts shows "You must have more than one account to create a
// transfer." and opens nothing. Store errors of the saves propagate: on finish the sheet then stays open with its
// unsaved work. Building the view with an account that has no storage controller raises NilObjectException; a
// controller without an account shows no rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Variant.h"
#include "screens/PWKAmountWidth.h"
#include "screens/schedule/PWKScheduledTransactionEditorViewController.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/views/VL2ViewController.h"

class PWKTableHeaderView;
class VL2MenuItem;
class VL2ToolbarButtonCell;
class VL2ToolbarView;

class PWKScheduleViewController : public VL2ViewController,
                                  public VL2ListViewDataSource,
                                  public VL2ListViewDelegate,
                                  public PWKScheduledTransactionEditorViewDelegate {
public:
    static constexpr const char* kExistingEditorMessage = "We shouldn't have an existing transaction editor!";
    static constexpr const char* kDeleteTitle = "Delete Scheduled Transactions";

    explicit PWKScheduleViewController(std::shared_ptr<Storage::Account> account);

    void loadView() override;
    void viewDidLoad() override;
    // Enters every due schedule of every account into its register, then saves when anything changed.
    void viewWillDisappear(bool animated) override;

    // ---- Editing ----
    void newDeposit();
    void newWithdrawal();
    void newTransfer();
    // Opens the editor on the schedule (null: a new one) in the mode (a Storage::Transaction::Mode).
    virtual void beginTransactionEditor(const std::shared_ptr<Storage::ScheduledTransaction>& schedule, int64_t mode);
    void didFinishTransactionEditor(PWKScheduledTransactionEditorViewController& editor) override;
    void didCancelTransactionEditor(PWKScheduledTransactionEditorViewController& editor) override;
    // Deletes the selected schedules after the user agreed; the sender must be a menu item without a tag.
    void deleteSelected(const platform::Variant& sender);
    // Prints the listed schedules under the account's title; "Nothing to print." when there are none.
    void print(const platform::Variant& sender);

    // ---- Validation ----
    bool validateMenuItem(const std::shared_ptr<VL2MenuItem>& item);
    bool validateToolbarItem(const std::shared_ptr<VL2View>& item);

    // ---- Rows ----
    // Re-reads the account's schedules, reloads the list and leaves no row selected.
    void refreshTransactionTable();

    // ---- List data source and delegate ----
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    // Opens the clicked schedule in its own mode.
    void listViewDidDoubleClickRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) override;
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    // True while an editor is open.
    bool isEditing() const { return transactionEditorController != nullptr; }

    const std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2ToolbarButtonCell> depositButton;
    std::shared_ptr<PWKTableHeaderView> listHeaderView;
    std::shared_ptr<VL2ListView> mainList;
    std::shared_ptr<VL2ToolbarView> toolbarView;
    // The rows in display order: row i shows element i.
    std::vector<std::shared_ptr<Storage::ScheduledTransaction>> transactionCache;
    // The open editor (presented as this controller's sheet); null while none is open.
    std::shared_ptr<PWKScheduledTransactionEditorViewController> transactionEditorController;
    std::shared_ptr<VL2ToolbarButtonCell> transferButton;
    std::shared_ptr<VL2ToolbarButtonCell> withdrawalButton;

protected:
    VL2Action findAction(const std::string& name) override;

    // The narrowest the Amount column gets (its label is 10 narrower).
    static constexpr int64_t AmountColumnWidth = 110;
    // The width of the Amount column now.
    int64_t amountColumnWidth() const { return amountColumnWidth_; }

private:
    // Gives the Amount column the width the rows' widest amount needs, in the header and the rows on screen.
    void fitAmountColumn();
    PWKAmountWidth amountWidths_;
    int64_t amountColumnWidth_ = AmountColumnWidth;
    // After the editor opened or closed: the toolbar, the list and the menu bar follow isEditing().
    void editingStateChanged();
    // Closes the editor's sheet and forgets the editor.
    void closeEditor();
};
