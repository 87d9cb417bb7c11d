/*
 * Runs the account list: menu validation and the account actions, reached by name through
 * findAction's table, which also routes the settings sheet's finish and cancel back here. New and
 * edited accounts go through a modal settings sheet, deletions through a confirmation dialog. The
 * storage controller and content area come from the main window's controller, held weakly. After
 * changes, reloadAccountTable switches the welcome view in or out.
 */
#include "register/PWKSidebarController.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "register/PWKAccountSettingsViewController.h"
#include "register/PWKMenuValidation.h"
#include "register/PWKNoAccountsViewController.h"
#include "register/PWKProgressViewController.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2ContainerView.h"

namespace {

void beep() { platform::PlatformApplication::current().services().beep(); }

// Each step fails with its own message, so callers never get a null context.
std::shared_ptr<OskeraStorage::ObjectContext> contextOf(const std::shared_ptr<Storage::Account>& account) {
    return platform::require(platform::require(account, "There is no account.")->context(),
                             "The account is in no object context.");
}

// The sheet comes as the first argument; anything that is not a settings sheet, null included,
// ends in TypeMismatchException instead of reaching the handlers.
std::shared_ptr<PWKAccountSettingsViewController> settingsSheetArgument(const platform::VariantArray& args) {
    auto sheet = std::dynamic_pointer_cast<PWKAccountSettingsViewController>(
        Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
    if (!sheet) throw platform::TypeMismatchException("The account settings sheet did not say it ended.");
    return sheet;
}

}  // namespace

void PWKSidebarController::loadView() {
    auto column = platform::make<VL2ContainerView>();
    column->Resize(SidebarWidth, 0, /*refresh=*/false);
    setView(column);
}

// Any action not named here is answered false, so its item stays disabled.
bool PWKSidebarController::validateMenuItem(const std::string& action) {
    if (action == "newAccount") return true;
    if (action == "showAccountInformation" || action == "deleteAccount") return selectedAccount() != nullptr;
    return false;
}

std::shared_ptr<PWKStorageController> PWKSidebarController::storage() {
    // Once the weakly held window controller is gone, lock yields null and this fails.
    auto controller = platform::require(windowController.lock(), "The account list has no window controller.");
    return platform::require(controller->windowStorageController(), "The main window has no storage controller.");
}

void PWKSidebarController::newAccount() {
    auto controller = storage();
    auto context = platform::require(controller->objectContext(), "The storage controller has no object context.");
    // The inserted object is cast to an account; a store that makes another type leaves null,
    // which require turns into a failure.
    auto account = std::dynamic_pointer_cast<Storage::Account>(
        context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
    platform::require(account, "The store made no account.");
    account->setStorageController(controller);
    account->setViewScope(Storage::Account::CurrentMonth);
    account->setViewFilter(Storage::Account::ReconciledAndOutstanding);
    showSettings(account);
}

void PWKSidebarController::showAccountInformation() {
    if (auto account = selectedAccount()) {
        showSettings(account);
    } else {
        beep();
    }
}

void PWKSidebarController::showSettings(const std::shared_ptr<Storage::Account>& account) {
    auto sheet = platform::make<PWKAccountSettingsViewController>();
    sheet->account = account;
    // With this controller as delegate, the sheet's OK and Cancel come back through findAction as
    // accountSettingsViewDidFinish and accountSettingsViewDidCancel.
    sheet->setViewDelegate(selfAs<PWKSidebarController>());
    presentModalViewController(sheet, /*animated=*/true);
}

void PWKSidebarController::accountSettingsViewDidFinish(
    const std::shared_ptr<PWKAccountSettingsViewController>& sheet) {
    auto context = contextOf(platform::require(sheet, "No settings sheet finished.")->account);
    // An untouched sheet writes nothing. The list is rebuilt after dismissal so a first account
    // hides the welcome view.
    if (context->hasChanges()) context->save();
    dismissModalViewController(/*animated=*/true);
    reloadAccountTable();
}

void PWKSidebarController::accountSettingsViewDidCancel(
    const std::shared_ptr<PWKAccountSettingsViewController>& sheet) {
    auto context = contextOf(platform::require(sheet, "No settings sheet was cancelled.")->account);
    // Rolling back undoes every unsaved change in the context, including an account newAccount
    // inserted and never saved.
    if (context->hasChanges()) context->rollback();
    dismissModalViewController(/*animated=*/true);
}

void PWKSidebarController::deleteAccount(const platform::Variant& sender) {
    // Only a menu item as sender leads anywhere: any other sender leaves account null and beeps,
    // even with a selection.
    auto item = sender.isObject() ? std::dynamic_pointer_cast<VL2MenuItem>(sender.toObject()) : nullptr;
    std::shared_ptr<Storage::Account> account;
    if (item) {
        const platform::Variant& tag = item->tag();
        account = tag.isObject() ? std::dynamic_pointer_cast<Storage::Account>(tag.toObject()) : nullptr;
        // A tag that holds no account falls back to the selected account.
        if (!account) account = selectedAccount();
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
    // Any result but Action, such as Cancel, returns with nothing deleted.
    if (platform::PlatformApplication::current().dialogs().showMessageDialog(options) !=
        platform::DialogResult::Action) {
        return;
    }
    // The wait card is up before the delete and save begin and is dismissed only after the list
    // was rebuilt.
    auto card = platform::make<PWKProgressViewController>();
    card->showProgressBar = false;
    card->presentWithinView(view());
    card->setMessage(kDeletingMessage);
    auto context = contextOf(account);
    context->deleteObject(account);
    context->save();
    reloadAccountTable();
    card->dismissProgressView();
}

void PWKSidebarController::reloadAccountTable() {
    auto controller = platform::require(windowController.lock(), "The account list has no window controller.");
    auto shown = std::dynamic_pointer_cast<PWKNoAccountsViewController>(controller->contentViewController());
    // Each branch acts only on a change: the welcome view is presented when there are no accounts
    // and it is not shown yet, and content is cleared only when it is the welcome view.
    if (storage()->accounts().empty()) {
        if (!shown) controller->presentContentController(platform::make<PWKNoAccountsViewController>());
    } else if (shown) {
        controller->presentContentController(nullptr);
    }
}

VL2Action PWKSidebarController::findAction(const std::string& name) {
    using Self = PWKSidebarController;
    // Built once on first use and shared by every instance; bind ties the chosen entry to this
    // object.
    static const VL2ActionTable<Self> actions{
        {"newAccount",
         [](Self& self, const platform::VariantArray&) {
             self.newAccount();
             return platform::Variant();
         }},
        {"showAccountInformation",
         [](Self& self, const platform::VariantArray&) {
             self.showAccountInformation();
             return platform::Variant();
         }},
        {"deleteAccount",
         [](Self& self, const platform::VariantArray& args) {
             self.deleteAccount(Vorlen2Engine::VL2Argument(args, 0));
             return platform::Variant();
         }},
        {"accountSettingsViewDidFinish",
         [](Self& self, const platform::VariantArray& args) {
             self.accountSettingsViewDidFinish(settingsSheetArgument(args));
             return platform::Variant();
         }},
        {"accountSettingsViewDidCancel",
         [](Self& self, const platform::VariantArray& args) {
             self.accountSettingsViewDidCancel(settingsSheetArgument(args));
             return platform::Variant();
         }},
        {"validateMenuItem", [](Self& self, const platform::VariantArray& args) {
             return platform::Variant(self.validateMenuItem(PWKMenuItemArgument(args)->actionSelector));
         }}};
    // Names not in the table go to the base controller.
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
