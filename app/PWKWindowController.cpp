/*
 * Starts the main window and keeps its content. presentWindow posts due schedules, saves, then
 * makes the window before building the view tree, because view() needs the window as the account
 * list's next responder. presentContentController swaps the content view inside mainContentStack,
 * and view() creates that stack the first time it is called. The preferences sheet reports back
 * through the DidFinishMessage action, which findAction sends to
 * preferencesViewControllerDidFinish. windowWillClose stores the frame that presentWindow
 * restores.
 */
#include "app/PWKWindowController.h"

#include "app/PWKPreferencesViewController.h"
#include "app/PenwickWindow.h"
#include "app/QuenloWindowTools.h"
#include "domain/App.h"
#include "domain/Scheduling.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2SeparatorView.h"
#include "viewkit/views/VL2Stack.h"
#include "viewkit/views/VL2Surface.h"

// ---- Presenting the window ----

void PWKWindowController::presentWindow() {
    // A second call finds the weakly held window still alive, so nothing is posted, built or
    // restored again.
    if (auto shown = window()) {
        shown->platformWindow()->show();
        return;
    }
    auto storage = platform::require(storageController, "The window controller has no storage controller.");
    // Schedules are posted before anything is shown; the ones returned are those that could not be
    // posted.
    auto disabled = storage->processAllScheduledTransactions();
    auto context = platform::require(storage->objectContext(), "The storage controller has no object context.");
    // Saves only when posting changed the context, so a start with nothing due writes nothing.
    if (context->hasChanges()) context->save();
    // A schedule that could not be posted is disabled and saved so; the user hears of it once, before the window.
    for (const auto& schedule : disabled) {
        platform::PlatformApplication::current().dialogs().showMessageBox(Storage::disabledScheduleMessage(schedule));
    }

    auto made = platform::make<PenwickWindow>();
    made->windowController = selfAs<PWKWindowController>();
    // window_ must be set before view() runs, since view() requires window() for the account
    // list's responder chain.
    window_ = made;
    auto platformWindow = made->platformWindow();
    std::string position = App().settings()->stringValue(kWindowPositionKey, "");
    if (!position.empty()) QuenloWindowTools::setPositionSaveInfo(*platformWindow, position);

    auto root = view();
    platform::PixelSize size = platformWindow->size();
    // Root takes the window's current size, which may already come from the restored frame, before
    // it is attached.
    root->Resize(size.width, size.height, /*refresh=*/false);
    root->Move(0, 0, /*refresh=*/false);
    root->Pinning->lockAllSides();
    root->Attach(made);

    std::vector<std::shared_ptr<Storage::Account>> accounts = storage->accounts();
    if (accounts.empty()) {
        presentContentController(platform::make<PWKNoAccountsViewController>());
    } else if (int64_t last = App().settings()->integerValue(kLastAccountKey, -1); last != -1) {
        for (const auto& account : accounts) {
            if (account->objectID() == last) {
                sidebarController->ShowTransactions(account);
                break;
            }
        }
    }
    platformWindow->show();
}

std::shared_ptr<VL2View> PWKWindowController::view() {
    // Built once, later calls return the cached column.
    if (contentView) return contentView;
    auto theme = Vorlen2Theme::CurrentTheme();
    auto root = VL2Stack::Vertical(0, 0, VL2Stack::LayoutDefault);
    root->BackgroundColor = theme->ContentBackgroundColor;

    mainContentStack = VL2Stack::Horizontal(0, 0, VL2Stack::LayoutLeading);
    sidebarController = platform::make<PWKSidebarController>();
    sidebarController->windowController = selfAs<PWKWindowController>();
    auto sidebar = platform::require(sidebarController->view(), "The account list built no view.");
    sidebar->Pinning->MakeFlexibleHeight();
    sidebar->Attach(mainContentStack);
    // Responder chain: the account list answers on to the main window.
    sidebarController->setNextResponder(platform::require(window(), "The view tree needs the main window first."));
    VL2SeparatorView::Vertical()->Attach(mainContentStack);
    // The row is attached to the column before the separator and bottom bar, so it comes first in
    // the column.
    mainContentStack->Attach(root);
    VL2SeparatorView::Horizontal()->Attach(root);

    bottomBar = platform::make<PWKBottomBarView>();
    bottomBar->BackgroundColor = theme->BackgroundColor;
    bottomBar->Pinning->lockBottomWidth();
    bottomBar->Attach(root);
    contentView = root;
    return contentView;
}

// ---- Content ----

void PWKWindowController::presentContentController(const std::shared_ptr<VL2ViewController>& controller) {
    // The same controller, or null when nothing is shown, changes nothing and sends no appearance
    // calls.
    if (controller == contentController) return;
    if (contentController) {
        contentController->viewWillDisappear(false);
        if (auto old = contentController->view()) old->Detach(/*refresh=*/false, /*quiet=*/false);
    }
    contentController = controller;
    // A null controller leaves the content area empty once the old view is gone.
    if (!controller) {
        if (contentView) contentView->Refresh();
        return;
    }
    // Content answers on to the account list, continuing the chain set up in view().
    controller->setNextResponder(sidebarController);
    auto content = platform::require(controller->view(), "The content controller built no view.");
    content->Pinning->MakeFlexible();
    controller->viewWillAppear(false);
    // Makes sure mainContentStack exists before the content attaches to it.
    view();
    content->Attach(mainContentStack);
    mainContentStack->LayoutSubviews();
    mainContentStack->Refresh();
    content->ChangeFocus(VL2Surface::TakeFocus);
    controller->viewDidAppear(false);
}

// ---- Preferences ----

void PWKWindowController::showPreferences() {
    auto shown = window();
    // Only a window that already exists is checked for a shown popover; otherwise a sheet is still
    // presented.
    if (shown && PWKPopoverContainerView::shownIn(*shown)) {
        platform::PlatformApplication::current().services().beep();
        return;
    }
    auto sheet = platform::make<PWKPreferencesViewController>();
    sheet->storageController = storageController;
    // The sheet's delegate is kept weakly, so it does not keep this controller alive.
    sheet->setViewDelegate(selfAs<PWKWindowController>());
    platform::require(sidebarController, "The main window has no account list to show the preferences over.")
        ->presentModalViewController(sheet, /*animated=*/true);
}

void PWKWindowController::preferencesViewControllerDidFinish(const std::shared_ptr<PWKPreferencesViewController>&) {
    platform::require(sidebarController, "The main window has no account list.")
        ->dismissModalViewController(/*animated=*/true);
}

// ---- Closing ----

void PWKWindowController::close() {
    // With no window yet, or one already gone, nothing happens.
    if (auto shown = window()) shown->platformWindow()->close();
}

void PWKWindowController::windowWillClose(const std::shared_ptr<PenwickWindow>&) {
    // An import under way ends here, writing nothing: its worker must not outlive the window.
    if (sidebarController) sidebarController->stopImport();
    auto platformWindow = platform::require(window(), "The main window is gone.")->platformWindow();
    platformWindow->hide();
    // Saved after hiding; presentWindow reads this text back under the same key.
    App().settings()->setStringValue(kWindowPositionKey, QuenloWindowTools::positionSaveInfo(*platformWindow));
}

// ---- Responder chain and actions ----

std::shared_ptr<VL2Responder> PWKWindowController::nextResponder() {
    return std::dynamic_pointer_cast<VL2Responder>(Vorlen2Engine::VL2ApplicationObject());
}

void PWKWindowController::setNextResponder(const std::shared_ptr<VL2Responder>&) {
    // Every call raises, whatever responder is passed.
    throw platform::TypeMismatchException("The window controller's next responder is always the application.");
}

void PWKWindowController::VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) {
    throw platform::TypeMismatchException("The window controller takes no messages.");
}

VL2Action PWKWindowController::findAction(const std::string& name) {
    using Self = PWKWindowController;
    // One table for all instances; bind attaches it to this controller on each lookup.
    static const VL2ActionTable<Self> actions{
        {VL2ActionNames::Close,
         [](Self& self, const platform::VariantArray& args) {
             // Called only to check that an argument exists: with none it raises
             // OutOfBoundsException, and the value is not used.
             Vorlen2Engine::VL2Argument(args, 0);
             self.close();
             return platform::Variant();
         }},
        {PWKPreferencesViewController::DidFinishMessage, [](Self& self, const platform::VariantArray& args) {
             auto sheet = std::dynamic_pointer_cast<PWKPreferencesViewController>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             // An argument that is not a PWKPreferencesViewController, null included, raises here
             // instead of dismissing.
             if (!sheet) throw platform::TypeMismatchException("The preferences sheet did not say it finished.");
             self.preferencesViewControllerDidFinish(sheet);
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    // Names outside the table fall through to the base lookup.
    return VL2NamedActions::findAction(name);
}
