/*
 * Drives the account list beside the main window's content. Each account is a section of
 * RowsPerAccount rows, filled from accountCache, which listViewNumberOfSections refetches from
 * storage each time the list counts. Selecting an entry row records the account and hands a fresh
 * content controller to the window controller. reloadAccountTable restores a matching selection
 * afterwards, or falls back to the first account or the welcome view. The settings, import and
 * remote-entry sheets are presented modally from here; their ends come back as named actions
 * through findAction, which saves or rolls back the store's object context before dismissing.
 */
#include "screens/sidebar/PWKSidebarController.h"

#include "domain/App.h"
#include "domain/Register.h"
#include "importing/assistant/ImportSession.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKMenuValidation.h"
#include "screens/PWKProgressViewController.h"
#include "screens/PWKScreenParts.h"
#include "screens/importing/ImportViewController.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/reports/PWKQuickReportViewController.h"
#include "screens/schedule/PWKScheduleViewController.h"
#include "screens/sidebar/PWKAccountSettingsViewController.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "screens/sidebar/PWKRemoteEntryScreens.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2Stack.h"

namespace {

// The colour that paints no row background.
const platform::Color kNoRowColor{0xFF000000};

// Called wherever an action finds nothing to act on.
void beep() { platform::PlatformApplication::current().services().beep(); }

std::shared_ptr<OskeraStorage::ObjectContext> contextOf(const std::shared_ptr<Storage::Account>& account) {
    // A null account or a missing context raises with the given text, so callers always get a
    // context they can save or roll back.
    return platform::require(platform::require(account, "There is no account.")->context(),
                             "The account is in no object context.");
}

// The argument at the index as an object of the class; null for Nil, another class or no object. A missing argument
// raises OutOfBoundsException.
template <class T>
std::shared_ptr<T> objectArgument(const platform::VariantArray& args, size_t index) {
    const platform::Variant& value = Vorlen2Engine::VL2Argument(args, index);
    return value.isObject() ? std::dynamic_pointer_cast<T>(value.toObject()) : nullptr;
}

std::shared_ptr<PWKAccountSettingsViewController> settingsSheetArgument(const platform::VariantArray& args) {
    // Unlike objectArgument alone, a missing or wrong sheet raises TypeMismatchException instead
    // of passing null on.
    auto sheet = objectArgument<PWKAccountSettingsViewController>(args, 0);
    if (!sheet) throw platform::TypeMismatchException("The account settings sheet did not say it ended.");
    return sheet;
}

// What a row of an account's section shows.
struct RowLook {
    int64_t labelStyle;
    int64_t fontSizeOffset;
    // Only the three entry rows are enabled; the title and balance rows are not.
    bool enabled;
    const char* text;  // null: the account's title or balance
};

// The table is indexed by row number, so its order must follow the row constants that
// listViewCellForRowAtIndexPath and listViewDidSelectRowAtIndexPath test.
const RowLook kRowLooks[PWKSidebarController::RowsPerAccount] = {
    {VL2StaticTextView::TitleStyle, 2, false, nullptr},
    {VL2StaticTextView::LabelStyle, 3, false, nullptr},
    {VL2StaticTextView::LabelStyle, 0, true, "     \u2022 Transactions"},
    {VL2StaticTextView::LabelStyle, 0, true, "     \u2022 Schedule"},
    {VL2StaticTextView::LabelStyle, 0, true, "     \u2022 Quick Report"},
};

}  // namespace

// ---- View ----

void PWKSidebarController::loadView() {
    auto root = VL2Stack::Vertical(1, 0, VL2Stack::LayoutDefault);
    mainList = platform::make<VL2ListView>();
    mainList->Pinning->MakeFlexible();
    // The row height comes from the current theme; with no theme, require raises.
    mainList->rowHeight =
        platform::require(Vorlen2Theme::CurrentTheme(), "There is no current theme.")->StandardTableRowHeight();
    mainList->RowColor = kNoRowColor;
    mainList->AlternateRowColor = kNoRowColor;
    auto self = selfAs<PWKSidebarController>();
    // The controller is both delegate and data source, so the list calls back into the section,
    // cell, selection and menu methods below.
    mainList->setListDelegate(self);
    mainList->setDataSource(self);
    mainList->requireSelection = true;
    mainList->AllowKeyboardSelection = false;
    mainList->selectionStyle = VL2ListView::SingleSelection;
    mainList->Attach(root);
    root->Pinning->UnlockAll();
    // The root gets SidebarWidth x SidebarHeight, and then only its height is made flexible.
    root->Resize(SidebarWidth, SidebarHeight, /*refresh=*/false);
    root->Pinning->MakeFlexibleHeight();
    setView(root);
}

void PWKSidebarController::viewDidLoad() {
    VL2ViewController::viewDidLoad();
    // A posted kTransactionUpdateFinished reaches this controller as the
    // DidFinishUpdateTransaction action. findAction routes that action to
    // didFinishUpdateTransaction, which reloads the list.
    VL2NotificationCenter::defaultNotificationCenter()->addObserver(selfAs<PWKSidebarController>(),
                                                                    PWKActionNames::DidFinishUpdateTransaction,
                                                                    PWKStorageController::kTransactionUpdateFinished);
}

// ---- List ----

std::shared_ptr<PWKWindowControllerInterface> PWKSidebarController::owner() {
    // The window controller is held weakly. Once it is gone this raises, and so do storage() and
    // every method that calls it.
    return platform::require(windowController.lock(), "The account list has no window controller.");
}

std::shared_ptr<PWKStorageController> PWKSidebarController::storage() {
    return platform::require(owner()->windowStorageController(), "The main window has no storage controller.");
}

// Accounts are compared by pointer, so the account must be the same instance accountCache holds. A
// null or unknown account gives -1.
int64_t PWKSidebarController::indexOfAccount(const std::shared_ptr<Storage::Account>& account) const {
    if (!account) return -1;
    for (size_t i = 0; i < accountCache.size(); ++i) {
        if (accountCache[i] == account) return int64_t(i);
    }
    return -1;
}

std::shared_ptr<Storage::Account> PWKSidebarController::accountAt(const std::shared_ptr<VL2IndexPath>& path) const {
    if (!path) return nullptr;
    const int64_t section = VL2ListViewIndexPathCategory::section(path);
    // A section outside accountCache, such as a stale path after accounts were removed, gives null
    // instead of reading past the vector.
    if (section < 0 || section >= int64_t(accountCache.size())) return nullptr;
    return accountCache[size_t(section)];
}

int64_t PWKSidebarController::listViewNumberOfSections(VL2ListView&) {
    // Each count refetches the accounts, so the other methods read the store as it was at the
    // list's last count.
    accountCache = storage()->accounts();
    return int64_t(accountCache.size());
}

std::shared_ptr<VL2ListViewCell> PWKSidebarController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    // A cell with this identifier is reused when the list has one; otherwise a new
    // label-with-detail cell is made.
    auto cell = std::dynamic_pointer_cast<VL2ListViewDetailCell>(list.dequeueCellWithReuseIdentifier(kReuseIdentifier));
    if (!cell) cell = platform::make<VL2ListViewDetailCell>(VL2ListViewDetailCell::LabelWithDetail, kReuseIdentifier);
    auto account = accountAt(path);
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    // A section without an account, or a row outside 0 to RowsPerAccount - 1, yields no cell.
    if (!account || row < 0 || row >= RowsPerAccount) return nullptr;
    const RowLook& look = kRowLooks[row];
    // Every property is set on each call because a reused cell may still carry another row's look
    // and text. The detail text is always cleared.
    cell->Style = VL2ListViewDetailCell::LabelWithDetail;
    cell->Enabled = look.enabled;
    cell->LabelView->Style = look.labelStyle;
    cell->LabelView->FontSizeOffset = look.fontSizeOffset;
    if (row == TitleRow) {
        cell->LabelView->setText(account->title());
    } else if (row == BalanceRow) {
        // The current balance is indented by two spaces, so the row reads "  " followed by
        // FormattedString of the amount.
        cell->LabelView->setText(
            "  " + Storage::FormattedString(storage()->accountBalance(account, PWKStorageController::Current)));
    } else {
        cell->LabelView->setText(look.text);
    }
    cell->DetailView->setText("");
    return cell;
}

void PWKSidebarController::listViewDidSelectRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) {
    auto account = accountAt(path);
    if (!account) return;
    // The account is stored under kLastAccountKey before the row is checked. Clicking its title or
    // balance row therefore also makes it the account reloadAccountTable returns to.
    App().settings()->setIntegerValue(kLastAccountKey, account->objectID());
    std::shared_ptr<VL2ViewController> content;
    switch (VL2ListViewIndexPathCategory::row(path)) {
        case TransactionsRow:
            content = platform::make<PWKAccountViewController>(account);
            break;
        case ScheduleRow:
            content = platform::make<PWKScheduleViewController>(account);
            break;
        case QuickReportRow:
            content = platform::make<PWKQuickReportViewController>(account);
            break;
        default:
            // Title and balance rows present nothing and leave the content as it is.
            return;
    }
    // Each selection builds a new controller, even when the same row is clicked again.
    owner()->presentContentController(content);
}

std::shared_ptr<VL2MenuItem> PWKSidebarController::listViewMenuForRowsAtIndexPaths(VL2ListView&,
                                                                                   const VL2IndexPathList& paths) {
    // A menu appears only when a single title row is clicked; any other click gets no menu.
    if (paths.size() != 1 || VL2ListViewIndexPathCategory::row(paths[0]) != TitleRow) return nullptr;
    auto account = accountAt(paths[0]);
    if (!account) return nullptr;
    auto root = platform::make<VL2MenuItem>();
    auto item = platform::make<VL2MenuItem>();
    item->setText("Delete Account...");
    item->actionSelector = PWKActionNames::DeleteAccount;
    // The account rides on the item's tag, so deleteAccount acts on the clicked account rather
    // than on the selected one.
    item->setTag(platform::Variant(std::static_pointer_cast<platform::Object>(account)));
    root->append(item);
    return root;
}

void PWKSidebarController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    PWKScreenParts::followTheme(list, theme);
}

// ---- Selection and rebuilding ----

void PWKSidebarController::showEntry(const std::shared_ptr<Storage::Account>& account, int64_t row) {
    const int64_t section = indexOfAccount(account);
    if (section < 0 || !mainList) return;
    // The path is (the account's index in accountCache, the entry row); for example, the third
    // account's schedule is {2, ScheduleRow}.
    mainList->selectRowAtIndexPath(VL2IndexPath::indexPathWithValues({section, row}));
}

void PWKSidebarController::ShowTransactions(const std::shared_ptr<Storage::Account>& account) {
    showEntry(account, TransactionsRow);
}

void PWKSidebarController::ShowSchedule(const std::shared_ptr<Storage::Account>& account) {
    showEntry(account, ScheduleRow);
}

void PWKSidebarController::ShowQuickReport(const std::shared_ptr<Storage::Account>& account) {
    showEntry(account, QuickReportRow);
}

std::shared_ptr<Storage::Account> PWKSidebarController::currentAccountSelected() {
    // Before the view is loaded there is no list, so there is no selected account.
    return mainList ? accountAt(mainList->indexPathForSelectedRow()) : nullptr;
}

void PWKSidebarController::reloadAccountTable() {
    // view() is called to make sure mainList has been built before it is used below.
    view();
    // The selection is read before the reload, while accountCache still matches the list's
    // sections.
    auto selected = mainList->indexPathForSelectedRow();
    auto kept = accountAt(selected);
    // A stored last account that is still present takes precedence. If the second account is
    // selected but the setting names the first, the first is kept. An id that matches no account
    // leaves the selected account.
    if (const int64_t last = App().settings()->integerValue(kLastAccountKey, -1); last != -1) {
        for (const auto& account : accountCache) {
            if (account->objectID() == last) {
                kept = account;
                break;
            }
        }
    }
    // The reload refetches accountCache through listViewNumberOfSections.
    mainList->reload();
    if (accountCache.empty()) {
        // The welcome view is presented only when it is not already shown, so repeated reloads
        // with no accounts do not rebuild it.
        if (!std::dynamic_pointer_cast<PWKNoAccountsViewController>(owner()->contentViewController())) {
            owner()->presentContentController(platform::make<PWKNoAccountsViewController>());
        }
        return;
    }
    const int64_t place = indexOfAccount(kept);
    // Nothing to keep, nothing selected before, or the kept account no longer listed.
    if (!kept || !selected || place < 0) {
        // The first account's register, shown afresh even when its row stayed selected from another account.
        mainList->deselectAllRows();
        ShowTransactions(accountCache.front());
        return;
    }
    // The same row kind is kept at the account's new section; for example, Schedule of an account
    // that moved from section 2 to 1 becomes {1, ScheduleRow}. An unchanged path is not selected
    // again.
    auto moved = VL2IndexPath::indexPathWithValues({place, VL2ListViewIndexPathCategory::row(selected)});
    if (*moved == *selected) return;
    mainList->selectRowAtIndexPath(moved);
}

void PWKSidebarController::didFinishUpdateTransaction(const std::shared_ptr<VL2Notification>&) { reloadAccountTable(); }

void PWKSidebarController::VL2Object_Action(const std::shared_ptr<VL2Object>&,
                                            const std::shared_ptr<VL2Message>& message) {
    // Only messages of the transaction-update category are handled; any other message is left
    // unhandled.
    if (!message || message->category != PWKStorageController::kTransactionUpdateFinished) return;
    reloadAccountTable();
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
}

// ---- Menu validation ----

bool PWKSidebarController::validateMenuItem(const std::string& action) {
    if (action == PWKActionNames::ShowAccountInformation || action == PWKActionNames::DeleteAccount) {
        // Account information and deletion need a selected account.
        return currentAccountSelected() != nullptr;
    }
    // With no installed maker, the remote-entry set-up and login items are disabled.
    if (action == PWKActionNames::SyncEntrySetup || action == PWKActionNames::LoginToSyncEntryWebsite) {
        return PWKRemoteEntryScreens::installed() != nullptr;
    }
    if (action == PWKActionNames::DownloadFromSyncEntry) {
        // Downloading also needs remote entry to be enabled in the store's settings.
        return PWKRemoteEntryScreens::installed() && storage()->syncEntrySettings()->enabled();
    }
    // Every other action is enabled.
    return true;
}

// ---- Accounts ----

void PWKSidebarController::newAccount() {
    auto controller = storage();
    auto context = platform::require(controller->objectContext(), "The storage controller has no object context.");
    // The new account is inserted into the context but not saved. The sheet's finish saves it and
    // its cancel rolls it back, so a cancelled new account disappears.
    auto account = std::dynamic_pointer_cast<Storage::Account>(
        context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
    platform::require(account, "The store made no account.");
    account->setStorageController(controller);
    account->setViewScope(Storage::Account::CurrentMonth);
    account->setViewFilter(Storage::Account::ReconciledAndOutstanding);
    showSettings(account);
}

void PWKSidebarController::showAccountInformation() {
    if (auto account = currentAccountSelected()) {
        showSettings(account);
    } else {
        beep();
    }
}

void PWKSidebarController::showSettings(const std::shared_ptr<Storage::Account>& account) {
    auto sheet = platform::make<PWKAccountSettingsViewController>();
    sheet->account = account;
    // The sheet holds this controller only weakly as its delegate.
    sheet->setViewDelegate(selfAs<PWKSidebarController>());
    presentModalViewController(sheet, /*animated=*/true);
}

void PWKSidebarController::accountSettingsViewDidFinish(
    const std::shared_ptr<PWKAccountSettingsViewController>& sheet) {
    auto context = contextOf(platform::require(sheet, "No settings sheet finished.")->account);
    // The whole context is saved, and only when it has changes. It is dismissed before the reload
    // so the list shows the new title and balance.
    if (context->hasChanges()) context->save();
    dismissModalViewController(/*animated=*/true);
    reloadAccountTable();
    // An account made or edited while remote entry is on is registered with the service at once.
    auto screens = PWKRemoteEntryScreens::installed();
    // The register-only set-up sheet opens only when a maker is installed, remote entry is on and
    // the account's remote id is an empty string.
    if (screens && storage()->syncEntrySettings()->enabled() && sheet->account->remoteID().empty()) {
        presentModalViewController(
            screens->makeSetupSheet(storage(), selfAs<PWKSidebarController>(), /*registerAccountsOnly=*/true),
            /*animated=*/true);
    }
}

void PWKSidebarController::accountSettingsViewDidCancel(
    const std::shared_ptr<PWKAccountSettingsViewController>& sheet) {
    auto context = contextOf(platform::require(sheet, "No settings sheet was cancelled.")->account);
    // Rolling back drops the sheet's edits, including an unsaved account made by newAccount.
    if (context->hasChanges()) context->rollback();
    dismissModalViewController(/*animated=*/true);
}

void PWKSidebarController::deleteAccount(const platform::Variant& sender) {
    // From the context menu, the tag carries the clicked account. An item without an account tag
    // falls back to the selected account. A sender that is not a menu item leaves account null, so
    // the call beeps.
    auto item = sender.isObject() ? std::dynamic_pointer_cast<VL2MenuItem>(sender.toObject()) : nullptr;
    std::shared_ptr<Storage::Account> account;
    if (item) {
        const platform::Variant& tag = item->tag();
        account = tag.isObject() ? std::dynamic_pointer_cast<Storage::Account>(tag.toObject()) : nullptr;
        if (!account) account = currentAccountSelected();
    }
    if (!account) {
        beep();
        return;
    }
    platform::MessageDialogOptions options;
    options.title = "Delete Account";
    options.message = "Are you sure you want to delete \"" + account->title() + "\"? This cannot be undone.";
    options.explanation = "The account will be deleted and any references to this account will be removed.";
    options.action.caption = "Delete";
    options.action.isDefault = true;
    options.cancel.caption = "Cancel";
    options.cancel.visible = true;
    options.cancel.isCancel = true;
    // Any result other than the Delete button leaves the account untouched.
    if (platform::PlatformApplication::current().dialogs().showMessageDialog(options) !=
        platform::DialogResult::Action) {
        return;
    }
    // A card without a progress bar covers the list while the delete, save and reload run, and is
    // dismissed afterwards.
    auto card = platform::make<PWKProgressViewController>();
    card->showProgressBar = false;
    card->presentWithinView(view());
    card->setMessage(kDeletingMessage);
    auto context = contextOf(account);
    // The delete is saved at once, and the reload then drops the account's section.
    context->deleteObject(account);
    context->save();
    reloadAccountTable();
    card->dismissProgressView();
}

// ---- Import and remote entry ----

void PWKSidebarController::importFile() {
    auto session = platform::make<ImportSupport::ImportSession>();
    session->objectContext =
        platform::require(storage()->objectContext(), "The storage controller has no object context.");
    // The session lives as long as the sheet's steps; it must not keep the list.
    std::weak_ptr<PWKSidebarController> weak = selfAs<PWKSidebarController>();
    session->setFinishedHandler([weak](ImportSupport::ImportSession&) {
        if (auto self = weak.lock()) self->importSessionFinished();
    });
    session->setCancelledHandler([weak](ImportSupport::ImportSession&) {
        if (auto self = weak.lock()) self->importSessionCancelled();
    });
    auto sheet = platform::make<VL2NavigationViewController>();
    sheet->initWithRootViewController(platform::make<ImportSupport::ImportViewController>(session));
    sheet->view()->Resize(ImportSupport::ImportViewController::SheetWidth,
                          ImportSupport::ImportViewController::SheetHeight, /*refresh=*/false);
    // The session is kept weakly, so stopImport reaches it only while the sheet's steps still hold
    // it.
    importSession_ = session;
    presentModalViewController(sheet, /*animated=*/true);
}

void PWKSidebarController::stopImport() {
    // Does nothing when no import session is alive.
    if (auto session = importSession_.lock()) session->stop();
}

void PWKSidebarController::syncEntrySetup() {
    auto screens = PWKRemoteEntryScreens::installed();
    if (!screens) {
        beep();
        return;
    }
    auto controller = storage();
    auto self = selfAs<PWKSidebarController>();
    // An empty username opens the full set-up sheet; otherwise the settings view for the existing
    // set-up opens.
    if (controller->syncEntrySettings()->username().empty()) {
        presentModalViewController(screens->makeSetupSheet(controller, self, /*registerAccountsOnly=*/false),
                                   /*animated=*/true);
    } else {
        presentModalViewController(screens->makeSettingsView(controller, self), /*animated=*/true);
    }
}

void PWKSidebarController::downloadFromSyncEntry() {
    auto screens = PWKRemoteEntryScreens::installed();
    auto controller = storage();
    // Without a maker, or with remote entry disabled, the download only beeps.
    if (!screens || !controller->syncEntrySettings()->enabled()) {
        beep();
        return;
    }
    presentModalViewController(screens->makeDownloadView(controller, selfAs<PWKSidebarController>()),
                               /*animated=*/true);
}

void PWKSidebarController::loginToSyncEntryWebsite() {
    if (auto screens = PWKRemoteEntryScreens::installed()) {
        screens->openLoginPage();
    } else {
        beep();
    }
}

void PWKSidebarController::importSessionFinished() {
    // The weak session reference is cleared before the sheet is dismissed.
    importSession_.reset();
    dismissModalViewController(/*animated=*/true);
    reloadAccountTable();
    // A register on screen is refreshed, balances included, so it shows the imported transactions.
    if (auto shown = std::dynamic_pointer_cast<PWKAccountViewController>(owner()->contentViewController())) {
        shown->refreshTransactionTable();
        if (shown->informationController) shown->informationController->reloadBalances();
    }
}

void PWKSidebarController::importSessionCancelled() {
    importSession_.reset();
    dismissModalViewController(/*animated=*/true);
}

// The sheet argument is not used. The store's whole object context is saved or rolled back, and
// only when it has changes.
void PWKSidebarController::endSheet(const std::shared_ptr<VL2ViewController>&, bool save) {
    auto context = platform::require(storage()->objectContext(), "The storage controller has no object context.");
    if (context->hasChanges()) {
        if (save) {
            context->save();
        } else {
            context->rollback();
        }
    }
    dismissModalViewController(/*animated=*/true);
}

void PWKSidebarController::setupModalControllerDidFinish(const std::shared_ptr<VL2ViewController>& sheet) {
    endSheet(sheet, /*save=*/true);
}

void PWKSidebarController::setupModalControllerDidCancel(const std::shared_ptr<VL2ViewController>& sheet) {
    endSheet(sheet, /*save=*/false);
}

void PWKSidebarController::syncEntrySettingsDidFinish(const std::shared_ptr<VL2ViewController>& sheet) {
    endSheet(sheet, /*save=*/true);
}

void PWKSidebarController::syncEntryDownloadDidFinish(const std::shared_ptr<VL2ViewController>& sheet) {
    endSheet(sheet, /*save=*/true);
    // The reload runs after the save so the balance rows include the downloaded transactions.
    reloadAccountTable();
}

// ---- Actions ----

VL2Action PWKSidebarController::findAction(const std::string& name) {
    using Self = PWKSidebarController;
    using Args = platform::VariantArray;
    // The actions that take no argument (anything sent is ignored).
    using Plain = void (Self::*)();
    // Each table is built once and searched by string equality, in order.
    static const std::pair<const char*, Plain> plainActions[] = {
        {PWKActionNames::ImportFile, &Self::importFile},
        {PWKActionNames::ShowAccountInformation, &Self::showAccountInformation},
        {PWKActionNames::NewAccount, &Self::newAccount},
        {PWKActionNames::SyncEntrySetup, &Self::syncEntrySetup},
        {PWKActionNames::DownloadFromSyncEntry, &Self::downloadFromSyncEntry},
        {PWKActionNames::LoginToSyncEntryWebsite, &Self::loginToSyncEntryWebsite},
    };
    // The remote-entry sheets' ends, which get the sheet.
    using SheetEnd = void (Self::*)(const std::shared_ptr<VL2ViewController>&);
    static const std::pair<const char*, SheetEnd> sheetEnds[] = {
        {PWKActionNames::SetupModalControllerDidCancel, &Self::setupModalControllerDidCancel},
        {PWKActionNames::SetupModalControllerDidFinish, &Self::setupModalControllerDidFinish},
        {PWKActionNames::SyncEntrySettingsDidFinish, &Self::syncEntrySettingsDidFinish},
        {PWKActionNames::SyncEntryDownloadDidFinish, &Self::syncEntryDownloadDidFinish},
    };
    for (const auto& [actionName, method] : plainActions) {
        if (name == actionName) {
            // The returned action captures this and ignores whatever arguments are sent.
            return [this, method](const Args&) {
                (this->*method)();
                return platform::Variant();
            };
        }
    }
    for (const auto& [actionName, method] : sheetEnds) {
        if (name == actionName) {
            return [this, method](const Args& args) {
                (this->*method)(objectArgument<VL2ViewController>(args, 0));
                return platform::Variant();
            };
        }
    }
    // These entries need typed arguments or return a value, so they go through the bound table.
    static const VL2ActionTable<Self> actions{
        {PWKActionNames::DidFinishUpdateTransaction,
         [](Self& self, const Args& args) {
             self.didFinishUpdateTransaction(objectArgument<VL2Notification>(args, 0));
             return platform::Variant();
         }},
        {PWKAccountSettingsViewController::DidFinishMessage,
         [](Self& self, const Args& args) {
             self.accountSettingsViewDidFinish(settingsSheetArgument(args));
             return platform::Variant();
         }},
        {PWKAccountSettingsViewController::DidCancelMessage,
         [](Self& self, const Args& args) {
             self.accountSettingsViewDidCancel(settingsSheetArgument(args));
             return platform::Variant();
         }},
        {VL2ActionNames::ValidateMenuItem,
         [](Self& self, const Args& args) {
             // Returns a bool Variant telling whether the item's action selector is currently
             // enabled.
             return platform::Variant(self.validateMenuItem(PWKMenuItemArgument(args)->actionSelector));
         }},
        {PWKActionNames::DeleteAccount,
         [](Self& self, const Args& args) {
             // The raw argument is passed on, so deleteAccount itself decides whether it came from
             // a menu item.
             self.deleteAccount(Vorlen2Engine::VL2Argument(args, 0));
             return platform::Variant();
         }},
        {PWKActionNames::SyncEntryDownloadDidUpdateAccount, [](Self& self, const Args& args) {
             // Argument 1 is the account that was updated; either argument arrives as null when it
             // has the wrong class.
             self.syncEntryDownloadDidUpdateAccount(objectArgument<VL2ViewController>(args, 0),
                                                    objectArgument<Storage::Account>(args, 1));
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    // Names not in any table fall back to the base controller's lookup.
    return VL2ViewController::findAction(name);
}
