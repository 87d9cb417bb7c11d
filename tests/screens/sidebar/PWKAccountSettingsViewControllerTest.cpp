// Covers: screens/sidebar/PWKSidebarController.cpp (account creation, settings and deletion),
//         screens/sidebar/PWKAccountSettingsViewController.cpp, screens/sidebar/PWKNoAccountsViewController.cpp.

#include <gtest/gtest.h>

#include "domain/StorageEntities.h"
#include "platform/Text.h"
#include "screens/sidebar/PWKAccountSettingsViewController.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "screens/PWKPopoverContainerView.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace apptest;

namespace {

using platform::Variant;

// Each test starts the app and takes the main window controller and its sidebar controller.
class AccountSettings : public AppTest {
protected:
    void SetUp() override {
        start();
        controller = mainWindow()->windowController;
        sidebar = controller->sidebarController;
    }

    // The account list's "newAccount"; the sheet it opened, faded in.
    std::shared_ptr<PWKAccountSettingsViewController> newAccountSheet() {
        // Advancing the clock by 500 lets the sheet fade in. The cast gives null if the modal
        // controller is not an account sheet, which is why callers assert on the result.
        sidebar->performMethod("newAccount", {Variant(item("File", "New Account..."))});
        desktop.advance(500);
        return std::dynamic_pointer_cast<PWKAccountSettingsViewController>(sidebar->modalViewController());
    }
    std::vector<std::shared_ptr<Storage::Account>> accounts() { return controller->storageController->accounts(); }
    bool welcomeShown() {
        return std::dynamic_pointer_cast<PWKNoAccountsViewController>(controller->contentViewController()) != nullptr;
    }
    std::shared_ptr<OskeraStorage::ObjectContext> context() { return controller->storageController->objectContext(); }

    std::shared_ptr<PWKWindowController> controller;
    std::shared_ptr<PWKSidebarController> sidebar;
};

// The balance is read in the user's locale; empty is 0; text that is no number, or a number past the largest
// amount, is refused and the sheet stays.
TEST_F(AccountSettings, OkSavesTheNewAccountWithItsBalance) {
    struct Case {
        std::string balance;
        std::optional<double> stored;
        // Every refused case expects this text unless the case names another.
        std::string refusal = "Amount is not a number.";
    };
    // A currency sign and grouping are accepted, so "$1,000.50" stores 1000.5, and empty stores 0.
    // The last two cases parse as numbers but are refused as too large.
    const std::vector<Case> cases = {
        {"100", 100.0},
        {"$1,000.50", 1000.5},
        {"", 0.0},
        {"12.5", 12.5},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"99999999999999999", std::nullopt, "The amount is too large."},
        {"-$922,337,203,685,478", std::nullopt, "The amount is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        const size_t before = accounts().size();
        dialogs().clear();
        auto sheet = newAccountSheet();
        ASSERT_TRUE(sheet);
        // The sheet opens with the balance field showing "0.00".
        EXPECT_EQ(sheet->initialAmountField->Text(), "0.00");
        sheet->accountNicknameField->setText("Checking " + c.balance);
        sheet->initialAmountField->setText(c.balance);
        sheet->actionButton->simulatePush();
        // On refusal there is one message box, the sheet stays modal, and Cancel adds no account.
        if (!c.stored) {
            EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(sidebar->modalViewController(), sheet);
            sheet->cancelButton->simulatePush();
            EXPECT_EQ(accounts().size(), before);
            continue;
        }
        // On acceptance the sheet closes, the context is saved with nothing pending, and the
        // account has a positive objectID. It also gets the CurrentMonth scope and the
        // ReconciledAndOutstanding filter, and the welcome view is replaced.
        EXPECT_EQ(sidebar->modalViewController(), nullptr);
        EXPECT_FALSE(context()->hasChanges());
        ASSERT_EQ(accounts().size(), before + 1);
        auto saved = sheet->account;
        EXPECT_GT(saved->objectID(), 0);
        EXPECT_EQ(saved->title(), "Checking " + c.balance);
        EXPECT_EQ(saved->initialBalance().toDouble(), *c.stored);
        EXPECT_EQ(saved->viewScope(), Storage::Account::CurrentMonth);
        EXPECT_EQ(saved->viewFilter(), Storage::Account::ReconciledAndOutstanding);
        EXPECT_FALSE(welcomeShown());
    }
}

TEST_F(AccountSettings, GermanBalancesUseTheGermanMarks) {
    auto german = platform::Locale::named("de_DE.UTF-8");
    // The test is skipped when the locale is missing. ScopedLocale applies it only for this test,
    // where "1.000,50" reads as 1000.5 and the empty balance shows "0,00".
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    platform::ScopedLocale scoped(german);
    auto sheet = newAccountSheet();
    EXPECT_EQ(sheet->initialAmountField->Text(), "0,00");
    sheet->initialAmountField->setText("1.000,50");
    sheet->actionButton->simulatePush();
    ASSERT_EQ(accounts().size(), 1u);
    EXPECT_EQ(accounts()[0]->initialBalance().toDouble(), 1000.5);
}

TEST_F(AccountSettings, CancelDiscardsTheNewAccountAndTheWelcomeViewStays) {
    auto sheet = newAccountSheet();
    sheet->accountNicknameField->setText("Savings");
    headlessWindow()->pressKey(0xff1b);  // Escape
    // Escape cancels the sheet, leaving no pending changes and no account, so the welcome view
    // stays.
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(accounts().empty());
    EXPECT_TRUE(welcomeShown());
}

// The welcome view's button does what the menu item does; Return presses OK and Tab stays on the two fields.
TEST_F(AccountSettings, TheWelcomeButtonOpensTheSheetAndReturnConfirmsIt) {
    // The menu item opens the same sheet as the welcome button below.
    desktop.chooseMenuItem(item("File", "New Account..."), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<PWKAccountSettingsViewController>(sidebar->modalViewController()));
    headlessWindow()->pressKey(0xff1b);  // Escape
    EXPECT_EQ(sidebar->modalViewController(), nullptr);

    std::shared_ptr<VL2PushButtonView> create;
    // Searches the welcome view's stack for the button by its caption; if several match, the last
    // one wins.
    for (const auto& view :
         std::dynamic_pointer_cast<VL2Stack>(controller->contentViewController()->view())->Subviews()) {
        auto button = std::dynamic_pointer_cast<VL2PushButtonView>(view);
        if (button && button->Text == "Create New Account...") create = button;
    }
    ASSERT_TRUE(create);
    create->simulatePush();
    desktop.advance(500);
    auto sheet = std::dynamic_pointer_cast<PWKAccountSettingsViewController>(sidebar->modalViewController());
    ASSERT_TRUE(sheet);
    // The nickname field takes focus first, and Tab alternates between the two fields only. Return
    // then confirms the sheet like OK.
    EXPECT_TRUE(sheet->accountNicknameField->hasFocus());
    headlessWindow()->pressKey(0xff09);  // Tab
    EXPECT_TRUE(sheet->initialAmountField->hasFocus());
    headlessWindow()->pressKey(0xff09);
    EXPECT_TRUE(sheet->accountNicknameField->hasFocus());
    headlessWindow()->typeText("Checking");
    headlessWindow()->pressKey(0xff0d);  // Return
    ASSERT_EQ(accounts().size(), 1u);
    EXPECT_EQ(accounts()[0]->title(), "Checking");
}

TEST_F(AccountSettings, DeleteAsksThenDeletesTheTaggedAccountUnderTheWaitCard) {
    auto sheet = newAccountSheet();
    sheet->accountNicknameField->setText("Checking");
    sheet->actionButton->simulatePush();
    auto account = accounts().at(0);
    auto menuItem = platform::make<VL2MenuItem>();
    menuItem->setTag(Variant(std::static_pointer_cast<platform::Object>(account)));

    // An integer argument is neither a menu item nor an account, so the call only beeps.
    sidebar->performMethod("deleteAccount", {Variant(int64_t{1})});
    EXPECT_EQ(services().beepCount(), 1);
    // An item without an account deletes the selected one; with none selected it beeps.
    sidebar->mainList->deselectAllRows();
    sidebar->performMethod("deleteAccount", {Variant(platform::make<VL2MenuItem>())});
    EXPECT_EQ(services().beepCount(), 2);

    // The answer is queued before the call. Cancel keeps the account, and the question names the
    // account in quotes.
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    sidebar->performMethod("deleteAccount", {Variant(menuItem)});
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const auto& asked = dialogs().shown()[0].message;
    EXPECT_EQ(asked.title, "Delete Account");
    EXPECT_EQ(asked.message, "Are you sure you want to delete \"Checking\"? This cannot be undone.");
    EXPECT_EQ(asked.action.caption, "Delete");
    EXPECT_EQ(accounts().size(), 1u);

    // The Action answer deletes the account and saves. With no accounts left the welcome view
    // returns, and no popover remains in the main window.
    dialogs().answerMessageDialog(platform::DialogResult::Action);
    sidebar->performMethod("deleteAccount", {Variant(menuItem)});
    EXPECT_TRUE(accounts().empty());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(welcomeShown());
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*mainWindow()), nullptr);
}

}  // namespace
