// Covers: app/PenwickWindowDeveloper.cpp, app/PenwickWindow.cpp (the developer actions by name).

#include <gtest/gtest.h>

#include "app/AboutBox.h"
#include "domain/Settings.h"
#include "platform/Files.h"
#include "screens/sidebar/PWKNoAccountsViewController.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/views/VL2View.h"

using namespace apptest;

namespace {

// The window must still answer each of these developer actions by name, even though the first test
// shows no menu item sends any of them.
const std::vector<std::string> kDeveloperActions = {"DEBUG_IncreaseFontSize",        "DEBUG_DecreaseFontSize",
                                                    "DEBUG_RestoreFontSize",         "DEBUG_showDebugBox",
                                                    "DEBUG_CreateScreenshotAccount", "DEBUG_PerformStorageTests"};

// Every action some menu item sends, depth first.
void collectActions(const platform::MenuItem& menu, std::vector<std::string>& out) {
    for (const auto& item : menu.children()) {
        // Only VL2MenuItem children carry a selector. Other items are skipped but still recursed
        // into, so actions in submenus are collected too.
        if (auto action = std::dynamic_pointer_cast<VL2MenuItem>(item); action && !action->actionSelector.empty())
            out.push_back(action->actionSelector);
        collectActions(*item, out);
    }
}

// Every test here starts with a running app and a main window. TearDown resets the process-wide
// outline flag and closes any About window, so neither carries into later tests.
class DeveloperTools : public AppTest {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(mainWindow());
    }
    void TearDown() override {
        Vorlen2Engine::VL2DebugBoundingBox = false;
        QXAboutBoxKit::QXAboutWindowDidClose();
    }

    void send(const std::string& action) { mainWindow()->performMethod(action, {}); }
    // This reads the live theme's control font, which the font actions resize.
    double controlFontSize() { return application->Theme->ControlFont->Size; }
};

}  // namespace

TEST_F(DeveloperTools, NoMenuItemSendsThemInANormalOrADeveloperRunAndTheWindowAnswersThemByName) {
    // The whole check runs twice, restarting the app each time, so the menu bar is rebuilt under
    // each storage folder.
    for (bool developerFolder : {false, true}) {
        SCOPED_TRACE(developerFolder ? "the alternate folder" : "the normal folder");
        // Every window is closed first so the new application starts from an empty desktop.
        for (const auto& window : desktop.windows()) window->finishClose();
        if (developerFolder) {
            // Creating the debug-devuser subfolder and pre-answering the next message dialog with
            // its action button leads the restarted app to use that subfolder for storage, as the
            // assertion below requires.
            std::filesystem::create_directories(dataFolder() / "debug-devuser");
            dialogs().answerMessageDialog(platform::DialogResult::Action);
        }
        application = platform::make<TestApplication>();
        start();
        ASSERT_EQ(App().storageFolder(), developerFolder ? dataFolder() / "debug-devuser" : dataFolder());
        std::vector<std::string> sent;
        collectActions(*desktop.menuBar(), sent);
        ASSERT_FALSE(sent.empty());
        // rfind from position 0 can only match at the very start, so this flags any selector that
        // begins with DEBUG_.
        for (const std::string& action : sent) EXPECT_NE(action.rfind("DEBUG_", 0), 0u) << action;
        for (const std::string& action : kDeveloperActions) EXPECT_TRUE(mainWindow()->respondsToMethod(action));
    }
}

TEST_F(DeveloperTools, TheFontActionsReplaceThePreferenceOffsetForTheRun) {
    struct Case {
        const char* action;
        int64_t offset;
    };
    // A fresh theme gives the unadjusted size that every expected value below is measured from.
    const double system = platform::make<FlexibleTheme>()->ControlFont->Size;
    // The stored preference of 2 plus the applied adjustment of 2 gives system + 4. The cases then
    // show the debug actions replace that offset rather than add to it: after the first decrease
    // the size is system - 1, not system + 3.
    App().settings()->setIntegerValue(PWKPreferences::kFontSizeAdjustment, 2);
    application->AdjustFontSize(2);
    ASSERT_EQ(controlFontSize(), system + 4);
    // Each case starts from the previous one's offset: -1, -2, back to -1, Restore goes to 0 (not
    // to the stored 2), then +1.
    const std::vector<Case> cases = {{"DEBUG_DecreaseFontSize", -1},
                                     {"DEBUG_DecreaseFontSize", -2},
                                     {"DEBUG_IncreaseFontSize", -1},
                                     {"DEBUG_RestoreFontSize", 0},
                                     {"DEBUG_IncreaseFontSize", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " to " + std::to_string(c.offset));
        // Cleared so the check below sees only the repaint caused by this action.
        headlessWindow()->clearInvalidations();
        send(c.action);
        EXPECT_EQ(mainWindow()->DEBUG_FontSizeOffset, c.offset);
        EXPECT_EQ(controlFontSize(), system + c.offset);
        EXPECT_EQ(application->Theme->SmallControlFont->Size,
                  platform::make<FlexibleTheme>()->SmallControlFont->Size + c.offset);
        EXPECT_FALSE(headlessWindow()->invalidations().empty()) << "the theme was refreshed";
    }
    // The preference still reads 2 after all five actions, so the offsets exist only on the window
    // for this run.
    EXPECT_EQ(App().settings()->integerValue(PWKPreferences::kFontSizeAdjustment, 0), 2) << "nothing is stored";
}

TEST_F(DeveloperTools, TheOutlinesSwitchAndEveryOpenWindowIsRepainted) {
    auto main = mainWindow();
    // Opening the About box makes a second window, so the repaint check also covers a window other
    // than the main one.
    QXAboutBoxKit::QXAboutShowStandardAbout(nullptr, "Penwick", PenwickApplication::kCopyright);
    ASSERT_EQ(desktop.windows().size(), 2u);
    // Each send flips the global flag: the first turns outlines on, the second turns them off.
    for (bool expected : {true, false}) {
        std::vector<std::shared_ptr<platform::HeadlessWindow>> windows;
        for (const auto& window : desktop.windows()) {
            windows.push_back(std::dynamic_pointer_cast<platform::HeadlessWindow>(window));
            windows.back()->clearInvalidations();
        }
        main->performMethod("DEBUG_showDebugBox", {});
        EXPECT_EQ(Vorlen2Engine::VL2DebugBoundingBox, expected);
        for (const auto& window : windows) {
            // Exactly one invalidation per window, covering its whole bounds from the origin.
            ASSERT_EQ(window->invalidations().size(), 1u) << window->title();
            EXPECT_EQ(window->invalidations()[0],
                      (platform::PixelRect{0, 0, window->bounds().width, window->bounds().height}));
        }
    }
}

TEST_F(DeveloperTools, TheSampleAccountsAreSavedEachTimeAndTheWindowSizedForScreenshots) {
    // The sample transactions are checked as day offsets from noon of the day the test starts.
    const platform::Date today = platform::Date::now().noon();
    // Sent twice to show that each send adds a fresh set of sample accounts rather than replacing
    // the earlier set.
    send("DEBUG_CreateScreenshotAccount");
    send("DEBUG_CreateScreenshotAccount");

    auto storage = mainWindow()->windowController->storageController;
    // No pending changes left in the context means each send saved what it created.
    EXPECT_FALSE(storage->objectContext()->hasChanges());
    std::vector<std::string> titles;
    for (const auto& account : storage->accounts()) titles.push_back(account->title());
    // Two sends give two of each account, listed here grouped by title.
    EXPECT_EQ(titles, (std::vector<std::string>{"Personal Checking", "Personal Checking", "Savings", "Savings"}));

    for (const auto& account : storage->accounts()) {
        SCOPED_TRACE(account->title());
        if (account->title() == "Savings") {
            EXPECT_EQ(account->initialBalance(), *platform::Currency::parse("5743.00"));
            EXPECT_TRUE(account->transactions().empty());
            continue;
        }
        EXPECT_EQ(account->initialBalance(), *platform::Currency::parse("2500.00"));
        std::vector<std::shared_ptr<Storage::Transaction>> chain;
        // Walks the linked transactions from the first one. The cap of 50 ends the walk on a chain
        // that never terminates, and the count check then fails instead of hanging.
        for (auto t = account->firstTransaction(); t && chain.size() < 50; t = t->nextTransaction()) chain.push_back(t);
        ASSERT_EQ(chain.size(), 21u);
        // The balance on the last transaction is the account's total after all 21 entries,
        // starting from 2500.00.
        EXPECT_EQ(chain.back()->balance(), *platform::Currency::parse("3899.46"));
        EXPECT_EQ(chain.front()->description(), "Paycheck");
        // The chain runs from 30 days ago to 19 days ago.
        EXPECT_EQ(chain.front()->eventDate(), today.addingDays(-30));
        EXPECT_EQ(chain.back()->description(), "Something Cool");
        EXPECT_EQ(chain.back()->eventDate(), today.addingDays(-19));
        std::vector<std::string> checks;
        for (const auto& t : chain) {
            EXPECT_EQ(t->confirmDate(), t->eventDate()) << t->description();
            EXPECT_FALSE(t->postedDate()) << t->description();
            EXPECT_EQ(t->memo(), "");
            // The two Lawn Service entries carry check numbers 1025 and 1026 in their type, each
            // for -28.94.
            if (t->description() == "Lawn Service") checks.push_back(t->type() + " " + t->amount().toString());
        }
        EXPECT_EQ(checks, (std::vector<std::string>{"1025 -28.94", "1026 -28.94"}));
    }

    // The screenshot action sizes the main window to 1024 by 770.
    EXPECT_EQ(headlessWindow()->bounds().width, 1024);
    EXPECT_EQ(headlessWindow()->bounds().height, 770);
    // Once accounts exist, the content view must be something other than the no-accounts view.
    EXPECT_FALSE(
        std::dynamic_pointer_cast<PWKNoAccountsViewController>(mainWindow()->windowController->contentViewController()))
        << "the account list was rebuilt: the welcome view went";
}

TEST_F(DeveloperTools, TheStorageTestsActionChangesNothing) {
    // The store file is compared byte for byte, so any change written to the stored data shows up.
    auto before = platform::files::readBytes(storeFile());
    const auto settingsBefore = App().settings()->keys();
    send("DEBUG_PerformStorageTests");
    EXPECT_FALSE(mainWindow()->windowController->storageController->objectContext()->hasChanges());
    EXPECT_EQ(App().settings()->keys(), settingsBefore);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(platform::files::readBytes(storeFile()), before);
}
