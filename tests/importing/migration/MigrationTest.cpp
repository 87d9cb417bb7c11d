// Covers: importing/migration/Migrate.cpp, importing/migration/V2Migrator.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "importing/migration/Migrate.h"
#include "importing/migration/V2Migrator.h"
#include "importing/version2/RPreferences.h"
#include "tests/importing/migration/MigrationTestSupport.h"

using namespace migrationtest;

namespace {

// Opening and closing text of every refusal message; each refusing case expects exactly
// kRefusalStart, then that case's own reason, then kRefusalEnd, as the only message box shown.
const std::string kRefusalStart = "Your accounts from an earlier version could not be carried over: ";
const std::string kRefusalEnd =
    ". Nothing was changed; Penwick will try again at the next start, or use File \u25B8 Import.";

// Fixture with a version-2 installation in the temporary home: a committed preference file and an
// accounts folder with two account documents and one text file. The tests expect exactly Checking
// and Savings, so notes.txt must not become an account, while the upper-case extension of
// Savings.PWK must still be taken.
class VersionTwoInstallation : public OlderInstallation {
protected:
    VersionTwoInstallation() {
        auto preferences = platform::make<Migrate::RPreferences>();
        preferences->SetFile(preferenceFile());
        preferences->SetString("kPrefCurrencySymbol", "\u20AC");
        preferences->SetBoolean("kPrefCurrencySymbolBefore", true);
        // The preferences must reach the disk here, because detection looks for this file;
        // DetectionNeedsBothItems shows that without it no version-2 migrator is found.
        EXPECT_TRUE(preferences->Commit());
        // Both documents come from the support helpers: four header lines naming the account, then
        // one row per transaction, with the amount written with two decimals.
        write(accountsFolder() / "Checking.pwk",
              versionTwoDocument("Checking", {row("2009-07-15", "Paycheck", "1500.00")}));
        write(accountsFolder() / "Savings.PWK", versionTwoDocument("Savings", {row("2009-07-16", "Interest", "2.50")}));
        write(accountsFolder() / "notes.txt", "not a document");
    }

    // The preference file and the accounts folder are the two items that version-2 detection
    // checks for.
    fs::path preferenceFile() const { return preferencesFolder() / "Penwick Preferences"; }
    fs::path accountsFolder() const { return documentsFolder() / "Penwick Accounts"; }

    // Chooses a migrator as the start-up does: a version-3 installation wins and version 2 is only
    // the fallback. This fixture writes no version-3 files, so the first call yields null and the
    // version-2 migrator is returned.
    std::shared_ptr<Migrate::Migrator> detected() {
        if (auto migrator = Migrate::version3Migrator()) return migrator;
        return Migrate::version2Migrator();
    }
};

}  // namespace

TEST_F(VersionTwoInstallation, EveryPwkDocumentBecomesASavedAccountAndNoSettingIsCarriedOver) {
    // Recorded before the run so that the last check can show the migration only read the home
    // folder.
    auto before = installation();
    auto migrator = detected();
    // ASSERT rather than EXPECT: the checks after this one only mean something for a version-2
    // migrator.
    ASSERT_TRUE(std::dynamic_pointer_cast<Migrate::V2Migrator>(migrator));
    int finished = 0;
    // Counts calls of the finished handler; a successful run must call it exactly once.
    migrator->setFinishedHandler([&](Migrate::Migrator&) { ++finished; });

    EXPECT_TRUE(migrate(*migrator));
    // storedAccounts orders by title, so this order is alphabetical and does not depend on the
    // order in which the files are listed.
    EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"Checking", "Savings"}));
    // Amounts come back as stored numbers, so the documents' 1500.00 and 2.50 read as 1500.0 and
    // 2.5.
    EXPECT_EQ(store.registers(), (std::vector<std::string>{"Checking|Paycheck|1500.0", "Savings|Interest|2.5"}));
    EXPECT_FALSE(store.context->hasChanges()) << "the store is saved";
    // The finished marker is the only key left in the table: the currency preferences the fixture
    // committed are not copied.
    EXPECT_EQ(settings->keys(), std::vector<std::string>{Migrate::kMigrationFinishedKey});
    EXPECT_TRUE(settings->booleanValue(Migrate::kMigrationFinishedKey, false));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    EXPECT_EQ(installation(), before) << "the sources are only read";
}

TEST_F(VersionTwoInstallation, AnEmptyFolderMigratesNothingAndFinishes) {
    // The folder is emptied but kept, so the migrator still has a folder to list; it is built from
    // the two paths directly instead of through detection.
    fs::remove_all(accountsFolder());
    fs::create_directory(accountsFolder());
    Migrate::V2Migrator migrator(preferenceFile(), accountsFolder());
    int finished = 0;
    migrator.setFinishedHandler([&](Migrate::Migrator&) { ++finished; });
    // An empty folder is no refusal: the run succeeds, stores nothing and still calls the finished
    // handler once.
    EXPECT_TRUE(migrate(migrator));
    EXPECT_TRUE(storedAccounts().empty());
    EXPECT_EQ(finished, 1);
}

// Each problem with the older files refuses the whole migration before anything is written, says what failed once,
// and leaves the files as they were; the migration then succeeds once the file is mended.
TEST_F(VersionTwoInstallation, AnUnreadableSourceRefusesEverythingAndIsTriedAgainOnceMended) {
    // Each case breaks Savings.PWK in one way, says how to restore it, and gives the reason that
    // the refusal message must carry.
    struct Case {
        std::string name;
        std::function<void()> breakIt;
        std::function<void()> mend;
        std::string what;
    };
    const fs::path savings = accountsFolder() / "Savings.PWK";
    // The original bytes are kept so that every mend restores the document exactly.
    const std::string savingsBytes = platform::files::readBytes(savings);
    const std::vector<Case> cases = {
        {"no account document", [&] { write(savings, "hello"); }, [&] { write(savings, savingsBytes); },
         "\"Savings.PWK\" is not a readable account document"},
        {"a document that cannot be read",
         [&] {
             // A folder under the document's name sits where a document is expected but cannot be
             // read, and it gets the same reason as a file with the wrong content.
             fs::remove(savings);
             fs::create_directory(savings);
         },
         [&] {
             // A plain remove is enough because the folder made above is empty.
             fs::remove(savings);
             write(savings, savingsBytes);
         },
         "\"Savings.PWK\" is not a readable account document"},
        {"a row in no form the reader reads",
         [&] {
             write(savings, versionTwoDocument("Savings", {row("2009-07-16", "Interest", "2.50"),
                                                           row("2009-07-17", "Fee", "1,5")}));
         },
         [&] { write(savings, savingsBytes); }, "\"Savings.PWK\", line 6: Amount in unexpected format: 1,5"},
    };
    // All cases share one fixture; the end of the loop body empties the store and clears the
    // finished marker so that each case starts like the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // Taken after breaking, so the refusal must also leave the broken file exactly as it is.
        auto before = installation();
        // Cleared so that only the messages of this case are counted.
        dialogs.clear();
        Migrate::V2Migrator refused(preferenceFile(), accountsFolder());
        int finished = 0;
        refused.setFinishedHandler([&](Migrate::Migrator&) { ++finished; });

        // A refusal returns false, shows one message, stores no account, leaves the context
        // without changes, writes no setting (not even the finished marker, so the migration is
        // tried again) and never calls the finished handler.
        EXPECT_FALSE(migrate(refused));
        EXPECT_EQ(dialogs.messageBoxTexts(), std::vector<std::string>{kRefusalStart + c.what + kRefusalEnd});
        EXPECT_TRUE(storedAccounts().empty());
        EXPECT_FALSE(store.context->hasChanges());
        EXPECT_TRUE(settings->keys().empty());
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(installation(), before);

        // A new migrator succeeds against the same store after mending, so the refusal left
        // nothing behind that blocks a later run.
        c.mend();
        Migrate::V2Migrator mended(preferenceFile(), accountsFolder());
        EXPECT_TRUE(migrate(mended));
        EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"Checking", "Savings"}));

        // The next case starts from an empty store again.
        for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
        store.context->save();
        // Setting the marker to no date removes its key; the next case relies on this when it
        // expects settings->keys() to be empty.
        settings->setDateValue(Migrate::kMigrationFinishedKey, std::nullopt);
    }
}

// None of the version-2 preferences is carried over, so a preference file that cannot be read holds nothing back and
// leaves nothing to tell of.
TEST_F(VersionTwoInstallation, APreferenceFileThatCannotBeReadStopsNothing) {
    // A folder under the preference file's name: detection finds it, but it cannot be read as
    // preferences.
    fs::remove(preferenceFile());
    fs::create_directory(preferenceFile());
    const auto before = installation();
    Migrate::V2Migrator migrator(preferenceFile(), accountsFolder());
    int finished = 0;
    migrator.setFinishedHandler([&](Migrate::Migrator&) { ++finished; });
    // No version-2 preference is carried over, so the unreadable file changes nothing: success, no
    // message, one finished call, sources untouched.
    EXPECT_TRUE(migrate(migrator));
    EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"Checking", "Savings"}));
    EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(installation(), before);
}

// Detection accepts an empty preference file and any entry at the accounts path, file or folder,
// but it needs both to exist.
TEST_F(VersionTwoInstallation, DetectionNeedsBothItems) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        bool versionTwo;
    };
    const std::vector<Case> cases = {
        {"both items", [] {}, true},
        {"a file in the folder's place", [&] {
             fs::remove_all(accountsFolder());
             write(accountsFolder(), "");
         },
         true},
        {"no accounts folder", [&] { fs::remove_all(accountsFolder()); }, false},
        {"no preference file", [&] { fs::remove(preferenceFile()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rebuilds the two items from scratch, removing the config folder the fixture
        // set as XDG_CONFIG_HOME, so a case removed by the one before cannot leak into it.
        fs::remove_all(home / ".config");
        fs::remove_all(documentsFolder());
        fs::create_directories(preferencesFolder());
        platform::files::writeBytes(preferenceFile(), "");
        fs::create_directories(accountsFolder());
        c.arrange();
        // Compares only whether a migrator was returned; the contents of the items are not read.
        EXPECT_EQ(static_cast<bool>(Migrate::version2Migrator()), c.versionTwo);
    }
}

namespace {

// A migrator that inserts one account and writes two settings, one over a value the table had; it can fail
// unexpectedly at each step.
class StepMigrator : public Migrate::Migrator {
public:
    // The step at which the migrator throws; None lets every step succeed.
    enum class Step { None, ReadSources, Convert, SecondSetting };
    Step failAt = Step::None;

protected:
    // Failing here throws before any object is inserted or any setting is written.
    void readSources() override { failIf(Step::ReadSources); }
    // Inserts and updates an account in the migrator's object context before the optional failure,
    // so a failure at Convert leaves unsaved changes in the store that must be thrown away.
    void convert() override {
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            objectContext()->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle("Checking");
        Storage::UpdateAccount(account);
        failIf(Step::Convert);
    }
    // The test gives print_range_type the value "selected" first, so after a failure it can tell
    // whether this write of "all" was undone or never made.
    std::vector<Migrate::SettingWrite> settingWrites() override {
        std::vector<Migrate::SettingWrite> writes{stringSetting("print_range_type", "all"),
                                                  booleanSetting("print_memo", true)};
        if (failAt == Step::SecondSetting) {
            // Only the apply function is replaced: the write keeps its key and value, but applying
            // it throws.
            writes[1].apply = [] { throw std::runtime_error("the settings table failed"); };
        }
        return writes;
    }

private:
    void failIf(Step step) {
        if (failAt == step) throw std::runtime_error("the step failed");
    }
};

}  // namespace

TEST_F(OlderInstallation, AnUnexpectedFailureAtAnyStepLeavesTheStoreAndTheSettingsAsTheyWere) {
    // A failing save is set up separately from the steps, because it happens through the store
    // rather than inside the migrator.
    enum class SaveFailure { No, Yes };
    struct Case {
        std::string name;
        StepMigrator::Step step;
        SaveFailure save;
    };
    const std::vector<Case> cases = {
        {"reading", StepMigrator::Step::ReadSources, SaveFailure::No},
        {"converting", StepMigrator::Step::Convert, SaveFailure::No},
        {"writing the settings", StepMigrator::Step::SecondSetting, SaveFailure::No},
        {"saving", StepMigrator::Step::None, SaveFailure::Yes},
    };
    // A value the table already holds, which every failing case must leave as it was.
    settings->setStringValue("print_range_type", "selected");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 means that no will-save observer was added.
        int64_t token = -1;
        if (c.save == SaveFailure::Yes) {
            // The observer throws from inside the save, which happens after every step and every
            // setting write has already run.
            token = store.context->addWillSaveObserver(
                [](const auto&, const auto&, const auto&, const auto&) { throw std::runtime_error("disk gone"); });
        }
        StepMigrator migrator;
        migrator.failAt = c.step;
        int finished = 0;
        migrator.setFinishedHandler([&](Migrate::Migrator&) { ++finished; });

        // An unexpected error is thrown out of migrate instead of being turned into a refusal,
        // which the empty dialogs below confirm.
        EXPECT_THROW(migrate(migrator), std::runtime_error);
        // Removed before the checks so that later saves, including the final successful run, go
        // through.
        if (token >= 0) store.context->removeWillSaveObserver(token);
        EXPECT_FALSE(store.context->hasChanges());
        EXPECT_TRUE(storedAccounts().empty());
        EXPECT_EQ(settings->keys(), std::vector<std::string>{"print_range_type"});
        EXPECT_EQ(settings->stringValue("print_range_type", ""), "selected");
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    }

    // A migrator that does not fail shows that the failures left nothing that blocks a run: it
    // replaces "selected" with "all", sets print_memo and sets the finished marker.
    StepMigrator succeeding;
    EXPECT_TRUE(migrate(succeeding));
    EXPECT_EQ(storedAccounts(), std::vector<std::string>{"Checking"});
    EXPECT_EQ(settings->stringValue("print_range_type", ""), "all");
    EXPECT_TRUE(settings->booleanValue("print_memo", false));
    EXPECT_TRUE(settings->booleanValue(Migrate::kMigrationFinishedKey, false));
}
