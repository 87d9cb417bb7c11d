// Covers: app/PenwickApplication.cpp, app/PWKWindowController.cpp, domain/App.cpp (folders), the start-up's part of
// importing/migration/Migrate.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include "domain/Register.h"
#include "domain/ServiceSettings.h"
#include "domain/Settings.h"
#include "domain/StorageEntities.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Files.h"
#include "platform/SecretStore.h"
#include "platform/Sqlite.h"
#include "remote/SEConnection.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/FileModes.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2Font.h"

using namespace apptest;
namespace fs = std::filesystem;

using testsupport::modeOf;

namespace {

// A migrator that records its runs and inserts one account; it can refuse its sources or fail unexpectedly after
// inserting.
class TestMigrator : public Migrate::Migrator {
public:
    // None lets the migration succeed; Refused throws a source problem, which the start-up reports
    // to the user and goes on from; Unexpected throws a general runtime exception, which the
    // start-up treats as a crash. Both failures are thrown after the account has been inserted, so
    // a test can see whether that partial insert is kept.
    enum class Failure { None, Refused, Unexpected };
    Failure failure = Failure::None;
    int runs = 0;

protected:
    // Counts the runs so a test can tell whether the start-up ran the migrator at all.
    void readSources() override { ++runs; }
    void convert() override {
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            objectContext()->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle("Checking");
        Storage::UpdateAccount(account);
        if (failure == Failure::Refused) {
            throw Migrate::SourceProblem("\"Savings.pwk\" is not a readable account document");
        }
        if (failure == Failure::Unexpected) throw platform::RuntimeException("the older accounts cannot be read");
    }
};

class StartUp : public AppTest {
protected:
    // A store with one account whose monthly schedule is due on 1 March 2024, as an earlier run left it; `adjust`
    // changes the two before they are saved.
    void seedStoreWithDueSchedule(
        const std::function<void(Storage::Account&, Storage::ScheduledTransaction&)>& adjust = nullptr) {
        // The context opens the store at a path whose folder may not exist yet, so the folder is
        // made first.
        platform::files::createFolders(storeFile().parent_path());
        auto context = App().contextOverStore(storeFile());
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle("Checking");
        Storage::UpdateAccount(account);
        auto schedule = std::dynamic_pointer_cast<Storage::ScheduledTransaction>(
            context->insertNewObjectWithEntityName(Storage::ScheduledTransaction::kEntityName));
        schedule->setAccount(account);
        schedule->setTitle("Rent");
        schedule->setDescription("Rent");
        schedule->setEnabled(true);
        schedule->setEventType(Storage::ScheduledTransaction::Dated);
        schedule->setEventDate(platform::Date(2024, 3, 1, 12));
        schedule->setAmount(*platform::Currency::parse("-500"));
        schedule->setRepeatType(Storage::ScheduledTransaction::Months);
        schedule->setRepeatInterval(1);
        schedule->setRepeatCount(-1);
        Storage::UpdateScheduledTransaction(schedule);
        // Runs after both objects have been filled in and updated but before the save, so the
        // values it sets are the ones saved.
        if (adjust) adjust(*account, *schedule);
        context->save();
        // Detaches the coordinator from the saved store so the start that follows can open and
        // lock the same file.
        context->coordinator->removeDatabase();
    }

    // Null when no main window exists, as after a start that failed.
    std::shared_ptr<PWKStorageController> runningController() {
        auto window = mainWindow();
        return window ? window->windowController->storageController : nullptr;
    }
};

}  // namespace

TEST_F(StartUp, AFirstStartMakesThePrivateDataFolderAndShowsTheMainWindow) {
    start();

    // Folder 0700 and settings file 0600 keep the data readable only by its owner; no crash folder
    // exists because nothing crashed.
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(dataFolder() / "Settings.sqlite"), 0600u);
    EXPECT_TRUE(fs::is_regular_file(storeFile()));
    EXPECT_FALSE(fs::exists(crashFolder()));
    EXPECT_EQ(App().storageFolder(), dataFolder());
    auto database = platform::make<platform::Database>(dataFolder() / "Settings.sqlite");
    ASSERT_TRUE(database->connect());
    EXPECT_EQ(database->columnNames("properties"), (std::vector<std::string>{"id", "key", "value"}));

    auto window = mainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(headlessWindow()->isVisible());
    EXPECT_EQ(headlessWindow()->title(), "Penwick");
    EXPECT_EQ(headlessWindow()->size(), (platform::PixelSize{1024, 750}));
    EXPECT_EQ(headlessWindow()->minimumSize(), (platform::PixelSize{1024, 600}));
    EXPECT_TRUE(desktop.menuBar());
    EXPECT_TRUE(desktop.autoQuit());
    // A first start asks for a migrator once, to carry over older data.
    EXPECT_EQ(application->migratorRequests, 1);
    EXPECT_FALSE(desktop.isQuitting());

    auto theme = application->Theme;
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->PrimaryColor, platform::Color(0x1675BD));
    EXPECT_EQ(theme->CornerRadius, 9);
    EXPECT_EQ(theme->TableRowColor, platform::Color(0xFFFFFF));
    EXPECT_EQ(theme->TableRowAlternateColor, platform::Color(0xE9F0F5));
}

// The data folder as an older version, the user or a wide umask left it: folders 0777 or 0755, files 0666 or 0644,
// the store among them. After the start every folder in it is 0700 and every file 0600, whatever the umask, and so
// is what the run adds (a phrase list, a crash log).
TEST_F(StartUp, EverythingInTheDataFolderIsMadePrivateWhateverTheUmask) {
    // Umask 000 is the widest case and 022 the common one; each round deletes the data folder and
    // builds it again from scratch.
    for (mode_t mask : {mode_t(000), mode_t(022)}) {
        SCOPED_TRACE(mask);
        testsupport::ScopedUmask scoped(mask);
        fs::remove_all(dataFolder());
        seedStoreWithDueSchedule();
        // The permissions are masked the way a file made under that umask would be, for example
        // 0666 with 022 gives 0644.
        fs::permissions(storeFile(), fs::perms(0666 & ~mask));
        fs::create_directories(crashFolder());
        platform::files::writeText(crashFolder() / "2020-01-02-030405.text", "an old crash\n");
        platform::files::writeText(dataFolder() / "DescriptionExclude", "Rent\n");
        platform::files::writeText(OskeraStorage::StoreCoordinator::lockFileFor(storeFile()), "");
        fs::permissions(OskeraStorage::StoreCoordinator::lockFileFor(storeFile()), fs::perms(0666 & ~mask));
        for (const fs::path& folder : {dataFolder(), storeFile().parent_path(), crashFolder()})
            fs::permissions(folder, fs::perms(0777 & ~mask));
        ASSERT_EQ(modeOf(storeFile()), 0666u & ~mask);

        // The pinned time falls after the schedule is due, so the start posts the schedule and
        // writes to the store under the current umask.
        platform::ScopedNow today(platform::Date(2024, 3, 5, 9));
        dialogs().clear();
        // Cancel answers the crash dialog that the late exception below raises.
        dialogs().answerMessageDialog(platform::DialogResult::Cancel);
        // A new application for each round, because the previous one has already been started.
        application = platform::make<TestApplication>();
        start();
        ASSERT_TRUE(runningController());
        // Including a phrase writes a DescriptionInclude file during the run, checked below among
        // the entries.
        runningController()->DescriptionFilter->IncludePhrases({"Rent"});
        // An unhandled exception during the run writes a second crash log beside the seeded one,
        // hence the count of two.
        application->Event_UnhandledException(std::make_exception_ptr(std::runtime_error("late")));

        std::vector<fs::path> seen;
        for (const auto& entry : fs::recursive_directory_iterator(dataFolder())) {
            seen.push_back(entry.path().lexically_relative(dataFolder()));
            EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
        }
        EXPECT_EQ(modeOf(dataFolder()), 0700u);
        EXPECT_EQ(crashLogs().size(), 2u);
        EXPECT_NE(std::find(seen.begin(), seen.end(), fs::path("DescriptionInclude")), seen.end());
        // Closing the windows releases the store before the next round deletes the folder.
        for (const auto& window : desktop.windows()) window->finishClose();
    }
}

TEST_F(StartUp, DueSchedulesArePostedAndSavedBeforeTheWindowOpens) {
    seedStoreWithDueSchedule();
    // Pinned after the due date, so exactly one posting is due and made.
    platform::ScopedNow today(platform::Date(2024, 3, 5, 9));
    start();

    auto controller = runningController();
    ASSERT_TRUE(controller);
    auto accounts = controller->accounts();
    ASSERT_EQ(accounts.size(), 1u);
    ASSERT_EQ(accounts[0]->transactions().size(), 1u);
    EXPECT_EQ(accounts[0]->transactions()[0]->description(), "Rent");
    // No unsaved changes means the posting was saved during the start, not left pending.
    EXPECT_FALSE(controller->objectContext()->hasChanges());
    EXPECT_EQ(application->migratorRequests, 0) << "an existing store is never migrated";
}

// A schedule whose posting cannot be computed (no balance can hold its amount) would end every start in the crash
// dialog. It is disabled and saved so, the user is told once, before the window opens, and nothing of the posting
// is left; the next start says nothing.
TEST_F(StartUp, AScheduleThatCannotBePostedIsDisabledAndToldOfOnceBeforeTheWindowOpens) {
    // An initial balance of 1 plus an amount at the largest raw currency value cannot be added
    // without overflow, so the posting cannot be computed.
    seedStoreWithDueSchedule([](Storage::Account& account, Storage::ScheduledTransaction& schedule) {
        account.setInitialBalance(*platform::Currency::parse("1"));
        schedule.setAmount(platform::Currency::fromRaw(std::numeric_limits<int64_t>::max()));
        schedule.setAutoConfirm(true);
    });
    platform::ScopedNow today(platform::Date(2024, 3, 5, 9));
    std::vector<bool> windowOpenMeanwhile;
    // Called while each dialog is shown; a single false shows the one message came before the main
    // window existed.
    dialogs().whileOpen = [&] { windowOpenMeanwhile.push_back(mainWindow() != nullptr); };
    start();

    EXPECT_EQ(dialogs().messageBoxTexts(),
              std::vector<std::string>{"The scheduled entry \"Rent\" of the account \"Checking\" could not be entered: "
                                       "the account's balance cannot hold its amount. The schedule has been disabled "
                                       "and will not be entered again."});
    EXPECT_EQ(windowOpenMeanwhile, std::vector<bool>{false});
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(crashLogs().empty());
    auto controller = runningController();
    auto accounts = controller->accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_TRUE(accounts[0]->transactions().empty());
    // Neither a transaction nor a first-transaction link is left, so nothing of the failed posting
    // survives.
    EXPECT_FALSE(accounts[0]->firstTransaction());
    ASSERT_EQ(accounts[0]->scheduledTransactions().size(), 1u);
    EXPECT_FALSE(accounts[0]->scheduledTransactions()[0]->enabled());
    // The disabled flag is already saved, which is why the next start shows no message.
    EXPECT_FALSE(controller->objectContext()->hasChanges());

    // The next start, once this one has let the store go.
    accounts.clear();
    // Drops this test's references so the store can be released before the next start.
    controller.reset();
    for (const auto& window : desktop.windows()) window->finishClose();
    dialogs().clear();
    application = platform::make<TestApplication>();
    start();
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());
}

TEST_F(StartUp, TheWindowFrameIsRestoredFromTheSettingAndStoredWhenTheWindowCloses) {
    struct Case {
        std::string stored;
        platform::PixelRect expected;
    };
    // The main display's work area starts below a 30 high panel.
    services().setDisplays({{{0, 0, 1280, 1024}, {0, 30, 1280, 994}}});
    // An empty value or one with three fields falls back to the whole default frame; a width below
    // 1024 or one that does not parse becomes 1024; a negative x becomes 0; an origin far off the
    // display is brought back onto its work area.
    const std::vector<Case> cases = {
        {"30,40,1100,700", {30, 40, 1100, 700}},
        {"", {0, 0, 1024, 750}},
        {"120,80,900,640", {120, 80, 1024, 640}},
        {"30,40,x,700", {30, 40, 1024, 700}},
        {"30,40,1100", {0, 0, 1024, 750}},
        {"-1200,80,1100,700", {0, 80, 1100, 700}},
        {"3000,2000,1100,700", {100, 130, 1100, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::create_directories(dataFolder());
        App().openSettingsInFolder(dataFolder());
        // Written before the start, into settings the new application then reads.
        App().settings()->setStringValue(PWKWindowController::kWindowPositionKey, c.stored);
        application = platform::make<TestApplication>();
        start();
        ASSERT_TRUE(headlessWindow());
        EXPECT_EQ(headlessWindow()->bounds(), c.expected);

        // The close stores the new origin with the size the window actually had, so the corrected
        // size is what gets stored.
        headlessWindow()->moveTo(12, 34);
        EXPECT_TRUE(headlessWindow()->requestClose());
        EXPECT_EQ(App().settings()->stringValue(PWKWindowController::kWindowPositionKey, ""),
                  "12,34," + std::to_string(c.expected.width) + "," + std::to_string(c.expected.height));
        // Drops the settings so the next round opens them afresh.
        App().setSettings(nullptr);
    }
}

TEST_F(StartUp, ASecondCopyOnTheSameStoreSaysSoAndEndsWithStatusOne) {
    fs::create_directories(storeFile().parent_path());
    // This context holds the store's lock, so the start below cannot take it.
    auto firstCopy = App().contextOverStore(storeFile());
    testing::internal::CaptureStderr();
    start();
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(said, "penwick: Penwick is already running.\n");
    // Started from the desktop, there is no terminal to read standard error in.
    EXPECT_EQ(dialogs().messageBoxTexts(), (std::vector<std::string>{"Penwick is already running."}));
    EXPECT_TRUE(desktop.isQuitting());
    // Exit status 1 with no crash log: the refusal is a handled outcome, not a crash.
    EXPECT_EQ(desktop.exitCode(), 1);
    EXPECT_FALSE(mainWindow());
    EXPECT_TRUE(crashLogs().empty());
}

TEST_F(StartUp, BadStoresAndStampsEndInTheCrashDialogWithTheStoreUntouched) {
    struct Case {
        std::string what;
        std::function<void()> prepare;
        std::string exceptionClass;
        platform::DialogResult answer = platform::DialogResult::Cancel;
        // What the crash log's message line must hold, when anything in particular.
        std::string reason = "";
    };
    const std::vector<Case> cases = {
        {"a store of plain text",
         [this] {
             fs::create_directories(storeFile().parent_path());
             platform::files::writeText(storeFile(), "these are my accounts\n");
         },
         "OskeraStorage.StorageException"},
        // As a read-only or immutable folder does to a user who is not root: the system's reason is logged.
        {"a lock file that cannot be made",
         [this] { fs::create_directories(OskeraStorage::StoreCoordinator::lockFileFor(storeFile())); },
         "OskeraStorage.StorageException", platform::DialogResult::Cancel,
         "The store cannot be locked: Cannot open the lock file " +
             OskeraStorage::StoreCoordinator::lockFileFor(storeFile()).string() + ": Is a directory"},
        {"a crash dialog closed without an answer",
         [this] {
             fs::create_directories(storeFile().parent_path());
             platform::files::writeText(storeFile(), "these are my accounts\n");
         },
         "OskeraStorage.StorageException", platform::DialogResult::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataFolder());
        c.prepare();
        // The store's bytes are taken before the start so the start can be shown to leave them
        // unchanged; with no store file this is empty and the comparison is skipped.
        std::string storeBefore = fs::exists(storeFile()) ? platform::files::readBytes(storeFile()) : "";
        dialogs().clear();
        dialogs().answerMessageDialog(c.answer);
        application = platform::make<TestApplication>();
        testing::internal::CaptureStderr();
        start();
        std::string said = testing::internal::GetCapturedStderr();

        // When the crash dialog is answered, the start writes to standard error; when it is closed
        // with no answer, nothing is written.
        EXPECT_EQ(said.empty(), c.answer != platform::DialogResult::None) << said;
        EXPECT_FALSE(mainWindow());
        EXPECT_EQ(desktop.exitCode(), 1);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown()[0].message.message,
                  "An " + c.exceptionClass + " error occurred that was not properly handled.");
        ASSERT_EQ(crashLogs().size(), 1u);
        std::string log = platform::files::readText(crashFolder() / crashLogs()[0]);
        EXPECT_NE(log.find("Exception: " + c.exceptionClass), std::string::npos);
        // An empty reason matches any message line, so only the lock-file case checks the text.
        EXPECT_NE(log.find("\nMessage: " + c.reason), std::string::npos) << log;
        if (!storeBefore.empty()) {
            EXPECT_EQ(platform::files::readBytes(storeFile()), storeBefore);
        }
    }
}

// A "Version" in the data folder that is no readable file (here a folder) is named in a message box and passed over;
// the start goes on to the main window, the entry is left as it is and nothing reaches the crash log.
TEST_F(StartUp, AVersionStampThatCannotBeReadIsToldOfAndTheStartGoesOn) {
    const fs::path stamp = dataFolder() / "Version";
    // Creating a folder with an entry inside makes "Version" a directory that cannot be read as a
    // file.
    fs::create_directories(stamp / "inside");
    start();

    EXPECT_EQ(dialogs().messageBoxTexts(),
              std::vector<std::string>{"\"" + stamp.string() +
                                       "\" is not a readable version file. Penwick starts without it."});
    EXPECT_TRUE(mainWindow());
    EXPECT_FALSE(desktop.isQuitting());
    EXPECT_TRUE(crashLogs().empty());
    EXPECT_TRUE(fs::is_directory(stamp / "inside"));
    EXPECT_TRUE(fs::is_regular_file(storeFile()));
    EXPECT_EQ(application->migratorRequests, 1) << "the first start's migration still runs";
}

TEST_F(StartUp, AnUnexpectedMigrationFailureLeavesNoStoreBehindAndReachesTheCrashLog) {
    auto migrator = std::make_shared<TestMigrator>();
    migrator->failure = TestMigrator::Failure::Unexpected;
    // The test's migrator is used in place of the one the start-up would ask for.
    application->migrator = migrator;
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    start();

    EXPECT_EQ(migrator->runs, 1);
    // The store this first start created is removed, so a broken half-migrated store is not left
    // behind.
    EXPECT_FALSE(fs::exists(storeFile()));
    EXPECT_FALSE(mainWindow());
    EXPECT_EQ(desktop.exitCode(), 1);
    EXPECT_EQ(crashLogs().size(), 1u);
    // Reading with a default of true and getting false shows the unfinished state was written.
    EXPECT_FALSE(App().settings()->booleanValue(Migrate::kMigrationFinishedKey, true));
}

// The setting "migration_finished" decides, start after start, whether a store is migrated into.
class MigratingStartUp : public StartUp {
protected:
    // One start with the migrator, then the store let go; answers the number of accounts the start showed.
    size_t startWith(const std::shared_ptr<TestMigrator>& migrator) {
        // Each call is a new application with the given migrator, which may be null.
        application = platform::make<TestApplication>();
        application->migrator = migrator;
        dialogs().clear();
        start();
        auto window = mainWindow();
        size_t accounts = window ? window->windowController->storageController->accounts().size() : 0;
        window.reset();
        // The start-up drops its migrator when it is done; this one is the test's, which lets the store go.
        if (migrator) {
            // Keeps the settings the migrator was given, so they can be compared with the
            // application's own.
            settingsMigratedInto = migrator->context.settings;
            // Clearing the migrator's context drops its hold on the store, so the next start can
            // open it.
            migrator->context = {};
        }
        for (const auto& open : desktop.windows()) open->finishClose();
        return accounts;
    }
    bool finished() { return App().settings()->booleanValue(Migrate::kMigrationFinishedKey, false); }

    std::shared_ptr<VL2PropertyTable> settingsMigratedInto;
};

TEST_F(MigratingStartUp, ARefusedMigrationSaysSoOnceAndIsTriedAgainUntilItSucceeds) {
    auto refused = std::make_shared<TestMigrator>();
    refused->failure = TestMigrator::Failure::Refused;
    // A refused migration still lets the start go on with an empty store, which shows no accounts.
    EXPECT_EQ(startWith(refused), 0u);
    EXPECT_EQ(refused->runs, 1);
    EXPECT_EQ(dialogs().messageBoxTexts(),
              std::vector<std::string>{"Your accounts from an earlier version could not be carried over: "
                                       "\"Savings.pwk\" is not a readable account document. Nothing was changed; "
                                       "Penwick will try again at the next start, or use File \u25B8 Import."});
    EXPECT_TRUE(fs::exists(storeFile())) << "the start goes on with the empty store";
    EXPECT_FALSE(finished());

    auto mended = std::make_shared<TestMigrator>();
    // The retry runs with a migrator that succeeds: its one account appears, no message is shown,
    // and the migration is marked finished.
    EXPECT_EQ(startWith(mended), 1u);
    EXPECT_EQ(mended->runs, 1);
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());
    EXPECT_TRUE(finished());

    auto later = std::make_shared<TestMigrator>();
    EXPECT_EQ(startWith(later), 1u);
    EXPECT_EQ(later->runs, 0) << "a finished migration is not repeated";
}

TEST_F(MigratingStartUp, AnUnexpectedFailureOnARetryKeepsTheEarlierStoreAndTriesAgainNextTime) {
    auto refused = std::make_shared<TestMigrator>();
    refused->failure = TestMigrator::Failure::Refused;
    startWith(refused);
    ASSERT_TRUE(fs::exists(storeFile()));

    // This failure comes on a retry, after the refused start made the store.
    auto failing = std::make_shared<TestMigrator>();
    failing->failure = TestMigrator::Failure::Unexpected;
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    startWith(failing);
    EXPECT_EQ(failing->runs, 1);
    EXPECT_EQ(crashLogs().size(), 1u);
    EXPECT_TRUE(fs::exists(storeFile())) << "a store this run did not make is not removed";
    EXPECT_FALSE(finished());

    auto mended = std::make_shared<TestMigrator>();
    EXPECT_EQ(startWith(mended), 1u);
    EXPECT_TRUE(finished());
}

TEST_F(MigratingStartUp, OnlyANewStoreOrOneLeftUnfinishedAndEmptyIsMigratedInto) {
    struct Case {
        std::string name;
        bool seedStore;
        std::optional<bool> finishedSetting;
        bool migrates;
    };
    // Only a new store is migrated into, whatever the setting says; an existing store is never
    // migrated into, with or without the setting.
    const std::vector<Case> cases = {
        {"new store", false, std::nullopt, true},
        {"new store, setting left true by an earlier store", false, true, true},
        {"store made before the setting existed", true, std::nullopt, false},
        {"store with accounts, setting false", true, false, false},
        {"store with accounts, setting true", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataFolder());
        if (c.seedStore) seedStoreWithDueSchedule();
        // The settings are opened, written and closed before the start, so the start reads the
        // value from disk.
        if (c.finishedSetting) {
            App().openSettingsInFolder(dataFolder());
            App().settings()->setBooleanValue(Migrate::kMigrationFinishedKey, *c.finishedSetting);
            App().setSettings(nullptr);
        }
        auto migrator = std::make_shared<TestMigrator>();
        startWith(migrator);
        EXPECT_EQ(migrator->runs, c.migrates ? 1 : 0);
        if (c.migrates) {
            EXPECT_EQ(settingsMigratedInto, App().settings());
            EXPECT_TRUE(finished());
        }
    }

    // A first start with no earlier installation is complete too: accounts the user deletes later stay deleted.
    fs::remove_all(dataFolder());
    // A null migrator stands for no earlier installation; the start still marks the migration
    // finished.
    EXPECT_EQ(startWith(nullptr), 0u);
    EXPECT_TRUE(finished());
}

TEST_F(StartUp, TheDevelopersAlternateFolderIsUsedOnlyWhenChosen) {
    struct Case {
        platform::DialogResult answer;
        bool usesChild;
    };
    // Action is the "Debug" answer and uses the child folder; Cancel is "Normal" and uses the data
    // folder itself. Crash logs go to the same folder in both cases.
    for (const Case& c : {Case{platform::DialogResult::Action, true}, Case{platform::DialogResult::Cancel, false}}) {
        SCOPED_TRACE(c.usesChild);
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder() / "debug-devuser");
        dialogs().clear();
        dialogs().answerMessageDialog(c.answer);
        application = platform::make<TestApplication>();
        start();

        ASSERT_EQ(dialogs().shown().size(), 1u);
        const auto& asked = dialogs().shown()[0].message;
        EXPECT_EQ(asked.title, "Use alternate storage folder?");
        EXPECT_EQ(asked.message, "This will use your debug data storage folder.");
        EXPECT_EQ(asked.action.caption, "Debug");
        EXPECT_EQ(asked.cancel.caption, "Normal");
        fs::path used = c.usesChild ? dataFolder() / "debug-devuser" : dataFolder();
        EXPECT_EQ(App().storageFolder(), used);
        EXPECT_TRUE(fs::exists(used / "Settings.sqlite"));
        EXPECT_TRUE(fs::exists(used / "Accounts" / "Accounts.sqlite"));
        EXPECT_EQ(App().crashesFolder(), crashFolder());
        for (const auto& window : desktop.windows()) window->finishClose();
    }
}

TEST_F(StartUp, StoredFontSizeAndScrollBarSettingsAreAppliedToTheTheme) {
    struct Case {
        int64_t adjustment;
        double points;
    };
    start();
    const double normal = application->Theme->ControlFont->Size;
    // Adjustments 0, 1 and 2 add 0, 2 and 4 points; 3 is out of range and gives the normal size.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 4}, Case{3, 0}}) {
        SCOPED_TRACE(c.adjustment);
        application->AdjustFontSize(c.adjustment);
        EXPECT_EQ(application->Theme->ControlFont->Size, normal + c.points);
    }

    // Turning on overlay scrollbars when the theme already uses them writes nothing, so reading
    // back with a default of false still gives false.
    application->setUseOverlayScrollbars(true);
    EXPECT_FALSE(App().settings()->booleanValue(PenwickApplication::kUseOverlayScrollbarsKey, false))
        << "the value the theme has is not written";
    application->setUseOverlayScrollbars(false);
    EXPECT_FALSE(application->Theme->OverlayScrollbars);
    EXPECT_FALSE(application->UseOverlayScrollbars());
}

TEST_F(StartUp, SettingsOfAnEarlierRunShapeTheThemeBeforeTheWindowOpens) {
    fs::create_directories(dataFolder());
    App().openSettingsInFolder(dataFolder());
    App().settings()->setIntegerValue(PWKPreferences::kFontSizeAdjustment, 2);
    App().settings()->setBooleanValue(PenwickApplication::kUseOverlayScrollbarsKey, false);
    // A fresh theme gives the unadjusted size, because the application's theme is already adjusted
    // once the start is done.
    const double normal = platform::make<FlexibleTheme>()->ControlFont->Size;
    start();
    EXPECT_EQ(application->Theme->ControlFont->Size, normal + 4);
    EXPECT_FALSE(application->Theme->OverlayScrollbars);
}

TEST_F(StartUp, TheRemoteEntryClientTakesItsAddressFromTheSettingsAndAStoredPinMovesIntoTheKeyring) {
    // An available in-memory keyring is installed as the shared store before the start, so the PIN
    // can be moved into it.
    auto keyring = std::make_shared<platform::MemorySecretStore>(/*available=*/true);
    platform::SecretStore::setShared(keyring);
    fs::create_directories(dataFolder());
    App().openSettingsInFolder(dataFolder());
    App().settings()->setStringValue(PWKServiceSettings::kSyncEntryBasePathKey, "http://127.0.0.1:8081/api/");
    App().settings()->setStringValue(PWKSyncEntrySettings::kUsername, "alice");
    App().settings()->setStringValue(PWKSyncEntrySettings::kSecurityPin, "73915");
    start();
    EXPECT_EQ(SEConnection::kSEBasePath, "http://127.0.0.1:8081/api/");
    EXPECT_EQ(SEConnection::kSEToken, PWKServiceSettings::kDefaultSyncEntryToken);
    // The key remains but is empty, so the sentinel default is not returned; the PIN is filed in
    // the keyring under the user name with an empty device id.
    EXPECT_EQ(App().settings()->stringValue(PWKSyncEntrySettings::kSecurityPin, "<none>"), "");
    EXPECT_EQ(keyring->lookup(PWKSyncEntrySettings::kPinSchema, {{"user_name", "alice"}, {"device_id", ""}}), "73915");
    // The settings file's raw bytes must not contain the PIN anywhere once it has been moved.
    EXPECT_EQ(platform::files::readBytes(dataFolder() / "Settings.sqlite").find("73915"), std::string::npos);
    // Puts back an unavailable keyring so later tests do not see this one.
    platform::SecretStore::setShared(std::make_shared<platform::MemorySecretStore>(/*available=*/false));
}

TEST_F(StartUp, DocumentRequestsOpenNothing) {
    start();
    // Each open request is refused with its own message, while a create request shows none; the
    // single main window stays the only one.
    desktop.notifyDocumentOpened("/tmp/a.pwkd");
    desktop.notifyDocumentOpened("/tmp/b.pwkd");
    desktop.notifyDocumentCreated();
    EXPECT_EQ(dialogs().messageBoxTexts(), (std::vector<std::string>{"Files cannot be opened, but can be imported.",
                                                                     "Files cannot be opened, but can be imported."}));
    EXPECT_EQ(desktop.windows().size(), 1u);
}

TEST_F(StartUp, AStoreThatCannotBeOpenedSaysSoAndEndsWithStatusOne) {
    // A directory at the store's path cannot be opened as a database, so the start shows a message
    // and quits with status 1 instead of opening the crash dialog.
    fs::create_directories(storeFile());
    start();
    EXPECT_EQ(dialogs().messageBoxTexts(), (std::vector<std::string>{"Couldn't add database."}));
    EXPECT_EQ(desktop.exitCode(), 1);
    EXPECT_TRUE(desktop.isQuitting());
    EXPECT_FALSE(mainWindow());
}
