// Covers: app/PenwickWindow.cpp, app/PWKWindowController.cpp, remote/CheckForUpdate.cpp, app/PenwickApplication.cpp
//         (About and Help handlers).

#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <thread>

#include "domain/ServiceSettings.h"
#include "platform/Files.h"
#include "platform/MainLoop.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2View.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// Both Control and Command are set. The pressKey calls below use this set for shortcuts that the
// menu lists as Ctrl plus a key.
constexpr platform::Modifiers kCommand{.control = true, .command = true};

// Every item below the menu, depth first: "Menu/Item [name] -> action Ctrl+X" with the text as shown.
void describeItems(const platform::MenuItem& menu, const std::string& path, std::vector<std::string>& out) {
    for (const auto& item : menu.children()) {
        std::string line = path + platform::menuDisplayText(item->text());
        if (!item->name().empty()) line += " [" + item->name() + "]";
        if (auto action = std::dynamic_pointer_cast<VL2MenuItem>(item); action && !action->actionSelector.empty())
            line += " -> " + action->actionSelector;
        if (!item->shortcut().isEmpty()) line += " " + item->shortcut().displayText();
        out.push_back(line);
        // Recurses with the parent's display text and a slash as the prefix, which gives paths
        // such as File/Export/Export Tab-Separated....
        if (item->isMenu()) describeItems(*item, path + platform::menuDisplayText(item->text()) + "/", out);
    }
}

// A focus view that answers some actions, as the text field and the register will; validateMenuItem answers
// `valid`.
class ActingView : public VL2View {
public:
    // The action names this view answers. Tests change it after attaching, and the next lookup
    // sees the new list.
    std::vector<std::string> answers;
    // The names of the actions this view actually ran, in order.
    std::vector<std::string> performed;
    bool valid = true;

protected:
    // validateMenuItem is answered only when it is listed, and then returns the current valid
    // flag. Any other listed name records itself in performed. Names not listed fall back to the
    // base lookup.
    VL2Action findAction(const std::string& name) override {
        if (name == "validateMenuItem" &&
            std::find(answers.begin(), answers.end(), "validateMenuItem") != answers.end())
            return [this](const platform::VariantArray&) { return platform::Variant(valid); };
        if (std::find(answers.begin(), answers.end(), name) == answers.end()) return VL2View::findAction(name);
        return [this, name](const platform::VariantArray&) {
            performed.push_back(name);
            return platform::Variant();
        };
    }
};

class MainWindow : public AppTest {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(mainWindow());
    }

    // Attaches the view and gives it focus, so menu validation and shortcuts reach it while it
    // holds the focus.
    std::shared_ptr<ActingView> focusViewAnswering(std::vector<std::string> actions) {
        auto view = platform::make<ActingView>();
        view->answers = std::move(actions);
        mainWindow()->VL2Surface_AttachView(view);
        mainWindow()->beginFocusWithView(view);
        return view;
    }

    PWKBottomBarView& bottomBar() { return *mainWindow()->windowController->bottomBar; }
};

}  // namespace

TEST_F(MainWindow, TheMenuBarIsBuiltInCodeWithQuitLastInFileAndPreferencesLastInEdit) {
    std::vector<std::string> lines;
    describeItems(*desktop.menuBar(), "", lines);
    const std::vector<std::string> expected = {
        "File [FileMenu]",
        "File/New Account... -> newAccount",
        "File/Delete Account... -> deleteAccount",
        "File/-",
        "File/Close -> close Ctrl+W",
        "File/-",
        "File/Remote Setup... -> syncEntrySetup",
        "File/Download Transactions -> downloadFromSyncEntry Ctrl+Shift+D",
        "File/Visit Remote Website... -> loginToSyncEntryWebsite",
        "File/-",
        "File/Import... -> importFile",
        "File/Export",
        "File/Export/Export Tab-Separated... -> exportTabSeparated",
        "File/-",
        "File/Print... -> print Ctrl+P",
        "File/Quit [FileQuit] Ctrl+Q",
        "Edit [EditMenu]",
        "Edit/Undo [EditUndo] -> undo Ctrl+Z",
        "Edit/Redo -> redo Ctrl+Shift+Z",
        "Edit/-",
        "Edit/Cut [EditCut] -> cut Ctrl+X",
        "Edit/Copy [EditCopy] -> copy Ctrl+C",
        "Edit/Paste [EditPaste] -> paste Ctrl+V",
        "Edit/Delete [EditClear] -> delete",
        "Edit/Select All [EditSelectAll] -> selectAll Ctrl+A",
        "Edit/-",
        "Edit/Get Info -> showItemInfo Ctrl+I",
        "Edit/Find -> find Ctrl+F",
        "Edit/Preferences [EditPreferences] Ctrl+,",
        "View",
        "View/Reconciled Only -> showReconciledOnlyItems",
        "View/Outstanding Only -> showOutstandingOnlyItems",
        "View/Reconciled & Outstanding -> showReconciledAndOutstandingItems",
        "Account",
        "Account/Account Information -> showAccountInformation",
        "Account/-",
        "Account/New Deposit -> newDeposit Ctrl+D",
        "Account/New Withdrawal -> newWithdrawal Ctrl+E",
        "Account/New Transfer -> newTransfer",
        "Account/-",
        "Account/Reconcile Mode -> toggleReconcileMode Ctrl+R",
        "Help",
        "Help/About Penwick [AboutPenwick]",
        "Help/Penwick Help [HelpMain]",
        "Help/-",
        "Help/Visit Quenlo Software... [HelpGoWeb]",
        "Help/Provide Feedback... [HelpFeedback]",
        "Help/Tools",
        "Help/Tools/Show Data Folder -> showDataFolder",
        "Help/Tools/Show Crash Logs -> showCrashesFolder",
        "Help/Tools/Verify Accounts... -> verifyAccounts",
        "Help/-",
        "Help/Check for Update... -> CheckForUpdate",
        "Help/-",
    };
    // Compared as one list, so order, separators ("-"), names, actions and shortcuts all have to
    // match.
    EXPECT_EQ(lines, expected);
    // Quit, Preferences and About have no action selector in the list above, so their roles are
    // checked instead.
    EXPECT_EQ(item("File", "Quit")->role(), platform::MenuItem::Role::Quit);
    EXPECT_EQ(item("Edit", "Preferences")->role(), platform::MenuItem::Role::Preferences);
    EXPECT_EQ(item("Help", "About Penwick")->role(), platform::MenuItem::Role::About);
}

TEST_F(MainWindow, AMenuBarAlreadyInstalledStaysAsItIs) {
    // A second application is started over the bar the first one installed, with auto-quit
    // switched off beforehand.
    auto bar = desktop.menuBar();
    for (const auto& window : desktop.windows()) window->finishClose();
    desktop.setAutoQuit(false);
    application = platform::make<TestApplication>();
    start();
    // The same bar object and its five top menus remain, yet starting turns auto-quit back on.
    EXPECT_EQ(desktop.menuBar(), bar);
    EXPECT_EQ(desktop.menuBar()->count(), 5u);
    EXPECT_TRUE(desktop.autoQuit());
}

TEST_F(MainWindow, OnlyItemsWhoseActionSomethingAnswersAreEnabled) {
    struct Case {
        std::vector<std::string> focusAnswers;
        std::vector<std::string> alsoEnabled;
    };
    // Without a focus view of the test's, the welcome view has the focus and its chain passes the account list.
    const std::vector<std::string> always = {"Close",
                                             "Quit",
                                             "Preferences",
                                             "About Penwick",
                                             "Penwick Help",
                                             "Visit Quenlo Software...",
                                             "Provide Feedback...",
                                             "Show Data Folder",
                                             "Show Crash Logs",
                                             "Verify Accounts...",
                                             "Check for Update..."};
    // The first case attaches no test view, so the welcome view's chain decides what is enabled.
    // The later cases each attach a new focused view that answers the listed actions.
    const std::vector<Case> cases = {
        {{}, {"New Account...", "Import...", "Remote Setup...", "Visit Remote Website..."}},
        {{"cut", "copy", "paste", "selectAll"}, {"Cut", "Copy", "Paste", "Select All"}},
        {{"newDeposit", "print", "exportTabSeparated"}, {"New Deposit", "Print...", "Export Tab-Separated..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.focusAnswers));
        if (!c.focusAnswers.empty()) focusViewAnswering(c.focusAnswers);
        auto enabled = enabledItems();
        std::vector<std::string> expected = always;
        expected.insert(expected.end(), c.alsoEnabled.begin(), c.alsoEnabled.end());
        // Both sides are sorted, so only the set of enabled items is compared, not their order.
        std::sort(enabled.begin(), enabled.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected);
    }
}

TEST_F(MainWindow, AShortcutRunsItsActionOnlyWhileTheItemIsEnabled) {
    // Ctrl+D runs newDeposit while valid is true. Once valid is false, Ctrl+D and Ctrl+C are both
    // blocked, because validateMenuItem answers false for every item. After validateMenuItem is
    // dropped from answers, Ctrl+C runs copy. Ctrl+Z adds nothing, since this view does not answer
    // undo. That leaves newDeposit then copy.
    auto view = focusViewAnswering({"newDeposit", "validateMenuItem", "copy"});
    EXPECT_TRUE(headlessWindow()->pressKey('d', kCommand));
    view->valid = false;
    headlessWindow()->pressKey('d', kCommand);
    headlessWindow()->pressKey('c', kCommand);
    view->answers = {"copy"};
    headlessWindow()->pressKey('c', kCommand);
    headlessWindow()->pressKey('z', kCommand);
    EXPECT_EQ(view->performed, (std::vector<std::string>{"newDeposit", "copy"}));
}

TEST_F(MainWindow, QuittingWithTheShortcutStoresTheFrameAndEndsWithStatusZero) {
    headlessWindow()->moveTo(20, 30);
    headlessWindow()->resize(1100, 700);
    // The silent update check is queued on the main loop when the window opens; quitting must
    // cancel it, as the last assertion checks.
    ASSERT_TRUE(platform::MainLoop::isPendingFor(mainWindow().get(), PenwickWindow::kSilentCheckMethod));
    auto window = mainWindow();

    EXPECT_TRUE(headlessWindow()->pressKey('q', kCommand));
    EXPECT_TRUE(desktop.isQuitting());
    EXPECT_EQ(desktop.exitCode(), 0);
    EXPECT_TRUE(desktop.windows().empty());
    // The frame is stored as x,y,width,height, taken from the move and resize above.
    EXPECT_EQ(App().settings()->stringValue("default_window_position", ""), "20,30,1100,700");
    EXPECT_FALSE(platform::MainLoop::isPendingFor(window.get(), PenwickWindow::kSilentCheckMethod));
}

TEST_F(MainWindow, ItsNextResponderIsItsControllerAndCannotBeChanged) {
    auto window = mainWindow();
    EXPECT_EQ(window->nextResponder(), window->windowController);
    // setNextResponder throws even for null. An unknown action name throws rather than being
    // ignored.
    EXPECT_THROW(window->setNextResponder(nullptr), platform::TypeMismatchException);
    EXPECT_THROW(window->performMethod("noSuchAction", {}), VL2MethodNotFoundException);
    // Preferences has no action selector, yet choosing it is still reported as handled.
    EXPECT_TRUE(desktop.chooseMenuItem(item("Edit", "Preferences"), nullptr));
}

TEST_F(MainWindow, UpdateChecksShowTheirOutcome) {
    struct Case {
        std::string how;
        bool network;
        std::vector<std::string> messages;
    };
    // The loopback case stores an address on port 9 so the check fails fast without any network,
    // and still ends in the no-update message.
    const std::vector<Case> cases = {
        {"menu", true, {PenwickWindow::kNoUpdateMessage}},
        {"menu", false, {PenwickWindow::kNoNetworkMessage}},
        {"silent", false, {}},
        // A version service on a loopback host needs no network.
        {"menu loopback", false, {PenwickWindow::kNoUpdateMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how + (c.network ? " online" : " offline"));
        dialogs().clear();
        services().setNetworkAvailable(c.network);
        App().settings()->setStringValue(PWKServiceSettings::kUpdateCheckAddressKey,
                                         c.how == "menu loopback" ? "http://127.0.0.1:9/api/version" : "");
        if (c.how != "silent") {
            desktop.chooseMenuItem(item("Help", "Check for Update..."), nullptr);
        } else {
            mainWindow()->TriggerSilentCheckForUpdate();
        }
        // Right after starting, the status shows in every case except the offline menu check,
        // which reports that there is no network instead of starting a check.
        EXPECT_EQ(bottomBar().isStatusVisible(), c.network || c.how != "menu");
        // Port 9 refuses at once; the refusal comes through the HTTP client's worker.
        for (int turn = 0; turn < 30000 && CheckForUpdate::isChecking(); ++turn) {
            // Each turn runs the main loop without moving virtual time and then sleeps 1 ms, so
            // the 30000-turn cap gives the real worker about 30 seconds.
            desktop.advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more turn after polling, so a result posted just as checking ended is handled before
        // the assertions.
        desktop.advance(0);
        EXPECT_FALSE(bottomBar().isStatusVisible());
        EXPECT_EQ(dialogs().messageBoxTexts(), c.messages);
    }
    EXPECT_EQ(std::string(PenwickWindow::kNoUpdateMessage), "No Update Found.  Thanks for checking!");
}

TEST_F(MainWindow, TheSilentCheckRunsAMinuteAfterOpeningUnlessAManualCheckCameFirst) {
    // At 59999 ms the silent check is one millisecond short of starting. The next millisecond
    // starts it, so its delay is exactly 60000 ms.
    desktop.advance(59999);
    EXPECT_EQ(bottomBar().statusText(), "");
    // The check starts and, finding nothing, ends within the same moment: its status text stays behind, hidden.
    desktop.advance(1);
    // The status text stays behind after the check ends, but it is hidden.
    EXPECT_EQ(bottomBar().statusText(), "Checking for update...");
    EXPECT_FALSE(bottomBar().isStatusVisible());
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());

    mainWindow()->performMethod("CheckForUpdate", {});
    EXPECT_TRUE(CheckForUpdate::isChecking());
    // A manual check is already running, so this silent trigger is ignored.
    mainWindow()->TriggerSilentCheckForUpdate();
    desktop.advance(1);
    // Only the manual check's message appears, and the timed silent check is no longer pending.
    EXPECT_EQ(dialogs().messageBoxTexts().size(), 1u) << "the second check was ignored, the first one reported";
    EXPECT_FALSE(platform::MainLoop::isPendingFor(mainWindow().get(), PenwickWindow::kSilentCheckMethod));
}

TEST_F(MainWindow, ANewerVersionIsOfferedInTheBottomBarOnly) {
    // The finish handler is called directly with a found result, so no request is made.
    mainWindow()->checkForUpdateDidFinish(
        CheckForUpdate::UpdateValues::UpdateFound("4.1", "https://www.quenlo.com/penwick/news", /*silent=*/false));
    EXPECT_EQ(bottomBar().statusText(), "Version 4.1 available");
    EXPECT_TRUE(bottomBar().isUpdateButtonVisible());
    EXPECT_TRUE(dialogs().shown().empty());
    // Pressing the update button opens the info link once and hides both the button and the
    // status.
    bottomBar().UpdateButtonAction();
    EXPECT_EQ(services().openedUrls(), (std::vector<std::string>{"https://www.quenlo.com/penwick/news"}));
    EXPECT_FALSE(bottomBar().isUpdateButtonVisible());
    EXPECT_FALSE(bottomBar().isStatusVisible());
}

TEST_F(MainWindow, TheFolderActionsOpenTheFoldersOrSayWhyNot) {
    struct Case {
        std::string action;
        std::function<void()> prepare;
        std::string message;
        fs::path opened;
    };
    // The last two cases alter the data folder in turn. The rename leaves nothing at the path,
    // then writeText puts a plain file there, so each message matches a different failure.
    const std::vector<Case> cases = {
        {"showDataFolder", [] {}, "", dataFolder()},
        {"showCrashesFolder", [] {}, "", crashFolder()},
        {"showDataFolder",
         [this] { fs::rename(dataFolder(), userData / "moved"); },
         PenwickWindow::kNoDataFolderMessage,
         {}},
        {"showDataFolder",
         [this] { platform::files::writeText(dataFolder(), "not a folder"); },
         PenwickWindow::kOddDataFolderMessage,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action + " " + c.message);
        dialogs().clear();
        size_t openedBefore = services().openedUrls().size();
        // Each prepare step runs just before its action, so the earlier cases see the real
        // folders.
        c.prepare();
        mainWindow()->performMethod(c.action, {});
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs().shown().empty());
            ASSERT_EQ(services().openedUrls().size(), openedBefore + 1);
            // The opened link is the file URL form of the folder's path.
            EXPECT_EQ(services().openedUrls().back(), *platform::fileUrlForPath(c.opened.string()));
        } else {
            EXPECT_EQ(dialogs().messageBoxTexts(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(services().openedUrls().size(), openedBefore);
        }
    }
}

TEST_F(MainWindow, TheHelpItemsOpenOnePageEach) {
    struct Case {
        std::string text;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"Penwick Help", "http://help.quenlo.com/penwick"},
        {"Visit Quenlo Software...", "https://www.quenlo.com/penwick"},
        {"Provide Feedback...", "https://www.quenlo.com/support"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(desktop.chooseMenuItem(item("Help", c.text), nullptr));
        EXPECT_EQ(services().openedUrls().back(), c.url);
    }
    // The count shows that each item opened exactly one page and nothing else was opened.
    EXPECT_EQ(services().openedUrls().size(), cases.size());
}

// A desktop without a browser or file manager: each Help item says so in a message box that names the page or
// folder, so the user can open it another way.
TEST_F(MainWindow, AHelpItemThatCannotOpenAnythingSaysSo) {
    // Every launch fails from here on. Each message is its fixed prefix followed by the page
    // address or the folder path.
    services().setLaunchSucceeds(false);
    struct Case {
        std::function<void()> choose;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[this] { desktop.chooseMenuItem(item("Help", "Penwick Help"), nullptr); },
         std::string(PenwickApplication::kNoBrowserMessage) + "http://help.quenlo.com/penwick"},
        {[this] { desktop.chooseMenuItem(item("Help", "Provide Feedback..."), nullptr); },
         std::string(PenwickApplication::kNoBrowserMessage) + "https://www.quenlo.com/support"},
        {[this] { mainWindow()->performMethod("showDataFolder", {}); },
         std::string(PenwickWindow::kNoFileManagerMessage) + dataFolder().string()},
        {[this] { mainWindow()->performMethod("showCrashesFolder", {}); },
         std::string(PenwickWindow::kNoFileManagerMessage) + crashFolder().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs().clear();
        c.choose();
        EXPECT_EQ(dialogs().messageBoxTexts(), (std::vector<std::string>{c.message}));
    }
}

TEST_F(MainWindow, EachUpdateCheckAsksTheAddressInTheSettingsAndShowsWhatItFound) {
    testsupport::LoopbackHttpServer server;
    const std::string kPath = "/api/version/penwick/desktop";
    // The server answers the two requests in order: first with a version that brings an offer,
    // then with one that brings no offer.
    server.answer(kPath, {200, R"({"version":"4.0.1.1","date":"2024-01-02","info":"https://example.test/n"})",
                          "application/json"});
    server.answer(kPath, {200, R"({"version":"4.0.1.0","date":"2024-01-02","info":"https://example.test/n"})",
                          "application/json"});
    // Delivery comes from the HTTP client's worker through the main loop, which runs on the virtual clock here.
    auto waitForTheCheck = [this] {
        // Polls until the worker's reply has been delivered through the main loop, up to about 30
        // seconds of real time.
        for (int turn = 0; turn < 30000 && CheckForUpdate::isChecking(); ++turn) {
            desktop.advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(CheckForUpdate::isChecking());
    };
    struct Case {
        std::string stored;
        std::string requested;
        std::string status;
    };
    const std::string loopback = server.baseUrl() + kPath;
    // Only the two loopback cases reach the server, which is why exactly two requests are logged.
    // An empty or unparsable stored address falls back to the built-in address.
    const std::vector<Case> cases = {
        // The built-in address is refused in tests (no test reaches the outside world): no update.
        {"", "https://www.quenlo.com/api/version/penwick/desktop", ""},
        {loopback, loopback, "Version 4.0.1.1 available"},
        {loopback, loopback, ""},
        {"not an address", "https://www.quenlo.com/api/version/penwick/desktop", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        App().settings()->setStringValue(PWKServiceSettings::kUpdateCheckAddressKey, c.stored);
        mainWindow()->TriggerSilentCheckForUpdate();
        // The requested address can already be read right after the trigger, before the check
        // finishes.
        EXPECT_EQ(CheckForUpdate::requestedAddress(), c.requested);
        waitForTheCheck();
        // The update button is visible exactly when an update was offered.
        EXPECT_EQ(bottomBar().isUpdateButtonVisible(), !c.status.empty());
        if (!c.status.empty()) {
            EXPECT_EQ(bottomBar().statusText(), c.status);
        }
    }
    auto requests = server.requests();
    // Two requests, both plain GETs on the version path with no body.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, kPath);
        EXPECT_EQ(request.body, "");
    }
    // All four checks were silent, so none of them may show a message box, not even the one that
    // found an update.
    EXPECT_TRUE(dialogs().messageBoxTexts().empty()) << "silent checks";
}
