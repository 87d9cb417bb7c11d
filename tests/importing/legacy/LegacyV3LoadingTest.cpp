/*
 * Tests that a version-3 legacy document, built from SQL in a temporary directory, reads back
 * through a StorageController as accounts, transactions, schedules and settings. Each test builds
 * a document with v3Document and opens it with reader. It then checks what the controller's list
 * and lookup methods return, and that one object per row is shared while a caller holds it.
 * Damaged tables raise a DocumentException, while unreadable values are only listed in
 * readProblems. The later tests write records and settings back, then read them again through a
 * fresh lookup or a second controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Files.h"
#include "tests/importing/legacy/LegacyDocuments.h"

using namespace legacytest;
using FileFormatV3::Account;
using FileFormatV3::ScheduledTransaction;
using FileFormatV3::StorageController;
using FileFormatV3::Transaction;
using LegacyDocument::ControllerBase;
using LegacyDocument::DocumentException;
using platform::Date;
namespace files = platform::files;
using Texts = std::vector<std::string>;

namespace {

// Savings (opening balance 100) and Checking; a transfer of 50 from Checking to Savings, both halves confirmed;
// a Savings row without a date; a Checking schedule of kind 10 with repeat unit 7.
const char* const kTransfer =
    "INSERT INTO account (id, label, init_balance, sort_order, sync_id, date_created) VALUES "
    "(1, 'Savings', 100, 1, 'S-1', '2013-12-01 10:00:00'), (2, 'Checking', 0, 0, NULL, NULL);"
    "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, transfer_id, description, "
    "sort_order, previous_id, next_id, trans_type) VALUES "
    "(1, 2, -50, -50, '2014-01-10', '2014-01-10', 2, 'To savings', 0, 0, 0, 101),"
    "(2, 1, 50, 150, '2014-01-10', '2014-01-10 08:15:00', 1, 'From checking', 0, 0, 3, 'XFR'),"
    "(3, 1, '12.5', 162.5, NULL, NULL, 0, 'Undated', 1, 2, 0, '');"
    "INSERT INTO schedule (id, account_id, transfer_account_id, amount, event_type, repeat_type, repeat_interval, "
    "repeat_count, nickname, description, enabled, confirm, posted, adv_run, event_date) VALUES "
    "(5, 2, 0, -20.25, 10, 7, 1, -1, 'Gym', 'Monthly fee', 'true', 'YES', 0, 3, '2014-02-01');";

// Flattens a transaction into one line so a whole list can be compared at once. A null account
// prints "no account" and a missing date prints through show as "none". Row 1 of kTransfer gives
// "1 Checking -50 2014-01-10 00:00:00 transfer 2 type 101".
std::string describe(const std::shared_ptr<Transaction>& t) {
    return std::to_string(t->id) + " " + (t->account ? t->account->label : "no account") + " " +
           t->amount.toString() + " " + show(t->eventDate) + " transfer " + std::to_string(t->transferId()) +
           " type " + t->type;
}

}  // namespace

TEST(LegacyV3Loading, TheListsTheImportReads) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir, kTransfer));
    // The version check must answer Current before the lists are read; everything below assumes a
    // document of the current version.
    ASSERT_EQ(controller->checkOrUpdateVersion(), StorageController::Current);

    const auto accounts = controller->accounts();
    ASSERT_EQ(accounts.size(), 2u);
    // Checking has both the lower sort_order and the earlier label, so it comes first.
    EXPECT_EQ(accounts[0]->label, "Checking");
    EXPECT_EQ(accounts[1]->label, "Savings");
    EXPECT_EQ(accounts[1]->initialBalance.toString(), "100");
    EXPECT_EQ(accounts[1]->syncid, "S-1");
    EXPECT_EQ(show(accounts[1]->dateCreated), "2013-12-01 10:00:00");
    // Checking's date_created is NULL, which reads as no date.
    EXPECT_EQ(show(accounts[0]->dateCreated), "none");

    Texts read;
    for (const auto& account : accounts) {
        for (const auto& t : controller->transactions(account)) {
            read.push_back(describe(t));
            // The records refer to the very account objects of the caller's list.
            EXPECT_EQ(t->account, account);
        }
    }
    // event_date '2014-01-10' reads as midnight; row 2's confirm date with its 08:15 time is not
    // what is shown. trans_type 101 reads as the text "101" and '' as an empty type. The amount
    // stored as the text '12.5' still reads as 12.5. Row 3's NULL event_date is none and its
    // transfer_id 0 gives transferId 0.
    EXPECT_EQ(read, (Texts{"1 Checking -50 2014-01-10 00:00:00 transfer 2 type 101",
                           "2 Savings 50 2014-01-10 00:00:00 transfer 1 type XFR",
                           "3 Savings 12.5 none transfer 0 type "}));

    // Only schedules whose account_id is Checking's id (2) come back, and they point to the same
    // account object. transfer_account_id 0 resolves to no account.
    const auto schedules = controller->scheduledTransactions(accounts[0]);
    ASSERT_EQ(schedules.size(), 1u);
    const auto& gym = *schedules[0];
    EXPECT_EQ(gym.account, accounts[0]);
    EXPECT_EQ(gym.transferAccount, nullptr);
    EXPECT_EQ(gym.eventType, 10);
    EXPECT_EQ(gym.repeatType, 7);
    EXPECT_EQ(gym.repeatCount, -1);
    EXPECT_EQ(gym.amount.toString(), "-20.25");
    // enabled 'true' and confirm 'YES' both read as true, while posted 0 reads as false;
    // repeat_count -1 is kept as is.
    EXPECT_TRUE(gym.enabled);
    EXPECT_TRUE(gym.autoConfirm);
    EXPECT_FALSE(gym.posted);
    EXPECT_EQ(gym.advancedRun, 3);
    EXPECT_EQ(gym.nickname, "Gym");
    EXPECT_EQ(show(gym.eventDate), "2014-02-01 00:00:00");
    EXPECT_TRUE(controller->scheduledTransactions(accounts[1]).empty());
    // Every value in kTransfer is readable, so all three reads leave the problem list empty.
    EXPECT_TRUE(controller->readProblems().empty());
}

TEST(LegacyV3Loading, OneObjectPerRowWhileHeld) {
    testsupport::TempDir dir;
    const auto file = v3Document(dir, kTransfer);
    auto controller = reader(file);
    auto held = controller->transactionWithTransactionID(2);
    ASSERT_NE(held, nullptr);
    // A second lookup of row 2 returns the same object, not a new one.
    EXPECT_EQ(controller->transactionWithTransactionID(2), held);
    auto savings = held->account;

    // While held, a changed row is not read again; after release the next load reads it anew.
    runSQL(file, "UPDATE trans_entry SET description = 'Changed' WHERE id = 2");
    // The list read after the UPDATE still hands back the held object with the old description, so
    // the row was not read into it again.
    EXPECT_EQ(controller->transactions(savings).front(), held);
    EXPECT_EQ(held->description, "From checking");
    // Dropping the only outside reference lets the next lookup build a new object from the changed
    // row. Its account is still the very Savings object from before.
    held.reset();
    auto fresh = controller->transactionWithTransactionID(2);
    EXPECT_EQ(fresh->description, "Changed");
    EXPECT_EQ(fresh->account, savings);
    // Unknown ids return null rather than throwing.
    EXPECT_EQ(controller->transactionWithTransactionID(99), nullptr);
    EXPECT_EQ(controller->accountWithAccountID(99), nullptr);
}

TEST(LegacyV3Loading, OrdersAndMissingReferences) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir,
        "INSERT INTO account (id, label) VALUES (1, 'b'), (2, 'A'), (3, 'a');"
        "INSERT INTO trans_entry (id, account_id, sort_order) VALUES (1, 9, 1), (2, 9, 0);"
        "INSERT INTO schedule (id, account_id, transfer_account_id, event_type, event_date, nickname, description) "
        "VALUES (1, 1, 42, 10, '2014-01-01', 'x', 'b'), (2, 1, NULL, 0, '2014-05-01', 'x', 'a'),"
        "(3, 1, 2, 0, '2014-02-01', 'x', 'c'), (4, 1, 0, 0, '2014-02-01', 'w', 'z');"));
    Texts labels;
    for (const auto& account : controller->accounts()) labels.push_back(account->label);
    // Accounts come out as A, a, b, which is not id order (ids 1, 2, 3 would give b, A, a).
    EXPECT_EQ(labels, (Texts{"A", "a", "b"}));

    // Rows of an account that has no row still belong to its id; their account stays none.
    auto ghost = platform::make<Account>();
    ghost->id = 9;
    const auto orphans = controller->transactions(ghost);
    ASSERT_EQ(orphans.size(), 2u);
    // Rows come in sort_order: row 2 (sort_order 0) before row 1 (sort_order 1).
    EXPECT_EQ(orphans[0]->id, 2);
    EXPECT_EQ(orphans[0]->account, nullptr);

    Texts schedules;
    for (const auto& s : controller->scheduledTransactions(controller->accountWithAccountID(1))) {
        schedules.push_back(std::to_string(s->id) + (s->transferAccount ? " to " + s->transferAccount->label : ""));
    }
    // Only schedule 3's transfer_account_id 2 resolves to an account. The missing id 42, NULL and
    // 0 all leave transferAccount null.
    EXPECT_EQ(schedules, (Texts{"4", "3 to A", "2", "1"}));
    auto newAccount = platform::make<Account>();
    // Id 0 matches no row's account_id, so the list is empty.
    newAccount->id = 0;
    EXPECT_TRUE(controller->transactions(newAccount).empty());
    // A null account raises NilObjectException instead of giving an empty list.
    EXPECT_THROW(controller->transactions(nullptr), platform::NilObjectException);
}

TEST(LegacyV3Loading, ChainEnds) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir, kTransfer + std::string("INSERT INTO account (id, label) VALUES (3, 'Empty');")));
    auto savings = controller->accountWithAccountID(1);
    // In Savings, row 2 has previous_id 0 and next_id 3, and row 3 has previous_id 2 and next_id
    // 0. That makes 2 the first and 3 the last.
    EXPECT_EQ(controller->firstTransactionInAccount(savings)->id, 2);
    EXPECT_EQ(controller->lastTransactionInAccount(savings)->id, 3);
    // An account with no rows has no first transaction: the result is null, not an exception.
    EXPECT_EQ(controller->firstTransactionInAccount(controller->accountWithAccountID(3)), nullptr);
}

TEST(LegacyV3Loading, UnreadableDatesAndAmountsAreListedNotGuessed) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir,
        "INSERT INTO account (id, label, init_balance) VALUES (1, 'Savings', 'lots');"
        "INSERT INTO trans_entry (id, account_id, amount, event_date, posted_date, void_date) VALUES "
        "(7, 1, 5, 'soon', '', NULL), (8, 1, '1,5', '2014-01-02', 'later', '2014-01-03');"
        "INSERT INTO schedule (id, account_id, amount, event_date) VALUES (4, 1, 1, 'someday');",
        "x.pwkd"));
    auto savings = controller->accounts().front();
    // The unreadable 'lots' leaves the balance at zero and adds a problem instead of failing the
    // read.
    EXPECT_TRUE(savings->initialBalance.isZero());
    const auto rows = controller->transactions(savings);
    EXPECT_EQ(show(rows[0]->eventDate), "none");
    // posted_date '' counts as no date and, unlike 'soon', adds no problem; the row is then not
    // posted.
    EXPECT_FALSE(rows[0]->isPosted());
    // '1,5' is not read as 1.5; the amount stays zero and a problem is listed.
    EXPECT_TRUE(rows[1]->amount.isZero());
    EXPECT_EQ(show(rows[1]->voidDate), "2014-01-03 00:00:00");
    // This call is made only so that schedule row 4 gets read and its bad date is recorded.
    controller->scheduledTransactions(savings);
    // Problems come in reading order: the account, then rows 7 and 8, then the schedule. Within
    // row 8 the amount comes before the date. Each message names the document, the table and the
    // row id.
    EXPECT_EQ(controller->readProblems().messages(),
              (Texts{"The document \"x.pwkd\": table \"account\", row 1: Amount in unexpected format: lots.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 7: Date in unexpected format: soon.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 8: Amount in unexpected format: 1,5.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 8: Date in unexpected format: later.",
                     "The document \"x.pwkd\": table \"schedule\", row 4: Date in unexpected format: someday."}));
}

TEST(LegacyV3Loading, ADamagedDocumentRaisesNamingWhatFailed) {
    struct Case {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        {"no-schedule.pwkd", "DROP TABLE schedule;", "The document \"no-schedule.pwkd\" has no table \"schedule\"."},
        {"no-memo.pwkd", "ALTER TABLE trans_entry DROP COLUMN memo;",
         "The document \"no-memo.pwkd\" is damaged: table \"trans_entry\" has no column \"memo\"."},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        auto controller = reader(v3Document(dir, std::string(kTransfer) + c.sql, c.name));
        // A missing table or column does not show in the version check; it surfaces only once the
        // tables are read.
        EXPECT_EQ(controller->checkOrUpdateVersion(), StorageController::Current);
        try {
            for (const auto& account : controller->accounts()) {
                controller->transactions(account);
                controller->scheduledTransactions(account);
            }
            // Reaching this line means no read raised, which counts as a failure of this case.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const DocumentException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(LegacyV3Loading, MalformedPagesRaise) {
    testsupport::TempDir dir;
    std::string rows = kTransfer;
    // Adds 300 rows, each with an 800-character memo, so the file spans many pages.
    rows += "INSERT INTO trans_entry (account_id, memo) SELECT 1, hex(randomblob(400)) FROM (WITH RECURSIVE n(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n);";
    const auto file = v3Document(dir, rows, "x.pwkd");
    std::string bytes = files::readBytes(file);
    // Scribble over the pages in the middle of the file (the schema's first page stays readable).
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) bytes[i] = char(0x5A ^ (i & 0xFF));
    files::writeBytes(file, bytes);
    // The reader opens the scribbled file without failing; the damage shows only when transaction
    // pages are read.
    auto controller = reader(file);
    try {
        for (const auto& account : controller->accounts()) controller->transactions(account);
        FAIL() << "no exception";
    } catch (const DocumentException& e) {
        // Only the start of the message is checked, since the table it names is not fixed by this
        // test.
        EXPECT_TRUE(std::string(e.what()).starts_with("The document \"x.pwkd\" is damaged: table ")) << e.what();
    }
}

TEST(LegacyV3Records, WriteRecordsRoundTrip) {
    testsupport::TempDir dir;
    const auto file = v3Document(dir, kTransfer);
    auto controller = reader(file, ControllerBase::Access::ReadWrite);
    auto savings = controller->accountWithAccountID(1);
    // Fixes the current time, so dateCreated on insert reads back as 2014-03-20 12:00:00.
    platform::ScopedNow now(Date(2014, 3, 20, 12, 0, 0));

    auto t = platform::make<Transaction>();
    // A transaction with no account cannot give an insert record.
    EXPECT_THROW(t->databaseRecordForInsert(), platform::NilObjectException);
    t->account = savings;
    t->amount = platform::Currency::fromInteger(-7);
    // Texts with leading zeros ("0042", "007") must come back as the same text, not as numbers.
    t->description = "0042";
    t->type = "007";
    t->eventDate = Date(2014, 3, 19, 15, 0, 0);
    t->postedDate = Date(2014, 3, 19, 15, 0, 0);
    t->setTransferId(4);
    t->_forceNextId(3);
    auto database = controller->openDB();
    ASSERT_TRUE(database->insertRecord("trans_entry", *t->databaseRecordForInsert()));
    // lastRowID gives the id of the row just inserted, used to read it back.
    const int64_t id = database->lastRowID();
    // posted_date is stored as a date only: the 15:00 time is dropped.
    EXPECT_EQ(database->selectSQL("SELECT posted_date FROM trans_entry WHERE id = ?", {platform::Variant(id)})
                  ->valueAt(1)
                  .toText(),
              "2014-03-19");

    auto loaded = controller->transactionWithTransactionID(id, database);
    EXPECT_EQ(loaded->description, "0042");
    EXPECT_EQ(loaded->type, "007");
    EXPECT_EQ(loaded->transferId(), 4);
    EXPECT_EQ(loaded->_nextTransactionId(), 3);
    EXPECT_EQ(show(loaded->dateCreated), "2014-03-20 12:00:00");
    EXPECT_EQ(show(loaded->postedDate), "2014-03-19 00:00:00");

    // "1e5" must read back as text rather than be turned into a number.
    loaded->memo = "1e5";
    loaded->voidDate = Date(2014, 3, 20);
    auto row = controller->databaseRecordForTransaction(loaded, database);
    // edit must succeed before updateDatabaseRecord fills the row; update then writes it.
    ASSERT_TRUE(row && row->edit());
    loaded->updateDatabaseRecord(*row);
    ASSERT_TRUE(row->update()) << database->errorMessage();
    // Releasing the object makes the next lookup read the updated row instead of returning the
    // cached object.
    loaded.reset();
    auto again = controller->transactionWithTransactionID(id, database);
    EXPECT_EQ(again->memo, "1e5");
    EXPECT_TRUE(again->isVoid());
    // Once a void date is set, the transaction is void and no longer affects the balance.
    EXPECT_FALSE(again->affectsBalance());
    // A null database raises NilObjectException.
    EXPECT_THROW(controller->databaseRecordForTransaction(again, nullptr), platform::NilObjectException);
}

TEST(LegacyV3Records, NullColumnsReadAsEmptyValues) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir, "INSERT INTO account (id) VALUES (1);"
                                             "INSERT INTO trans_entry (id, account_id) VALUES (1, 1);"
                                             "INSERT INTO schedule (id, account_id) VALUES (1, 1);"));
    auto account = controller->accountWithAccountID(1);
    EXPECT_EQ(account->label, "");
    EXPECT_TRUE(account->initialBalance.isZero());
    auto t = controller->transactionWithTransactionID(1);
    // A loaded row is not new even when every column but id and account_id is NULL.
    EXPECT_FALSE(t->isNewTransaction());
    EXPECT_FALSE(t->isConfirmed() || t->isPosted() || t->isVoid() || t->isTransfer());
    EXPECT_EQ(t->_nextTransactionId(), 0);
    auto s = controller->scheduledTransactionWithScheduledTransactionID(1);
    EXPECT_FALSE(s->isNewTransaction());
    EXPECT_FALSE(s->enabled);
    EXPECT_EQ(s->repeatType, 0);
    EXPECT_EQ(show(s->eventDate), "none");
    EXPECT_EQ(s->account, account);
    EXPECT_TRUE(controller->readProblems().empty());
}

TEST(LegacyV3Records, NewRecordsAndPredicates) {
    auto t = platform::make<Transaction>();
    EXPECT_TRUE(t->isNewTransaction());
    // A record that was never stored has id -1.
    EXPECT_EQ(t->id_to_s(), "-1");
    EXPECT_FALSE(t->isEqualToTransaction(t.get()));
    EXPECT_FALSE(t->isEqualToTransaction(nullptr));
    t->id = 4;
    auto other = platform::make<Transaction>();
    other->id = 4;
    EXPECT_TRUE(t->isEqualToTransaction(other.get()));
    t->confirmDate = Date(2014, 1, 1);
    // A confirm date alone is enough to make the transaction affect the balance.
    EXPECT_TRUE(t->affectsBalance());
    EXPECT_FALSE(t->isTransfer());

    auto s = platform::make<ScheduledTransaction>();
    EXPECT_TRUE(s->isNewTransaction());
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(s->repeatType, 2);
    EXPECT_TRUE(s->estimateAnnual().isZero());
    // The column lists differ by one: 20 fields for schedules and 19 for transactions.
    EXPECT_EQ(ScheduledTransaction::db_fields().size(), 20u);
    EXPECT_EQ(Transaction::db_fields().size(), 19u);

    auto a = platform::make<Account>();
    auto b = platform::make<Account>();
    // Two new accounts compare equal, unlike two new transactions.
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_EQ(a->id_to_s(), "-1");
}

TEST(LegacyV3Loading, SettingsObjects) {
    testsupport::TempDir dir;
    auto controller = reader(v3Document(dir), ControllerBase::Access::ReadWrite);
    auto preferences = controller->preferences();
    // preferences returns the same object on each call, while syncEntrySettings builds a new one
    // each time.
    EXPECT_EQ(controller->preferences(), preferences);
    EXPECT_NE(controller->syncEntrySettings(), controller->syncEntrySettings());
    EXPECT_TRUE(preferences->alternateRowColorInLists());
    // These are the defaults of a freshly built document.
    EXPECT_EQ(preferences->currencySymbolCode(), 36);
    EXPECT_EQ(preferences->currencySymbolOrder(), "prefix");
    auto remote = controller->syncEntrySettings();
    EXPECT_FALSE(remote->enabled());
    EXPECT_EQ(remote->deviceId(), "");

    preferences->setAlternateRowColorInLists(false);
    preferences->setCurrencySymbolCode(8364);
    preferences->setCurrencySymbolOrder("suffix");
    remote->setDeviceId("D-1");
    remote->setDeviceName("Desk");
    remote->setUsername("ann");
    remote->setSecurityPin("0042");
    remote->setEnabled(true);
    // What another object reads back from the document.
    auto second = reader(controller->databaseFile());
    EXPECT_FALSE(second->preferences()->alternateRowColorInLists());
    EXPECT_EQ(second->preferences()->currencySymbolCode(), 8364);
    EXPECT_EQ(second->preferences()->currencySymbolOrder(), "suffix");
    auto read = second->syncEntrySettings();
    EXPECT_EQ(Texts({read->deviceId(), read->deviceName(), read->username(), read->securityPin()}),
              Texts({"D-1", "Desk", "ann", "0042"}));
    EXPECT_TRUE(read->enabled());

    // A preferences object keeps what it cached; a change by other means is not seen.
    controller->SetOption("currency_symbol", "163");
    EXPECT_EQ(preferences->currencySymbolCode(), 8364);

    remote->clearSettings();
    // Clearing the settings stores syncentry_enabled as "NO". The object read earlier through the
    // second controller then gives an empty pin, so its getters read the document on each call.
    EXPECT_EQ(controller->GetOption("syncentry_enabled", ""), "NO");
    EXPECT_EQ(read->securityPin(), "");
}
