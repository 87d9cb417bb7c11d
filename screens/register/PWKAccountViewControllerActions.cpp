// The register's actions on transactions: the editor sheets, delete, batch change, printing (the options sheet and
// the printed register), the row menu's marks
// and the description exclude list. The view, the rows, the filters and validation are in
// PWKAccountViewController.cpp.

#include "screens/register/PWKAccountViewController.h"

#include <algorithm>
#include <string>

#include "domain/App.h"
#include "domain/Entry.h"
#include "domain/PWKStorageController.h"
#include "domain/PhraseList.h"
#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "reports/PWKRegisterReport.h"
#include "screens/PWKActionNames.h"
#include "screens/entry/BatchTransactionChangeWindow.h"
#include "screens/register/PWKPrintOptionsViewController.h"
#include "screens/register/PWKRegisterPrint.h"
#include "screens/register/PWKTableHeaderView.h"
#include "viewkit/core/VL2IndexPath.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/VL2MenuItem.h"

using platform::Variant;
using platform::VariantArray;
using Storage::Transaction;
using TransactionPtr = std::shared_ptr<Transaction>;

namespace {

constexpr const char* kMarkItemsPosted = "markItemsPosted";
constexpr const char* kMarkItemsNotPosted = "markItemsNotPosted";
constexpr const char* kMarkItemsConfirmed = "markItemsConfirmed";
constexpr const char* kMarkItemsNotConfirmed = "markItemsNotConfirmed";
constexpr const char* kHideDescription = "hideDescription";
constexpr const char* kAllowDescription = "allowDescription";
// The position scrollToRowAtIndexPath is given for a finished editor's row (the list scrolls the least it can).
constexpr int64_t kScrollToVisible = 0;

void beep() { platform::PlatformApplication::current().services().beep(); }

// The sender as a menu item, or null.
std::shared_ptr<VL2MenuItem> menuItemOf(const Variant& sender) {
    return sender.isObject() ? std::dynamic_pointer_cast<VL2MenuItem>(sender.toObject()) : nullptr;
}

// Delete and batch change act only for a menu item without a tag (the Edit menu's "Delete" and "Get Info").
bool isUntaggedMenuItem(const Variant& sender) {
    auto item = menuItemOf(sender);
    return item && item->tag().isNil();
}

// The index paths a row-menu entry carries in its tag; nullopt when the sender is no menu item. Values of the tag
// that are no index path are left out.
std::optional<VL2IndexPathList> pathsOfMenuItem(const Variant& sender) {
    auto item = menuItemOf(sender);
    if (!item) return std::nullopt;
    VL2IndexPathList paths;
    if (const VariantArray* values = item->tag().arrayStorage()) {
        for (const auto& value : *values) {
            auto path = value.isObject() ? std::dynamic_pointer_cast<VL2IndexPath>(value.toObject()) : nullptr;
            if (path) paths.push_back(path);
        }
    }
    return paths;
}

// The confirmation before changing several rows: the verb is the default button, "Cancel" the cancel button.
bool confirmed(const std::string& title, const std::string& message, const std::string& verb) {
    platform::MessageDialogOptions options;
    options.title = title;
    options.message = message;
    options.action = {.caption = verb, .visible = true, .isDefault = true, .isCancel = false};
    options.cancel = {.caption = "Cancel", .visible = true, .isDefault = false, .isCancel = true};
    return platform::PlatformApplication::current().dialogs().showMessageDialog(options) ==
           platform::DialogResult::Action;
}

void postTransactionUpdate() {
    VL2NotificationCenter::defaultNotificationCenter()->postNotification(
        PWKStorageController::kTransactionUpdateFinished);
}

}  // namespace

std::shared_ptr<OskeraStorage::ObjectContext> PWKAccountViewController::context() const {
    return platform::require(platform::require(account, "The register has no account.")->context(),
                             "The register's account belongs to no object context.");
}

std::vector<TransactionPtr> PWKAccountViewController::transactionsAt(const VL2IndexPathList& paths) {
    std::vector<TransactionPtr> transactions;
    for (const auto& path : paths) {
        if (auto transaction = transactionWithIndexPath(path)) transactions.push_back(transaction);
    }
    return transactions;
}

// ---- editing ----

void PWKAccountViewController::newDeposit() { beginTransactionEditor(nullptr, /*isDeposit=*/true); }

void PWKAccountViewController::newWithdrawal() { beginTransactionEditor(nullptr, /*isDeposit=*/false); }

void PWKAccountViewController::newTransfer() {
    PWKTransferEntryViewController::presentOn(selfAs<VL2ViewController>(), account, selfAs<PWKAccountViewController>());
}

void PWKAccountViewController::beginTransactionEditor(const TransactionPtr& transaction, bool isDeposit) {
    auto edited = transaction;
    if (!edited) {
        // Unsaved and outside the chain until the editor finishes; a cancel rolls it back.
        edited = Storage::newTransaction(account, {.eventDate = lastNewTransactionDate});
    }
    PWKTransactionEditorViewController::presentOn(selfAs<VL2ViewController>(), edited, isDeposit,
                                                  selfAs<PWKAccountViewController>());
}

void PWKAccountViewController::showItemInfo(const Variant& sender) {
    const auto paths = mainList->indexPathsForSelectedRows();
    if (paths.size() > 1) return batchChange(sender);
    auto transaction = paths.empty() ? nullptr : transactionWithIndexPath(paths.front());
    if (!transaction) return beep();
    beginTransactionEditor(transaction, Storage::IsDeposit(transaction));
}

void PWKAccountViewController::listViewDidDoubleClickRowAtIndexPath(VL2ListView&,
                                                                    const std::shared_ptr<VL2IndexPath>& path) {
    if (mainList->selectedRowCount() > 1) return;
    if (auto transaction = transactionWithIndexPath(path)) {
        beginTransactionEditor(transaction, Storage::IsDeposit(transaction));
    }
}

void PWKAccountViewController::didFinishTransactionEditor(PWKTransactionEditorViewController& editor) {
    // The sheet's dismissal below lets go of the editor, which is still answering its button.
    auto keepEditor = editor.selfAs<PWKTransactionEditorViewController>();
    auto transaction = platform::require(editor.transaction(), "The finished editor has no transaction.");
    if (transaction->hasTemporaryID()) {
        if (auto date = transaction->eventDate()) lastNewTransactionDate = Storage::atNoon(*date);
    }
    transaction->setAccount(account);
    // The other side of a transfer follows the edited one; the editor's confirm mark has already brought its
    // confirm date along.
    Storage::UpdateTransactionAndTransfer(transaction, {.confirmDate = false});
    context()->save();
    if (auto path = indexPathForTransaction(transaction)) {
        mainList->selectRowAtIndexPath(path);
        mainList->scrollToRowAtIndexPath(path, kScrollToVisible, /*animated=*/true);
    }
    dismissModalViewController(/*animated=*/true);
    // The save's notification has brought the rows up to date, unless no storage controller announced it.
    if (!rowsAreCurrent()) refreshTransactionTable();
}

void PWKAccountViewController::didCancelTransactionEditor(PWKTransactionEditorViewController& editor) {
    auto keepEditor = editor.selfAs<PWKTransactionEditorViewController>();
    auto objects = context();
    if (objects->hasChanges()) objects->rollback();
    dismissModalViewController(/*animated=*/true);
}

void PWKAccountViewController::transferEntryViewDidFinish(PWKTransferEntryViewController& editor) {
    auto keepEditor = editor.selfAs<PWKTransferEntryViewController>();
    auto objects = context();
    if (objects->hasChanges()) objects->save();
    dismissModalViewController(/*animated=*/true);
}

void PWKAccountViewController::transferEntryViewDidCancel(PWKTransferEntryViewController& editor) {
    auto keepEditor = editor.selfAs<PWKTransferEntryViewController>();
    auto objects = context();
    if (objects->hasChanges()) objects->rollback();
    dismissModalViewController(/*animated=*/true);
}

// ---- delete, batch change and printing ----

void PWKAccountViewController::deleteTransactions(const Variant& sender) {
    if (!isUntaggedMenuItem(sender)) return;
    const auto paths = mainList->indexPathsForSelectedRows();
    if (paths.empty()) return;
    if (!confirmed(
            "Delete Transactions",
            "Are you sure you want to delete " + std::to_string(paths.size()) + " transactions? This cannot be undone.",
            "Delete")) {
        return;
    }
    for (const auto& transaction : transactionsAt(paths)) {
        Storage::DeleteTransaction(transaction);
        platform::yieldToOthers();
    }
    context()->save();
    postOwnUpdate();
    if (!rowsAreCurrent()) refreshTransactionTable();
}

void PWKAccountViewController::batchChange(const Variant& sender) {
    if (!isUntaggedMenuItem(sender)) return;
    const auto paths = mainList->indexPathsForSelectedRows();
    if (paths.empty()) return;
    if (!confirmed("Change Selected Transactions",
                   "Are you sure you want to change " + std::to_string(paths.size()) +
                       " transactions? Fields that you modify will be updated on all selected items.  This cannot be "
                       "undone.",
                   "Change")) {
        return;
    }
    std::vector<TransactionPtr> transactions;
    for (const auto& path : paths) {
        if (auto transaction = transactionWithIndexPath(path)) transactions.push_back(transaction);
        platform::yieldToOthers();
    }
    auto window = batchChangeWindowMaker ? batchChangeWindowMaker() : std::make_shared<BatchTransactionChangeWindow>();
    platform::require(window, "No batch change window was made.");
    auto objects = context();
    if (window->DoBatchChange(transactions, account)) {
        if (objects->hasChanges()) objects->save();
        postOwnUpdate();
        if (!rowsAreCurrent()) refreshTransactionTable();
    } else if (objects->hasChanges()) {
        objects->rollback();
    }
}

void PWKAccountViewController::postOwnUpdate() {
    // The other observers (the account list) hear of the change; the register refills for it only when its rows
    // are not current already.
    struct Posting {
        bool& flag;
        ~Posting() { flag = false; }
    } posting{postingOwnUpdate_};
    postingOwnUpdate_ = rowsAreCurrent();
    postTransactionUpdate();
}

void PWKAccountViewController::print() {
    printOptionsController = platform::make<PWKPrintOptionsViewController>();
    auto options = PWKRegisterPrint::loadOptions(App().settings(), account);
    printOptionsController->initWithPrintOptions(options, selfAs<VL2Object>());
    presentModalViewController(printOptionsController, /*animated=*/true);
}

void PWKAccountViewController::printOptionsDidCancel(const std::shared_ptr<PWKPrintOptionsViewController>&) {
    dismissModalViewController(/*animated=*/true);
    printOptionsController = nullptr;
}

void PWKAccountViewController::printOptionsDidFinish(const std::shared_ptr<PWKPrintOptionsViewController>& sheet) {
    const PWKPrintOptions options =
        *platform::require(platform::require(sheet, "No print options sheet was given.")->printOptions,
                           "The print options sheet has no options.");
    PWKRegisterPrint::storeOptions(options, App().settings(), account);
    saveChanges();
    dismissModalViewController(/*animated=*/true);
    printOptionsController = nullptr;

    std::vector<PWKRegisterReportItem> items;
    if (options.rangeType == PWKPrintOptions::DateRange) {
        auto request = platform::make<PWKTransactionRequest>();
        request->dateRange = PWKDateRange::dateRangeFromTo(options.fromDate, options.toDate);
        auto cell = listHeaderView ? listHeaderView->selectedCell() : nullptr;
        request->ascending = cell && cell->ascending;
        items = PWKRegisterPrint::reportItems(Storage::transactionRowsForAccountWithRequest(account, request));
    } else {
        items = PWKRegisterPrint::reportItems(transactionCache);
    }
    PWKRegisterReport report(options, std::move(items));
    PWKReportFrame::print(report);
}

// ---- marks and description hiding ----

std::shared_ptr<VL2MenuItem> PWKAccountViewController::listViewMenuForRowsAtIndexPaths(VL2ListView&,
                                                                                       const VL2IndexPathList& paths) {
    bool someUnposted = false, somePosted = false, someUnconfirmed = false, someConfirmed = false;
    for (const auto& transaction : transactionsAt(paths)) {
        (Storage::isPosted(transaction) ? somePosted : someUnposted) = true;
        (Storage::isConfirmed(transaction) ? someConfirmed : someUnconfirmed) = true;
    }
    VariantArray tag;
    for (const auto& path : paths) tag.emplace_back(path);
    const Variant sharedTag = Variant::array(std::move(tag));
    auto root = platform::make<VL2MenuItem>();
    auto add = [&](std::shared_ptr<VL2MenuItem> item) {
        item->setTag(sharedTag);
        root->append(item);
    };
    auto entry = [&](bool shown, const char* text, const char* action) {
        if (!shown) return;
        auto item = platform::make<VL2MenuItem>();
        item->setText(text);
        item->actionSelector = action;
        add(item);
    };
    entry(someUnposted, "Mark as Posted", kMarkItemsPosted);
    entry(somePosted, "Mark as Not Posted", kMarkItemsNotPosted);
    entry(someUnconfirmed, "Mark as Confirmed", kMarkItemsConfirmed);
    entry(someConfirmed, "Mark as Not Confirmed", kMarkItemsNotConfirmed);
    add(VL2MenuItem::Separator());
    entry(/*shown=*/true, "Don't show in description list", kHideDescription);
    entry(/*shown=*/true, "Allow in description list", kAllowDescription);
    return root;
}

void PWKAccountViewController::markItems(const Variant& sender,
                                         const std::function<void(const TransactionPtr&)>& mark) {
    auto paths = pathsOfMenuItem(sender);
    if (!paths) return;
    for (const auto& transaction : transactionsAt(*paths)) mark(transaction);
    context()->save();
}

// One moment for every row: each mark set is today's date. A transfer's other side keeps its own marks: the
// rows chosen are what the user marks.
void PWKAccountViewController::markItemsPosted(const Variant& sender) {
    const platform::Date now = platform::Date::now();
    markItems(sender, [&now](const TransactionPtr& transaction) { Storage::markPosted(transaction, true, now); });
}

void PWKAccountViewController::markItemsNotPosted(const Variant& sender) {
    markItems(sender, [](const TransactionPtr& transaction) { Storage::markPosted(transaction, false); });
}

void PWKAccountViewController::markItemsConfirmed(const Variant& sender) {
    const platform::Date now = platform::Date::now();
    markItems(sender, [&now](const TransactionPtr& transaction) {
        Storage::markConfirmed(transaction, true, Storage::OtherSide::Stays, now);
    });
}

void PWKAccountViewController::markItemsNotConfirmed(const Variant& sender) {
    markItems(sender, [](const TransactionPtr& transaction) {
        Storage::markConfirmed(transaction, false, Storage::OtherSide::Stays);
    });
}

namespace {

// The distinct descriptions of the transactions, in the order first met (compared as the phrase lists compare).
std::vector<std::string> distinctDescriptions(const std::vector<TransactionPtr>& transactions) {
    std::vector<std::string> descriptions;
    for (const auto& transaction : transactions) {
        std::string description = transaction->description();
        if (std::find(descriptions.begin(), descriptions.end(), description) == descriptions.end()) {
            descriptions.push_back(std::move(description));
        }
    }
    return descriptions;
}

std::shared_ptr<PhraseList> excludeList(const std::shared_ptr<Storage::Account>& account) {
    auto controller =
        platform::require(account->storageController(), "The register's account has no storage controller.");
    auto filter = platform::require(controller->DescriptionFilter, "The store has no description filter.");
    return platform::require(filter->ExcludeList, "The description filter has no exclude list.");
}

}  // namespace

void PWKAccountViewController::HideDescriptions(const VL2IndexPathList& paths) {
    auto list = excludeList(account);
    list->Add(distinctDescriptions(transactionsAt(paths)));
    list->Write();
}

void PWKAccountViewController::AllowDescriptions(const VL2IndexPathList& paths) {
    auto list = excludeList(account);
    list->Remove(distinctDescriptions(transactionsAt(paths)));
    list->Write();
}

// ---- dispatch ----

VL2ActionTable<PWKAccountViewController>::Method PWKAccountViewController::withoutArguments(
    void (PWKAccountViewController::*method)()) {
    return [method](PWKAccountViewController& self, const VariantArray&) {
        (self.*method)();
        return Variant();
    };
}

VL2Action PWKAccountViewController::findTransactionAction(const std::string& name) {
    using Self = PWKAccountViewController;
    auto plain = &Self::withoutArguments;
    auto withSender = [](void (Self::*method)(const Variant&)) {
        return [method](Self& self, const VariantArray& args) {
            (self.*method)(Vorlen2Engine::VL2Argument(args, 0));
            return Variant();
        };
    };
    auto withSheet = [](void (Self::*method)(const std::shared_ptr<PWKPrintOptionsViewController>&)) {
        return [method](Self& self, const VariantArray& args) {
            (self.*method)(std::dynamic_pointer_cast<PWKPrintOptionsViewController>(
                Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0))));
            return Variant();
        };
    };
    auto withMenuPaths = [](void (Self::*method)(const VL2IndexPathList&)) {
        return [method](Self& self, const VariantArray& args) {
            if (auto paths = pathsOfMenuItem(Vorlen2Engine::VL2Argument(args, 0))) (self.*method)(*paths);
            return Variant();
        };
    };
    static const VL2ActionTable<Self> table{
        {PWKActionNames::NewDeposit, plain(&Self::newDeposit)},
        {PWKActionNames::NewWithdrawal, plain(&Self::newWithdrawal)},
        {PWKActionNames::NewTransfer, plain(&Self::newTransfer)},
        {PWKActionNames::Print, plain(&Self::print)},
        {PWKPrintOptionsViewController::DidFinishAction, withSheet(&Self::printOptionsDidFinish)},
        {PWKPrintOptionsViewController::DidCancelAction, withSheet(&Self::printOptionsDidCancel)},
        {PWKActionNames::Delete, withSender(&Self::deleteTransactions)},
        {BatchChangeAction, withSender(&Self::batchChange)},
        {kMarkItemsPosted, withSender(&Self::markItemsPosted)},
        {kMarkItemsNotPosted, withSender(&Self::markItemsNotPosted)},
        {kMarkItemsConfirmed, withSender(&Self::markItemsConfirmed)},
        {kMarkItemsNotConfirmed, withSender(&Self::markItemsNotConfirmed)},
        {PWKActionNames::ShowItemInfo, withSender(&Self::showItemInfo)},
        {kHideDescription, withMenuPaths(&Self::HideDescriptions)},
        {kAllowDescription, withMenuPaths(&Self::AllowDescriptions)},
    };
    return table.bind(*this, name);
}
