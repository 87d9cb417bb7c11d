// Covers: importing/legacy/v33/StorageControllerRecords.cpp and StorageControllerCategories.cpp (the loaders and
// lists, their identity caches, the category chains) and the 3.3 records' reading, on documents the controller
// created and the tests filled with plain SQL: values of every storage class, parent loops, ids 0 and ids
// without rows, damaged and unreadable documents (left byte for byte as they were).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/v3/Account.h"
#include "platform/Files.h"
#include "tests/importing/legacy/V33DocumentSupport.h"

using namespace v33test;
using FileFormatV33::Category;
using FileFormatV33::Transaction;
using LegacyDocument::DocumentException;

namespace {

// Categories: Home > Utilities > Power, a loop of two, a child of a missing parent, two roots (type 0), and
// "food"/"Food" under no parent. Accounts "savings" (id 1, root category none) and "Checking" (id 2, root category
// "Default").
const char* const kTree =
    "INSERT INTO category (id, label, parent_id, type) VALUES (2, 'Home', 0, 0), (3, 'Utilities', 2, 1), "
    "(4, 'Power', 3, 1), (5, 'Loop A', 6, 1), (6, 'Loop B', 5, 1), (7, 'Orphan', 99, 1), (8, 'food', 0, 1), "
    "(9, 'Food', '', 1);"
    "INSERT INTO account (id, label, init_balance, root_category, sort_order, date_created) VALUES "
    "(1, 'savings', 100, 0, 0, '2024-01-02 10:00:00'), (2, 'Checking', '50.25', 1, 1, '2024-01-03');";

std::string chainOf(const std::shared_ptr<Category>& category) {
    std::string text;
    int steps = 0;
    // The ten-step cap keeps a parent loop still present in memory from hanging the test. A null
    // category yields the empty text, which is what the cases for ids -1 and 99 expect.
    for (auto at = category; at && steps < 10; at = at->parent, ++steps) {
        if (!text.empty()) text += " < ";
        // Any object with id 0 prints as "(none)" whatever its label, so every chain that reaches
        // the shared no-category object ends the same way, as in "Power < Utilities < Home <
        // (none)".
        text += at->id == 0 ? std::string("(none)") : at->label;
    }
    return text;
}

std::vector<std::string> labels(const std::vector<std::shared_ptr<Category>>& categories) {
    std::vector<std::string> result;
    // A null entry shows as "<null>", so it fails the comparison visibly instead of being
    // dereferenced.
    for (const auto& category : categories) result.push_back(category ? category->label : "<null>");
    return result;
}

// The whole import road on a file: the check, the accounts, and each account's transactions and schedules.
void readAll(const std::shared_ptr<Controller>& controller) {
    // The version check runs before any loading, as on the import road, so a damaged document can
    // be refused before rows are read.
    controller->checkOrUpdateVersion();
    for (const auto& account : controller->accounts()) {
        // The lists are dropped. Callers use readAll only for the exceptions it throws and the
        // problems it records.
        controller->transactions(account);
        controller->scheduledTransactions(account);
    }
}

TEST(V33Loading, AccountsByLabelAreOneObjectWhileHeld) {
    Document document;
    document.sql(kTree);
    auto controller = document.reader();
    auto accounts = controller->accounts();
    ASSERT_EQ(accounts.size(), 2u);
    // "Checking" comes before "savings" although its id and sort_order are both larger. This fits
    // byte order of the labels, where uppercase sorts before lowercase.
    EXPECT_EQ(accounts[0]->label, "Checking");
    EXPECT_EQ(accounts[1]->label, "savings");
    // The balance is stored as the text '50.25' and still reads as a currency amount.
    EXPECT_EQ(accounts[0]->initialBalance, platform::Currency::fromDouble(50.25));
    // A date-only text reads as midnight of that day, while the date-time text of "savings" keeps
    // its time.
    EXPECT_EQ(accounts[0]->dateCreated, platform::Date(2024, 1, 3));
    EXPECT_EQ(accounts[1]->dateCreated, platform::Date(2024, 1, 2, 10, 0, 0));
    // root_category 1 names the "Default" category of the document as created; kTree inserts no
    // row with id 1.
    EXPECT_EQ(accounts[0]->rootCategory->label, "Default");
    // root_category 0 resolves to the shared no-category object, not to null.
    EXPECT_EQ(accounts[1]->rootCategory, controller->noCategory());
    EXPECT_EQ(accounts[0]->storage(), controller);

    // While held, a load answers the cached object as it is in memory, without reading the changed row.
    document.sql("UPDATE account SET label = 'Current' WHERE id = 2");
    EXPECT_EQ(controller->accountWithAccountID(2), accounts[0]);
    EXPECT_EQ(controller->accountWithAccountID(2)->label, "Checking");
    // An id without a row answers null rather than throwing.
    EXPECT_EQ(controller->accountWithAccountID(42), nullptr);

    // Dropping the last strong references lets the cache entry expire, so the next load reads the
    // changed row.
    accounts.clear();
    EXPECT_EQ(controller->accountWithAccountID(2)->label, "Current");
}

TEST(V33Loading, CategoryChainsEndAtTheSharedNoCategory) {
    Document document;
    document.sql(kTree);
    auto controller = document.reader();
    // Each case pairs an id with the chain text expected from chainOf. The empty text stands for a
    // null answer.
    struct Case {
        int64_t id;
        std::string chain;
    };
    const std::vector<Case> cases = {
        {4, "Power < Utilities < Home < (none)"},
        {1, "Default < (none)"},
        {9, "Food < (none)"},  // an empty parent_id reads as 0
        {7, "Orphan"},         // a parent without a row: no parent
        {0, "(none)"},
        {-1, ""},
        {99, ""},
    };
    // Every loaded category is kept alive, so later identity checks compare against the cached
    // objects.
    std::vector<std::shared_ptr<Category>> held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        held.push_back(controller->categoryWithCategoryID(c.id));
        EXPECT_EQ(chainOf(held.back()), c.chain);
    }
    // None of these cases records an error, not even the orphan or the empty parent_id.
    EXPECT_TRUE(controller->errors.empty());
    // Loaded chains share their parents through the cache.
    EXPECT_EQ(controller->categoryWithCategoryID(3), held[0]->parent);
    // Two separate readers of the same document answer the very same no-category object.
    EXPECT_EQ(controller->categoryWithCategoryID(0), document.reader()->categoryWithCategoryID(0));

    // A loop ends at the no-category object, once, and says so.
    auto loop = controller->categoryWithCategoryID(5);
    EXPECT_EQ(chainOf(loop), "Loop A < Loop B < (none)");
    // Loop A's parent is the cached Loop B, not a second copy of it.
    EXPECT_EQ(controller->categoryWithCategoryID(6), loop->parent);
    EXPECT_EQ(controller->errors,
              std::vector<std::string>{"The document \"Accounts.pwkd\": table \"category\", row 6: Parent categories "
                                       "form a loop; the category is read without a parent."});

    // Children of a category and of no category (id 0 is a value like any other), in byte order of the labels.
    // "Food" reads as having no parent, but its stored parent_id is the empty text, not 0.
    EXPECT_EQ(labels(controller->categoryChildrenForParentCategoryID(0)),
              (std::vector<std::string>{"Default", "Home", "food"}));
    // held[2] is "Food", whose parent is the no-category object. Its children equal the children
    // loaded for id 0, and "Food" itself is absent from them.
    EXPECT_EQ(labels(held[2]->parent->children()), (std::vector<std::string>{"Default", "Home", "food"}));
    EXPECT_EQ(labels(controller->categoryWithCategoryID(2)->children()), std::vector<std::string>{"Utilities"});
    // A leaf answers an empty list, not null.
    EXPECT_TRUE(controller->categoryChildrenForParentCategoryID(4).empty());
    // Only type-0 rows count as roots. "food" has parent 0 but type 1, so it is left out.
    EXPECT_EQ(labels(controller->rootCategories()), (std::vector<std::string>{"Default", "Home"}));
    // The default root category is the cached "Default" object itself.
    EXPECT_EQ(controller->defaultRootCategory(), held[1]);

    // The default root category follows its setting: none without it, no category for a text that is no number.
    document.sql("UPDATE settings SET value = 'first' WHERE key = 'default_root_category'");
    // Each check uses a fresh reader, so the setting is read anew after every change.
    EXPECT_EQ(document.reader()->defaultRootCategory(), controller->noCategory());
    document.sql("DELETE FROM settings WHERE key = 'default_root_category'");
    EXPECT_EQ(document.reader()->defaultRootCategory(), nullptr);
}

TEST(V33Loading, TransactionsInRegisterOrderWithTheirAccountAndCategory) {
    Document document;
    // Account 2 ("Checking") gets three rows and account 9, which has no row, gets one.
    document.sql(kTree);
    // Values in the storage classes SQLite keeps them in: amounts as INTEGER, REAL and TEXT, a type stored as a
    // number, dates as date and date-time text, empty texts and NULLs.
    document.sql(
        "INSERT INTO trans_entry (id, account_id, category_id, amount, balance, event_date, confirm_date, "
        "posted_date, void_date, trans_type, description, sort_order, previous_id, next_id, transfer_id, "
        "scheduled_id, mode, import_id, import_item_id, sync_id) VALUES "
        "(10, 2, 4, '12.5', 62.75, '2024-03-05', '', NULL, '2024-03-06 10:00:00', 101, 'Power bill', 2, 12, 0, 0, "
        "3, 1, 7, 8, 'abc'),"
        "(11, 2, 0, 7, 57.25, '2024-03-01', '2024-03-02', '2024-03-03', '', 'ATM', 'Cash', 0, 0, 12, 0, 0, 0, 0, 0, "
        "NULL),"
        "(12, 2, 9, -1.005, 56.245, '2024-03-04 09:30:00', NULL, '', NULL, '', 'Fee', 1, 11, 10, 0, 0, 0, 0, 0, ''),"
        "(13, 9, 0, 1, 1, '2024-03-04', NULL, NULL, NULL, '', 'Lost', 0, 0, 0, 0, 0, 0, 0, 0, '');");
    auto controller = document.reader();
    auto checking = controller->accountWithAccountID(2);
    auto list = controller->transactions(checking);
    // Row 13 belongs to account 9 and is not listed. The order Cash, Fee, Power bill follows
    // sort_order 0, 1, 2, and it matches the previous_id/next_id links 11 → 12 → 10.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->description, "Cash");
    EXPECT_EQ(list[1]->description, "Fee");
    EXPECT_EQ(list[2]->description, "Power bill");
    for (const auto& transaction : list) {
        EXPECT_EQ(transaction->account, checking);
        EXPECT_EQ(transaction->storage(), controller);
    }

    const auto& power = list[2];
    EXPECT_EQ(power->category, controller->categoryWithCategoryID(4));
    // Row 10 stores its amount as the text '12.5' and its balance as REAL; both read as currency.
    EXPECT_EQ(power->amount, platform::Currency::fromDouble(12.5));
    EXPECT_EQ(power->balance, platform::Currency::fromDouble(62.75));
    // trans_type is stored as the number 101 and reads as the text "101".
    EXPECT_EQ(power->type, "101");
    EXPECT_EQ(power->eventDate, platform::Date(2024, 3, 5));
    // An empty confirm_date and a NULL posted_date both read as no date.
    EXPECT_FALSE(power->confirmDate.has_value());
    EXPECT_FALSE(power->postedDate.has_value());
    EXPECT_EQ(power->voidDate, platform::Date(2024, 3, 6, 10, 0, 0));
    // The id comes from scheduled_id 3 even though no schedule row exists.
    EXPECT_EQ(power->scheduleId(), 3);
    EXPECT_EQ(power->mode, 1);
    EXPECT_EQ(power->importId, 7);
    EXPECT_EQ(power->importItemId, 8);
    EXPECT_EQ(power->syncid, "abc");
    // A void date takes the transaction out of the balance.
    EXPECT_FALSE(power->affectsBalance());

    const auto& cash = list[0];
    // category_id 0 resolves to the no-category object.
    EXPECT_EQ(cash->category, controller->noCategory());
    EXPECT_EQ(cash->postedDate, platform::Date(2024, 3, 3));
    EXPECT_FALSE(cash->voidDate.has_value());
    EXPECT_TRUE(cash->affectsBalance());
    // The REAL -1.005 keeps its fourth decimal. fromRaw(-10050) equals it, so one raw unit is a
    // ten-thousandth.
    EXPECT_EQ(list[1]->amount, platform::Currency::fromRaw(-10050));
    // Empty texts and NULLs are not read problems.
    EXPECT_TRUE(controller->readProblems().empty());

    // The chain: links by id through the loader, ends by previous_id and next_id 0.
    EXPECT_EQ(cash->nextTransaction(), list[1]);
    EXPECT_EQ(list[1]->previousTransaction(), cash);
    EXPECT_EQ(cash->previousTransaction(), nullptr);
    EXPECT_EQ(controller->firstTransactionInAccount(checking), cash);
    EXPECT_EQ(controller->lastTransactionInAccount(checking), power);
    EXPECT_EQ(controller->firstTransactionInAccount(controller->accountWithAccountID(1)), nullptr);

    EXPECT_EQ(controller->transactionWithTransactionID(11), cash);
    // A transaction of an account without a row still loads, with a null account.
    EXPECT_EQ(controller->transactionWithTransactionID(13)->account, nullptr);
    EXPECT_EQ(controller->transactionWithTransactionID(14), nullptr);
    EXPECT_TRUE(controller->transactions(controller->accountWithAccountID(1)).empty());
    // A null account throws instead of answering an empty list.
    EXPECT_THROW(controller->transactions(nullptr), platform::NilObjectException);
}

TEST(V33Loading, SchedulesInTheirOrderWithAccountsAndCategory) {
    Document document;
    document.sql(kTree);
    document.sql(
        "INSERT INTO schedule (id, account_id, transfer_account_id, category_id, event_type, event_date, nickname, "
        "description, amount, confirm, enabled, posted, repeat_count, repeat_interval, repeat_type, adv_run, mode, "
        "type) VALUES "
        "(1, 2, 0, 4, 10, '2024-01-01', 'b', 'x', 5, 'true', 'YES', 0, -1, 1, 2, 3, 0, '')," 
        "(2, 2, 1, 0, 0, '2024-05-01', 'a', 'y', '-50', 1, 1, 'false', 2, 1, 7, 0, 3, 'XFER'),"
        "(3, 2, 0, 0, 0, '2024-02-01', 'z', 'z', 1, 0, 'NO', 1, 0, 0, 0, 0, 0, 101),"
        "(4, 2, 0, 0, 0, '', 'a', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, '');");
    auto controller = document.reader();
    auto checking = controller->accountWithAccountID(2);
    auto schedules = controller->scheduledTransactions(checking);
    std::vector<int64_t> ids;
    for (const auto& schedule : schedules) ids.push_back(schedule->id);
    // The expected order 4, 3, 2, 1 follows neither event_date, nickname nor description.
    EXPECT_EQ(ids, (std::vector<int64_t>{4, 3, 2, 1}));

    const auto& transfer = schedules[2];
    EXPECT_EQ(transfer->account, checking);
    EXPECT_EQ(transfer->transferAccount, controller->accountWithAccountID(1));
    EXPECT_EQ(transfer->category, controller->noCategory());
    // The text '-50' reads as the whole amount -50.
    EXPECT_EQ(transfer->amount, platform::Currency::fromInteger(-50));
    EXPECT_EQ(transfer->mode, 3);
    EXPECT_EQ(transfer->repeatType, 7);
    // confirm stored as 1 reads true, as 'true' does for schedule 1. posted stored as 'false'
    // reads false.
    EXPECT_TRUE(transfer->autoConfirm);
    EXPECT_FALSE(transfer->posted);

    // transfer_account_id 0 answers null, unlike category_id 0, which answers the no-category
    // object.
    EXPECT_EQ(schedules[3]->transferAccount, nullptr);
    EXPECT_EQ(schedules[3]->category, controller->categoryWithCategoryID(4));
    EXPECT_TRUE(schedules[3]->autoConfirm);
    EXPECT_TRUE(schedules[3]->enabled);
    // enabled 'NO' reads false, while 'YES' and 1 read true.
    EXPECT_FALSE(schedules[1]->enabled);
    // A type stored as the number 101 reads as the text "101".
    EXPECT_EQ(schedules[1]->type, "101");
    // An empty event_date reads as no date.
    EXPECT_FALSE(schedules[0]->eventDate.has_value());
    EXPECT_EQ(controller->scheduledTransactionWithScheduledTransactionID(2), transfer);
    EXPECT_EQ(controller->scheduledTransactionWithScheduledTransactionID(5), nullptr);
}

TEST(V33Loading, UnreadableDatesAndAmountsAreListedAndReadEmpty) {
    Document document;
    document.sql(kTree);
    document.sql(
        "INSERT INTO trans_entry (id, account_id, category_id, amount, event_date, confirm_date, sort_order) VALUES "
        "(7, 2, 0, 5, 'soon', '2024-13-45', 0), (8, 2, 0, 'a lot', '2024-03-01', NULL, 1);"
        "INSERT INTO schedule (id, account_id, category_id, event_date, amount) VALUES (1, 2, 0, 'someday', 'x1');");
    auto controller = document.reader();
    // readAll is needed so the schedules are read as well as the transactions.
    readAll(controller);
    auto soon = controller->transactionWithTransactionID(7);
    // Both unreadable dates of row 7 read as no date: 'soon' is not date-shaped, and '2024-13-45'
    // has month 13.
    EXPECT_FALSE(soon->eventDate.has_value());
    EXPECT_FALSE(soon->confirmDate.has_value());
    // An unreadable amount reads as zero.
    EXPECT_TRUE(controller->transactionWithTransactionID(8)->amount.isZero());
    const std::string prefix = "The document \"Accounts.pwkd\": table ";
    // The order of the messages is checked too: row 7's confirm_date comes before its event_date,
    // and the schedule's amount before its date.
    EXPECT_EQ(controller->readProblems().messages(),
              (std::vector<std::string>{prefix + "\"trans_entry\", row 7: Date in unexpected format: 2024-13-45.",
                                        prefix + "\"trans_entry\", row 7: Date in unexpected format: soon.",
                                        prefix + "\"trans_entry\", row 8: Amount in unexpected format: a lot.",
                                        prefix + "\"schedule\", row 1: Amount in unexpected format: x1.",
                                        prefix + "\"schedule\", row 1: Date in unexpected format: someday."}));
}

TEST(V33Loading, DamagedDocumentsAreRefusedAndLeftAsTheyWere) {
    struct Case {
        std::string name;
        std::string change;
        std::string message;
    };
    const std::string doc = "The document \"Accounts.pwkd\"";
    const std::vector<Case> cases = {
        {"no schedule table", "DROP TABLE schedule", doc + " has no table \"schedule\"."},
        {"no account table", "DROP TABLE account", doc + " has no table \"account\"."},
        {"no category table", "DROP TABLE category", doc + " has no table \"category\"."},
        {"no memo column", "ALTER TABLE trans_entry DROP COLUMN memo",
         doc + " is damaged: table \"trans_entry\" has no column \"memo\"."},
        {"no root_category column", "ALTER TABLE account DROP COLUMN root_category",
         doc + " is damaged: table \"account\" has no column \"root_category\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        // Each case starts from a fresh document holding one account and one transaction, so every
        // loader has a row to read.
        document.sql("INSERT INTO account (id, label, root_category) VALUES (1, 'Checking', 0);"
                     "INSERT INTO trans_entry (id, account_id, category_id, amount) VALUES (1, 1, 1, 5);");
        document.sql(c.change);
        // The file is snapshotted after the damage, so the comparison shows whether reading
        // changed any byte.
        const FileState before = FileState::of(document.file);
        try {
            readAll(document.reader());
            // This is reached only if the whole read went through without a DocumentException.
            ADD_FAILURE() << "no failure";
        } catch (const DocumentException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The refusal must leave the damaged file exactly as it was, with no repair and no
        // rewrite.
        EXPECT_EQ(FileState::of(document.file), before);
    }
}

TEST(V33Loading, ATruncatedDocumentIsRefused) {
    Document document;
    std::string rows;
    // 400 rows with a 200-byte memo each make the file large enough that halving it cuts off part
    // of the stored rows.
    for (int i = 1; i <= 400; ++i) {
        rows += (rows.empty() ? "" : ",") + ("(" + std::to_string(i) + ", 1, 0, " + std::to_string(i) +
                                              ", '2024-03-01', '" + std::string(200, 'm') + "', " + std::to_string(i) +
                                              ")");
    }
    document.sql("INSERT INTO account (id, label, root_category) VALUES (1, 'Checking', 0);"
                 "INSERT INTO trans_entry (id, account_id, category_id, amount, event_date, memo, sort_order) VALUES " +
                 rows);
    const std::string bytes = platform::files::readBytes(document.file);
    // The file is overwritten with its first half only.
    platform::files::writeBytes(document.file, bytes.substr(0, bytes.size() / 2));
    const FileState before = FileState::of(document.file);
    EXPECT_THROW(readAll(document.reader()), DocumentException);
    EXPECT_EQ(FileState::of(document.file), before);

    testsupport::TempDir folder;
    // A read-only controller for a path without a file throws on its first load.
    EXPECT_THROW(controllerFor(folder / "missing.pwkd", Access::ReadOnly)->accounts(), DocumentException);
    // Refusing the missing file creates nothing in the folder.
    EXPECT_TRUE(platform::files::listFolder(folder.path()).empty());
}

TEST(V33Loading, ReleasedObjectsAreReadAgain) {
    Document document;
    document.sql(kTree);
    document.sql("INSERT INTO trans_entry (id, account_id, category_id, amount) VALUES (1, 2, 4, 5)");
    auto controller = document.reader();
    auto transaction = controller->transactionWithTransactionID(1);
    std::weak_ptr<Transaction> weak = transaction;
    // The cache holds an entry while the transaction is held.
    EXPECT_TRUE(controller->transactionCache().hasEntry(1));
    transaction.reset();
    // The reset dropped the only strong reference; the cache kept no strong one.
    EXPECT_TRUE(weak.expired());
    document.sql("UPDATE trans_entry SET amount = 6 WHERE id = 1");
    // With the old object gone, the load reads the row again and sees the new amount.
    EXPECT_EQ(controller->transactionWithTransactionID(1)->amount, platform::Currency::fromInteger(6));
    // The transaction held its account and category; with it gone, they are gone from the caches' view too.
    EXPECT_EQ(controller->accountCache().objects().size(), 0u);
    // clean drops the expired entries, so entryCount afterwards counts only live objects.
    controller->categoryCache().clean();
    EXPECT_EQ(controller->categoryCache().entryCount(), 1u);  // the no-category object lives on
}

TEST(V33Loading, IdZeroIsAValueLikeAnyOther) {
    Document document;
    // The account, its root category, its transaction and its schedule all use id 0.
    document.sql("INSERT INTO account (id, label, root_category) VALUES (0, 'Zero', 0);"
                 "INSERT INTO trans_entry (id, account_id, category_id, amount, sort_order) VALUES (1, 0, 0, 5, 0);"
                 "INSERT INTO schedule (id, account_id, category_id) VALUES (1, 0, 0);");
    auto controller = document.reader();
    auto accounts = controller->accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->id, 0);
    ASSERT_EQ(controller->transactions(accounts[0]).size(), 1u);
    // account_id 0 resolves to the account with id 0; it is not read as "no account".
    EXPECT_EQ(controller->transactions(accounts[0])[0]->account, accounts[0]);
    EXPECT_EQ(controller->scheduledTransactions(accounts[0]).size(), 1u);
}

TEST(V33Loading, AccountRecordsKeepTheirLockAndSettingsInTheDocument) {
    Document document;
    document.sql(kTree);
    // A writer is used because setting the password and the posted mode writes to the document.
    auto controller = document.writer();
    auto checking = controller->accountWithAccountID(2);
    // This pins the text that passwordAuthValue gives for the empty password.
    EXPECT_EQ(Controller::passwordAuthValue(""), "1B0C2L2PlpHlcYnY0EgItt==");
    EXPECT_FALSE(checking->isLocked());
    // An account without a password still rejects the empty one.
    EXPECT_FALSE(checking->validatePassword(""));
    // The arguments are the old password, the new one, and a flag.
    EXPECT_TRUE(checking->setPassword("", "s3cret", false));
    EXPECT_TRUE(checking->isLocked());
    EXPECT_FALSE(checking->unlock("wrong"));
    EXPECT_TRUE(checking->unlock("s3cret"));
    // clearUnlock drops the unlock, so the account reads as locked again.
    checking->clearUnlock();
    EXPECT_TRUE(checking->isLocked());
    // The account_meta row holds passwordAuthValue of the new password.
    EXPECT_EQ(document.column("SELECT value FROM account_meta WHERE object_id = 2 AND key = 'service_hash'"),
              std::vector<std::string>{Controller::passwordAuthValue("s3cret")});

    checking->setPostedMode(2);
    // A fresh reader sees posted mode 2, so setPostedMode wrote it to the document at once.
    EXPECT_EQ(document.reader()->accountWithAccountID(2)->postedMode(), 2);
    EXPECT_EQ(checking->formattedStringWithCurrency(platform::Currency::fromDouble(-1234.5)), "-$1,234.50");

    // Equal only to a 3.3 account of the same id.
    auto sameRow = platform::make<FileFormatV33::Account>();
    sameRow->id = 2;
    auto olderVersion = platform::make<FileFormatV3::Account>();
    olderVersion->id = 2;
    // Equality needs the same class and the same id. A version-3 account with id 2 is not equal,
    // and null is never equal.
    EXPECT_TRUE(checking->isEqual(sameRow.get()));
    EXPECT_FALSE(checking->isEqual(olderVersion.get()));
    EXPECT_FALSE(checking->isEqual(nullptr));
    // Two accounts made with defaults compare equal.
    EXPECT_TRUE(platform::make<FileFormatV33::Account>()->isEqual(platform::make<FileFormatV33::Account>().get()));
    // An account made outside a controller has nothing to format with and throws.
    EXPECT_THROW(sameRow->formattedStringWithCurrency(platform::Currency()), platform::NilObjectException);
}

}  // namespace
