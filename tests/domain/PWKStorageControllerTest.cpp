// Covers: domain/PWKStorageController.cpp, domain/Settings.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "domain/FetchSupport.h"
#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/domain/DomainTestSupport.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/core/VorlenKeyValueObserving.h"

using namespace domaintest;
using platform::Variant;

namespace {

// Records the notifications and key-value changes that reach it.
class Listener : public platform::Object, public VL2NamedActions {
public:
    // One recorded key-value change: the key path with the change dictionary's "old" and "new"
    // entries.
    struct Change {
        std::string keyPath;
        Variant oldValue, newValue;
    };
    // names, senders and hadUserInfo grow together, one entry per notification in arrival order,
    // so index i in each describes the same notification.
    std::vector<std::string> names;
    std::vector<Variant> senders;
    std::vector<bool> hadUserInfo;
    std::vector<Change> changes;
    // When set, the handler throws after recording a transaction-update notification. This lets a
    // test see what a failing observer does to the save that posted it.
    bool failOnTransactions = false;
    // Runs after a notification is recorded and before any throw. Tests use it to sample
    // controller state while the notification is being delivered.
    std::function<void()> onNote;

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>& change) override {
        changes.push_back({keyPath, change->at(Variant("old")), change->at(Variant("new"))});
    }
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    // Only "storageDidUpdate" resolves to a handler, and any other name gets an empty action.
    // SetUp registers the listener under that name, so this is the path by which both update
    // notifications reach the vectors.
    VL2Action findAction(const std::string& name) override {
        if (name != "storageDidUpdate") return {};
        return [this](const platform::VariantArray& args) {
            auto note = args.at(0).toObjectOf<VL2Notification>();
            names.push_back(note->name);
            senders.push_back(note->objectValue());
            hadUserInfo.push_back(note->userInfo != nullptr);
            if (onNote) onNote();
            // The throw comes after the name is recorded, so a failing notification still appears
            // in names.
            if (failOnTransactions && note->name == PWKStorageController::kTransactionUpdateFinished) {
                throw platform::RuntimeException("observer failed");
            }
            return Variant();
        };
    }
};

// Each test gets a fresh controller bound to the fixture's context. The listener is registered for
// both update names, and a settings table in a new SQLite file is installed as the app's settings
// for preferences and sync settings to write into.
class Controller : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
        listener = platform::make<Listener>();
        auto centre = VL2NotificationCenter::defaultNotificationCenter();
        // Both names route to the same action, so the order of names is the order in which the
        // controller posts them.
        centre->addObserver(listener, "storageDidUpdate", PWKStorageController::kTransactionUpdateFinished);
        centre->addObserver(listener, "storageDidUpdate", PWKStorageController::kAccountUpdateFinished);
        settings = std::make_shared<VL2PropertyTable>();
        auto database = platform::make<platform::Database>(dir / "Settings.sqlite");
        ASSERT_TRUE(database->createDatabaseFile());
        ASSERT_TRUE(settings->openOrCreateTable(database));
        // The app's settings are global. TearDown clears them again so that a later test does not
        // read this table.
        App().setSettings(settings);
    }
    void TearDown() override {
        // The default centre outlives the test. Without removal, this listener would keep
        // receiving notifications posted by later tests.
        VL2NotificationCenter::defaultNotificationCenter()->removeObserver(listener);
        App().setSettings(nullptr);
    }

    // The expected posting order: the transaction update first, then the account update.
    const std::vector<std::string> kBoth = {PWKStorageController::kTransactionUpdateFinished,
                                            PWKStorageController::kAccountUpdateFinished};
    std::shared_ptr<PWKStorageController> controller;
    std::shared_ptr<Listener> listener;
    std::shared_ptr<VL2PropertyTable> settings;
};

}  // namespace

TEST_F(Controller, EverySavePostsBothNotificationsInOrder) {
    makeAccount("Checking");
    context->save();
    EXPECT_EQ(listener->names, kBoth);
    // A save with nothing pending still posts both notifications, making four in all. None of them
    // carries a sender or user info.
    context->save();  // nothing to write: still both
    EXPECT_EQ(listener->names.size(), 4u);
    for (size_t i = 0; i < listener->names.size(); ++i) {
        EXPECT_TRUE(listener->senders[i].isNil());
        EXPECT_FALSE(listener->hadUserInfo[i]);
    }
}

TEST_F(Controller, AnObserverFailureReachesTheSaverAndStopsTheSecondNotification) {
    listener->failOnTransactions = true;
    EXPECT_THROW(context->save(), platform::RuntimeException);
    // The throw from the first notification leaves save at once, so the account update is never
    // posted.
    EXPECT_EQ(listener->names, (std::vector<std::string>{PWKStorageController::kTransactionUpdateFinished}));
}

TEST_F(Controller, ContextAssignment) {
    // Assigning a context while one is set throws OutOfBoundsException and keeps the current
    // context. A different context can be set only after clearing with nullptr.
    EXPECT_THROW(controller->setObjectContext(context), platform::OutOfBoundsException);
    EXPECT_EQ(controller->objectContext(), context);

    auto other = platform::make<OskeraStorage::ObjectContext>();
    other->coordinator = coordinator;
    controller->setObjectContext(nullptr);
    controller->setObjectContext(other);
    // After the switch, saves of the old context post nothing; only the newly bound context
    // triggers notifications.
    context->save();
    EXPECT_TRUE(listener->names.empty());
    other->save();
    EXPECT_EQ(listener->names, kBoth);

    auto empty = platform::make<PWKStorageController>();
    // On a controller that never had a context, clearing is a no-op. accounts() then throws
    // NilObjectException because there is no context to fetch from.
    empty->setObjectContext(nullptr);  // nothing set: nothing happens
    EXPECT_FALSE(empty->objectContext());
    EXPECT_THROW(empty->accounts(), platform::NilObjectException);
}

// A store that cannot grow past the pages it has, as on a full disk: SQLite answers SQLITE_FULL.
TEST_F(Controller, AFullStoreRollsTheSaveBackSaysSoAndASaveAfterSpaceIsFreedSucceeds) {
    std::vector<std::string> told;
    controller->saveFailureReporter = [&told](const std::string& message) { told.push_back(message); };
    auto account = makeAccount("Checking");
    context->save();
    auto& database = *coordinator->attachedDatabase();
    // The page cap stops the file from growing. Any save that needs new pages then fails with
    // SQLITE_FULL.
    ASSERT_TRUE(database.executeSQL("PRAGMA max_page_count = 1"));  // SQLite keeps the pages the file has
    // Cleared so that only the notifications of the failing save are counted below.
    listener->names.clear();

    account->setTitle("Renamed");
    // The 20000-character description cannot fit in the pages the file already has.
    enter(account, day(2026, 12, 14), "-5", std::string(20000, 'x'));  // needs pages of its own
    // The screens refill from the store: no change of the failed save is offered to patch them with.
    std::vector<bool> offeredChanges;
    // Samples announcedChanges during each of the two notifications; both samples are expected to
    // be null.
    listener->onNote = [&] { offeredChanges.push_back(controller->announcedChanges() != nullptr); };
    // The controller catches the full-store failure itself. Save returns normally after rolling
    // back, reporting once through saveFailureReporter.
    EXPECT_NO_THROW(context->save());
    listener->onNote = nullptr;
    EXPECT_EQ(offeredChanges, (std::vector<bool>{false, false}));

    EXPECT_EQ(told, std::vector<std::string>{"The change could not be saved: the disk is full."});
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(listener->names, kBoth) << "the screens show the store again";
    // The rollback also undoes the rename, which was never written.
    EXPECT_EQ(account->title(), "Checking");
    EXPECT_TRUE(account->transactions().empty());

    // Lifting the cap lets the file grow again, so the same entry now fits.
    ASSERT_TRUE(database.executeSQL("PRAGMA max_page_count = 1073741823"));
    enter(account, day(2026, 12, 14), "-5", std::string(20000, 'x'));
    context->save();
    // The successful save adds no second report.
    EXPECT_EQ(told.size(), 1u);
    // Reopening reads from disk: one account titled "Checking" with one transaction proves the
    // second save persisted and the failed rename did not.
    openStore();
    auto stored = Storage::detail::objectsOf<Account>(
        context->executeFetchRequest(Storage::detail::requestFor(context, Account::kEntityName)));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->title(), "Checking");
    EXPECT_EQ(stored[0]->transactions().size(), 1u);
}

// A failure that is no refusal of the store is a fault of the program: it reaches the saver, edits pending.
TEST_F(Controller, OtherSaveFailuresStillReachTheSaver) {
    std::vector<std::string> told;
    controller->saveFailureReporter = [&told](const std::string& message) { told.push_back(message); };
    // Three failures the controller must not swallow: a storage error with code 19, a storage
    // error without a code, and an exception that is not a storage error.
    const std::vector<std::exception_ptr> failures = {
        std::make_exception_ptr(OskeraStorage::StorageException("constraint failed", 19)),
        std::make_exception_ptr(OskeraStorage::StorageException("no code")),
        std::make_exception_ptr(platform::NilObjectException("missing")),
    };
    for (const auto& failure : failures) {
        // The will-save observer rethrows the chosen failure during save. Its token is removed
        // afterwards, so each iteration fails with its own exception only.
        const int64_t token = context->addWillSaveObserver(
            [failure](const auto&, const auto&, const auto&, const auto&) { std::rethrow_exception(failure); });
        makeAccount("Checking");
        EXPECT_ANY_THROW(context->save());
        EXPECT_TRUE(context->hasChanges());
        context->removeWillSaveObserver(token);
        // Rollback discards the pending account, so each iteration starts from the same saved
        // state.
        context->rollback();
    }
    EXPECT_TRUE(told.empty());
}

// Checks the static mapping from store result codes to messages. 264 (8|1<<8) reads like 8, 778
// (10|3<<8) gives the could-not-be-written message, and 0, 1, 19 and -13 give no message at all.
TEST(StorageControllerSaveFailure, TheStoresRefusalsAreSaidInWords) {
    struct Case {
        int64_t code;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {13, "The change could not be saved: the disk is full."},
        {8, "The change could not be saved: the file is read-only."},
        {8 | (1 << 8), "The change could not be saved: the file is read-only."},  // an extended code
        {10 | (3 << 8), "The change could not be saved: the file could not be written."},
        {5, "The change could not be saved: the file is in use by another program."},
        {0, std::nullopt},
        {1, std::nullopt},
        {19, std::nullopt},
        {-13, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PWKStorageController::saveFailureMessage(c.code), c.message) << c.code;
}

TEST_F(Controller, AccountsInTitleOrderPointingBack) {
    EXPECT_TRUE(controller->accounts().empty());
    // With no accounts, processing schedules is expected to complete without throwing.
    controller->processAllScheduledTransactions();
    for (const char* title : {"Savings", "Checking", "Bills"}) makeAccount(title);
    context->save();
    auto first = controller->accounts();
    std::vector<std::string> titles;
    for (const auto& account : first) {
        titles.push_back(account->title());
        EXPECT_EQ(account->storageController(), controller);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Bills", "Checking", "Savings"}));
    // After the back-pointer is cleared, the next accounts() call returns the same object with the
    // pointer restored.
    first[0]->setStorageController(nullptr);
    auto second = controller->accounts();
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[0]->storageController(), controller);
}

TEST_F(Controller, ProcessAllScheduledTransactionsPostsEveryAccount) {
    auto a = makeAccount("A");
    auto b = makeAccount("B");
    makeSchedule(a, day(2023, 1, 1), "1", ScheduledTransaction::Months, 1, 0);
    makeSchedule(b, day(2023, 1, 1), "2", ScheduledTransaction::Months, 1, 0);
    context->save();
    // The clock stays fixed at 2023-01-02 for the rest of the test. Each monthly schedule starting
    // 2023-01-01 is therefore due exactly once, giving one posting per account.
    platform::ScopedNow now(Date(2023, 1, 2));
    controller->processAllScheduledTransactions();
    EXPECT_EQ(a->transactions().size(), 1u);
    EXPECT_EQ(b->transactions().size(), 1u);
    EXPECT_TRUE(context->hasChanges());  // not saved
}

TEST_F(Controller, AnswersNoActionName) {
    for (const char* name : {"accounts", "preferences", ""}) {
        // Neither the controller nor its preferences answer named-method calls. The exception
        // carries the requested name and the single parameter passed.
        EXPECT_FALSE(controller->respondsToMethod(name));
        try {
            controller->performMethod(name, {Variant(1)});
            FAIL() << name;
        } catch (const VL2MethodNotFoundException& e) {
            EXPECT_EQ(e.methodName, name);
            EXPECT_EQ(e.methodParams.size(), 1u);
        }
    }
    auto preferences = controller->preferences();
    EXPECT_FALSE(preferences->respondsToMethod("alternateRowColorInLists"));
    EXPECT_THROW(preferences->performMethod("alternateRowColorInLists", {}), VL2MethodNotFoundException);
}

// Some callers asked for "a new preferences object on every call"; observers would then miss changes made
// through another object. The controller hands out one object.
TEST_F(Controller, PreferencesAreOneObjectWhoseObserversSeeEveryChange) {
    auto observed = controller->preferences();
    EXPECT_EQ(controller->preferences(), observed);
    VorlenKeyValueObserving::addObserverForKeyPath(observed, listener, PWKPreferences::kAlternateRowColorInLists);
    VorlenKeyValueObserving::addObserverForKeyPath(observed, listener, PWKPreferences::kFontSizeAdjustment);

    // Setting the value it already has notifies no one and writes no key to the settings table.
    controller->preferences()->setAlternateRowColorInLists(true);  // the default already: nothing happens
    EXPECT_TRUE(listener->changes.empty());
    EXPECT_TRUE(settings->keys().empty());
    controller->preferences()->setAlternateRowColorInLists(false);
    ASSERT_EQ(listener->changes.size(), 1u);
    EXPECT_EQ(listener->changes[0].keyPath, "alternate_row_color_in_lists");
    EXPECT_EQ(listener->changes[0].oldValue, Variant(true));
    EXPECT_EQ(listener->changes[0].newValue, Variant(false));
    EXPECT_FALSE(settings->booleanValue("alternate_row_color_in_lists", /*defaultValue=*/true));

    // The second identical set produces no change, so changes grows by one entry: 0 to 2.
    controller->preferences()->setFontSizeAdjustment(2);
    controller->preferences()->setFontSizeAdjustment(2);
    ASSERT_EQ(listener->changes.size(), 2u);
    EXPECT_EQ(listener->changes[1].oldValue, Variant(int64_t(0)));
    EXPECT_EQ(listener->changes[1].newValue, Variant(int64_t(2)));
    EXPECT_EQ(observed->FontSizeAdjustment(), 2);
}

// Each call makes a new wrapper, but both wrappers read and write the same settings table, so
// values written through one are read through the other.
TEST_F(Controller, SyncEntrySettingsAreNewWrappersOverOneTable) {
    auto first = controller->syncEntrySettings();
    auto second = controller->syncEntrySettings();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->username(), "");
    EXPECT_FALSE(first->enabled());
    first->setUsername("ann");
    first->setEnabled(true);
    EXPECT_EQ(second->username(), "ann");
    EXPECT_TRUE(second->enabled());

    // Setters write even an unchanged value.
    second->setDeviceName("");
    auto keys = settings->keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "syncentry_devicename"), keys.end());

    // The test expects all five sync keys to still exist after clearing, while their values read
    // back as the empty or false defaults.
    first->clearSettings();
    keys = settings->keys();
    for (const char* key : {"syncentry_deviceid", "syncentry_devicename", "syncentry_username", "syncentry_enabled",
                            "syncentry_securitypin"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    EXPECT_EQ(second->username(), "");
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(second->securityPin(), "");

    // Older documents carried the flag as text.
    for (auto [stored, enabled] : {std::pair{"YES", true}, std::pair{"NO", false}, std::pair{"true", true}}) {
        settings->setStringValue("syncentry_enabled", stored);
        EXPECT_EQ(first->enabled(), enabled) << stored;
    }
}

// With no settings table bound, getters return their defaults and setters are dropped: the font
// size set to 3 still reads 0.
TEST_F(Controller, SettingsDefaultsOnAnUnboundTable) {
    App().setSettings(nullptr);
    auto preferences = platform::make<PWKPreferences>(App().settings());
    EXPECT_TRUE(preferences->alternateRowColorInLists());
    EXPECT_EQ(preferences->FontSizeAdjustment(), 0);
    preferences->setFontSizeAdjustment(3);  // dropped
    EXPECT_EQ(preferences->FontSizeAdjustment(), 0);
    auto sync = platform::make<PWKSyncEntrySettings>(App().settings());
    EXPECT_EQ(sync->deviceId(), "");
    EXPECT_EQ(sync->deviceName(), "");
    EXPECT_EQ(sync->securityPin(), "");
    EXPECT_EQ(sync->username(), "");
    EXPECT_FALSE(sync->enabled());
}
