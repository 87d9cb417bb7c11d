/*
 * Runs one account's schedule screen. loadView stacks a toolbar, a fixed three-column header and
 * the list, and the controller serves the list from transactionCache as both its data source and
 * its delegate. Editing goes through one sheet held in transactionEditorController. Begin, finish
 * and cancel each end in editingStateChanged, so the toolbar, list and menus follow isEditing().
 * refreshTransactionTable is the one place the cache is re-read and the Amount column re-measured,
 * and every row index that comes from the list is checked against that cache. Leaving the screen
 * processes scheduled transactions through the storage controller and saves the context.
 */
#include "screens/schedule/PWKScheduleViewController.h"

#include <string>

#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "domain/Scheduling.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "reports/PWKScheduleReport.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKMenuValidation.h"
#include "screens/PWKScreenParts.h"
#include "screens/entry/PWKEntrySheet.h"
#include "screens/entry/PWKTransferEntryViewController.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/schedule/PWKScheduledTransactionRowView.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Stack.h"

using platform::Variant;
using platform::VariantArray;
using Schedule = Storage::ScheduledTransaction;
using Storage::Transaction;

namespace {

// The toolbar's width until the screen's stack stretches it.
constexpr double kToolbarStartWidth = 300;
// The header's Amount column, after Description and Next Due.
constexpr int64_t kAmountColumn = 2;

// Skips the call when there is no current application, so current() is never reached without one.
void revalidateMenus() {
    if (platform::PlatformApplication::hasCurrent()) platform::PlatformApplication::current().validateMenus();
}

}  // namespace

PWKScheduleViewController::PWKScheduleViewController(std::shared_ptr<Storage::Account> account)
    : account(std::move(account)) {}

// ---- The view ----

void PWKScheduleViewController::loadView() {
    // The shared self is wrapped as a Variant target so that the toolbar items send their actions
    // to this controller.
    auto self = selfAs<PWKScheduleViewController>();
    const Variant target(std::static_pointer_cast<platform::Object>(self));
    auto root = VL2Stack::Vertical(0, 0, VL2Stack::LayoutDefault);

    toolbarView = platform::make<VL2ToolbarView>();
    toolbarView->Pinning->MakeFlexibleWidth();
    auto items = PWKScreenParts::addEntryItems(*toolbarView, target);
    depositButton = items.deposit;
    withdrawalButton = items.withdrawal;
    transferButton = items.transfer;
    // Measured at a provisional width so the toolbar has a height before the stack stretches it.
    toolbarView->AutoSizeHeight(kToolbarStartWidth);
    toolbarView->Attach(root);

    // No column takes clicks (empty identifiers): the order of the rows is fixed.
    listHeaderView = platform::make<PWKTableHeaderView>();
    listHeaderView->addColumn("Description", 100, /*selected=*/false, /*flexible=*/true, "");
    listHeaderView->addColumn("Next Due", 110, /*selected=*/true, /*flexible=*/false, "");
    // Starts at the minimum width; fitAmountColumn widens it later from the rows' amounts.
    listHeaderView->addColumn("Amount", AmountColumnWidth, /*selected=*/false, /*flexible=*/false, "");
    listHeaderView->AutoSize();
    listHeaderView->Pinning->MakeFlexibleWidth();
    listHeaderView->Attach(root);

    // Stripes stay on when there is no account. With an account, its storage controller's
    // preference decides, and a missing controller throws here.
    bool stripes = true;
    if (account) {
        stripes =
            platform::require(account->storageController(), "The schedule screen's account has no storage controller.")
                ->preferences()
                ->alternateRowColorInLists();
    }
    // The list is empty until viewDidLoad calls refreshTransactionTable; the data source and
    // delegate are set before any rows are read.
    mainList = PWKScreenParts::rowList(stripes);
    mainList->Attach(root);
    mainList->setListDelegate(self);
    mainList->setDataSource(self);
    setView(root);
}

void PWKScheduleViewController::viewDidLoad() {
    VL2ViewController::viewDidLoad();
    // Without an account the cache stays empty, so the list reports zero rows.
    if (account) refreshTransactionTable();
    // Run after loading so the entry buttons start enabled (no editor is open yet).
    toolbarView->validateItems();
}

void PWKScheduleViewController::viewWillDisappear(bool animated) {
    VL2ViewController::viewWillDisappear(animated);
    if (!account) return;
    // The call returns the schedules the processing disabled. Their message boxes come only after
    // the save, one box per schedule, so the changes are already stored when any box appears.
    auto disabled =
        platform::require(account->storageController(), "The schedule screen's account has no storage controller.")
            ->processAllScheduledTransactions();
    auto context = platform::require(account->context(), "The schedule screen's account belongs to no object context.");
    if (context->hasChanges()) context->save();
    for (const auto& schedule : disabled) {
        platform::PlatformApplication::current().dialogs().showMessageBox(Storage::disabledScheduleMessage(schedule));
    }
}

// ---- Editing ----

void PWKScheduleViewController::newDeposit() { beginTransactionEditor(nullptr, Transaction::Deposit); }

void PWKScheduleViewController::newWithdrawal() { beginTransactionEditor(nullptr, Transaction::Withdrawal); }

void PWKScheduleViewController::newTransfer() {
    // Fewer than two accounts leaves a transfer no second side, so the editor is not opened.
    if (PWKEntrySheet::storeAccounts(account).size() < 2) {
        PWKEntrySheet::showMessage(PWKTransferEntryViewController::kOneAccountMessage);
        return;
    }
    beginTransactionEditor(nullptr, Transaction::Transfer);
}

void PWKScheduleViewController::beginTransactionEditor(const std::shared_ptr<Schedule>& schedule, int64_t mode) {
    // Guards the one-editor rule; the request changes nothing, even for a different schedule.
    if (isEditing()) {
        PWKEntrySheet::showMessage(kExistingEditorMessage);
        return;
    }
    auto edited = schedule;
    // A null schedule means a new one. It is inserted into the context right away, which is why
    // cancelling must roll the context back to drop it.
    if (!edited) {
        auto context = platform::require(platform::require(account, "The schedule screen has no account.")->context(),
                                         "The schedule screen's account belongs to no object context.");
        edited = std::dynamic_pointer_cast<Schedule>(context->insertNewObjectWithEntityName(Schedule::kEntityName));
        edited->setAccount(account);
        edited->setEnabled(true);
        edited->setRepeatType(Schedule::Months);
    }
    // The result is stored before editingStateChanged, so isEditing() is already true when the
    // toolbar, list and menus are revalidated.
    transactionEditorController = PWKScheduledTransactionEditorViewController::presentOn(
        selfAs<PWKScheduleViewController>(), edited, mode, selfAs<PWKScheduleViewController>());
    editingStateChanged();
    // Focus goes to the date field once the sheet is up and the rest of the screen is disabled.
    transactionEditorController->dateField->ChangeFocus(VL2Surface::TakeFocus);
}

void PWKScheduleViewController::didFinishTransactionEditor(PWKScheduledTransactionEditorViewController&) {
    // The open editor's schedule, whichever editor reports.
    auto schedule = platform::require(transactionEditorController, "No schedule editor is open.")->transaction();
    // Re-sets the schedule's account to this screen's account before it is stamped and saved.
    schedule->setAccount(account);
    Storage::UpdateScheduledTransaction(schedule);
    // Saved before the sheet closes: a failing save leaves the sheet open with its work.
    platform::require(schedule->context(), "The schedule belongs to no object context.")->save();
    closeEditor();
    // Re-read after the save so the list shows the schedule in its sorted place;
    // editingStateChanged then re-enables the list.
    refreshTransactionTable();
    editingStateChanged();
}

void PWKScheduleViewController::didCancelTransactionEditor(PWKScheduledTransactionEditorViewController&) {
    // The context is taken before closing. Without an account there is nothing to roll back. The
    // rollback drops every unsaved change in the context, not only the editor's.
    auto context = account ? account->context() : nullptr;
    closeEditor();
    if (context && context->hasChanges()) context->rollback();
    editingStateChanged();
}

void PWKScheduleViewController::closeEditor() {
    // Dismisses only when the presented sheet is this editor; the pointer is cleared in either
    // case, which ends isEditing().
    if (modalViewController() == transactionEditorController) dismissModalViewController(/*animated=*/true);
    transactionEditorController = nullptr;
}

void PWKScheduleViewController::editingStateChanged() {
    toolbarView->validateItems();
    // The list takes no clicks while a sheet is open, so a double-click cannot ask for a second
    // editor.
    mainList->Enabled = !isEditing();
    mainList->Refresh();
    revalidateMenus();
}

void PWKScheduleViewController::deleteSelected(const Variant& sender) {
    // Any sender that is not a menu item becomes null and stops the deletion below.
    auto item = sender.isObject() ? std::dynamic_pointer_cast<VL2MenuItem>(sender.toObject()) : nullptr;
    // Only the menu bar's "Delete" (no tag) deletes, and never under an open editor, which may hold a selected row.
    if (!item || !item->tag().isNil() || isEditing()) return;
    const auto paths = mainList->indexPathsForSelectedRows();
    if (paths.empty()) return;
    // The count is the number of selected rows, for example three selected rows give "delete 3
    // scheduled transactions".
    const std::string message = "Are you sure you want to delete " + std::to_string(paths.size()) +
                                " scheduled transactions? This cannot be undone.";
    if (!PWKScreenParts::confirm(kDeleteTitle, message, "Delete")) return;
    auto context = platform::require(account->context(), "The schedule screen's account belongs to no object context.");
    for (const auto& path : paths) {
        const int64_t row = VL2ListViewIndexPathCategory::row(path);
        // Rows outside the cache are skipped. All deletions go into the context first, then a
        // single save commits them, and the refresh re-reads the rows and clears the selection.
        if (row >= 0 && row < int64_t(transactionCache.size())) context->deleteObject(transactionCache[size_t(row)]);
    }
    context->save();
    refreshTransactionTable();
}

void PWKScheduleViewController::print(const Variant&) {
    // The report takes the rows in cache order, so it matches the list on screen. Without an
    // account the title is empty.
    std::vector<PWKScheduleReportItem> items;
    items.reserve(transactionCache.size());
    for (const auto& schedule : transactionCache) {
        items.push_back({.description = schedule->description(),
                         .enabled = schedule->enabled(),
                         .nextDue = schedule->eventDate(),
                         .amount = schedule->amount()});
    }
    PWKScheduleReport report(account ? account->title() : std::string(), std::move(items));
    PWKReportFrame::print(report);
}

// ---- Validation ----

bool PWKScheduleViewController::validateMenuItem(const std::shared_ptr<VL2MenuItem>& item) {
    // Throws on a null item instead of answering.
    platform::require(item, "No menu item was given to validate.");
    const std::string& action = item->actionSelector;
    if (action == PWKActionNames::NewDeposit || action == PWKActionNames::NewWithdrawal ||
        action == PWKActionNames::NewTransfer) {
        return !isEditing();
    }
    // Delete needs at least one selected row as well as no open editor.
    if (action == PWKActionNames::Delete) return !isEditing() && mainList->indexPathForSelectedRow() != nullptr;
    // Every other action, Print included, stays enabled.
    return true;
}

bool PWKScheduleViewController::validateToolbarItem(const std::shared_ptr<VL2View>& item) {
    // Toolbar items other than the three entry buttons are always enabled.
    if (item == depositButton || item == withdrawalButton || item == transferButton) return !isEditing();
    return true;
}

// ---- Rows ----

void PWKScheduleViewController::refreshTransactionTable() {
    while (auto path = mainList->indexPathForSelectedRow()) mainList->deselectRowAtIndexPath(path);
    // The selection is emptied just above because the rows are replaced: a kept index would point
    // at whichever schedule now sits at that position.
    transactionCache = Storage::sortedScheduledTransactions(account);
    // The width tracker starts afresh, so an amount that is gone no longer widens the column.
    amountWidths_.reset();
    for (const auto& schedule : transactionCache) amountWidths_.note(schedule->amount());
    fitAmountColumn();
    mainList->reload();
    mainList->Refresh();
}

void PWKScheduleViewController::fitAmountColumn() {
    // The fitted width lands in amountColumnWidth_, which every row made afterwards reads in
    // listViewCellForRowAtIndexPath.
    amountWidths_.fitColumns<PWKScheduledTransactionRowView>(
        AmountColumnWidth, amountColumnWidth_, listHeaderView.get(), kAmountColumn, kAmountColumn, mainList.get());
}

int64_t PWKScheduleViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    return int64_t(transactionCache.size());
}

std::shared_ptr<VL2ListViewCell> PWKScheduleViewController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    auto row = PWKScreenParts::reusableRow<PWKScheduledTransactionRowView>(list);
    // The label sits kLabelInset inside the column. LayoutLabels runs after the width is set, so a
    // reused row takes the current column width.
    row->amountWidth = amountColumnWidth_ - PWKAmountWidth::kLabelInset;
    row->LayoutLabels();
    // at() throws on a row outside the cache; the other handlers check the bounds instead.
    row->setupForObject(transactionCache.at(size_t(VL2ListViewIndexPathCategory::row(path))));
    return row;
}

void PWKScheduleViewController::listViewDidDoubleClickRowAtIndexPath(VL2ListView&,
                                                                     const std::shared_ptr<VL2IndexPath>& path) {
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    // A double-click outside the rows (for example on empty space) is ignored.
    if (row < 0 || row >= int64_t(transactionCache.size())) return;
    const auto& schedule = transactionCache[size_t(row)];
    // The schedule keeps its own mode. beginTransactionEditor still refuses while another editor
    // is open.
    beginTransactionEditor(schedule, schedule->mode());
}

void PWKScheduleViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    PWKScreenParts::followTheme(list, theme);
    // A theme change can change the control font, so the Amount column is measured again.
    fitAmountColumn();
}

VL2Action PWKScheduleViewController::findAction(const std::string& name) {
    using Self = PWKScheduleViewController;
    // plain ignores the arguments; withSender passes the first argument as the sender.
    auto plain = [](void (Self::*method)()) {
        return [method](Self& self, const VariantArray&) {
            (self.*method)();
            return Variant();
        };
    };
    auto withSender = [](void (Self::*method)(const Variant&)) {
        return [method](Self& self, const VariantArray& args) {
            (self.*method)(Vorlen2Engine::VL2Argument(args, 0));
            return Variant();
        };
    };
    // The table is built once and shared by all instances; bind attaches it to this object per
    // call.
    static const VL2ActionTable<Self> table{
        {PWKActionNames::NewDeposit, plain(&Self::newDeposit)},
        {PWKActionNames::NewWithdrawal, plain(&Self::newWithdrawal)},
        {VL2ActionNames::ValidateMenuItem,
         [](Self& self, const VariantArray& args) {
             return Variant(self.validateMenuItem(PWKMenuItemArgument(args)));
         }},
        {VL2ActionNames::ValidateToolbarItem,
         [](Self& self, const VariantArray& args) {
             return Variant(self.validateToolbarItem(std::dynamic_pointer_cast<VL2View>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)))));
         }},
        {PWKActionNames::Delete, withSender(&Self::deleteSelected)},
        {PWKActionNames::Print, withSender(&Self::print)},
        {PWKActionNames::NewTransfer, plain(&Self::newTransfer)},
    };
    // Names not in the table go to the base controller.
    if (auto action = table.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
