/*
 * Runs one account's register: loadView builds a vertical stack of toolbar, information panel,
 * column header and list, and viewDidLoad fills the rows and subscribes to the storage
 * controller's notifications and the row-stripe preference, so loadView must run first.
 * transactionCache holds the shown rows and serves the list as its data source. The cache is
 * rebuilt either by a full query (refreshTransactionTable) or by patching it from the save the
 * storage controller is announcing (patchFromAnnouncedSave). rowsRequest_ and rowsAsOf_ tie the
 * cache to the request and save it came from. Controls, menus and notifications reach the
 * controller by action name through findAction.
 */
#include "screens/register/PWKAccountViewController.h"

#include <algorithm>
#include <unordered_map>

#include "domain/App.h"
#include "domain/AttributeKeys.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "domain/RegisterQuery.h"
#include "domain/Settings.h"
#include "persistence/ObjectContext.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKPictures.h"
#include "screens/PWKScreenParts.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKRegisterExport.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/register/PWKTransactionRowView.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/core/VorlenKeyValueObserving.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Stack.h"

using platform::Variant;
using platform::VariantArray;
using Storage::Account;
using Storage::Transaction;
namespace keys = Storage::keys;

namespace {

// The names the register's own search field and column header send to it.
constexpr const char* kDidChangeDateSortOrder = "didChangeDateSortOrder";
// Each name is also a key of the table in findAction, which is how the control's event comes back
// to the member; the two must stay equal.
constexpr const char* kSearchPhraseDidChange = "searchPhraseDidChange";
// The header's amount columns: Deposit, Withdrawal and Balance side by side.
constexpr int64_t kDepositColumn = 3;
// Indexes into the columns array built in loadView, counted from 0: Date 0, Type 1, Description 2,
// Deposit 3, Withdrawal 4, Balance 5, so reordering that array means changing both.
constexpr int64_t kBalanceColumn = 5;

// The first argument as an object of the class, or null for Nil or another class.
template <class T>
std::shared_ptr<T> argumentAs(const VariantArray& args) {
    // Only argument 0 is read; any further arguments are ignored.
    return std::dynamic_pointer_cast<T>(Vorlen2Engine::VL2Argument(args, 0).toObject());
}

// Every path here is in section 0, since listViewNumberOfSections answers 1; the row is not
// checked against the cache.
std::shared_ptr<VL2IndexPath> pathOfRow(int64_t row) { return VL2IndexPath::indexPathWithValues({0, row}); }

}  // namespace

// ---- construction and view ----

PWKAccountViewController::PWKAccountViewController(std::shared_ptr<Account> account) : account(std::move(account)) {}

std::shared_ptr<VL2Object> PWKAccountViewController::preferences() const {
    // Each require raises instead of answering null, so a missing account or storage controller
    // stops loadView at its first call here.
    auto controller = platform::require(platform::require(account, "The register has no account.")->storageController(),
                                        "The register's account has no storage controller.");
    return controller->preferences();
}

void PWKAccountViewController::loadView() {
    auto self = selfAs<PWKAccountViewController>();
    // The controls are given this Variant as their target; the string actions they send are
    // resolved by findAction.
    const Variant target(std::static_pointer_cast<platform::Object>(self));
    auto root = VL2Stack::Vertical(0, 0, VL2Stack::LayoutDefault);

    toolbarView = platform::make<VL2ToolbarView>();
    toolbarView->Pinning->MakeFlexibleWidth();
    toolbarView->Attach(root);
    auto items = PWKScreenParts::addEntryItems(*toolbarView, target);
    depositButton = items.deposit;
    withdrawalButton = items.withdrawal;
    transferButton = items.transfer;
    // The flexible space separates the entry buttons from the search field.
    toolbarView->AddFlexibleSpace();
    searchField = platform::make<VL2SearchFieldView>();
    searchField->addTarget(target, VL2TextField::ChangedEvent, kSearchPhraseDidChange);
    searchField->setMeasuringText("Some Search Phrase");
    toolbarView->AddEmbeddedItem(searchField, "Search");
    toolbarView->AutoSize();

    informationController = platform::make<PWKAccountInformationViewController>();
    informationController->account = account;
    auto panel = informationController->view();
    panel->AutoSize();
    panel->Pinning->lockTopWidth();
    panel->Attach(root);
    // The bar's change arrives as a VL2Message and is handled in VL2Object_Action, not through the
    // action table.
    informationController->viewBar->addTarget(self, PWKViewOptionsBar::ChangedEvent, ShowingChangedMessage, 0);

    listHeaderView = platform::make<PWKTableHeaderView>();
    struct Column {
        const char* title;
        int64_t width;
        bool flexible;
        std::string identifier;
    };
    // Deposit and Withdrawal carry identifiers that are not storage keys; currentRequest turns
    // both into an amount sort. Date is the only column marked as the date column.
    static const Column columns[] = {
        {"Date", 110, false, keys::kEventDate},
        {"Type", 110, false, keys::kType},
        {"Description", 0, true, keys::kDescription},
        {"Deposit", AmountColumnWidth, false, "deposit"},
        {"Withdrawal", AmountColumnWidth, false, "withdrawal"},
        {"Balance", AmountColumnWidth, false, ""},
        {"*", 16, false, keys::kPostedDate},
    };
    for (const auto& column : columns) {
        const bool isDate = column.identifier == keys::kEventDate;
        auto cell = listHeaderView->addColumn(column.title, column.width, isDate, column.flexible, column.identifier);
        // Every column's cell sends the same action, so didChangeDateSortOrder handles a click on
        // any column, not just Date.
        cell->addTarget(target, PWKTableHeaderCell::ActionEvent, kDidChangeDateSortOrder);
        // Only Date takes its direction from the stored setting; the other cells keep the
        // direction addColumn gave them.
        if (isDate) cell->ascending = App().settings()->booleanValue(DefaultSortAscendingKey, false);
    }
    listHeaderView->AutoSize();
    listHeaderView->Pinning->MakeFlexibleWidth();
    listHeaderView->Attach(root);

    // Stripes start from the preference here; observeValueForKeyPath keeps them in step
    // afterwards.
    mainList =
        PWKScreenParts::rowList(std::static_pointer_cast<PWKPreferences>(preferences())->alternateRowColorInLists());
    mainList->Attach(root);
    mainList->setListDelegate(self);
    mainList->setDataSource(self);
    setView(root);
}

void PWKAccountViewController::viewDidLoad() {
    VL2ViewController::viewDidLoad();
    if (account) {
        refreshTransactionTable();
        // When the selected column ascends, the last rows are at the bottom, so the list opens
        // scrolled to its end.
        if (auto cell = listHeaderView->selectedCell(); cell && cell->ascending) mainList->scrollToBottom(false);
        informationController->reloadBalances();
    }
    toolbarView->validateItems();
    auto self = selfAs<PWKAccountViewController>();
    auto center = VL2NotificationCenter::defaultNotificationCenter();
    // The selectors are action names that findAction maps back to didFinishUpdateTransaction and
    // didFinishUpdateAccount.
    center->addObserver(self, PWKActionNames::DidFinishUpdateTransaction,
                        PWKStorageController::kTransactionUpdateFinished);
    center->addObserver(self, PWKActionNames::DidFinishUpdateAccount, PWKStorageController::kAccountUpdateFinished);
    VorlenKeyValueObserving::addObserverForKeyPath(preferences(), self, PWKPreferences::kAlternateRowColorInLists);
}

void PWKAccountViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    // Focus goes to the list so keyboard selection works on the rows at once.
    mainList->ChangeFocus(VL2Surface::TakeFocus);
}

void PWKAccountViewController::observeValueForKeyPath(const std::string& keyPath,
                                                      const std::shared_ptr<VL2Object>& object,
                                                      const std::shared_ptr<platform::Dictionary>& change) {
    auto prefs = preferences();
    // Any other key path or object goes to the base class, so observations made elsewhere still
    // get their answer.
    if (object != prefs || keyPath != PWKPreferences::kAlternateRowColorInLists) {
        VL2ViewController::observeValueForKeyPath(keyPath, object, change);
        return;
    }
    // The alternate color is read from the theme current at the time of the change.
    mainList->AlternateRowColor = std::static_pointer_cast<PWKPreferences>(prefs)->alternateRowColorInLists()
                                      ? Vorlen2Theme::CurrentTheme()->TableRowAlternateColor
                                      : PWKScreenParts::NoStripes;
}

namespace {

// The save being announced by the account's storage controller, or 0.
int64_t announcedSaveOf(const std::shared_ptr<Account>& account) {
    auto controller = account ? account->storageController() : nullptr;
    // No account, no storage controller and no announced save all give 0, which the callers treat
    // as "outside a save".
    return controller ? controller->announcedSave() : 0;
}

}  // namespace

void PWKAccountViewController::didFinishUpdateTransaction(const std::shared_ptr<VL2Notification>&) {
    // While the register posts for its own save its rows are already current, so nothing is
    // refilled and refilledForSave_ keeps its value.
    if (postingOwnUpdate_) return;
    // A successful patch updates the panel's balances itself through applySavedChange; only the
    // refill path reloads them.
    if (!patchFromAnnouncedSave()) {
        refreshTransactionTable();
        informationController->reloadBalances();
    }
    // Recorded after either path, so the account notification of the same save finds a match and
    // returns; 0, outside a save, never matches there.
    refilledForSave_ = announcedSaveOf(account);
}

bool PWKAccountViewController::patchFromAnnouncedSave() {
    auto controller = account ? account->storageController() : nullptr;
    const int64_t save = controller ? controller->announcedSave() : 0;
    auto changes = controller ? controller->announcedChanges() : nullptr;
    // Patching needs announced changes, a save number, and rows whose save and request are both
    // known.
    if (!changes || save == 0 || !rowsAsOf_ || !rowsRequest_) return false;
    // Rows made during the save's own posts (a refill for a save made inside them) show it already.
    if (*rowsAsOf_ >= save) return true;
    // Only rows exactly one save behind are patched: rows as of save 41 with save 42 announced
    // qualify, while rows as of save 40 mean a save was missed and the caller refills.
    if (*rowsAsOf_ != save - 1) return false;
    auto request = currentRequest();
    // A changed range, search text, filter or sort column means the old rows answer a different
    // request, so they are queried afresh.
    if (!request->asksSameAs(*rowsRequest_)) return false;
    const PWKSavedChanges::AccountChange change = changes->forAccount(account);
    // The selection is noted by identity first: the patch moves the rows under it.
    const std::vector<int64_t> selected = selectedObjectIDs();
    // On false the caller refills from a new query.
    if (!Storage::patchTransactionRows(transactionCache, account, request, change)) return false;
    while (auto path = mainList->indexPathForSelectedRow()) mainList->deselectRowAtIndexPath(path);
    ++refillCount_;
    ++patchCount_;
    rowsRequest_ = request;
    rowsAsOf_ = save;
    // Unlike showRows, amountWidths_ is not reset, so the column widths only grow, as patched rows
    // are handed out in listViewCellForRowAtIndexPath.
    mainList->reload();
    selectAgain(selected);
    updateVisibleItemsBalanceLabel();
    // The panel applies the same change to its balances instead of reloading them.
    informationController->applySavedChange(save, change);
    return true;
}

bool PWKAccountViewController::rowsAreCurrent() {
    auto controller = account ? account->storageController() : nullptr;
    // A missing controller or rows never made (rowsAsOf_ empty) answers false.
    return controller && rowsAsOf_ && *rowsAsOf_ == controller->lastSave() && rowsRequest_ &&
           currentRequest()->asksSameAs(*rowsRequest_);
}

void PWKAccountViewController::didFinishUpdateAccount(const std::shared_ptr<VL2Notification>& notification) {
    std::shared_ptr<Account> changed;
    if (notification) {
        // A notification with no object, or with an object that is not an Account, leaves changed
        // null and is treated as concerning this register.
        if (auto object = notification->objectValue().toObject()) changed = std::dynamic_pointer_cast<Account>(object);
    }
    if (changed && changed != account) return;
    // Each save posts the transaction notification first: the rows and balances it refilled are current.
    if (const int64_t save = announcedSaveOf(account); save != 0 && save == refilledForSave_) return;
    refreshTransactionTable();
    informationController->reloadBalances();
}

void PWKAccountViewController::VL2Object_Action(const std::shared_ptr<VL2Object>&,
                                                const std::shared_ptr<VL2Message>& message) {
    // Only the bar's ShowingChangedMessage is handled; any other message is left with its result
    // unchanged.
    if (!message || message->category != ShowingChangedMessage) return;
    account->setViewScope(informationController->viewBar->viewScope());
    // The new scope is saved before the refill; saveChanges also stores any other pending change
    // of the context.
    saveChanges();
    // The list is scrolled to the top first so it does not stay at an offset from a different set
    // of rows.
    mainList->scrollToTop(false);
    refreshTransactionTable();
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
}

void PWKAccountViewController::searchPhraseDidChange(const std::shared_ptr<VL2SearchFieldView>&) {
    // A new phrase changes the request, so no patch could apply; the rows are queried again from
    // the top.
    mainList->scrollToTop(false);
    refreshTransactionTable();
}

void PWKAccountViewController::find() { searchField->ChangeFocus(VL2Surface::TakeFocus); }

void PWKAccountViewController::saveChanges() {
    auto context = platform::require(account->context(), "The register's account belongs to no object context.");
    // The hasChanges guard skips the save entirely when nothing is pending.
    if (context->hasChanges()) context->save();
}

// ---- rows ----

std::shared_ptr<PWKTransactionRequest> PWKAccountViewController::currentRequest() {
    // With no selected cell, the request keeps its own default direction and no sort key.
    auto request = platform::make<PWKTransactionRequest>();
    request->dateRange = informationController->viewBar->dateRange();
    request->searchPhrase = searchField->Text();
    request->viewFilter = account->viewFilter();
    if (auto cell = listHeaderView->selectedCell()) {
        request->ascending = cell->ascending;
        // Date adds no sort key, leaving the query's default order, and any other column sorts by
        // its identifier.
        if (cell->identifier == "deposit") {
            request->sortBy.push_back(keys::kAmount);
        } else if (cell->identifier == "withdrawal") {
            request->sortBy.push_back(keys::kAmount);
            // Withdrawal sorts by the same amount key with the direction flipped: an ascending
            // Withdrawal column asks for descending amounts.
            request->ascending = !request->ascending;
        } else if (cell->identifier != keys::kEventDate) {
            request->sortBy.push_back(cell->identifier);
        }
    }
    return request;
}

std::vector<int64_t> PWKAccountViewController::selectedObjectIDs() {
    std::vector<int64_t> selected;
    for (const auto& path : mainList->indexPathsForSelectedRows()) {
        const int64_t row = VL2ListViewIndexPathCategory::row(path);
        // Paths outside section 0 or beyond the current cache are dropped rather than read.
        if (VL2ListViewIndexPathCategory::section(path) == 0 && row >= 0 && row < int64_t(transactionCache.size())) {
            selected.push_back(transactionCache.objectIDAt(size_t(row)));
        }
    }
    return selected;
}

std::vector<int64_t> PWKAccountViewController::takeSelection() {
    std::vector<int64_t> selected = selectedObjectIDs();
    while (auto path = mainList->indexPathForSelectedRow()) mainList->deselectRowAtIndexPath(path);
    return selected;
}

void PWKAccountViewController::selectAgain(const std::vector<int64_t>& selected) {
    if (selected.empty()) return;
    // A few rows (a save selects the one it entered) are each looked for in the plain array of IDs.
    constexpr size_t kFewSelected = 8;
    // Up to eight IDs, each rowOfObjectID lookup is cheaper than building the map below.
    if (selected.size() <= kFewSelected) {
        VL2IndexPathList paths;
        for (int64_t id : selected) {
            if (auto row = transactionCache.rowOfObjectID(id)) paths.push_back(pathOfRow(*row));
        }
        if (!paths.empty()) mainList->selectRowsAtIndexPaths(paths);
        return;
    }
    // One pass over the new rows finds every remembered transaction that is still shown.
    std::unordered_map<int64_t, int64_t> rowOf;
    // -1 marks an ID not yet found; a repeated ID shares one entry.
    for (int64_t id : selected) rowOf.emplace(id, -1);
    for (size_t row = 0; row < transactionCache.size(); ++row) {
        auto found = rowOf.find(transactionCache.objectIDAt(row));
        // The < 0 test keeps the first row at which an ID is found.
        if (found != rowOf.end() && found->second < 0) found->second = int64_t(row);
    }
    VL2IndexPathList paths;
    for (int64_t id : selected) {
        // Paths follow the order of selected, not row order: IDs {7, 3} with 3 at row 0 and 7 at
        // row 4 give [row 4, row 0].
        if (rowOf[id] >= 0) paths.push_back(pathOfRow(rowOf[id]));
    }
    if (!paths.empty()) mainList->selectRowsAtIndexPaths(paths);
}

void PWKAccountViewController::showRows(PWKTransactionRows rows, const std::vector<int64_t>& selected) {
    transactionCache = std::move(rows);
    // Resetting the noted widths lets the columns shrink back toward AmountColumnWidth when the
    // new rows need less.
    amountWidths_.reset();
    mainList->reload();
    fitAmountColumns();
    // Selection runs after the reload so the paths name rows of the new cache.
    selectAgain(selected);
    updateVisibleItemsBalanceLabel();
}

void PWKAccountViewController::refreshTransactionTable() {
    // Counted at the start, so every call counts, including the one in viewDidLoad.
    ++refillCount_;
    // The selected transactions by object ID, in selection order.
    std::vector<int64_t> selected = takeSelection();
    auto request = currentRequest();
    auto rows = Storage::transactionRowsForAccountWithRequest(account, request);
    auto controller = account->storageController();
    rowsRequest_ = request;
    // Without a storage controller rowsAsOf_ stays empty, so no later save can patch these rows
    // and rowsAreCurrent answers false.
    rowsAsOf_ = controller ? std::optional<int64_t>(controller->lastSave()) : std::nullopt;
    showRows(std::move(rows), selected);
}

std::shared_ptr<VL2IndexPath> PWKAccountViewController::indexPathForTransaction(
    const std::shared_ptr<Transaction>& transaction) {
    if (!transaction) return nullptr;
    auto row = transactionCache.rowOfObjectID(transaction->objectID());
    // A stored row is one object in the context, so its ID stands for the object itself.
    if (!row || transactionCache.at(*row) != transaction) return nullptr;
    return pathOfRow(*row);
}

std::shared_ptr<Transaction> PWKAccountViewController::transactionWithIndexPath(
    const std::shared_ptr<VL2IndexPath>& path) {
    if (!path || VL2ListViewIndexPathCategory::section(path) != 0) return nullptr;
    // Paths outside section 0 give null before the cache is read.
    return transactionCache.at(VL2ListViewIndexPathCategory::row(path));
}

void PWKAccountViewController::didChangeDateSortOrder(const std::shared_ptr<PWKTableHeaderCell>& cell) {
    platform::require(cell, "No header cell was given.");
    // Example: with Date selected and ascending, a click on Date flips it to descending and stores
    // false; a click on Type selects Type in its own direction and leaves the setting alone.
    if (cell == listHeaderView->selectedCell()) {
        cell->ascending = !cell->ascending;
        App().settings()->setBooleanValue(DefaultSortAscendingKey, cell->ascending);
    } else {
        listHeaderView->selectCell(cell);
    }
    refreshTransactionTable();
}

void PWKAccountViewController::updateVisibleItemsBalanceLabel() {
    // amountSum covers every row in transactionCache, that is every row passing the request,
    // whether it is scrolled into view or not.
    informationController->visibleItemBalanceLabel->setText(VisibleBalancePrefix +
                                                            Storage::FormattedString(transactionCache.amountSum()));
}

int64_t PWKAccountViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    return int64_t(transactionCache.size());
}

std::shared_ptr<VL2ListViewCell> PWKAccountViewController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    auto row = PWKScreenParts::reusableRow<PWKTransactionRowView>(list);
    auto transaction = transactionWithIndexPath(path);
    if (transaction) {
        // amountGrew is taken first so that noting the balance is not skipped by the short-circuit
        // of ||.
        const bool amountGrew = amountWidths_.note(transaction->amount());
        if (amountWidths_.note(transaction->balance()) || amountGrew) fitAmountColumns();
    }
    // The row's label is narrower than the column by kLabelInset.
    row->amountWidth = amountColumnWidth_ - PWKAmountWidth::kLabelInset;
    row->setupForObject(transaction);
    row->setReconcileMode(reconcileMode);
    return row;
}

void PWKAccountViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    PWKScreenParts::followTheme(list, theme);
    // A new theme can change the control font, so the amounts are fitted again.
    fitAmountColumns();
}

void PWKAccountViewController::fitAmountColumns() {
    // AmountColumnWidth is the floor; the result goes into amountColumnWidth_, the header cells
    // from Deposit to Balance, and the rows on screen.
    amountWidths_.fitColumns<PWKTransactionRowView>(AmountColumnWidth, amountColumnWidth_, listHeaderView.get(),
                                                    kDepositColumn, kBalanceColumn, mainList.get());
}

// ---- filters, reconcile mode and validation ----

void PWKAccountViewController::setViewFilter(int64_t filter) {
    // The filter is stored on the account, where currentRequest and validateMenuItem read it back.
    account->setViewFilter(filter);
    // Stored at once, as a new scope of the "Showing:" bar is, so that the choice survives the end of the run.
    saveChanges();
    refreshTransactionTable();
}

void PWKAccountViewController::showReconciledOnlyItems() { setViewFilter(Account::ReconciledOnly); }
void PWKAccountViewController::showOutstandingOnlyItems() { setViewFilter(Account::OutstandingOnly); }
void PWKAccountViewController::showReconciledAndOutstandingItems() { setViewFilter(Account::ReconciledAndOutstanding); }

void PWKAccountViewController::toggleReconcileMode() {
    reconcileMode = !reconcileMode;
    // cellForRowAtIndexPath only sets the mode on rows handed out later, so the rows already on
    // screen are updated here, then redrawn by Refresh.
    for (const auto& path : mainList->indexPathsForVisibleRows()) {
        if (auto row = std::dynamic_pointer_cast<PWKTransactionRowView>(mainList->cellForRowAtIndexPath(path))) {
            row->setReconcileMode(reconcileMode);
        }
    }
    mainList->Refresh();
}

bool PWKAccountViewController::validateMenuItem(const std::shared_ptr<VL2MenuItem>& item) {
    platform::require(item, "No menu item was given to validate.");
    const std::string& action = item->actionSelector;
    // ---- export ----
    if (action == PWKActionNames::ExportTabSeparated) return true;  // the export is open to any register, rows or none
    // The checkable items only set their check mark and fall through to the final true, so they
    // are always enabled.
    if (action == PWKActionNames::ToggleReconcileMode) item->setChecked(reconcileMode);
    if (action == PWKActionNames::ShowOutstandingOnlyItems) {
        item->setChecked(account->viewFilter() == Account::OutstandingOnly);
    }
    if (action == PWKActionNames::ShowReconciledAndOutstandingItems) {
        item->setChecked(account->viewFilter() == Account::ReconciledAndOutstanding);
    }
    if (action == PWKActionNames::ShowReconciledOnlyItems) {
        item->setChecked(account->viewFilter() == Account::ReconciledOnly);
    }
    if (action == PWKActionNames::Delete || action == PWKActionNames::ShowItemInfo) {
        // Delete and Get Info need at least one selected row.
        return mainList->indexPathForSelectedRow() != nullptr;
    }
    // The batch change needs two selected rows or more.
    if (action == BatchChangeAction) return mainList->selectedRowCount() >= 2;
    // Print is disabled while its own sheet or any other modal view is open.
    if (action == PWKActionNames::Print) return !printOptionsController && !modalViewController();
    return true;
}

// Every toolbar item is enabled.
bool PWKAccountViewController::validateToolbarItem(const std::shared_ptr<VL2View>&) { return true; }

VL2Action PWKAccountViewController::findAction(const std::string& name) {
    using Self = PWKAccountViewController;
    auto plain = &Self::withoutArguments;
    // The table is built once, on the first call, and bound to the receiving controller on each
    // lookup.
    static const VL2ActionTable<Self> table{
        {PWKActionNames::Find, plain(&Self::find)},
        {VL2ActionNames::ValidateMenuItem,
         [](Self& self, const VariantArray& args) {
             return Variant(self.validateMenuItem(argumentAs<VL2MenuItem>(args)));
         }},
        {VL2ActionNames::ValidateToolbarItem,
         [](Self& self, const VariantArray& args) {
             return Variant(self.validateToolbarItem(argumentAs<VL2View>(args)));
         }},
        {kSearchPhraseDidChange,
         [](Self& self, const VariantArray& args) {
             self.searchPhraseDidChange(argumentAs<VL2SearchFieldView>(args));
             return Variant();
         }},
        {PWKActionNames::ToggleReconcileMode, plain(&Self::toggleReconcileMode)},
        {PWKActionNames::DidFinishUpdateTransaction,
         [](Self& self, const VariantArray& args) {
             self.didFinishUpdateTransaction(argumentAs<VL2Notification>(args));
             return Variant();
         }},
        {kDidChangeDateSortOrder,
         [](Self& self, const VariantArray& args) {
             self.didChangeDateSortOrder(argumentAs<PWKTableHeaderCell>(args));
             return Variant();
         }},
        {PWKActionNames::DidFinishUpdateAccount,
         [](Self& self, const VariantArray& args) {
             self.didFinishUpdateAccount(argumentAs<VL2Notification>(args));
             return Variant();
         }},
        {PWKActionNames::ShowOutstandingOnlyItems, plain(&Self::showOutstandingOnlyItems)},
        {PWKActionNames::ShowReconciledAndOutstandingItems, plain(&Self::showReconciledAndOutstandingItems)},
        {PWKActionNames::ShowReconciledOnlyItems, plain(&Self::showReconciledOnlyItems)},
    };
    // Lookup order: this table, the transaction actions, export, then the base class; a name found
    // earlier hides any later entry with the same name.
    if (auto action = table.bind(*this, name)) return action;
    if (auto action = findTransactionAction(name)) return action;
    // ---- export ----
    if (name == PWKActionNames::ExportTabSeparated) {
        // The lambda captures this and exports the cache as it stands when the action runs, not
        // when it was found.
        return [this](const VariantArray&) {
            PWKRegisterExport::exportTabSeparated(transactionCache,
                                                  platform::require(account, "The register has no account.")->title());
            return Variant();
        };
    }
    return VL2ViewController::findAction(name);
}
