/*
 * Tests the version-3 document controller against real SQLite files built by the shared helpers.
 * Creation writes the schema and first settings, and missing or foreign files are refused without
 * any file appearing. The stored version number is classified, and an old document is updated
 * through a confirmation hook. Options are read and written with their dates, and reading leaves
 * the document's folder byte for byte as it was, even with a write-ahead log or hot journal beside
 * it. schemaOf and settingsOf read the file back through their own read-only connection, and
 * folderBytes snapshots are compared before and after each read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Files.h"
#include "tests/importing/legacy/LegacyDocuments.h"

using namespace legacytest;
using FileFormatV3::StorageController;
using LegacyDocument::ControllerBase;
using platform::Date;
namespace files = platform::files;
using Texts = std::vector<std::string>;

namespace {

// Returns the CREATE statements of the document's tables in creation order, skipping
// sqlite_sequence, which SQLite adds for AUTOINCREMENT tables; valueAt counts columns from 1.
Texts schemaOf(const std::filesystem::path& file) {
    auto database = platform::make<platform::Database>(file);
    EXPECT_TRUE(database->connectReadOnly());
    Texts sql;
    auto rows = database->selectSQL("SELECT sql FROM sqlite_master WHERE type = 'table' AND name <> "
                                    "'sqlite_sequence' ORDER BY rowid");
    for (; rows && !rows->eof(); rows->moveNext()) sql.push_back(rows->valueAt(1).toText());
    return sql;
}

// key | value (storage class) | date_created | date_modified, one text per settings row.
Texts settingsOf(const std::filesystem::path& file) {
    auto database = platform::make<platform::Database>(file);
    EXPECT_TRUE(database->connectReadOnly());
    Texts rows;
    auto found = database->selectSQL(
        "SELECT key, value, typeof(value), date_created, date_modified FROM settings ORDER BY id");
    for (; found && !found->eof(); found->moveNext()) {
        // Columns are 1 key, 2 value, 3 the value's storage class, 4 and 5 the dates, so a NULL
        // date shows as empty text.
        rows.push_back(found->valueAt(1).toText() + "|" + found->valueAt(2).toText() + " (" +
                       found->valueAt(3).toText() + ")|" + found->valueAt(4).toText() + "|" +
                       found->valueAt(5).toText());
    }
    return rows;
}

}  // namespace

// The clock is fixed at 2014-03-20 09:30 so the version row's dates are known; the version is
// stored as the integer 2, and last_validate_index as 1 with no dates.
TEST(LegacyV3Document, CreationWritesTheSchemaAndFirstSettings) {
    testsupport::TempDir dir;
    platform::ScopedNow now(Date(2014, 3, 20, 9, 30, 0));
    const auto file = v3Document(dir);
    EXPECT_EQ(schemaOf(file),
              (Texts{
                  "CREATE TABLE account ( id integer primary key autoincrement, date_created timestamp, "
                  "date_modified timestamp, sync_id string, sort_order integer, label string, init_balance "
                  "currency )",
                  "CREATE TABLE trans_entry ( id integer primary key autoincrement, account_id integer, "
                  "date_created timestamp, date_modified timestamp, sync_id string, amount currentcy, confirm_date "
                  "date, void_date date, transfer_id integer, description string, event_date date, sort_order "
                  "integer, scheduled_id integer, memo string, posted_date date, balance currency, trans_type "
                  "string, previous_id integer, next_id integer )",
                  "CREATE TABLE schedule ( id integer primary key autoincrement, sync_id string, date_created "
                  "timestamp, date_modified timestamp, transfer_account_id integer, account_id integer, adv_run "
                  "integer, amount currency, confirm boolean, description string, enabled boolean, event_date date, "
                  "event_type integer, memo string, nickname string, posted boolean, repeat_count integer, "
                  "repeat_interval integer, repeat_type integer, type string )",
                  "CREATE TABLE settings ( id integer primary key autoincrement, date_created date, date_modified "
                  "date, syncid date, key string, value string )",
                  "CREATE TABLE account_meta ( id integer primary key autoincrement, sync_id string, date_created "
                  "timestamp, date_modified timestamp, key string, object_id integer, value_type integer, value "
                  "string )",
                  "CREATE TABLE trans_entry_meta ( id integer primary key autoincrement, sync_id string, "
                  "date_created timestamp, date_modified timestamp, key string, object_id integer, value_type "
                  "integer, value string )",
                  "CREATE TABLE schedule_meta ( id integer primary key autoincrement, sync_id string, date_created "
                  "timestamp, date_modified timestamp, key string, object_id integer, value_type integer, value "
                  "string )",
              }));
    EXPECT_EQ(settingsOf(file), (Texts{"version|2 (integer)|2014-03-20 09:30:00|2014-03-20 09:30:00",
                                       "last_validate_index|1 (integer)||"}));
    // Only a file that does not exist is created.
    auto again = reader(file, ControllerBase::Access::ReadWrite);
    EXPECT_FALSE(again->createDocument());
}

TEST(LegacyV3Document, AMissingFileIsNeverCreated) {
    testsupport::TempDir dir;
    for (auto access : {ControllerBase::Access::ReadOnly, ControllerBase::Access::ReadWrite}) {
        // In both access modes a missing file gives no connection, an empty option instead of the
        // default "-1", InvalidVersion and a DocumentException from accounts, and the folder stays
        // empty, so write access does not create the file.
        auto controller = reader(dir / "missing.pwkd", access);
        EXPECT_EQ(controller->openDB(), nullptr);
        EXPECT_EQ(controller->GetOption("version", "-1"), "");
        EXPECT_EQ(controller->checkOrUpdateVersion(), StorageController::InvalidVersion);
        EXPECT_THROW(controller->accounts(), LegacyDocument::DocumentException);
        EXPECT_TRUE(files::listFolder(dir.path()).empty());
    }
    // A controller that was never given a file throws NilObjectException instead of returning no
    // connection.
    auto noFile = platform::make<StorageController>();
    EXPECT_THROW(noFile->openDB(), platform::NilObjectException);
}

// Stored 2, 2.9 and the text '2' all classify as 0, so the value is read as a number with its
// fraction dropped; 3 gives 11, 4 gives 1, 1 gives 2, and 0, negatives, other text, NULL or no row
// give 3; classifying writes no byte and never asks the hook.
TEST(LegacyV3Version, ClassifiesTheStoredVersion) {
    struct Case {
        const char* settingsRow;  // SQL value of the "version" row; nullptr: no row
        int64_t expected;
    } cases[] = {{"2", 0},    {"3", 11},    {"4", 1},      {"1", 2},   {"0", 3},
                 {"-5", 3},   {"2.9", 0},   {"'abc'", 3},  {"'2'", 0}, {"NULL", 3},
                 {nullptr, 3}};
    int asked = 0;
    // The hook counts its calls and answers yes, so any prompt during classification would show in
    // asked.
    StorageController::setUpdateConfirmation([&] { return ++asked, true; });
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        std::string sql = "DELETE FROM settings WHERE key = 'version';";
        // The version row is deleted first, so each case has exactly the row it gives, or none.
        if (c.settingsRow) sql += std::string(" INSERT INTO settings (key, value) VALUES ('version', ") + c.settingsRow + ");";
        const auto file = v3Document(dir, sql);
        const auto before = folderBytes(dir.path());
        EXPECT_EQ(reader(file)->checkOrUpdateVersion(), c.expected) << (c.settingsRow ? c.settingsRow : "no row");
        EXPECT_EQ(folderBytes(dir.path()), before);
    }
    StorageController::setUpdateConfirmation(nullptr);
    EXPECT_EQ(asked, 0);
}

// A text file, an empty file and a SQLite header followed by junk each give InvalidVersion; their
// bytes stay the same and no journal or other file appears, leaving 3 files.
TEST(LegacyV3Version, FilesThatAreNoDocument) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"text.pwkd", "version 2\nnot a database\n"}, {"empty.pwkd", ""},
                 {"header.pwkd", std::string("SQLite format 3\0", 16) + std::string(200, '\x07')}};
    for (const Case& c : cases) {
        files::writeBytes(dir / c.name, c.bytes);
        EXPECT_EQ(reader(dir / c.name)->checkOrUpdateVersion(), StorageController::InvalidVersion) << c.name;
        EXPECT_EQ(files::readBytes(dir / c.name), c.bytes) << c.name;
    }
    EXPECT_EQ(files::listFolder(dir.path()).size(), 3u);
}

TEST(LegacyV3Version, TheDocumentUpdateSwapsAPrivateCopyIn) {
    testsupport::TempDir dir;
    // Version 1 makes the document old enough for updateDocumentVersion to rewrite it.
    const auto file = v3Document(dir, "UPDATE settings SET value = 1 WHERE key = 'version';");
    const std::string original = files::readBytes(file);

    auto controller = reader(file);
    StorageController::setUpdateConfirmation([] { return false; });
    // A hook that answers no cancels the update and leaves the file's bytes untouched.
    EXPECT_EQ(controller->updateDocumentVersion(), StorageController::UpdateCancelled);
    EXPECT_EQ(files::readBytes(file), original);

    // The fixed time gives the seconds that name the trashed copy below.
    platform::ScopedNow now(Date(2014, 3, 20));
    StorageController::setUpdateConfirmation([] { return true; });
    EXPECT_EQ(controller->updateDocumentVersion(), StorageController::Updated);
    StorageController::setUpdateConfirmation(nullptr);
    // After the update the controller still points at the same path, whose document now holds
    // version 2.
    EXPECT_EQ(controller->databaseFile(), file);
    EXPECT_EQ(controller->version(), 2);
    // The replaced document waits in the trash under its name and the time in seconds.
    const auto trashed = files::applicationDataFolder() / "Trash" / "files" /
                         ("Accounts.pwkd" + std::to_string(Date(2014, 3, 20).totalSeconds()));
    EXPECT_EQ(files::readBytes(trashed), original);
    // No working copy is left in the temporary folder, and the document's folder holds only the
    // document.
    EXPECT_FALSE(files::exists(files::temporaryFolder() / "Accounts.pwkd"));
    EXPECT_EQ(files::listFolder(dir.path()).size(), 1u);
}

TEST(LegacyV3Options, ReadAndWrite) {
    testsupport::TempDir dir;
    // Seeds a NULL value and a key containing a quote, written in SQL as o''b.
    const auto file = v3Document(dir, "INSERT INTO settings (key, value) VALUES ('empty', NULL), ('o''b', 'quoted');");
    auto controller = reader(file, ControllerBase::Access::ReadWrite);
    EXPECT_EQ(controller->GetOption("absent", "fallback"), "fallback");
    // A row whose value is NULL gives empty text, not the fallback; the fallback is only for a
    // missing key.
    EXPECT_EQ(controller->GetOption("empty", "fallback"), "");
    EXPECT_EQ(controller->GetOption("o'b", ""), "quoted");

    {
        platform::ScopedNow now(Date(2014, 1, 1, 8, 0, 0));
        // Setting at 2014-01-01 08:00 makes the option's date known.
        controller->SetOption("device", "007");
    }
    EXPECT_EQ(controller->GetOption("device", ""), "007");
    EXPECT_EQ(show(controller->GetDateOfOption("device")), "2014-01-01 08:00:00");
    {
        platform::ScopedNow now(Date(2014, 2, 1, 8, 0, 0));
        // The second set changes the value of the existing row.
        controller->SetOption("device", "Desk'top");
    }
    EXPECT_EQ(controller->GetOption("device", ""), "Desk'top");
    // The creation date stays; the change has its own.
    EXPECT_EQ(show(controller->GetDateOfOption("device")), "2014-01-01 08:00:00");
    // Only one row exists for the key, and its date_modified moved to 2014-02-01.
    auto database = controller->openDB();
    auto rows = database->selectSQL("SELECT count(*), max(date_modified) FROM settings WHERE key = 'device'");
    EXPECT_EQ(rows->valueAt(1).toInt64(), 1);
    EXPECT_EQ(rows->valueAt(2).toText(), "2014-02-01 08:00:00");
}

// A read-only controller drops the option write and the preference change without failing: the
// option reads back as the fallback and no file in the folder changes.
TEST(LegacyV3Options, AReadOnlyDocumentIsNotWritten) {
    testsupport::TempDir dir;
    const auto file = v3Document(dir);
    const auto before = folderBytes(dir.path());
    auto controller = reader(file);
    controller->SetOption("device", "Desk");
    controller->preferences()->setAlternateRowColorInLists(false);
    EXPECT_EQ(controller->GetOption("device", "none"), "none");
    EXPECT_EQ(folderBytes(dir.path()), before);
}

// ---- reading without leaving a trace ----

namespace {

// Two accounts with one confirmed entry each, a -50 and +50 pair dated 2014-01-10, so a full read
// counts 2.
const char* const kRows =
    "INSERT INTO account (id, label, init_balance) VALUES (1, 'Savings', 100), (2, 'Checking', 0);"
    "INSERT INTO trans_entry (id, account_id, amount, event_date, confirm_date) VALUES "
    "(1, 2, -50, '2014-01-10', '2014-01-10'), (2, 1, 50, '2014-01-10', '2014-01-10');";

// Sums every account's transactions, so a count of 2 shows all of kRows was read.
int transactionCount(const std::shared_ptr<StorageController>& controller) {
    int count = 0;
    for (const auto& account : controller->accounts()) count += int(controller->transactions(account).size());
    return count;
}

}  // namespace

TEST(LegacyV3Opening, AWalDocumentIsReadFromAPrivateCopy) {
    testsupport::TempDir dir;
    // The helper's connection closes after its SQL, so no -wal file is left and the WAL-mode
    // document has its rows in the main file.
    const auto file = v3Document(dir, std::string("PRAGMA journal_mode=WAL;") + kRows);
    ASSERT_FALSE(files::exists(dir / "Accounts.pwkd-wal"));
    const auto before = folderBytes(dir.path());
    auto controller = reader(file);
    EXPECT_EQ(controller->checkOrUpdateVersion(), StorageController::Current);
    EXPECT_EQ(transactionCount(controller), 2);
    // Reading the WAL document creates no file beside it: the folder is byte for byte the same.
    EXPECT_EQ(folderBytes(dir.path()), before);
}

TEST(LegacyV3Opening, AWriteAheadLogBesideIsRead) {
    testsupport::TempDir source, dir;
    const auto original = v3Document(source, "PRAGMA journal_mode=WAL;");
    {
        // A writer that has not checkpointed: its rows are only in the log, which is copied with the document.
        auto writer = platform::make<platform::Database>(original);
        // The writer stays open with automatic checkpoints off, so kRows live only in the log, and
        // both files are copied while it is open.
        ASSERT_TRUE(writer->connect());
        ASSERT_TRUE(writer->executeSQL(std::string("PRAGMA wal_autocheckpoint=0;") + kRows));
        files::copyFile(original, dir / "Accounts.pwkd");
        files::copyFile(source / "Accounts.pwkd-wal", dir / "Accounts.pwkd-wal");
    }
    const auto before = folderBytes(dir.path());
    auto controller = reader(dir / "Accounts.pwkd");
    // Both transactions are found, so the copied log was read, and the folder is unchanged, so the
    // log was not checkpointed into the document there.
    EXPECT_EQ(transactionCount(controller), 2);
    EXPECT_EQ(folderBytes(dir.path()), before);
}

TEST(LegacyV3Opening, AHotJournalIsRolledBackInAPrivateCopy) {
    testsupport::TempDir source, dir;
    const auto original = v3Document(source, kRows);
    {
        // A writer stopped halfway: its changes spilled into the document, the journal beside holds the old pages.
        auto writer = platform::make<platform::Database>(original);
        ASSERT_TRUE(writer->connect());
        // A one-page cache makes SQLite spill changed pages into the file mid-transaction;
        // deleting the rows and inserting 200 memos of 5000 bytes ensures the spill, leaving a hot
        // journal.
        ASSERT_TRUE(writer->executeSQL("PRAGMA cache_size=1; BEGIN; DELETE FROM trans_entry; "
                                       "INSERT INTO trans_entry (account_id, memo) SELECT 1, zeroblob(5000) FROM "
                                       "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                       "SELECT i FROM n);"));
        ASSERT_TRUE(files::exists(source / "Accounts.pwkd-journal"));
        files::copyFile(original, dir / "Accounts.pwkd");
        files::copyFile(source / "Accounts.pwkd-journal", dir / "Accounts.pwkd-journal");
        // The source is rolled back only after the copies, which keep the half-written state.
        writer->rollbackTransaction();
    }
    const auto before = folderBytes(dir.path());
    auto controller = reader(dir / "Accounts.pwkd");
    // Two transactions mean the journal's old pages were applied, and the unchanged folder means
    // they were not applied to the files in it.
    EXPECT_EQ(transactionCount(controller), 2);
    EXPECT_EQ(folderBytes(dir.path()), before);
}
