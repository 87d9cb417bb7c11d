// Covers: screens/sidebar/PWKSidebarController.cpp (the remote-entry actions and sheet ends) with the remote-entry
// screens the application installs (screens/remote/RemoteEntryScreens.cpp).

#include <gtest/gtest.h>

#include "screens/remote/SECheckAccountViewController.h"
#include "screens/remote/SECheckRegisterAccountsViewController.h"
#include "screens/remote/SESetupModalController.h"
#include "screens/remote/SyncEntryDownloadViewController.h"
#include "screens/remote/SyncEntrySettingsViewController.h"
#include "screens/sidebar/PWKAccountSettingsViewController.h"
#include "screens/sidebar/PWKRemoteEntryScreens.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace apptest;

namespace {

using platform::Variant;

class RemoteEntryMenu : public AppTest {
protected:
    void SetUp() override {
        start();
        controller = mainWindow()->windowController;
        sidebar = controller->sidebarController;
    }
    std::shared_ptr<PWKSyncEntrySettings> settings() { return controller->storageController->syncEntrySettings(); }
    std::shared_ptr<OskeraStorage::ObjectContext> context() { return controller->storageController->objectContext(); }
    void choose(const std::string& menu, const std::string& text) {
        desktop.chooseMenuItem(item(menu, text), nullptr);
        desktop.advance(500);
    }
    // A saved account with that remote id.
    std::shared_ptr<Storage::Account> savedAccount(const std::string& title, const std::string& remoteID) {
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context()->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setStorageController(controller->storageController);
        account->setTitle(title);
        Storage::UpdateAccount(account);
        account->setRemoteID(remoteID);
        context()->save();
        return account;
    }

    std::shared_ptr<PWKWindowController> controller;
    std::shared_ptr<PWKSidebarController> sidebar;
};

}  // namespace

// "Remote Setup..." opens the set-up while no user name is stored, else the settings; "Visit Remote Website..." the
// login page; "Download Transactions" the download.
TEST_F(RemoteEntryMenu, TheMenuItemsOpenTheirScreens) {
    choose("File", "Remote Setup...");
    auto sheet = std::dynamic_pointer_cast<SESetupModalController>(sidebar->modalViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(std::dynamic_pointer_cast<SECheckAccountViewController>(sheet->topViewController()));
    EXPECT_EQ(sheet->storageController, controller->storageController);
    sidebar->dismissModalViewController(/*animated=*/false);

    settings()->setUsername("alice");
    choose("File", "Remote Setup...");
    EXPECT_TRUE(std::dynamic_pointer_cast<SyncEntrySettingsViewController>(sidebar->modalViewController()));
    sidebar->dismissModalViewController(/*animated=*/false);

    choose("File", "Visit Remote Website...");
    EXPECT_EQ(services().openedUrls(), std::vector<std::string>{"https://entry.quenlo.com/login"});

    settings()->setEnabled(true);
    choose("File", "Download Transactions");
    // No account has a remote id: the download ends at once and the list closes it.
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());

    // With one, the download asks the service for it (an address tests never reach: the request does not start).
    savedAccount("Checking", "A1");
    choose("File", "Download Transactions");
    EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{"Could not sync account with server: Checking"});
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
}

// An account saved while remote entry is on and without a remote id opens the register-accounts form; one with an
// id, or with remote entry off, opens nothing.
TEST_F(RemoteEntryMenu, ANewAccountIsOfferedForRegistrationWhileRemoteEntryIsOn) {
    struct Case {
        bool enabled;
        std::string remoteID;
        bool offered;
    };
    for (const Case& c : std::vector<Case>{{true, "", true}, {true, "A1", false}, {false, "", false}}) {
        SCOPED_TRACE(std::to_string(c.enabled) + " " + c.remoteID);
        settings()->setEnabled(c.enabled);
        desktop.chooseMenuItem(item("File", "New Account..."), nullptr);
        desktop.advance(500);
        auto sheet = std::dynamic_pointer_cast<PWKAccountSettingsViewController>(sidebar->modalViewController());
        ASSERT_TRUE(sheet);
        sheet->accountNicknameField->setText("Checking");
        sheet->account->setRemoteID(c.remoteID);
        sheet->actionButton->simulatePush();
        auto form = std::dynamic_pointer_cast<SESetupModalController>(sidebar->modalViewController());
        EXPECT_EQ(form != nullptr, c.offered);
        if (form) {
            EXPECT_TRUE(std::dynamic_pointer_cast<SECheckRegisterAccountsViewController>(form->topViewController()));
            sidebar->dismissModalViewController(/*animated=*/false);
        }
    }
}

// Cancelling the set-up through the list: ids the set-up saved are gone from the store, unsaved changes too, and
// the sheet closes.
TEST_F(RemoteEntryMenu, ACancelledSetUpLeavesNoIdInTheStore) {
    auto account = savedAccount("Checking", "A1");
    settings()->setUsername("alice");
    settings()->setSecurityPin("1234");
    account->setTitle("Unsaved");

    auto sheet = std::dynamic_pointer_cast<SESetupModalController>(
        PWKRemoteEntryScreens::installed()->makeSetupSheet(controller->storageController, sidebar, false));
    sidebar->presentModalViewController(sheet, /*animated=*/true);
    std::dynamic_pointer_cast<SECheckAccountViewController>(sheet->topViewController())->cancelButton->simulatePush();
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(account->title(), "Checking");
    EXPECT_EQ(account->remoteID(), "");
    EXPECT_EQ(settings()->username(), "");
    EXPECT_EQ(settings()->securityPin(), "");
}
