// Covers: app/PWKWindowController.cpp, app/PenwickWindow.cpp (actions under a sheet), screens/sidebar/PWKSidebarController.cpp,
//         screens/sidebar/PWKNoAccountsViewController.cpp.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/PWKPreferencesViewController.h"
#include "domain/StorageEntities.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "screens/PWKProgressViewController.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2Stack.h"

using namespace apptest;

namespace {

using platform::Variant;

// A content controller that logs its appear and disappear hooks into a shared log.
class LoggedContent : public VL2ViewController {
public:
    // Built through a factory because controllers are made with platform::make; the log is shared
    // so several instances write into one sequence and their relative order can be checked.
    static std::shared_ptr<LoggedContent> create(std::string name, std::shared_ptr<std::vector<std::string>> log) {
        auto content = platform::make<LoggedContent>();
        content->name_ = std::move(name);
        content->log_ = std::move(log);
        return content;
    }
    // Gives the controller a fixed 100 by 100 view that the window controller can place in its
    // content stack.
    void loadView() override {
        auto view = platform::make<VL2View>();
        view->setFrame(platform::Rect(0, 0, 100, 100));
        setView(view);
    }
    void viewWillAppear(bool animated) override { note("will-appear", animated); }
    void viewDidAppear(bool animated) override { note("did-appear", animated); }
    void viewWillDisappear(bool animated) override { note("will-disappear", animated); }
    void viewDidDisappear(bool animated) override { note("did-disappear", animated); }

private:
    // Each entry reads "name hook", followed by " animated" when the hook was animated and by "
    // focused" only on did-appear when the view already has focus, for example "first did-appear
    // focused".
    void note(const std::string& what, bool animated) {
        log_->push_back(name_ + " " + what + (animated ? " animated" : "") +
                        (what == "did-appear" && view()->hasFocus() ? " focused" : ""));
    }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

class WindowController : public AppTest {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(mainWindow());
        controller = mainWindow()->windowController;
    }

    // Matches a menu item by its exact caption among the items currently enabled.
    bool isEnabled(const std::string& text) {
        auto enabled = enabledItems();
        return std::find(enabled.begin(), enabled.end(), text) != enabled.end();
    }
    // Lets the sheet's fade-in run, so presses reach it.
    void settle() { desktop.advance(500); }

    std::shared_ptr<PWKWindowController> controller;
};

// With no accounts, the content area shows the welcome controller; only account creation and Close
// are offered, while items that act on an account are disabled.
TEST_F(WindowController, AnEmptyStoreShowsTheWelcomeViewAndOnlyNewAccount) {
    EXPECT_TRUE(std::dynamic_pointer_cast<PWKNoAccountsViewController>(controller->contentViewController()));
    EXPECT_TRUE(isEnabled("New Account..."));
    EXPECT_FALSE(isEnabled("Account Information"));
    EXPECT_FALSE(isEnabled("Delete Account..."));
    EXPECT_TRUE(isEnabled("Close"));
}

// The chain from the content: the content, the account list, the window, its controller, the application.
TEST_F(WindowController, TheResponderChainEndsAtTheApplication) {
    auto content = controller->contentViewController();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->nextResponder(), controller->sidebarController);
    EXPECT_EQ(controller->sidebarController->nextResponder(), mainWindow());
    EXPECT_EQ(mainWindow()->nextResponder(), controller);
    EXPECT_EQ(controller->nextResponder(), std::dynamic_pointer_cast<VL2Responder>(application));
    // The controller checks what it is given: a null next responder or an action with neither
    // sender nor message throws a type mismatch instead of being accepted.
    EXPECT_THROW(controller->setNextResponder(nullptr), platform::TypeMismatchException);
    EXPECT_THROW(controller->VL2Object_Action(nullptr, nullptr), platform::TypeMismatchException);
}

// Dispatch by name checks its arguments: a missing argument throws out-of-bounds, an integer where
// an object is expected throws an illegal cast, an object of the wrong class throws a type
// mismatch, and a name the controller does not answer throws method-not-found.
TEST_F(WindowController, ItsActionsCheckTheirArgument) {
    EXPECT_TRUE(controller->respondsToMethod("close"));
    EXPECT_TRUE(controller->respondsToMethod("preferencesViewControllerDidFinish"));
    EXPECT_FALSE(controller->respondsToMethod("newAccount"));
    EXPECT_THROW(controller->performMethod("close", {}), platform::OutOfBoundsException);
    EXPECT_THROW(controller->performMethod("preferencesViewControllerDidFinish", {Variant(int64_t{1})}),
                 platform::IllegalCastException);
    EXPECT_THROW(controller->performMethod("preferencesViewControllerDidFinish", {Variant(controller)}),
                 platform::TypeMismatchException);
    EXPECT_THROW(controller->performMethod("newAccount", {}), VL2MethodNotFoundException);
}

TEST_F(WindowController, SwappingContentRunsTheHooksInOrderAndNilEmptiesTheArea) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto first = LoggedContent::create("first", log);
    auto second = LoggedContent::create("second", log);
    controller->presentContentController(first);
    // Presenting the controller that is already shown does nothing; the log holds only one appear
    // pair for it.
    controller->presentContentController(first);
    controller->presentContentController(second);
    EXPECT_EQ(*log, (std::vector<std::string>{"first will-appear", "first did-appear focused", "first will-disappear",
                                              "second will-appear", "second did-appear focused"}));
    // The replaced controller's view is taken out of the hierarchy, not merely hidden.
    EXPECT_EQ(first->view()->parent(/*root=*/false), nullptr);
    auto row = controller->mainContentStack->Subviews();
    // While content is shown the stack holds three subviews with the content last; presenting null
    // below leaves two, so the first two are the stack's own and the content adds one.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row.back(), second->view());
    // New content is linked into the responder chain under the sidebar controller, so its actions
    // fall through to the sidebar.
    EXPECT_EQ(second->nextResponder(), controller->sidebarController);

    controller->presentContentController(nullptr);
    EXPECT_EQ(controller->contentViewController(), nullptr);
    EXPECT_EQ(controller->mainContentStack->Subviews().size(), 2u);
}

// Closing from the menu stores the frame as "x,y,width,height": the moved origin with the default
// size.
TEST_F(WindowController, CloseFromTheMenuStoresTheFrame) {
    headlessWindow()->moveTo(40, 60);
    desktop.chooseMenuItem(item("File", "Close"), nullptr);
    EXPECT_TRUE(desktop.windows().empty());
    EXPECT_EQ(App().settings()->stringValue("default_window_position", ""), "40,60,1024,750");
}

// Under a sheet, the sheet's own actions stay; "Close" and everything the sheet does not answer are disabled, and
// "close" sent anyway only beeps. After the sheet, the menus are as before.
TEST_F(WindowController, MenusUnderAPreferencesSheetGoThroughItsContainer) {
    const auto before = enabledItems();
    controller->showPreferences();
    settle();
    auto sheet =
        std::dynamic_pointer_cast<PWKPreferencesViewController>(controller->sidebarController->modalViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(enabledItems(), (std::vector<std::string>{"Quit", "Preferences", "About Penwick", "Penwick Help",
                                                        "Visit Quenlo Software...", "Provide Feedback..."}));
    // Control+Command+W is the close shortcut; while the sheet is up it is disabled and the window
    // stays open.
    headlessWindow()->pressKey('w', {.control = true, .command = true});
    EXPECT_FALSE(desktop.windows().empty());

    // A second request for preferences while the sheet is up only beeps and keeps the sheet
    // already shown.
    const int beeps = services().beepCount();
    controller->showPreferences();
    EXPECT_EQ(services().beepCount(), beeps + 1);
    EXPECT_EQ(controller->sidebarController->modalViewController(), sheet);

    // Saving dismisses the sheet, after which the menus match the earlier snapshot and the
    // shortcut closes the window again.
    sheet->saveSettings();
    EXPECT_EQ(controller->sidebarController->modalViewController(), nullptr);
    EXPECT_EQ(enabledItems(), before);
    headlessWindow()->pressKey('w', {.control = true, .command = true});
    EXPECT_TRUE(desktop.windows().empty());
}

// A progress card presented inside the sidebar's view disables the window's actions until it is
// dismissed, after which Close and Show Data Folder are enabled again.
TEST_F(WindowController, MenusUnderAWaitCardAreDisabled) {
    auto card = platform::make<PWKProgressViewController>();
    card->showProgressBar = false;
    card->presentWithinView(controller->sidebarController->view());
    card->setMessage("Sorting Transactions (this may take a while)...");
    for (const char* text : {"Close", "New Account...", "Delete Account...", "Verify Accounts...", "Show Data Folder",
                             "Check for Update..."}) {
        EXPECT_FALSE(isEnabled(text)) << text;
    }
    card->dismissProgressView();
    EXPECT_TRUE(isEnabled("Close"));
    EXPECT_TRUE(isEnabled("Show Data Folder"));
}

}  // namespace
