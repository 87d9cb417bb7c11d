// Covers: persistence/ObjectContext.cpp (the save and its journal), persistence/StoreCoordinatorSave.cpp,
// persistence/SQLiteObjectStoreCoordinator.cpp (the row writes of a save).
#include <gtest/gtest.h>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::StorageException;

namespace {

// Every test starts from openStore in SetUp; the helpers add a registry check by ID and a way to
// make the store reject one row in the middle of a save.
class ObjectContextSaveTest : public StoreTest {
protected:
    void SetUp() override { openStore(); }

    // The object is looked up by its entity and its current objectID, not by pointer, so the
    // answer follows whatever ID the object holds at that moment.
    bool in(const OskeraStorage::ObjectRegistry& set, const std::shared_ptr<StorageObject>& object) {
        return set.containsObject(object->entity, object->objectID());
    }
    // The store refuses rows whose description is "boom", in the middle of a save.
    void refuse(const std::string& when) {
        // The timing text is spliced into the SQL (for example "BEFORE INSERT" or "BEFORE
        // UPDATE"). The trigger name is fixed, so a second call in one test would fail the CREATE.
        // RAISE(ABORT) fails the statement with "boom refused", which then appears in the
        // StorageException message.
        ASSERT_TRUE(database->executeSQL("CREATE TRIGGER refuse_boom " + when +
                                         " ON z_transaction WHEN NEW.z_description = 'boom' "
                                         "BEGIN SELECT RAISE(ABORT, 'boom refused'); END"));
    }
};

}  // namespace

TEST_F(ObjectContextSaveTest, NewObjectsReceiveTheirRowIDs) {
    auto account = insert("Account");
    account->setValueForKey(Variant("Checking"), "title");
    // The raw currency 123400 reads back from z_balance as the real 12.34.
    account->setValueForKey(Variant(platform::Currency::fromRaw(123400)), "balance");
    // The save must give the object a positive ID, move its changes into committedValues and
    // register it under that new ID.
    context->save();

    EXPECT_GT(account->objectID(), 0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(account->changedValues->empty());
    EXPECT_EQ(account->committedValues->value("title").toText(), "Checking");
    EXPECT_EQ(context->registeredObject(entity("Account"), account->objectID()), account);
    EXPECT_EQ(column("SELECT z_title FROM z_account")[0].toText(), "Checking");
    EXPECT_EQ(column("SELECT z_balance FROM z_account")[0].toDouble(), 12.34);
    // Attributes never set are written with their type's default: 0 for Boolean and Currency.
    EXPECT_EQ(column("SELECT typeof(z_hidden) || typeof(z_datecreated) FROM z_account")[0].toText(), "integernull");
}

TEST_F(ObjectContextSaveTest, NewIDsReachEveryRelatedObjectInTheSameSave) {
    // The transaction is inserted first, so its row is written with the account's temporary ID; the
    // update phase of the same save corrects it.
    auto t1 = insert("Transaction");
    // Both transactions are inserted before the account, so their rows are written before the
    // account has a real ID.
    auto t2 = insert("Transaction");
    auto account = insert("Account");
    t1->setValueForKey(Variant(account), "account");
    t2->setValueForKey(Variant(account), "account");
    // Setting t1's next link also sets t2's previous link, which the store must hold after the
    // save.
    t1->setValueForKey(Variant(t2), "nextTransaction");
    context->save();

    int64_t accountID = account->objectID();
    ASSERT_GT(accountID, 0);
    // Both rows carry the account's final ID, not the temporary one used while they were inserted.
    EXPECT_EQ(column("SELECT z_account_id FROM z_transaction ORDER BY z_transaction_id")[0].toInt64(), accountID);
    EXPECT_EQ(column("SELECT z_account_id FROM z_transaction ORDER BY z_transaction_id")[1].toInt64(), accountID);
    EXPECT_EQ(column("SELECT z_nexttransaction_id FROM z_transaction WHERE z_transaction_id = " +
                     std::to_string(t1->objectID()))[0]
                  .toInt64(),
              t2->objectID());
    EXPECT_EQ(column("SELECT z_previoustransaction_id FROM z_transaction WHERE z_transaction_id = " +
                     std::to_string(t2->objectID()))[0]
                  .toInt64(),
              t1->objectID());
    EXPECT_EQ(t1->valueForKey("account").toObjectOf<StorageObject>(), account);
    auto members = account->valueForKey("transactions");
    ASSERT_EQ(members.toArray()->size(), 2u);
    // Members are listed in the order they were linked, so t1 comes first.
    EXPECT_EQ(objectAt(*members.toArray(), 0), t1);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(ObjectContextSaveTest, ObserversSeeTheUnitOfWork) {
    std::vector<std::string> calls;
    // The will-save observer gets the context and the inserted, changed and deleted sets, and
    // records their sizes as one digit each.
    context->addWillSaveObserver([&](const auto& c, const auto& inserted, const auto& changed, const auto& deleted) {
        EXPECT_EQ(c, context);
        calls.push_back("will " + std::to_string(inserted.size()) + std::to_string(changed.size()) +
                        std::to_string(deleted.size()));
    });
    // The returned token is the only handle needed to remove this observer later.
    auto token = context->addDidSaveObserver([&](const auto&) { calls.push_back("did"); });
    context->save();
    // A save with no changes still calls both observers, in will-then-did order.
    EXPECT_EQ(calls, (std::vector<std::string>{"will 000", "did"}));

    insert("Account")->setValueForKey(Variant("x"), "title");
    calls.clear();
    // With the did-save observer removed, only the will-save call is recorded.
    context->removeDidSaveObserver(token);
    context->save();
    // A new object with values is in the changed set too until the save takes it out.
    EXPECT_EQ(calls, (std::vector<std::string>{"will 110"}));
}

TEST_F(ObjectContextSaveTest, ObjectsInsertedAndDeletedBeforeASaveWriteNothing) {
    auto account = insert("Account");
    // Deleting an object that was never saved takes it out of every set and out of the registry.
    context->deleteObject(account);
    context->save();
    EXPECT_EQ(count("z_account"), 0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->registeredObjects().count(), 0);
}

// A save that fails between its begin and its commit rolls the store transaction back and puts the
// context back exactly as before the call: nothing half-written reaches the file and the edits stay
// pending, so the same save can be repeated once the cause is gone.
TEST_F(ObjectContextSaveTest, AFailedInsertLeavesStoreAndContextAsBefore) {
    // The trigger fires only for the second transaction, after the account and the good
    // transaction were written in the same store transaction.
    refuse("BEFORE INSERT");
    auto account = insert("Account");
    account->setValueForKey(Variant("Checking"), "title");
    auto good = insert("Transaction");
    good->setValueForKey(Variant(account), "account");
    auto bad = insert("Transaction");
    bad->setValueForKey(Variant("boom"), "description");
    bad->setValueForKey(Variant(account), "account");
    // goodChanges copies the map's contents, while accountChanges copies only the pointer, so the
    // check further down proves the account keeps the very same map.
    auto goodChanges = *good->changedValues;
    auto accountChanges = account->changedValues;
    auto insertedBefore = context->insertedObjects().allObjects();
    auto changedBefore = context->changedObjects().allObjects();

    try {
        context->save();
        FAIL() << "the save went through";
    } catch (const StorageException& e) {
        // The message joins the failing coordinator step with the store's own error text.
        EXPECT_EQ(e.message(), "insertObject execute Error: boom refused");
    }
    // Zero rows in both tables means the account and the good transaction written earlier in this
    // save were rolled back too.
    EXPECT_EQ(count("z_account"), 0);
    EXPECT_EQ(count("z_transaction"), 0);
    EXPECT_FALSE(database->inTransaction());

    // An object's changes hold its own temporary ID under the ID attribute's name,
    // "transaction_id"; after the failure that entry must again match objectID.
    EXPECT_EQ(good->objectID(), goodChanges.value("transaction_id").toInt64());
    EXPECT_LT(good->objectID(), 0);
    // committedValues is still null, as for any object that was never saved.
    EXPECT_EQ(good->committedValues, nullptr);
    EXPECT_EQ(good->changedValues->keys(), goodChanges.keys());
    EXPECT_EQ(account->changedValues, accountChanges);  // the same map object, untouched
    EXPECT_EQ(context->insertedObjects().allObjects(), insertedBefore);
    EXPECT_EQ(context->changedObjects().allObjects(), changedBefore);
    // The registry still maps the account's temporary ID, so the retry finds every object as it
    // was.
    EXPECT_EQ(context->registeredObject(entity("Account"), account->objectID()), account);

    // With the description changed, the trigger no longer matches and the same pending save goes
    // through.
    bad->setValueForKey(Variant("fine"), "description");
    context->save();
    EXPECT_EQ(count("z_transaction"), 2);
    std::string accountID = std::to_string(account->objectID());
    EXPECT_EQ(column("SELECT COUNT(*) FROM z_transaction WHERE z_account_id = " + accountID)[0].toInt64(), 2);
}

// The inserts of a failed save had already rewritten their new IDs into the objects they point at, in
// place; all of it is taken back.
TEST_F(ObjectContextSaveTest, AFailedSaveTakesBackTheIDsItRewrote) {
    auto account = insert("Account");
    auto old = insert("Transaction");
    old->setValueForKey(Variant(account), "account");
    // The first save commits the account and one transaction, so the failing save below edits the
    // transactions list of an object that is already saved.
    context->save();

    refuse("BEFORE INSERT");
    auto t1 = insert("Transaction");
    auto t2 = insert("Transaction");
    auto bad = insert("Transaction");
    // The three new members are appended to the account's list in this order, each under its
    // temporary ID.
    for (const auto& t : {t1, t2, bad}) t->setValueForKey(Variant(account), "account");
    t1->setValueForKey(Variant(t2), "nextTransaction");
    bad->setValueForKey(Variant("boom"), "description");
    // Reads the raw IDs in the account's pending list, not objects, so a rewritten ID would show
    // up here.
    auto listed = [&] {
        std::vector<int64_t> out;
        for (const Variant& id : *account->changedValues->value("transactions").toArray()) out.push_back(id.toInt64());
        return out;
    };
    auto listBefore = listed();
    int64_t t1ID = t1->objectID();
    int64_t t2ID = t2->objectID();

    // t1 and t2 are inserted before bad, so their new IDs were already written into the account's
    // list and into each other's next/previous values when the trigger fired.
    EXPECT_THROW(context->save(), StorageException);
    EXPECT_EQ(listed(), listBefore);
    EXPECT_EQ(t1->objectID(), t1ID);
    EXPECT_EQ(t2->objectID(), t2ID);
    EXPECT_EQ(t2->changedValues->value("previousTransaction").toInt64(), t1ID);
    EXPECT_EQ(t1->changedValues->value("nextTransaction").toInt64(), t2ID);
    EXPECT_EQ(context->registeredObject(entity("Transaction"), t1ID), t1);
    // Five objects: the account, old, t1, t2 and bad, each registered once under its restored ID.
    EXPECT_EQ(context->registeredObjects().count(), 5);

    bad->setValueForKey(Variant("fine"), "description");
    context->save();
    EXPECT_EQ(column("SELECT z_previoustransaction_id FROM z_transaction WHERE z_transaction_id = " +
                     std::to_string(t2->objectID()))[0]
                  .toInt64(),
              t1->objectID());
    // Four rows belong to the account: old plus the three added before the failed save.
    EXPECT_EQ(column("SELECT COUNT(*) FROM z_transaction WHERE z_account_id = " +
                     std::to_string(account->objectID()))[0]
                  .toInt64(),
              4);
    EXPECT_EQ(account->valueForKey("transactions").toArray()->size(), 4u);
}

TEST_F(ObjectContextSaveTest, AFailedUpdateOrDeleteLeavesEverythingPending) {
    auto account = insert("Account");
    auto t = insert("Transaction");
    // t and doomed are committed first, so the next save has an update to make and a delete to do.
    t->setValueForKey(Variant(account), "account");
    auto doomed = insert("Transaction");
    context->save();
    int64_t tID = t->objectID();

    // This trigger fails only on an update, so the insert of fresh has already run when t's update
    // is refused.
    refuse("BEFORE UPDATE");
    auto fresh = insert("Account");
    fresh->setValueForKey(Variant("New"), "title");
    t->setValueForKey(Variant(fresh), "account");
    t->setValueForKey(Variant("boom"), "description");
    context->deleteObject(doomed);
    std::vector<std::string> seen;
    context->addWillSaveObserver([&](const auto&, const auto&, const auto& changed, const auto&) {
        // An observer's own edits belong to the failed save too and are undone with it.
        for (const auto& object : changed) {
            // Sets sortOrder on any Account in the changed set; these edits must be undone along
            // with the failed save.
            if (object->entity->name == "Account") object->setValueForKey(Variant(int64_t(99)), "sortOrder");
        }
    });
    context->addDidSaveObserver([&](const auto&) { seen.push_back("did"); });

    EXPECT_THROW(context->save(), StorageException);
    // The did-save observer is never called for a save that fails.
    EXPECT_TRUE(seen.empty());
    // One account row means the insert of fresh was rolled back, and two transaction rows mean the
    // delete of doomed was rolled back.
    EXPECT_EQ(count("z_account"), 1);
    EXPECT_EQ(count("z_transaction"), 2);
    EXPECT_LT(fresh->objectID(), 0);
    EXPECT_FALSE(fresh->changedValues->contains("sortOrder"));
    EXPECT_TRUE(in(context->insertedObjects(), fresh));
    EXPECT_TRUE(in(context->deletedObjects(), doomed));
    EXPECT_TRUE(doomed->isDeleted());
    EXPECT_EQ(t->objectID(), tID);
    // t's pending account again holds fresh's temporary ID, while its committed account is
    // unchanged.
    EXPECT_EQ(t->changedValues->value("account").toInt64(), fresh->objectID());
    EXPECT_EQ(t->committedValues->value("account").toInt64(), account->objectID());

    t->setValueForKey(Variant("calm"), "description");
    context->save();
    EXPECT_EQ(seen, std::vector<std::string>{"did"});
    // On the retry the delete of doomed goes through, leaving only t.
    EXPECT_EQ(count("z_transaction"), 1);
    EXPECT_EQ(column("SELECT z_account_id FROM z_transaction")[0].toInt64(), fresh->objectID());
}

TEST_F(ObjectContextSaveTest, AFailedCommitIsNotTakenForSuccess) {
    auto account = insert("Account");
    context->save();
    account->setValueForKey(Variant("Busy"), "title");
    // The save now holds both an update and an insert, and both must survive the failed commit.
    insert("Account");

    // A reader in another connection holds the file, so the commit cannot take its write lock.
    auto reader = rawConnection();
    // The open transaction and the live result set keep a read lock in the other connection, so
    // the commit cannot take its write lock.
    ASSERT_TRUE(reader->beginTransaction());
    auto rows = reader->selectSQL("SELECT * FROM z_account");
    ASSERT_TRUE(rows);
    try {
        context->save();
        FAIL() << "the save went through";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.errorNumber(), 5);  // SQLITE_BUSY
    }
    // The result set is released before the rollback, so the other connection lets go of the file.
    rows.reset();
    reader->rollbackTransaction();

    EXPECT_FALSE(database->inTransaction());
    // One row means the second account's insert never reached the file.
    EXPECT_EQ(count("z_account"), 1);
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(account->changedValues->value("title").toText(), "Busy");
    // Once the lock is gone, the same pending changes save without any new edit.
    context->save();
    EXPECT_EQ(count("z_account"), 2);
    EXPECT_EQ(column("SELECT z_title FROM z_account ORDER BY z_account_id")[0].toText(), "Busy");
}

TEST_F(ObjectContextSaveTest, SaveWithoutCoordinatorChangesNothing) {
    auto loose = platform::make<ObjectContext>();
    // A context with no store coordinator throws NilObjectException on save instead of dropping
    // its changes.
    EXPECT_THROW(loose->save(), platform::NilObjectException);
}
