// Covers: the write side of importing/legacy/v33 (StorageControllerCategories.cpp's UpdateCategory,
// StorageControllerSchedules.cpp, StorageControllerSplits.cpp, Transaction.cpp's insert and update records and
// split list) and the meta properties of the 3.3 kinds, on documents the controller created: what each write
// stores, what it refuses, and that a write failing half way leaves the document and the caches as they were.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/importing/legacy/V33DocumentSupport.h"

using namespace v33test;
using FileFormatV33::Category;
using FileFormatV33::ScheduledTransaction;
using FileFormatV33::SplitInfo;
using FileFormatV33::Transaction;
using platform::Currency;
using platform::Date;

namespace {

// Two accounts on category 1, and two Checking entries at positions 0 and 1 that both name
// schedule 4; tests that add rows get id 3 next.
const char* const kAccounts =
    "INSERT INTO account (id, label, root_category) VALUES (1, 'Savings', 1), (2, 'Checking', 1);"
    "INSERT INTO trans_entry (id, account_id, category_id, amount, event_date, scheduled_id, sort_order) VALUES "
    "(1, 2, 1, 5, '2024-03-01', 4, 0), (2, 2, 1, 6, '2024-03-02', 4, 1);";

// Uses the document's own single category row as default root; the category written here gets id
// 2.
TEST(V33Writes, CategoriesAreInsertedCachedAndRewritten) {
    Document document;
    auto controller = document.writer();
    const Date now(2024, 3, 20, 9, 30, 0);
    // With the clock fixed, the created and modified dates of a new category both equal now.
    platform::ScopedNow clock(now);

    auto category = platform::make<Category>();
    category->label = "Bob's";
    category->parent = controller->defaultRootCategory();
    controller->UpdateCategory(category);
    EXPECT_EQ(category->id, 2);
    EXPECT_EQ(category->dateCreated, now);
    EXPECT_EQ(category->dateModified, now);
    // The insert also puts the object into the controller's cache under its new id.
    EXPECT_EQ(controller->categoryWithCategoryID(2), category);
    EXPECT_EQ(document.column("SELECT label || ' ' || parent_id || ' ' || type FROM category WHERE id = 2"),
              std::vector<std::string>{"Bob's 1 1"});

    // A label that looks like a number is stored as given, and category 0 as parent is written as
    // parent_id 0.
    category->label = "1.50";
    category->taxDeductable = true;
    category->parent = controller->categoryWithCategoryID(0);
    controller->UpdateCategory(category);
    EXPECT_EQ(document.column("SELECT label || ' ' || parent_id || ' ' || tax_deduct FROM category WHERE id = 2"),
              std::vector<std::string>{"1.50 0 1"});
    // A separate reader controller sees the rewritten label, so the change reached the file.
    EXPECT_EQ(document.reader()->categoryWithCategoryID(2)->label, "1.50");

    // Refused: no parent (nothing stored, still new), the no-category object, a row gone, a read-only controller.
    auto orphan = platform::make<Category>();
    // Refused before anything is stored: the id stays -1, the mark of a new object.
    EXPECT_THROW(controller->UpdateCategory(orphan), platform::NilObjectException);
    EXPECT_EQ(orphan->id, -1);
    EXPECT_THROW(controller->UpdateCategory(controller->noCategory()), platform::NilObjectException);
    // The row vanishes behind the controller's back; the update then throws and the cache drops id
    // 2, so it cannot hand out an object with no row.
    document.sql("DELETE FROM category WHERE id = 2");
    EXPECT_THROW(controller->UpdateCategory(category), platform::NilObjectException);
    EXPECT_FALSE(controller->categoryCache().hasEntry(2));
    auto another = platform::make<Category>();
    another->parent = controller->noCategory();
    // A read-only controller refuses even a complete category; afterwards only the original row
    // remains.
    EXPECT_THROW(document.reader()->UpdateCategory(another), platform::NilObjectException);
    EXPECT_EQ(document.column("SELECT count(*) FROM category")[0], "1");
}

// A complete, unstored schedule on Checking with category 1; type "1.50" checks that number-like
// text survives and repeatCount -1 checks a negative count.
std::shared_ptr<ScheduledTransaction> newSchedule(const std::shared_ptr<Controller>& controller) {
    auto schedule = platform::make<ScheduledTransaction>();
    schedule->account = controller->accountWithAccountID(2);
    schedule->category = controller->categoryWithCategoryID(1);
    schedule->amount = Currency::fromDouble(-12.34);
    schedule->nickname = "Rent";
    schedule->type = "1.50";
    schedule->repeatCount = -1;
    return schedule;
}

TEST(V33Writes, SchedulesAreInsertedAndRewritten) {
    Document document;
    document.sql(kAccounts);
    auto controller = document.writer();
    auto schedule = newSchedule(controller);
    controller->UpdateScheduledTransaction(schedule);
    ASSERT_EQ(schedule->id, 1);
    EXPECT_EQ(controller->scheduledTransactionWithScheduledTransactionID(1), schedule);
    // quote() tells an empty-string event_date from NULL: a schedule without a date stores ''. The
    // last column checks that created and modified were written from one clock reading.
    EXPECT_EQ(document.column("SELECT quote(event_date) || ' ' || transfer_account_id || ' ' || enabled || ' ' || "
                              "repeat_type || ' ' || type || ' ' || (date_created = date_modified) FROM schedule"),
              std::vector<std::string>{"'' 0 1 2 1.50 1"});

    // Read back by a second controller, the '' date comes back as no date at all.
    auto read = document.reader()->scheduledTransactions(document.reader()->accountWithAccountID(2));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0]->eventDate.has_value());
    EXPECT_EQ(read[0]->amount, Currency::fromDouble(-12.34));
    EXPECT_EQ(read[0]->type, "1.50");
    EXPECT_EQ(read[0]->repeatCount, -1);

    // The event date carries a time, but only the day is expected in the row; mode kTransferMode
    // is expected to store 3.
    schedule->eventDate = Date(2024, 4, 10, 15, 0, 0);
    schedule->transferAccount = controller->accountWithAccountID(1);
    schedule->mode = ScheduledTransaction::kTransferMode;
    const std::string created = document.column("SELECT date_created FROM schedule")[0];
    {
        // The later clock holds only inside this block: date_modified takes it while date_created
        // keeps the value read before.
        platform::ScopedNow later(Date(2030, 1, 1));
        controller->UpdateScheduledTransaction(schedule);
    }
    EXPECT_EQ(document.column("SELECT event_date || ' ' || transfer_account_id || ' ' || mode || ' ' || date_created "
                              "|| ' ' || date_modified FROM schedule"),
              std::vector<std::string>{"2024-04-10 1 3 " + created + " 2030-01-01 00:00:00"});

    // A missing category or an id with no row both throw, and neither adds a row.
    auto incomplete = newSchedule(controller);
    incomplete->category = nullptr;
    EXPECT_THROW(controller->UpdateScheduledTransaction(incomplete), platform::NilObjectException);
    auto gone = newSchedule(controller);
    gone->id = 42;
    EXPECT_THROW(controller->UpdateScheduledTransaction(gone), platform::NilObjectException);
    EXPECT_EQ(document.column("SELECT count(*) FROM schedule")[0], "1");
}

TEST(V33Writes, DeletingAScheduleUnlinksItsTransactions) {
    Document document;
    document.sql(kAccounts);
    // A meta row on schedule 4 checks that deleting the schedule also removes its properties.
    document.sql("INSERT INTO schedule (id, account_id, category_id) VALUES (4, 2, 1);"
                 "INSERT INTO schedule_meta (object_id, key, value_type, value) VALUES (4, 'note', 0, 'x');");
    auto controller = document.writer();
    // Loaded before the deletion so that the test can see the cached object updated too.
    auto held = controller->transactionWithTransactionID(1);
    auto schedule = controller->scheduledTransactionWithScheduledTransactionID(4);
    ASSERT_TRUE(schedule);
    EXPECT_TRUE(controller->DeleteScheduledTransaction(schedule));
    EXPECT_EQ(document.column("SELECT scheduled_id FROM trans_entry ORDER BY id"),
              (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(document.column("SELECT count(*) FROM schedule")[0], "0");
    EXPECT_EQ(document.column("SELECT count(*) FROM schedule_meta")[0], "0");
    // The held transaction now reports no schedule, while the deleted schedule object still keeps
    // its id 4.
    EXPECT_EQ(held->scheduleId(), 0);
    EXPECT_EQ(schedule->id, 4);

    // newSchedule leaves the id of a new object; neither that, id 0 nor a null pointer counts as a
    // stored schedule, so each deletion returns false.
    auto unsaved = newSchedule(controller);
    EXPECT_FALSE(controller->DeleteScheduledTransaction(unsaved));
    unsaved->id = 0;
    EXPECT_FALSE(controller->DeleteScheduledTransaction(unsaved));
    EXPECT_FALSE(controller->DeleteScheduledTransaction(nullptr));
}

TEST(V33Writes, AFailedWriteLeavesTheDocumentAndTheCacheAsTheyWere) {
    Document document;
    document.sql(kAccounts);
    // Both triggers abort any update or delete on schedule, so each write below fails part way.
    document.sql("INSERT INTO schedule (id, account_id, category_id, nickname) VALUES (4, 2, 1, 'Rent');"
                 "CREATE TRIGGER refuse_update BEFORE UPDATE ON schedule BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                 "CREATE TRIGGER refuse_delete BEFORE DELETE ON schedule BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto controller = document.writer();
    auto schedule = controller->scheduledTransactionWithScheduledTransactionID(4);
    // A snapshot of the file taken before both failed writes, compared at the end.
    const auto before = FileState::of(document.file);

    // The deletion unlinks the transactions first; the refused delete takes that back.
    EXPECT_FALSE(controller->DeleteScheduledTransaction(schedule));
    // Both entries still name schedule 4: the unlinking done before the refused delete was undone
    // with it.
    EXPECT_EQ(document.column("SELECT scheduled_id FROM trans_entry ORDER BY id"),
              (std::vector<std::string>{"4", "4"}));

    schedule->nickname = "Lease";
    // A refused update is reported by NilObjectException and the stored nickname stays "Rent".
    EXPECT_THROW(controller->UpdateScheduledTransaction(schedule), platform::NilObjectException);
    EXPECT_EQ(document.column("SELECT nickname FROM schedule"), std::vector<std::string>{"Rent"});
    // The cache forgot the object the failed write touched: the next load reads the stored row.
    auto reloaded = controller->scheduledTransactionWithScheduledTransactionID(4);
    EXPECT_NE(reloaded, schedule);
    EXPECT_EQ(reloaded->nickname, "Rent");
    // The file is expected to be exactly as the snapshot saw it, after both failures.
    EXPECT_EQ(FileState::of(document.file), before);
}

TEST(V33Writes, TransactionRecordsWriteTheirVersionsColumns) {
    Document document;
    document.sql(kAccounts);
    auto controller = document.writer();
    auto transaction = platform::make<Transaction>();
    transaction->account = controller->accountWithAccountID(2);
    transaction->amount = Currency::fromDouble(-3.5);
    transaction->eventDate = Date(2024, 3, 5);
    transaction->postedDate = Date(2024, 3, 6, 11, 0, 0);
    transaction->type = "0012";
    transaction->mode = 2;
    transaction->importId = 5;
    transaction->importItemId = 6;
    // A record for insert needs a category; without one it throws before any row is written.
    EXPECT_THROW(transaction->databaseRecordForInsert(), platform::NilObjectException);
    transaction->category = controller->categoryWithCategoryID(1);

    auto connection = controller->openDB();
    // Inserted on the controller's own connection, bypassing UpdateTransaction; the row takes id 3
    // after kAccounts' two.
    ASSERT_TRUE(connection->insertRecord("trans_entry", *transaction->databaseRecordForInsert()));
    transaction->id = connection->lastRowID();
    // The posted date keeps only its day, type "0012" keeps its leading zeros, and confirm_date,
    // never set, is NULL.
    EXPECT_EQ(document.column("SELECT account_id || ' ' || category_id || ' ' || mode || ' ' || import_id || ' ' || "
                              "import_item_id || ' ' || amount || ' ' || posted_date || ' ' || trans_type || ' ' || "
                              "quote(confirm_date) FROM trans_entry WHERE id = 3"),
              std::vector<std::string>{"2 1 2 5 6 -3.5 2024-03-06 0012 NULL"});

    transaction->mode = 4;
    // A null account is written as account_id 0 rather than refused.
    transaction->account = nullptr;
    auto row = controller->databaseRecordForTransaction(transaction, connection);
    ASSERT_TRUE(row && row->edit());
    transaction->updateDatabaseRecord(*row);
    ASSERT_TRUE(row->update()) << connection->errorMessage();
    EXPECT_EQ(document.column("SELECT account_id || ' ' || mode FROM trans_entry WHERE id = 3"),
              std::vector<std::string>{"0 4"});
    // A null category, unlike a null account, makes the update of the record throw.
    transaction->category = nullptr;
    ASSERT_TRUE(row->edit());
    EXPECT_THROW(transaction->updateDatabaseRecord(*row), platform::NilObjectException);

    auto unsaved = platform::make<Transaction>();
    // An unsaved transaction has no record to fetch, giving null; a null connection instead
    // throws.
    EXPECT_EQ(controller->databaseRecordForTransaction(unsaved, connection), nullptr);
    EXPECT_THROW(controller->databaseRecordForTransaction(unsaved, nullptr), platform::NilObjectException);
}

TEST(V33Writes, SplitsWaitInANewTransactionAndAreWrittenAtOnceForAStoredOne) {
    Document document;
    document.sql(kAccounts);
    auto controller = document.writer();
    auto split = [&](const std::string& description, double amount) {
        auto s = platform::make<SplitInfo>();
        s->description = description;
        s->amount = Currency::fromDouble(amount);
        s->category = controller->categoryWithCategoryID(1);
        return s;
    };

    // A transaction not yet stored keeps its splits in memory: splits(true) lists them, and the
    // split table stays empty.
    auto fresh = platform::make<Transaction>();
    auto waiting = split("waiting", 1);
    fresh->addSplit(waiting);
    EXPECT_EQ(waiting->transaction, fresh);
    EXPECT_EQ(fresh->splits(true), std::vector<std::shared_ptr<SplitInfo>>{waiting});
    EXPECT_EQ(document.column("SELECT count(*) FROM split")[0], "0");

    // For a stored transaction addSplit writes each split at once, so nothing waits and
    // splits(true) is empty.
    auto stored = controller->transactionWithTransactionID(1);
    for (const auto& [description, amount] : std::vector<std::pair<std::string, double>>{
             {"rent", 2}, {"Power", 3.25}, {"Water", 1}}) {
        stored->addSplit(split(description, amount));
    }
    EXPECT_TRUE(stored->splits(true).empty());
    auto listed = stored->splits(false);
    std::vector<std::string> descriptions;
    for (const auto& s : listed) {
        descriptions.push_back(s->description);
        EXPECT_EQ(s->transaction, stored);
        EXPECT_EQ(s->category, controller->categoryWithCategoryID(1));
    }
    // Stored splits come back sorted by description with capitals before lower case: "Power",
    // "Water", "rent".
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Power", "Water", "rent"}));
    EXPECT_EQ(listed[0]->amount, Currency::fromDouble(3.25));
    // Each listing builds new objects, so an object from one listing is not the same pointer as
    // one from the next.
    EXPECT_NE(stored->splits(false)[0], listed[0]);

    listed[0]->amount = Currency::fromInteger(4);
    stored->updateSplit(listed[0]);
    EXPECT_EQ(document.column("SELECT amount FROM split WHERE description = 'Power'"), std::vector<std::string>{"4"});
    stored->deleteSplit(listed[1]);
    EXPECT_EQ(document.column("SELECT description FROM split ORDER BY id"),
              (std::vector<std::string>{"rent", "Power"}));
    // Deleting a split whose row is already gone still reports true; a waiting split, never
    // stored, reports false.
    EXPECT_TRUE(controller->DeleteSplitInfo(listed[1]));  // the row is already gone
    EXPECT_FALSE(controller->DeleteSplitInfo(waiting));
    EXPECT_THROW(stored->addSplit(nullptr), platform::NilObjectException);

    auto orphan = split("orphan", 1);
    // A split needs a transaction, and an id with no row, to be updated; both throw.
    EXPECT_THROW(controller->UpdateSplitInfo(orphan), platform::NilObjectException);
    orphan->transaction = stored;
    orphan->id = 99;
    EXPECT_THROW(controller->UpdateSplitInfo(orphan), platform::NilObjectException);

    // Clearing keeps a split with no id as still waiting; once the split has an id it counts as
    // saved and the list drops it.
    fresh->clearSavedSplitsCache();
    EXPECT_EQ(fresh->splits(true).size(), 1u);
    waiting->id = 7;
    fresh->clearSavedSplitsCache();
    EXPECT_TRUE(fresh->splits(true).empty());

    // An entry abandoned before it is stored goes with its waiting splits.
    auto abandoned = platform::make<Transaction>();
    // Weak pointers show that the split's link back to its entry keeps neither alive once the last
    // owner lets go.
    std::weak_ptr<Transaction> abandonedEntry = abandoned;
    std::weak_ptr<SplitInfo> abandonedSplit;
    {
        auto part = split("part", 1);
        abandonedSplit = part;
        abandoned->addSplit(part);
        EXPECT_EQ(part->transaction, abandoned);
    }
    abandoned.reset();
    EXPECT_TRUE(abandonedEntry.expired());
    EXPECT_TRUE(abandonedSplit.expired());
}

TEST(V33Writes, MetaPropertiesOfEveryKind) {
    Document document;
    auto controller = document.writer();
    struct Case {
        std::string kind;
        int64_t valueType;
        platform::Variant value;
        std::string stored;
        platform::Variant readBack;
    };
    // Each kind's meta table gets one type: text with an apostrophe, integer, boolean stored as
    // "1", a day that drops the time, a date-time, and a currency.
    const std::vector<Case> cases = {
        {"account", Controller::kMetaText, platform::Variant("it's"), "it's", platform::Variant("it's")},
        {"trans_entry", Controller::kMetaInteger, platform::Variant(int64_t(42)), "42", platform::Variant(int64_t(42))},
        {"schedule", Controller::kMetaBoolean, platform::Variant(true), "1", platform::Variant(true)},
        {"split", Controller::kMetaDay, platform::Variant(Date(2024, 3, 5, 10, 0, 0)), "2024-03-05",
         platform::Variant(Date(2024, 3, 5))},
        {"category", Controller::kMetaDateTime, platform::Variant(Date(2024, 3, 5, 10, 0, 0)), "2024-03-05 10:00:00",
         platform::Variant(Date(2024, 3, 5, 10, 0, 0))},
        {"category", Controller::kMetaCurrency, platform::Variant(Currency::fromDouble(1.25)), "1.25",
         platform::Variant(Currency::fromDouble(1.25))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + " " + std::to_string(c.valueType));
        // Every key holds an apostrophe; the test's own query escapes it with cleanString.
        const std::string key = "key's " + std::to_string(c.valueType);
        EXPECT_TRUE(controller->setObjectMetaProperty(c.kind, 7, key, c.value, c.valueType));
        EXPECT_EQ(document.column("SELECT value FROM " + c.kind + "_meta WHERE key = '" +
                                  LegacyDocument::cleanString(key) + "'"),
                  std::vector<std::string>{c.stored});
        int64_t valueType = -1;
        // The reader reports the stored value type through valueType, which starts at -1 so an
        // unset result would show.
        EXPECT_EQ(document.reader()->objectMetaProperty(c.kind, 7, key, platform::Variant(), valueType), c.readBack);
        EXPECT_EQ(valueType, c.valueType);
    }
    // "settings" is no object kind and returns false, while value type 8 throws instead.
    EXPECT_FALSE(controller->setObjectMetaProperty("settings", 7, "k", platform::Variant("x"), 0));
    EXPECT_THROW(controller->setObjectMetaProperty("split", 7, "k", platform::Variant("x"), 8),
                 platform::TypeMismatchException);
    // Object 7 of split holds only the key its own case set above.
    EXPECT_TRUE(controller->objectMetaPropertyKeys("split", 7) == std::vector<std::string>{"key's 3"});
    // Clearing object 7 of category removes both keys its cases set.
    EXPECT_TRUE(controller->clearObjectMetaPropreties("category", 7));
    EXPECT_TRUE(controller->objectMetaPropertyKeys("category", 7).empty());
}

}  // namespace
