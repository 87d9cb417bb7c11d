// Covers: importing/migration/V3Migrator.cpp, detection in importing/migration/Migrate.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/Settings.h"
#include "importing/migration/Migrate.h"
#include "importing/migration/V3Migrator.h"
#include "persistence/PropertyTable.h"
#include "tests/importing/convert/LegacyImportDocuments.h"
#include "tests/importing/migration/MigrationTestSupport.h"

using namespace migrationtest;
using importingtest::accountRow;
using importingtest::runSql;
using importingtest::scheduleRow;
using importingtest::transactionRow;

namespace {

// SQL for one row of the document's settings table; key and value are placed between single quotes
// as they are, so neither may contain a single quote.
std::string settingRow(const std::string& key, const std::string& value) {
    return "INSERT INTO settings (date_created, date_modified, key, value) VALUES ('2013-05-01 10:00:00', "
           "'2013-05-01 10:00:00', '" + key + "', '" + value + "');";
}

// Accounts A and B, each with a transaction and a schedule, and the remote-entry user bob with PIN 73915.
const std::string kTwoAccounts = accountRow(1, "A", "100") + accountRow(2, "B") +
                                 transactionRow(5, 1, "-25.5", "'2014-01-02'", 0, "Groceries", "'2014-01-02'") +
                                 transactionRow(7, 2, "40", "'2014-01-03'", 0, "Refund", "'2014-01-03'") +
                                 scheduleRow(1, 1, "-10", "'2030-01-01'") + scheduleRow(2, 2, "-20", "'2030-02-01'") +
                                 settingRow("syncentry_username", "bob") + settingRow("syncentry_securitypin", "73915");

// Fixture with a version-3 installation: a SQLite preference database with one property, an
// accounts document with two accounts, and two settings that the new installation already holds,
// which a migration must keep unless the old table has the same keys.
class VersionThreeInstallation : public OlderInstallation {
protected:
    VersionThreeInstallation() {
        // The old table holds only print_memo, so keys that are not in it must be left alone.
        writePreferences("INSERT INTO properties (key, value) VALUES ('print_memo', 'true');");
        writeDocument(kTwoAccounts);
        // What the new installation already holds.
        settings->setStringValue("default_window_position", "10,10,800,600");
        settings->setIntegerValue("fontSizeAdjustment", 2);
    }

    // Version-3 detection needs this preference database and the document below.
    fs::path preferenceFile() const { return preferencesFolder() / "com.quenlo.penwick.preferences"; }
    fs::path documentFile() const { return documentsFolder() / "Penwick Accounts.pwkd"; }

    // The file is removed first so that the statements build a fresh database and do not meet the
    // table the fixture created.
    void writePreferences(const std::string& rows) {
        fs::remove(preferenceFile());
        runSql(preferenceFile(), OskeraStorage::PropertyTable::createTableStatement("properties") + ";" + rows);
    }
    // Removed first for the same reason, so every call writes a whole new document from the given
    // rows.
    void writeDocument(const std::string& rows) {
        fs::remove(documentFile());
        importingtest::writeVersion3Document(documentFile(), rows);
    }

    // Sorted so that two snapshots compare equal whatever order keys() returns.
    std::vector<std::string> settingKeys() const {
        auto keys = settings->keys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

}  // namespace

TEST_F(VersionThreeInstallation, SettingsRemoteEntryAndAccountsAreCarriedOverOnce) {
    auto before = installation();
    auto migrator = Migrate::version3Migrator();
    // ASSERT because the checks after this one only apply to a version-3 migrator.
    ASSERT_TRUE(std::dynamic_pointer_cast<Migrate::V3Migrator>(migrator));
    int finished = 0;
    migrator->setFinishedHandler([&](Migrate::Migrator&) { ++finished; });

    EXPECT_TRUE(migrate(*migrator));
    EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    EXPECT_EQ(finished, 1);
    // A shows 74.5, its opening balance of 100 plus the -25.5 row, so each register entry is the
    // balance after its row; B, given no opening balance, shows its 40 row as 40.0.
    EXPECT_EQ(store.registers(), (std::vector<std::string>{"A|Groceries|74.5", "B|Refund|40.0"}));
    // Both schedules from kTwoAccounts are carried over.
    EXPECT_EQ(store.rows("SELECT count(*) FROM z_scheduledtransaction"), std::vector<std::string>{"2"});
    EXPECT_FALSE(store.context->hasChanges()) << "the store is saved";

    EXPECT_TRUE(settings->booleanValue("print_memo", false));
    // Kept, because the old table has no such key to copy over it.
    EXPECT_EQ(settings->stringValue("default_window_position", ""), "10,10,800,600") << "not in the old table";
    EXPECT_EQ(settings->integerValue("fontSizeAdjustment", 0), 2);
    // kTwoAccounts has no row for this key, so the value comes from the document's side even
    // without a row.
    EXPECT_TRUE(settings->booleanValue(PWKPreferences::kAlternateRowColorInLists, false)) << "the document's default";
    // Username and PIN come from the document's settings rows; kTwoAccounts has no rows for the
    // switch or the device, so enabled stays false and the device id stays empty.
    auto remote = store.controller->syncEntrySettings();
    EXPECT_EQ(remote->username(), "bob");
    EXPECT_EQ(remote->securityPin(), "73915");
    EXPECT_FALSE(remote->enabled());
    EXPECT_EQ(remote->deviceId(), "");
    EXPECT_TRUE(settings->booleanValue(Migrate::kMigrationFinishedKey, false));
    EXPECT_EQ(installation(), before) << "the sources are only read";
}

TEST_F(VersionThreeInstallation, OnlyTheKeysTheOldTableHasAreCopiedEvenWhenEmpty) {
    // Keys match the new ones whatever their case and are written under the new spelling; a key
    // with no counterpart (window_secret) is dropped, and an empty value still counts.
    writePreferences(
        "INSERT INTO properties (key, value) VALUES ('DEFAULT_WINDOW_POSITION', '');"
        "INSERT INTO properties (key, value) VALUES ('print_range_type', 'all');"
        "INSERT INTO properties (key, value) VALUES ('Print_Balance_Column', 'YES');"
        "INSERT INTO properties (key, value) VALUES ('window_secret', 'x');");
    // The document's own rows set the alternate-row colour and switch remote entry on, with YES
    // read as true.
    writeDocument(kTwoAccounts + settingRow("alternate_row_color_in_lists", "false") +
                  settingRow("syncentry_enabled", "YES"));
    Migrate::V3Migrator migrator(preferenceFile(), documentFile());
    EXPECT_TRUE(migrate(migrator));
    // The empty old value replaces the "10,10,800,600" that the fixture stored.
    EXPECT_EQ(settings->stringValue("default_window_position", "none"), "") << "an empty value replaces";
    EXPECT_EQ(settings->stringValue("print_range_type", ""), "all");
    EXPECT_TRUE(settings->booleanValue("print_balance_column", false)) << "read as the old table spells the key";
    EXPECT_EQ(settings->stringValue("Print_Balance_Column", "none"), "none") << "written under the new key";
    // print_memo was removed by rewriting the old table, so it stays unset even though the fixture
    // put it in the first version of the table.
    EXPECT_EQ(settings->stringValue("print_memo", "none"), "none") << "print_memo was not in the old table";
    EXPECT_EQ(settings->stringValue("window_secret", "none"), "none");
    EXPECT_FALSE(settings->booleanValue(PWKPreferences::kAlternateRowColorInLists, true));
    EXPECT_TRUE(store.controller->syncEntrySettings()->enabled());

    // A preference database without the table copies nothing and is left without one.
    fs::remove(preferenceFile());
    // A database with tables, but no properties table.
    runSql(preferenceFile(), "CREATE TABLE other (x);");
    auto before = installation();
    // Unsaved changes are dropped first, then the first run's accounts are deleted and saved, so
    // the second run stores its accounts again.
    store.context->reset();
    for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
    store.context->save();
    Migrate::V3Migrator again(preferenceFile(), documentFile());
    // The run succeeds and leaves every source byte as it was; the preference database does not
    // gain the missing table.
    EXPECT_TRUE(migrate(again));
    EXPECT_EQ(installation(), before);
}

TEST_F(VersionThreeInstallation, AnUnreadableSourceRefusesEverythingAndIsTriedAgainOnceMended) {
    struct Case {
        std::string name;
        std::function<void()> breakIt;
        std::string what;
    };
    // Each case breaks only the document; the error codes in the expected messages are taken as
    // the version check reports them.
    const std::vector<Case> cases = {
        {"a document that is no SQLite file", [&] { write(documentFile(), "plain text"); },
         "\"Penwick Accounts.pwkd\": Cannot verify version: error 3"},
        {"a version the check refuses",
         [&] {
             fs::remove(documentFile());
             // The version tables with a version row of 7, which the version check refuses.
             runSql(documentFile(), std::string(importingtest::kVersion3Tables) + importingtest::versionRow("7") +
                                        kTwoAccounts);
         },
         "\"Penwick Accounts.pwkd\": Cannot verify version: error 1"},
        {"a document table missing", [&] { writeDocument(kTwoAccounts + "DROP TABLE schedule;"); },
         "The document \"Penwick Accounts.pwkd\" has no table \"schedule\""},
        {"a date in no form the reader reads",
         [&] { writeDocument(kTwoAccounts + "UPDATE trans_entry SET event_date = 'soon' WHERE id = 7;"); },
         "The document \"Penwick Accounts.pwkd\": table \"trans_entry\", row 7: Date in unexpected format: soon"},
        {"an amount beyond the range of amounts",
         [&] { writeDocument(kTwoAccounts + "UPDATE trans_entry SET amount = 1e16 WHERE id = 7;"); },
         "The document \"Penwick Accounts.pwkd\": table \"trans_entry\", row 7: Amount beyond the range of amounts: "
         "10000000000000000"},
        {"an infinite amount",
         [&] { writeDocument(kTwoAccounts + "UPDATE schedule SET amount = -9e999 WHERE id = 2;"); },
         "The document \"Penwick Accounts.pwkd\": table \"schedule\", row 2: Amount beyond the range of amounts: -Inf"},
        {"a running balance beyond the range of amounts",
         [&] {
             // Neither value alone is beyond the range, but B's opening balance plus row 7 is
             // 1800000000000000, which the running-balance check refuses for that row.
             writeDocument(kTwoAccounts + "UPDATE account SET init_balance = 900000000000000 WHERE id = 2;" +
                           "UPDATE trans_entry SET amount = 900000000000000 WHERE id = 7;");
         },
         "The document \"Penwick Accounts.pwkd\": table \"trans_entry\", row 7: The running balance after this row "
         "is beyond the range of amounts"},
    };
    // Both original files are kept so that every mend restores them byte for byte.
    const std::string preferences = platform::files::readBytes(preferenceFile());
    const std::string document = platform::files::readBytes(documentFile());
    // The keys from the fixture, against which every refusal is checked and to which every reset
    // returns.
    const auto keysBefore = settingKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        auto before = installation();
        dialogs.clear();
        Migrate::V3Migrator refused(preferenceFile(), documentFile());

        EXPECT_FALSE(migrate(refused));
        // ASSERT so that the index below refers to a message that exists.
        ASSERT_EQ(dialogs.messageBoxTexts().size(), 1u);
        const std::string message = dialogs.messageBoxTexts()[0];
        EXPECT_EQ(message, "Your accounts from an earlier version could not be carried over: " + c.what +
                               ". Nothing was changed; Penwick will try again at the next start, or use File "
                               "\u25B8 Import.");
        // The refusal must not show the remote-entry PIN stored in the document.
        EXPECT_EQ(message.find("73915"), std::string::npos);
        EXPECT_TRUE(storedAccounts().empty());
        EXPECT_EQ(settingKeys(), keysBefore) << "no setting written";
        // No remote-entry value is written on refusal, so the username stays empty.
        EXPECT_EQ(store.controller->syncEntrySettings()->username(), "");
        EXPECT_EQ(installation(), before);

        // Restores both files, since some cases replaced the document with a new database.
        platform::files::writeBytes(preferenceFile(), preferences);
        platform::files::writeBytes(documentFile(), document);
        Migrate::V3Migrator mended(preferenceFile(), documentFile());
        EXPECT_TRUE(migrate(mended));
        EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"A", "B"}));

        // Resets everything the mended run wrote: its accounts, every key the fixture did not
        // have, and the remote-entry values, both through the controller and by removing their
        // keys, so the next case again starts with an empty username.
        for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
        store.context->save();
        for (const std::string& key : settingKeys()) {
            if (std::find(keysBefore.begin(), keysBefore.end(), key) == keysBefore.end()) {
                settings->setDateValue(key, std::nullopt);
            }
        }
        store.controller->syncEntrySettings()->clearSettings();
        for (const char* key : {"syncentry_deviceid", "syncentry_devicename", "syncentry_enabled",
                                "syncentry_securitypin", "syncentry_username"}) {
            settings->setDateValue(key, std::nullopt);
        }
    }
}

// The old preference table is read by the columns it knows, whatever others it has.
TEST_F(VersionThreeInstallation, APreferenceTableWithMoreColumnsIsReadByKeyAndValue) {
    // Extra id and note columns; only key and value are read, so the note and its NULL have no
    // effect.
    fs::remove(preferenceFile());
    runSql(preferenceFile(),
           "CREATE TABLE properties (id integer primary key, key string, value string, note string);"
           "INSERT INTO properties (key, value, note) VALUES ('print_memo', 'true', 'kept'), "
           "('print_range_type', 'all', NULL);");
    Migrate::V3Migrator migrator(preferenceFile(), documentFile());
    EXPECT_TRUE(migrate(migrator));
    EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    EXPECT_TRUE(settings->booleanValue("print_memo", false));
    EXPECT_EQ(settings->stringValue("print_range_type", ""), "all");
    EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"A", "B"}));
}

// Preferences that cannot be read do not hold the accounts back: they are carried over with the document's own
// settings, the old preferences are left, and one message says which and why; the migration is finished.
TEST_F(VersionThreeInstallation, UnreadablePreferencesAreLeftBehindAndTheAccountsCarriedOver) {
    // The reason shared by every case in which the file cannot be read at all.
    const std::string unreadable = "\"com.quenlo.penwick.preferences\" is not a readable preference file";
    struct Case {
        std::string name;
        std::function<void()> breakIt;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"no SQLite file", [&] { write(preferenceFile(), "not a database at all"); }, unreadable},
        {"a folder",
         [&] {
             fs::remove(preferenceFile());
             fs::create_directory(preferenceFile());
         },
         unreadable},
        {"a table without a key column",
         [&] {
             fs::remove(preferenceFile());
             runSql(preferenceFile(),
                    "CREATE TABLE properties (id integer primary key, name, value);"
                    "INSERT INTO properties (name, value) VALUES ('print_memo', 'true');");
         },
         "\"com.quenlo.penwick.preferences\" has no column \"key\" in its table \"properties\""},
        {"damaged pages",
         [&] {
             // 300 rows of 80 characters make the database span several pages; overwriting the
             // second half of the file with a fixed byte damages pages while the first half, with
             // the header, is kept.
             std::string rows = "BEGIN;";
             for (int i = 0; i < 300; ++i) {
                 rows += "INSERT INTO properties (key, value) VALUES ('print_memo', '" + std::string(80, 'x') + "');";
             }
             writePreferences(rows + "COMMIT;");
             std::string bytes = platform::files::readBytes(preferenceFile());
             std::fill(bytes.begin() + std::ptrdiff_t(bytes.size() / 2), bytes.end(), '\xa5');
             platform::files::writeBytes(preferenceFile(), bytes);
         },
         unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all because the previous case may have left a folder at this path.
        fs::remove_all(preferenceFile());
        c.breakIt();
        const auto before = installation();
        dialogs.clear();
        // print_memo and the finished marker are cleared so that each case shows the first stays
        // unset and the second is set again.
        settings->setDateValue("print_memo", std::nullopt);
        settings->setDateValue(Migrate::kMigrationFinishedKey, std::nullopt);

        Migrate::V3Migrator migrator(preferenceFile(), documentFile());
        EXPECT_TRUE(migrate(migrator));
        // A single message names the preferences left behind and the reason; the accounts still
        // migrate and the run counts as finished.
        EXPECT_EQ(dialogs.messageBoxTexts(),
                  std::vector<std::string>{"Your accounts from an earlier version were carried over, but not its "
                                           "window position, sort order and print preferences: " +
                                           c.why + "."});
        EXPECT_EQ(storedAccounts(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(settings->stringValue("print_memo", "none"), "none");
        // Settings from the document are written even though the preference file is left behind.
        EXPECT_EQ(store.controller->syncEntrySettings()->username(), "bob") << "the document's settings still come";
        EXPECT_TRUE(settings->booleanValue(Migrate::kMigrationFinishedKey, false));
        EXPECT_EQ(installation(), before);

        // Only the accounts are removed; the remote-entry values come back the same in every case.
        for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
        store.context->save();
    }
}

// The settings are written before the save; a save that fails puts every one back through the way it was written,
// the remote-entry settings (PIN and switch included) through their setters.
TEST_F(VersionThreeInstallation, AFailedSaveGivesEverySettingItsOldValueBack) {
    // Values the installation already holds that differ from the document's bob and 73915 and from
    // the old table's print_memo true, so a rollback shows in each of them.
    auto remote = store.controller->syncEntrySettings();
    remote->setUsername("carol");
    remote->setSecurityPin("11111");
    remote->setEnabled(true);
    settings->setBooleanValue("print_memo", false);
    // Every key with its raw value from blobValue, so any changed, added or removed key changes
    // the snapshot.
    auto snapshot = [&] {
        std::vector<std::string> values;
        for (const std::string& key : settingKeys()) values.push_back(key + "=" + settings->blobValue(key, ""));
        return values;
    };
    const auto before = snapshot();
    const auto sources = installation();

    // The observer throws during the save, after every setting has been written.
    const int64_t token = store.context->addWillSaveObserver(
        [](const auto&, const auto&, const auto&, const auto&) { throw std::runtime_error("disk gone"); });
    Migrate::V3Migrator migrator(preferenceFile(), documentFile());
    // The failure is thrown out of migrate and not shown as a refusal.
    EXPECT_THROW(migrate(migrator), std::runtime_error);
    store.context->removeWillSaveObserver(token);

    EXPECT_EQ(snapshot(), before);
    // Fetched again after the failed run before its values are checked.
    remote = store.controller->syncEntrySettings();
    EXPECT_EQ(remote->username(), "carol");
    EXPECT_EQ(remote->securityPin(), "11111");
    EXPECT_TRUE(remote->enabled());
    // The marker was not set, so the migration is tried again.
    EXPECT_FALSE(settings->booleanValue(Migrate::kMigrationFinishedKey, false));
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_TRUE(storedAccounts().empty());
    EXPECT_TRUE(dialogs.messageBoxTexts().empty());
    EXPECT_EQ(installation(), sources);
}

TEST_F(VersionThreeInstallation, TheSampleDocumentsOfBothLaterVersionsAreCarriedOver) {
    for (const char* sample : {"Accounts.pwkd", "Household.pwkd"}) {
        SCOPED_TRACE(sample);
        // Each sample in turn replaces the fixture's document under the expected name.
        fs::copy_file(fs::path(PENWICK_IMPORT_FIXTURES) / sample, documentFile(), fs::copy_options::overwrite_existing);
        // Unsaved changes are dropped and the previous sample's accounts deleted, so each sample
        // must produce accounts of its own.
        store.context->reset();
        for (const auto& account : store.controller->accounts()) store.context->deleteObject(account);
        store.context->save();
        Migrate::V3Migrator migrator(preferenceFile(), documentFile());
        // On failure the refusal texts are printed to show the reason.
        EXPECT_TRUE(migrate(migrator)) << testing::PrintToString(dialogs.messageBoxTexts());
        EXPECT_FALSE(storedAccounts().empty());
    }
}

TEST_F(VersionThreeInstallation, DetectionNeedsBothFilesAndWinsOverVersionTwo) {
    // Adds the version-2 items next to the version-3 files: both detections find an installation,
    // so which one is used depends on asking for version 3 first, as the version-2 fixture's
    // detected() does.
    write(preferencesFolder() / "Penwick Preferences", "");
    fs::create_directories(documentsFolder() / "Penwick Accounts");
    EXPECT_TRUE(std::dynamic_pointer_cast<Migrate::V3Migrator>(Migrate::version3Migrator()));
    EXPECT_TRUE(Migrate::version2Migrator()) << "both are found; the start-up takes the version-3 one";

    fs::remove(preferenceFile());
    // Without the preference database, the document alone is not detected.
    EXPECT_FALSE(Migrate::version3Migrator()) << "the document alone is no installation";
}
