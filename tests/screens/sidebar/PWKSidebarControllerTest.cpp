// Covers: screens/sidebar/PWKSidebarController.cpp (the account list, its rebuilds, actions and menu validation).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "domain/Register.h"
#include "domain/StorageEntities.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "screens/schedule/PWKScheduleViewController.h"
#include "screens/sidebar/PWKAccountSettingsViewController.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "screens/sidebar/PWKRemoteEntryScreens.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace apptest;

namespace {

using platform::Variant;
using Account = std::shared_ptr<Storage::Account>;

// A sheet that stands for the import assistant and the remote-entry sheets.
class StandInSheet : public VL2ViewController {
public:
    void loadView() override {
        auto view = platform::make<VL2View>();
        view->setFrame(platform::Rect(0, 0, 200, 100));
        setView(view);
    }
};

// Each case starts the application through AppTest and keeps the main window's controller and its
// sidebar controller. The helpers read the list the way the cases check it: one section per
// account, each of five rows (title, balance, then the Transactions, Schedule and Quick Report
// entries). A selection is a (section, row) pair.
class Sidebar : public AppTest {
public:  // the rebuild cases' steps reach the fixture
    void SetUp() override {
        // start() has to run first, because mainWindow() and its controllers exist only after it.
        start();
        controller = mainWindow()->windowController;
        sidebar = controller->sidebarController;
    }

    // A saved account, as the settings sheet makes one.
    Account addAccount(const std::string& title, double initial = 0) {
        // The storage context makes a generic object for the entity name, so it is cast to an
        // account before the account setters are used.
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context()->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setStorageController(controller->storageController);
        account->setTitle(title);
        account->setInitialBalance(platform::Currency::fromDouble(initial));
        account->setViewScope(Storage::Account::CurrentMonth);
        // The cases read the sidebar's rows right after this returns, as in the balance check that
        // follows two adds. The save is the step that lets the list show the new account.
        context()->save();
        return account;
    }
    std::shared_ptr<OskeraStorage::ObjectContext> context() { return controller->storageController->objectContext(); }
    // The values go in as section, then row; path(1, 3) is the second account's Schedule entry.
    static std::shared_ptr<VL2IndexPath> path(int64_t section, int64_t row) {
        return VL2IndexPath::indexPathWithValues({section, row});
    }
    // The label of the row's cell.
    std::string rowText(int64_t section, int64_t row) {
        // A missing cell, or one that is not a detail cell, yields "<no cell>", so a bad row fails
        // the comparison instead of dereferencing null.
        auto cell = std::dynamic_pointer_cast<VL2ListViewDetailCell>(
            sidebar->mainList->cellForRowAtIndexPath(path(section, row)));
        return cell ? cell->LabelView->Text() : "<no cell>";
    }
    // The selected (section, row), or (-1, -1).
    std::pair<int64_t, int64_t> selected() {
        // With no selection the list gives a null path, which becomes (-1, -1), the value the
        // cases expect when nothing is selected.
        auto at = sidebar->mainList->indexPathForSelectedRow();
        if (!at) return {-1, -1};
        return {VL2ListViewIndexPathCategory::section(at), VL2ListViewIndexPathCategory::row(at)};
    }
    // -1 is returned when the setting is absent; otherwise it is compared against an account's
    // objectID().
    int64_t lastSelectedSetting() { return App().settings()->integerValue("last_account_id_selected", -1); }
    // The account of the register in the content area; null for other content.
    Account registerAccount() {
        // For a schedule, report or welcome controller the cast fails and null comes back, so a
        // null result also means "not a register".
        auto shown = std::dynamic_pointer_cast<PWKAccountViewController>(controller->contentViewController());
        return shown ? shown->account : nullptr;
    }
    // A click in the middle of the row of the list (the list starts at the window's top left corner).
    void clickRow(int64_t flatRow) {
        // The row number counts across sections, so each account takes five rows. With a row
        // height of 20, flat row 8 is section 1 row 3, clicked at y = 8 * 20 + 10 = 170.
        const int64_t height = sidebar->mainList->rowHeight;
        headlessWindow()->click(60, int(flatRow * height + height / 2));
    }
    bool isEnabled(const std::string& text) {
        // The enabled menu item texts come from the support's enabledItems(), and the test here is
        // only whether the text is among them.
        auto enabled = enabledItems();
        return std::find(enabled.begin(), enabled.end(), text) != enabled.end();
    }

    std::shared_ptr<PWKWindowController> controller;
    std::shared_ptr<PWKSidebarController> sidebar;
};

// New Account, "Checking", initial "100": the account's five rows, its register, and the setting.
TEST_F(Sidebar, ANewAccountIsListedAndItsRegisterShows) {
    // Opens the account settings sheet the way a user does; the sheet is looked up on the sidebar
    // after the desktop has advanced 500.
    desktop.chooseMenuItem(item("File", "New Account..."), nullptr);
    desktop.advance(500);
    auto sheet = std::dynamic_pointer_cast<PWKAccountSettingsViewController>(sidebar->modalViewController());
    ASSERT_TRUE(sheet);
    headlessWindow()->typeText("Checking");
    headlessWindow()->pressKey(0xff09);  // Tab
    // The initial amount field is emptied first, so the typed "100" is the whole amount rather
    // than being added to what the field held.
    sheet->initialAmountField->setText("");
    headlessWindow()->typeText("100");
    headlessWindow()->pressKey(0xff0d);  // Return

    // The list's rows are built from accountCache, so one account means one section.
    ASSERT_EQ(sidebar->accountCache.size(), 1u);
    auto account = sidebar->accountCache[0];
    struct Case {
        int64_t row;
        std::string text;
        int64_t labelStyle;
        int64_t fontSizeOffset;
        bool enabled;
    };
    // Only the three entry rows are enabled. The title row and the balance row carry different
    // styles and font offsets, and the entries are indented with a bullet.
    const std::vector<Case> cases = {
        {0, "Checking", VL2StaticTextView::TitleStyle, 2, false},
        {1, "  $100.00", VL2StaticTextView::LabelStyle, 3, false},
        {2, "     \u2022 Transactions", VL2StaticTextView::LabelStyle, 0, true},
        {3, "     \u2022 Schedule", VL2StaticTextView::LabelStyle, 0, true},
        {4, "     \u2022 Quick Report", VL2StaticTextView::LabelStyle, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell =
            std::dynamic_pointer_cast<VL2ListViewDetailCell>(sidebar->mainList->cellForRowAtIndexPath(path(0, c.row)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->LabelView->Text(), c.text);
        EXPECT_EQ(cell->DetailView->Text(), "");
        EXPECT_EQ(cell->LabelView->Style, c.labelStyle);
        EXPECT_EQ(cell->LabelView->FontSizeOffset, c.fontSizeOffset);
        EXPECT_EQ(cell->Enabled, c.enabled);
        EXPECT_EQ(cell->ReuseIdentifier, "sidebar_view");
    }
    // A new account comes up with its Transactions entry (row 2) selected, not its title.
    EXPECT_EQ(selected(), std::make_pair(int64_t{0}, int64_t{2}));
    EXPECT_EQ(registerAccount(), account);
    auto shown = std::dynamic_pointer_cast<PWKAccountViewController>(controller->contentViewController());
    EXPECT_EQ(shown->informationController->viewBar->TitleLabel->Text(), "Balance: $100.00");
    // The remembered account is stored by objectID() under "last_account_id_selected".
    EXPECT_EQ(lastSelectedSetting(), account->objectID());
    // The content controller's next responder is the sidebar, so an action the content does not
    // answer goes on to the sidebar.
    EXPECT_EQ(controller->contentViewController()->nextResponder(), sidebar);
}

// Clicks on the entries show their content, each time a new controller; the title and balance rows take no click,
// a click below the rows keeps the selection, and the arrow keys move nothing.
TEST_F(Sidebar, EntriesShowTheirContentAndOnlyEntriesCanBeSelected) {
    addAccount("Alpha");
    auto beta = addAccount("Beta", 5);
    // Beta's balance of 5 shows in section 1, row 1, indented by two spaces.
    EXPECT_EQ(rowText(1, 1), "  $5.00");
    struct Case {
        int64_t flatRow;
        std::pair<int64_t, int64_t> selects;
        const char* shows;
    };
    // Flat rows 7, 8 and 9 are Beta's Transactions, Schedule and Quick Report; 5 and 6 are its
    // title and balance; 40 is below all ten rows. Row 7 comes after 9, so returning to the
    // register also has to give a new controller.
    const std::vector<Case> cases = {
        {8, {1, 3}, "schedule"}, {9, {1, 4}, "report"},   {7, {1, 2}, "register"},
        {5, {1, 2}, "register"}, {6, {1, 2}, "register"}, {40, {1, 2}, "register"},
    };
    std::shared_ptr<VL2ViewController> previous = controller->contentViewController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flatRow);
        clickRow(c.flatRow);
        EXPECT_EQ(selected(), c.selects);
        auto content = controller->contentViewController();
        // Only clicks on Beta's three entries replace the content. Clicks on the title, on the
        // balance and below the rows keep both the selection (1, 2) and the same controller.
        const bool changes = c.flatRow >= 7 && c.flatRow <= 9;
        EXPECT_EQ(content != previous, changes);
        previous = content;
        const std::string shows = c.shows;
        if (shows == "register") {
            EXPECT_EQ(registerAccount(), beta);
        } else if (shows == "schedule") {
            auto schedule = std::dynamic_pointer_cast<PWKScheduleViewController>(content);
            ASSERT_TRUE(schedule);
            EXPECT_EQ(schedule->account, beta);
        } else {
            EXPECT_FALSE(registerAccount());
            EXPECT_FALSE(std::dynamic_pointer_cast<PWKScheduleViewController>(content));
            EXPECT_TRUE(content->view());
        }
        // Every click, including the ones that change nothing, leaves Beta as the remembered
        // account.
        EXPECT_EQ(lastSelectedSetting(), beta->objectID());
    }
    // The list needs focus before the arrow keys can reach it.
    sidebar->mainList->ChangeFocus(VL2Surface::TakeFocus);
    headlessWindow()->pressKey(0xff54);  // Down
    headlessWindow()->pressKey(0xff52);  // Up
    EXPECT_EQ(selected(), std::make_pair(int64_t{1}, int64_t{2}));
    // After Down and Up the content is still the controller from the last click, so the keys moved
    // nothing.
    EXPECT_EQ(controller->contentViewController(), previous);
}

// How a rebuild (after a save) moves the selection; the setting names the account to keep when it is listed.
TEST_F(Sidebar, RebuildsKeepTheEntryOfTheRememberedAccount) {
    struct Case {
        const char* name;
        std::pair<int64_t, int64_t> start;  // selected before: section of Alpha, Beta, Gamma and the row
        std::function<void(Sidebar&, std::vector<Account>&)> change;
        std::pair<int64_t, int64_t> after;
        // An index into made: 0 is Alpha, 1 Beta, 2 Gamma, taken before the change.
        int keptTitle;  // the index in the original three of the account shown after; -1: welcome view
        bool newContent;
    };
    const std::vector<Case> cases = {
        {"a save that moves nothing",
         {1, 3},
         [](Sidebar& t, std::vector<Account>& a) {
             // A new balance leaves the title order alone, so the row and its controller stay the
             // same.
             a[1]->setInitialBalance(platform::Currency::fromDouble(7));
             t.context()->save();
         },
         {1, 3},
         1,
         false},
        {"renaming the selected account moves its entry",
         {1, 3},
         [](Sidebar& t, std::vector<Account>& a) {
             // Zeta sorts after Gamma, so Beta's section goes from 1 to 2, its Schedule row is
             // still selected, and a new controller shows.
             a[1]->setTitle("Zeta");
             t.context()->save();
         },
         {2, 3},
         1,
         true},
        {"renaming another account moves the selected one",
         {0, 4},
         [](Sidebar& t, std::vector<Account>& a) {
             // Aardvark sorts first, so Alpha moves from section 0 to 1 and keeps its Quick Report
             // row selected.
             a[2]->setTitle("Aardvark");
             t.context()->save();
         },
         {1, 4},
         0,
         true},
        {"deleting the selected first account shows the next one's register",
         {0, 2},
         [](Sidebar& t, std::vector<Account>& a) {
             // Once Alpha is gone, Beta is section 0. The selection is again (0, 2), but it shows
             // Beta's register in a new controller.
             t.context()->deleteObject(a[0]);
             t.context()->save();
         },
         {0, 2},
         1,
         true},
        {"deleting the selected account shows the first register",
         {2, 2},
         [](Sidebar& t, std::vector<Account>& a) {
             // The selected account is gone, so the first account, Alpha, shows its register.
             t.context()->deleteObject(a[2]);
             t.context()->save();
         },
         {0, 2},
         0,
         true},
        {"the setting wins over the selected row",
         {0, 3},
         [](Sidebar& t, std::vector<Account>& a) {
             // The setting names Gamma while Alpha's Schedule row (0, 3) is selected. After the
             // reload Gamma's Schedule row (2, 3) is the one selected.
             App().settings()->setIntegerValue("last_account_id_selected", a[2]->objectID());
             t.sidebar->reloadAccountTable();
         },
         {2, 3},
         2,
         true},
        {"a setting naming no account keeps the selected row",
         {1, 2},
         [](Sidebar& t, std::vector<Account>&) {
             // 99999 names no listed account, so the selected row and its controller both stay.
             App().settings()->setIntegerValue("last_account_id_selected", 99999);
             t.sidebar->reloadAccountTable();
         },
         {1, 2},
         1,
         false},
        {"with nothing selected the first register shows, whatever the setting",
         {1, 4},
         [](Sidebar& t, std::vector<Account>&) {
             // With no selected row the reload falls back to the first account's register, even
             // though the setting still names an account.
             t.sidebar->mainList->deselectAllRows();
             t.sidebar->reloadAccountTable();
         },
         {0, 2},
         0,
         true},
        {"deleting every account shows the welcome view",
         {1, 2},
         [](Sidebar& t, std::vector<Account>& a) {
             // With every account gone nothing can be selected, and the list keeps no row counts.
             for (const auto& account : a) t.context()->deleteObject(account);
             t.context()->save();
         },
         {-1, -1},
         -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from exactly Alpha, Beta and Gamma, so the accounts a previous case
        // left behind are deleted and saved away first.
        for (const auto& account : controller->storageController->accounts()) context()->deleteObject(account);
        context()->save();
        std::vector<Account> made = {addAccount("Alpha"), addAccount("Beta"), addAccount("Gamma")};
        sidebar->mainList->selectRowAtIndexPath(path(c.start.first, c.start.second));
        auto before = controller->contentViewController();
        c.change(*this, made);
        EXPECT_EQ(selected(), c.after);
        auto after = controller->contentViewController();
        EXPECT_EQ(after != before, c.newContent);
        // The welcome case has no account to compare, so it stops after its own checks.
        if (c.keptTitle < 0) {
            EXPECT_TRUE(std::dynamic_pointer_cast<PWKNoAccountsViewController>(after));
            EXPECT_TRUE(sidebar->mainList->cachedRowCounts.empty());
            continue;
        }
        const Account& kept = made[size_t(c.keptTitle)];
        // The setting is checked only when the content changed. In the 99999 case it still holds
        // 99999 and names no account.
        if (c.newContent) {
            EXPECT_EQ(lastSelectedSetting(), kept->objectID());
        }
        // accountCache is indexed by section, so the section selected after the change must hold
        // the kept account.
        EXPECT_EQ(sidebar->accountCache.at(size_t(c.after.first)), kept);
        if (c.after.second == PWKSidebarController::TransactionsRow) {
            EXPECT_EQ(registerAccount(), kept);
        }
        if (c.after.second == PWKSidebarController::ScheduleRow) {
            auto schedule = std::dynamic_pointer_cast<PWKScheduleViewController>(after);
            ASSERT_TRUE(schedule);
            EXPECT_EQ(schedule->account, kept);
        }
        EXPECT_EQ(rowText(c.after.first, 0), kept->title());
        // Only the first case changes a balance, to 7, and it leaves Beta in section 1. Every
        // other account holds 0, so the row reads the same whichever account section 1 holds.
        EXPECT_EQ(rowText(1, 1), "  " + Storage::FormattedString(made[1]->initialBalance()));
    }
}

// The window opens on the account selected last; without one it opens with nothing selected and empty content.
TEST_F(Sidebar, TheWindowOpensOnTheAccountSelectedLast) {
    addAccount("Alpha");
    auto beta = addAccount("Beta");
    // Showing Beta's schedule makes Beta the remembered account before each case writes its own
    // setting.
    sidebar->ShowSchedule(beta);
    const int64_t betaID = beta->objectID();
    struct Case {
        int64_t setting;
        std::pair<int64_t, int64_t> selects;
    };
    // Beta's id opens on Beta's Transactions entry (1, 2); -1 opens with nothing selected.
    for (const Case& c : {Case{betaID, {1, 2}}, Case{-1, {-1, -1}}}) {
        SCOPED_TRACE(c.setting);
        App().settings()->setIntegerValue("last_account_id_selected", c.setting);
        // Every window is closed and the references to the old controllers are dropped before a
        // new application is made.
        for (const auto& window : desktop.windows()) window->finishClose();
        controller.reset();
        sidebar.reset();
        desktop.setAutoQuit(false);
        // Settings and storage folder are cleared and a new application is made, so start() opens
        // the window as a new launch. The case expects the setting written above to decide the
        // selection.
        App().setSettings(nullptr);
        App().setStorageFolder({});
        application = platform::make<TestApplication>();
        start();
        controller = mainWindow()->windowController;
        sidebar = controller->sidebarController;
        EXPECT_EQ(selected(), c.selects);
        if (c.setting == betaID) {
            ASSERT_TRUE(registerAccount());
            EXPECT_EQ(registerAccount()->title(), "Beta");
        } else {
            // Accounts exist, so this is empty content, not the welcome view.
            EXPECT_EQ(controller->contentViewController(), nullptr);
        }
    }
}

// A right click on a title row offers "Delete Account..." for that account; other rows and several rows offer none.
TEST_F(Sidebar, TheTitleRowsMenuDeletesItsAccount) {
    auto alpha = addAccount("Alpha");
    auto beta = addAccount("Beta");
    auto& list = *sidebar->mainList;
    // Only a single title row gets a menu. A balance row, an entry row, two title rows and no rows
    // at all each get none.
    EXPECT_FALSE(sidebar->listViewMenuForRowsAtIndexPaths(list, {path(0, 1)}));
    EXPECT_FALSE(sidebar->listViewMenuForRowsAtIndexPaths(list, {path(0, 2)}));
    EXPECT_FALSE(sidebar->listViewMenuForRowsAtIndexPaths(list, {path(0, 0), path(1, 0)}));
    EXPECT_FALSE(sidebar->listViewMenuForRowsAtIndexPaths(list, {}));

    // The answer to the confirmation and the popup menu choice are queued before the click,
    // because both are asked for during the right click.
    dialogs().answerMessageDialog(platform::DialogResult::Action);
    desktop.headlessPopupMenus().chooseNext("Delete Account...");
    // Beta's title is flat row 5, and the click lands 3 pixels into it; with a row height of 20
    // that is y = 103.
    const int64_t titleOfBeta = 5 * sidebar->mainList->rowHeight + 3;
    headlessWindow()->mouseDown(60, int(titleOfBeta), platform::WindowInput::kSecondaryButton);
    headlessWindow()->mouseUp(60, int(titleOfBeta), platform::WindowInput::kSecondaryButton);
    ASSERT_EQ(desktop.headlessPopupMenus().shown().size(), 1u);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].message.message, "Are you sure you want to delete \"Beta\"? This cannot be undone.");
    EXPECT_EQ(controller->storageController->accounts(), std::vector<Account>{alpha});
    // With Beta deleted, the selection goes to Alpha's Transactions entry.
    EXPECT_EQ(selected(), std::make_pair(int64_t{0}, int64_t{2}));
}

// Menu items whose action reaches the list: the account items need a selected entry; "Import..." and the remote-entry
// set-up and web site are enabled; "Download Transactions" only while remote entry is enabled. Without the
// remote-entry screens (a build that installs none) the three remote-entry items are disabled and beep.
TEST_F(Sidebar, MenuValidationFollowsTheSelectionAndRemoteEntry) {
    const std::vector<std::string> accountItems = {"Account Information", "Delete Account..."};
    // Items that need no account must be enabled whatever is selected; the account items follow
    // accountSelected.
    auto check = [&](bool accountSelected) {
        EXPECT_TRUE(isEnabled("New Account..."));
        EXPECT_TRUE(isEnabled("Import..."));
        EXPECT_TRUE(isEnabled("Remote Setup..."));
        EXPECT_TRUE(isEnabled("Visit Remote Website..."));
        for (const auto& text : accountItems) EXPECT_EQ(isEnabled(text), accountSelected) << text;
    };
    // With no account nothing can be selected, so the account items are disabled.
    check(false);
    addAccount("Alpha");
    check(true);
    EXPECT_FALSE(isEnabled("Download Transactions"));
    // "Download Transactions" follows the remote-entry settings' enabled flag.
    controller->storageController->syncEntrySettings()->setEnabled(true);
    EXPECT_TRUE(isEnabled("Download Transactions"));

    // The installed screens are put back after the checks, so the rest of the test sees them
    // again.
    auto installed = PWKRemoteEntryScreens::installed();
    PWKRemoteEntryScreens::install(nullptr);
    for (const char* text : {"Remote Setup...", "Download Transactions", "Visit Remote Website..."}) {
        EXPECT_FALSE(isEnabled(text)) << text;
    }
    int beeps = services().beepCount();
    for (const char* action : {"syncEntrySetup", "downloadFromSyncEntry", "loginToSyncEntryWebsite"}) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(sidebar->respondsToMethod(action));
        // Without screens each of the three actions is still answered, but it only beeps; the
        // integer argument is passed as the sender.
        sidebar->performMethod(action, {Variant(int64_t{7})});
        EXPECT_EQ(services().beepCount(), ++beeps);
    }
    PWKRemoteEntryScreens::install(installed);
    for (const char* action :
         {"importFile", "didFinishUpdateTransaction", "showAccountInformation", "accountSettingsViewDidFinish",
          "accountSettingsViewDidCancel", "newAccount", "validateMenuItem", "deleteAccount",
          "setupModalControllerDidCancel", "setupModalControllerDidFinish", "syncEntrySettingsDidFinish",
          "syncEntryDownloadDidFinish", "syncEntryDownloadDidUpdateAccount"}) {
        EXPECT_TRUE(sidebar->respondsToMethod(action)) << action;
    }
    for (const char* action : {"close", "print", "newDeposit", "exportTabSeparated"}) {
        EXPECT_FALSE(sidebar->respondsToMethod(action)) << action;
    }
    // An action the sidebar does not answer throws rather than passing silently.
    EXPECT_THROW(sidebar->performMethod("print", {}), VL2MethodNotFoundException);
    auto before = controller->contentViewController();
    // A null account with this action leaves the content controller as it was.
    sidebar->performMethod("syncEntryDownloadDidUpdateAccount", {Variant(), Variant(int64_t{1})});
    EXPECT_EQ(controller->contentViewController(), before);
    // An integer where the action takes another type of argument throws a type mismatch.
    EXPECT_THROW(sidebar->performMethod("accountSettingsViewDidFinish", {Variant(int64_t{1})}),
                 platform::TypeMismatchException);
}

// The ends of the import and remote-entry sheets: finishing saves what changed, a cancelled set-up rolls it back,
// each closes the sheet, and a finished import or download rebuilds the list.
TEST_F(Sidebar, SheetEndsSaveOrRollBackAndCloseTheSheet) {
    auto account = addAccount("Alpha");
    struct Case {
        const char* action;
        bool saves;
    };
    const std::vector<Case> cases = {{"setupModalControllerDidFinish", true},
                                     {"setupModalControllerDidCancel", false},
                                     {"syncEntrySettingsDidFinish", true},
                                     {"syncEntryDownloadDidFinish", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case presents its own sheet, because each action closes the one shown.
        auto sheet = platform::make<StandInSheet>();
        sidebar->presentModalViewController(sheet, /*animated=*/true);
        const std::string was = account->title();
        // The title is changed without a save, so the action alone decides whether the change is
        // kept. The titles add up across cases: "Alpha+" is saved, then "Alpha++" is rolled back
        // to "Alpha+".
        account->setTitle(was + "+");
        sidebar->performMethod(c.action, {Variant(std::static_pointer_cast<platform::Object>(sheet))});
        EXPECT_EQ(sidebar->modalViewController(), nullptr);
        // Whether the change was saved or rolled back, nothing is left pending in the context.
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_EQ(account->title(), c.saves ? was + "+" : was);
        // The title row shows the title as it stands after the action, so the list was rebuilt or
        // left in step.
        EXPECT_EQ(rowText(0, 0), account->title());
    }

    // Finished import: the list and a register on screen are current; a cancelled one only closes.
    sidebar->presentModalViewController(platform::make<StandInSheet>(), /*animated=*/true);
    // A cancelled import only closes the sheet; Alpha's register is still the content.
    sidebar->importSessionCancelled();
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
    auto shown = std::dynamic_pointer_cast<PWKAccountViewController>(controller->contentViewController());
    ASSERT_TRUE(shown);
    sidebar->presentModalViewController(platform::make<StandInSheet>(), /*animated=*/true);
    // A finished import closes the sheet and keeps the same register controller on screen.
    sidebar->importSessionFinished();
    EXPECT_EQ(sidebar->modalViewController(), nullptr);
    EXPECT_EQ(controller->contentViewController(), shown);
}

// The list paints no rows of its own, keeps the sidebar's width and follows the theme's row height.
TEST_F(Sidebar, TheListIsAClearColumnOfThemeRowHeight) {
    auto& list = *sidebar->mainList;
    EXPECT_EQ(sidebar->view()->Width(), PWKSidebarController::SidebarWidth);
    // Both row colours are clear, so the list paints no row background of its own.
    EXPECT_TRUE(list.RowColor.isClear());
    EXPECT_TRUE(list.AlternateRowColor.isClear());
    EXPECT_EQ(list.rowHeight, Vorlen2Theme::CurrentTheme()->StandardTableRowHeight());
    auto theme = Vorlen2Theme::CurrentTheme();
    // The row height is spoiled to 3 so the theme change has to restore it to the theme's height.
    list.rowHeight = 3;
    sidebar->listViewThemeChanged(list, theme);
    EXPECT_EQ(list.rowHeight, theme->StandardTableRowHeight());
}

// At X-Large (the font-size preference's 2), a balance of six figures shows whole and a title too long for the
// list ends with an ellipsis inside the row instead of running under its edge.
TEST_F(Sidebar, AtXLargeBalancesShowWholeAndLongTitlesEndInAnEllipsis) {
    // Size 2 is X-Large; the reload below rebuilds the cells at that size.
    application->AdjustFontSize(2);
    addAccount("Household checking account at the credit union downtown", -109572.36);
    sidebar->reloadAccountTable();
    auto cellAt = [this](int64_t row) {
        return std::dynamic_pointer_cast<VL2ListViewDetailCell>(sidebar->mainList->cellForRowAtIndexPath(path(0, row)));
    };
    // The width is measured with the label's own font, set up by setupForSize, so it is compared
    // at the size drawn.
    auto textWidth = [](VL2StaticTextView& label) {
        VL2Graphics g;
        label.setupForSize(g);
        return g.StringWidth(label.Text());
    };
    auto balance = cellAt(PWKSidebarController::BalanceRow);
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->LabelView->Text(), "  -$109,572.36");
    // The whole balance text fits in its label, and the label ends inside the cell.
    EXPECT_LE(textWidth(*balance->LabelView), balance->LabelView->Width());
    EXPECT_LE(balance->LabelView->Left() + balance->LabelView->Width(), balance->Width());

    auto title = cellAt(PWKSidebarController::TitleRow);
    ASSERT_TRUE(title);
    // The title's text is wider than its label, so it is drawn cut with an ellipsis.
    EXPECT_GT(textWidth(*title->LabelView), title->LabelView->Width()) << "cut, so drawn with an ellipsis";
    // The label's right edge stays at least 10 pixels inside the cell.
    EXPECT_LE(title->LabelView->Left() + title->LabelView->Width(), title->Width() - 10);
    // The font size is set back to 0 at the end of the case.
    application->AdjustFontSize(0);
}

}  // namespace
