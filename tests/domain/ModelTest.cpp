// Covers: domain/Model.cpp, domain/StorageEntities.cpp.
#include <gtest/gtest.h>

#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

// Each entity's attribute and relationship counts are checked, and every attribute and
// relationship must leave columnName empty.
TEST(StorageModel, DeclaresThreeEntitiesWithUnnamedColumns) {
    auto model = Storage::model();
    ASSERT_EQ(model->allEntityDescriptions().size(), 3u);
    struct Expected {
        const char* name;
        size_t attributes, relationships;
    };
    // Each Expected row is unpacked by structured binding, and streaming name into each assertion
    // shows which entity failed.
    for (auto [name, attributes, relationships] :
         {Expected{"Account", 9, 5}, Expected{"Transaction", 15, 8}, Expected{"ScheduledTransaction", 19, 3}}) {
        auto entity = model->entityDescriptionWithName(name);
        ASSERT_TRUE(entity) << name;
        EXPECT_EQ(entity->attributeDescriptions().size(), attributes) << name;
        EXPECT_EQ(entity->allRelationshipDescriptions().size(), relationships) << name;
        for (const auto& attribute : entity->attributeDescriptions()) EXPECT_EQ(attribute->columnName, "");
        for (const auto& relationship : entity->allRelationshipDescriptions()) EXPECT_EQ(relationship->columnName, "");
    }
    // Each read builds a new model.
    EXPECT_NE(Storage::model(), model);
}

namespace {

// The fixture adds nothing of its own; it only gives these tests the DomainTest helpers such as
// makeAccount, enter, context and openStore.
class Entities : public DomainTest {};

}  // namespace

TEST_F(Entities, StoredObjectsAreInstancesOfTheirEntityClasses) {
    auto account = makeAccount("Checking");
    auto transaction = enter(account, day(2023, 1, 1), "1");
    auto schedule = makeSchedule(account, day(2023, 2, 1), "1");
    // The save comes before openStore, so the assertions below inspect objects obtained after the
    // store is reopened.
    context->save();
    openStore();
    auto accounts = storedAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    ASSERT_TRUE(accounts[0]);
    auto transactions = accounts[0]->transactions();
    ASSERT_EQ(transactions.size(), 1u);
    ASSERT_TRUE(transactions[0]);
    auto schedules = accounts[0]->scheduledTransactions();
    ASSERT_EQ(schedules.size(), 1u);
    // dynamic_pointer_cast checks the runtime class: a base-class object read back from the store
    // would give null here.
    EXPECT_TRUE(std::dynamic_pointer_cast<ScheduledTransaction>(schedules[0]));
    // Pointer equality means the inverse relationship yields the very account object returned by
    // storedAccounts.
    EXPECT_EQ(transactions[0]->account(), accounts[0]);
}

// Nothing is set after insert, so every getter must report its empty default: empty text, zero, a
// false optional or an empty array.
TEST_F(Entities, FreshObjectsReadDefaults) {
    auto account = insert<Account>();
    EXPECT_EQ(account->title(), "");
    EXPECT_EQ(account->reportTitle(), "");
    EXPECT_EQ(account->initialBalance(), Currency());
    EXPECT_EQ(account->viewScope(), 0);
    EXPECT_EQ(account->viewFilter(), 0);
    EXPECT_FALSE(account->dateCreated());
    EXPECT_FALSE(account->firstTransaction());
    EXPECT_TRUE(account->transactions().empty());
    auto schedule = insert<ScheduledTransaction>();
    EXPECT_FALSE(schedule->enabled());
    EXPECT_FALSE(schedule->autoConfirm());
    EXPECT_FALSE(schedule->posted());
    EXPECT_EQ(schedule->repeatCount(), 0);
    EXPECT_FALSE(account->storageController());
}

// Trace: 18:47:12 on the fourth of July becomes 12:00:00 the same day for the event, posted,
// confirm and void dates and the schedule's event date, while dateCreated and dateModified keep
// the full time.
TEST_F(Entities, DayDatesAreStoredAtNoonOtherDatesAsGiven) {
    auto account = makeAccount("Checking");
    auto transaction = insert<Transaction>();
    transaction->setAccount(account);
    Date evening(2023, 7, 4, 18, 47, 12);
    transaction->setEventDate(evening);
    transaction->setPostedDate(evening);
    transaction->setConfirmDate(evening);
    transaction->setVoidDate(evening);
    transaction->setDateCreated(evening);
    transaction->setDateModified(evening);
    auto schedule = makeSchedule(account, evening, "1");
    // The setters must not alter the caller's Date object.
    EXPECT_EQ(evening, Date(2023, 7, 4, 18, 47, 12));
    context->save();
    openStore();
    auto reread = storedAccounts().at(0);
    auto t = reread->transactions().at(0);
    for (const auto& date : {t->eventDate(), t->postedDate(), t->confirmDate(), t->voidDate(),
                             reread->scheduledTransactions().at(0)->eventDate()}) {
        EXPECT_EQ(date, Date(2023, 7, 4, 12, 0, 0));
    }
    EXPECT_EQ(t->dateCreated(), evening);
    EXPECT_EQ(t->dateModified(), evening);

    // None stores no value: NULL in the file.
    t->setPostedDate(std::nullopt);
    t->setVoidDate(std::nullopt);
    // An empty memo is contrasted with the cleared dates: the query below expects the memo column
    // to hold text, not NULL.
    t->setMemo("");
    context->save();
    openStore();
    t = storedAccounts().at(0)->transactions().at(0);
    EXPECT_FALSE(t->postedDate());
    EXPECT_FALSE(t->voidDate());
    // A separate raw connection reads SQLite storage classes directly, bypassing the model's
    // conversions; idxField is 1-based.
    auto raw = platform::make<platform::Database>(storePath());
    ASSERT_TRUE(raw->connect());
    auto rows = raw->selectSQL("SELECT typeof(z_posteddate), typeof(z_memo) FROM z_transaction");
    ASSERT_TRUE(rows && !rows->eof());
    EXPECT_EQ(rows->idxField(1).textValue(), "null");
    EXPECT_EQ(rows->idxField(2).textValue(), "text");
}

// An empty title or report title must still be written as text, while remoteid, never set, stays
// NULL.
TEST_F(Entities, TextIsNeverStoredAsNull) {
    auto account = makeAccount("");
    account->setReportTitle("");
    context->save();
    // This reads the file right after save without reopening, so the row is already written by
    // then.
    auto raw = platform::make<platform::Database>(storePath());
    ASSERT_TRUE(raw->connect());
    auto rows = raw->selectSQL("SELECT typeof(z_title), typeof(z_reporttitle), typeof(z_remoteid) FROM z_account");
    ASSERT_TRUE(rows && !rows->eof());
    EXPECT_EQ(rows->idxField(1).textValue(), "text");
    EXPECT_EQ(rows->idxField(2).textValue(), "text");
    EXPECT_EQ(rows->idxField(3).textValue(), "null");  // never set
}

TEST_F(Entities, RelationshipsKeepTheirInverses) {
    auto first = makeAccount("First");
    auto second = makeAccount("Second");
    auto t = insert<Transaction>();
    t->setAccount(first);
    EXPECT_EQ(first->transactions(), (std::vector<TransactionPtr>{t}));
    // Moving the transaction removes it from the first account's array and adds it to the second
    // one's.
    t->setAccount(second);
    EXPECT_TRUE(first->transactions().empty());
    EXPECT_EQ(second->transactions(), (std::vector<TransactionPtr>{t}));
    // Two reads give two arrays with the same members.
    auto a = second->transactions();
    auto b = second->transactions();
    // Each read returns its own vector; the arrays are compared by value.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a, b);

    auto other = insert<Transaction>();
    // Setting one side of the transfer pair fills the other side's inverse.
    t->setTransferDestination(other);
    EXPECT_EQ(other->transferSource(), t);

    // The persistence library refuses an object of another entity.
    try {
        // The Variant wraps a Transaction, but key account takes an Account; the exception message
        // must name the key.
        t->setValueForKey(platform::Variant(other), "account");
        FAIL() << "no exception";
    } catch (const platform::TypeMismatchException& e) {
        EXPECT_NE(e.message().find("for key account"), std::string::npos);
    }
}

TEST_F(Entities, DeletingAnAccountTakesItsTransactionsSchedulesAndTransferTargets) {
    auto doomed = makeAccount("Doomed");
    auto other = makeAccount("Other");
    enter(doomed, day(2023, 1, 1), "1");
    enter(doomed, day(2023, 1, 2), "2");
    makeSchedule(doomed, day(2023, 2, 1), "3");
    // This schedule belongs to the surviving account but transfers into doomed, so it is reachable
    // from doomed only through scheduledTransfers.
    auto transfer = makeSchedule(other, day(2023, 2, 1), "4");
    transfer->setMode(Transaction::Transfer);
    transfer->setTransferAccount(doomed);
    EXPECT_EQ(doomed->scheduledTransfers().size(), 1u);
    context->save();

    context->deleteObject(doomed);
    context->save();
    openStore();
    auto accounts = storedAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    auto raw = platform::make<platform::Database>(storePath());
    ASSERT_TRUE(raw->connect());
    // The lambda returns -1 when the query fails or yields no row, so a broken query cannot pass
    // as a count of 0.
    auto count = [&](const std::string& sql) {
        auto rows = raw->selectSQL(sql);
        return rows && !rows->eof() ? rows->idxField(1).int64Value() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM z_transaction"), 0);
    // The one remaining schedule is the transfer owned by other; doomed's own schedule and both
    // transactions were deleted with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM z_scheduledtransaction"), 1);
    // Deleting doomed keeps the transfer schedule but leaves its transferAccount empty.
    EXPECT_FALSE(accounts[0]->scheduledTransactions().at(0)->transferAccount());
}
