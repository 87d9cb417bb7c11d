/*
 * Checks the object context against a store that each test opens afresh. It covers temporary IDs;
 * the registered, inserted, changed and deleted sets; one object per row; the delete rules on
 * relationships; rollback; reloading committed values; loading a run of IDs; and reset. Tests make
 * objects through the fixture's insert and save when they need rows in the file. Several call
 * openStore again so they start from a context that has read nothing yet. Results are checked both
 * through the context's sets and with SQL against the file.
 */
#include <gtest/gtest.h>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::StorageException;

namespace {

class ObjectContextTest : public StoreTest {
protected:
    void SetUp() override { openStore(); }

    // Looks the object up by its entity and its ID at the time of the call, so an object that got
    // a stored ID at save is found under that new ID.
    bool in(const OskeraStorage::ObjectRegistry& set, const std::shared_ptr<StorageObject>& object) {
        return set.containsObject(object->entity, object->objectID());
    }
    // Saves an account titled "Checking" and the given number of transactions t0, t1 and so on,
    // each linked to it through "account". The returned object stays registered in this context
    // and holds its stored ID.
    std::shared_ptr<StorageObject> savedAccountWithTransactions(int transactions) {
        auto account = insert("Account");
        account->setValueForKey(Variant("Checking"), "title");
        for (int i = 0; i < transactions; ++i) {
            auto t = insert("Transaction");
            t->setValueForKey(Variant("t" + std::to_string(i)), "description");
            t->setValueForKey(Variant(account), "account");
        }
        context->save();
        return account;
    }
};

}  // namespace

// Temporary IDs count down from -1 with one counter shared by every entity: the account gets -1
// and the transaction -2.
TEST_F(ObjectContextTest, HandsOutTemporaryIDsAndTracksInserts) {
    EXPECT_FALSE(context->hasChanges());
    auto a = insert("Account");
    auto b = insert("Transaction");
    EXPECT_EQ(a->objectID(), -1);
    EXPECT_EQ(b->objectID(), -2);
    // nextTemporaryID hands out -3 itself, which is why the insert after the failed one gets -4
    // and not -3.
    EXPECT_EQ(context->nextTemporaryID(), -3);
    for (const auto& object : {a, b}) {
        EXPECT_TRUE(in(context->registeredObjects(), object));
        EXPECT_TRUE(in(context->insertedObjects(), object));
        // A new object counts as inserted only, never also as changed.
        EXPECT_FALSE(in(context->changedObjects(), object));
        EXPECT_EQ(object->context(), context);
    }
    EXPECT_TRUE(context->hasChanges());
    EXPECT_FALSE(context->isTemporaryID(0));
    EXPECT_TRUE(context->isTemporaryID(-1));

    // An unknown entity uses up no temporary ID and registers nothing.
    EXPECT_THROW(insert("Nothing"), platform::NilObjectException);
    // -4: -3 went to nextTemporaryID and the unknown entity took none.
    EXPECT_EQ(insert("Account")->objectID(), -4);
    // Three objects: a, b and this account; the failed insert added nothing.
    EXPECT_EQ(context->registeredObjects().count(), 3);

    // A context made without a coordinator refuses an insert by entity name with
    // NilObjectException.
    auto detached = platform::make<ObjectContext>();
    EXPECT_THROW(detached->insertNewObjectWithEntityName("Account"), platform::NilObjectException);
}

// Will-save and did-save observers draw tokens from one counter that starts at 0, so no two tokens
// of either kind are equal.
TEST_F(ObjectContextTest, ObserverTokensShareOneCounter) {
    EXPECT_EQ(context->addWillSaveObserver([](auto&&...) {}), 0);
    EXPECT_EQ(context->addDidSaveObserver([](auto&&) {}), 1);
    EXPECT_EQ(context->addWillSaveObserver([](auto&&...) {}), 2);
}

TEST_F(ObjectContextTest, HandsOutOneObjectPerRow) {
    auto account = savedAccountWithTransactions(2);
    int64_t id = account->objectID();
    EXPECT_EQ(context->objectWithObjectID(entity("Account"), id), account);
    EXPECT_EQ(objectAt(fetchAll("Account"), 0), account);

    // The reopened context has registered nothing. objectWithObjectID then makes a fault and
    // registers it, and every later lookup or fetch of that row returns the same fault.
    openStore();
    EXPECT_EQ(context->registeredObject(entity("Account"), id), nullptr);
    auto fault = context->objectWithObjectID(entity("Account"), id);
    EXPECT_EQ(context->objectWithObjectID(entity("Account"), id), fault);
    EXPECT_EQ(objectAt(fetchAll("Account"), 0), fault);
    // Each transaction read through the to-many side resolves its account to that same fault, not
    // to a second copy of the row.
    auto transactions = fault->valueForKey("transactions");
    for (const Variant& t : *transactions.toArray()) {
        EXPECT_EQ(t.toObjectOf<StorageObject>()->valueForKey("account").toObjectOf<StorageObject>(), fault);
    }
}

TEST_F(ObjectContextTest, CascadeDeletesMembersAndNullifyLeavesTheAccount) {
    auto account = savedAccountWithTransactions(2);
    auto members = account->valueForKey("transactions");
    auto first = objectAt(*members.toArray(), 0);
    auto second = objectAt(*members.toArray(), 1);

    // Nullify: the transaction leaves its account's list; the account stays.
    context->deleteObject(first);
    EXPECT_TRUE(first->isDeleted());
    EXPECT_FALSE(account->isDeleted());
    EXPECT_EQ(account->valueForKey("transactions").toArray()->size(), 1u);
    EXPECT_TRUE(in(context->deletedObjects(), first));
    EXPECT_TRUE(in(context->registeredObjects(), first));

    // Cascade: the account takes its remaining transaction with it.
    context->deleteObject(account);
    EXPECT_TRUE(second->isDeleted());
    // After the save the account leaves the registry, yet the object still reports itself deleted.
    context->save();
    EXPECT_EQ(count("z_account"), 0);
    EXPECT_EQ(count("z_transaction"), 0);
    EXPECT_FALSE(in(context->registeredObjects(), account));
    EXPECT_TRUE(account->isDeleted());
}

TEST_F(ObjectContextTest, NullifyOnAToOneClearsBothEnds) {
    auto t1 = insert("Transaction");
    auto t2 = insert("Transaction");
    t1->setValueForKey(Variant(t2), "nextTransaction");
    context->save();
    context->deleteObject(t1);
    EXPECT_TRUE(t2->valueForKey("previousTransaction").isNil());
    context->save();
    // The cleared to-one link is stored as 0 in the column.
    EXPECT_EQ(column("SELECT z_previoustransaction_id FROM z_transaction")[0].toInt64(), 0);
}

// Two entities joined one to one, each side cascading to the other. Deleting l deletes r, and the
// cascade back to l stops there, so exactly two objects end up deleted. The model and the store
// are built by hand in a file of their own.
TEST_F(ObjectContextTest, CascadesInBothDirectionsStop) {
    auto model = platform::make<StorageModel>();
    auto left = platform::make<EntityDescription>();
    left->name = "Left";
    auto right = platform::make<EntityDescription>();
    right->name = "Right";
    // Defines "right" on Left, pointing to Right, with its inverse "left" on Right. Both sides are
    // to-one and cascade.
    RelationshipDescription::createRelationship("right", /*isToMany=*/false, right, Rule::Cascade, "left",
                                                /*inverseIsToMany=*/false, left, Rule::Cascade);
    model->addEntity(left);
    model->addEntity(right);
    auto store = platform::make<SQLiteObjectStoreCoordinator>();
    store->model = model;
    ASSERT_TRUE(store->addDatabase(platform::make<platform::Database>(dir.path() / "pair.sqlite")));
    auto pairs = platform::make<ObjectContext>();
    pairs->coordinator = store;
    auto l = pairs->insertNewObjectWithEntityName("Left");
    auto r = pairs->insertNewObjectWithEntityName("Right");
    l->setValueForKey(Variant(r), "right");
    pairs->deleteObject(l);
    EXPECT_TRUE(r->isDeleted());
    EXPECT_EQ(pairs->deletedObjects().count(), 2);
}

TEST_F(ObjectContextTest, RollbackDropsNewObjectsAndRestoresCommittedValues) {
    auto account = savedAccountWithTransactions(1);
    auto t = objectAt(*account->valueForKey("transactions").toArray(), 0);
    auto a = insert("Account");
    auto b = insert("Account");
    account->setValueForKey(Variant("Renamed"), "title");
    context->deleteObject(t);
    // Deleting t took it out of the account's to-many side, so that key now counts as a change of
    // the account.
    EXPECT_TRUE(account->changedValues->contains("transactions"));

    context->rollback();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(in(context->registeredObjects(), a));
    EXPECT_FALSE(in(context->registeredObjects(), b));
    EXPECT_FALSE(t->isDeleted());
    EXPECT_EQ(account->valueForKey("title").toText(), "Checking");
    EXPECT_EQ(account->valueForKey("transactions").toArray()->size(), 1u);
    // Rollback gives no temporary ID back: a and b took two IDs in a row, so the next insert gets
    // the one after b's, which is a's minus 2.
    EXPECT_EQ(insert("Account")->objectID(), a->objectID() - 2);
}

// An object inserted and then deleted before any save must leave the context on rollback; kept
// registered with its changes emptied it would lose its temporary ID and try to load itself by
// that missing ID for ever.
TEST_F(ObjectContextTest, RollbackOfAnInsertedAndDeletedObjectLeavesTheRegistry) {
    // Deleting an object inserted since the last save moves it from the inserted set to the
    // deleted set.
    auto account = insert("Account");
    auto t = insert("Transaction");
    t->setValueForKey(Variant(account), "account");
    context->deleteObject(account);
    EXPECT_TRUE(in(context->deletedObjects(), account));
    EXPECT_FALSE(in(context->insertedObjects(), account));

    context->rollback();
    EXPECT_FALSE(context->hasChanges());
    // Both new objects leave the registry, and the save after this writes no row.
    EXPECT_EQ(context->registeredObjects().count(), 0);
    EXPECT_EQ(context->deletedObjects().count(), 0);
    context->save();
    EXPECT_EQ(count("z_account"), 0);
    EXPECT_EQ(count("z_transaction"), 0);
}

TEST_F(ObjectContextTest, LoadingCommittedValuesReportsNewAndVanishedObjects) {
    auto account = insert("Account");
    auto expectMessage = [&](const std::string& message) {
        try {
            // Fails with a StorageException whose error number is 0: first for an object that has
            // no stored row yet, then for one whose row is gone.
            context->loadCommittedValuesMergingChanges(account, /*merge=*/true);
            ADD_FAILURE() << "no exception";
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.errorNumber(), 0);
        }
    };
    expectMessage("Could not load committed values because object is new and not stored.");

    account->setValueForKey(Variant("Stored"), "title");
    context->save();
    account->setValueForKey(Variant("Pending"), "title");
    // Written past the context, so only a reload of committed values sees sortOrder 3.
    rawConnection()->executeSQL("UPDATE z_account SET z_sortorder = 3");
    // With merge, the stored values are read again, but the pending title stays. With no merge,
    // the pending change is thrown away.
    context->loadCommittedValuesMergingChanges(account, /*merge=*/true);
    EXPECT_EQ(account->valueForKey("title").toText(), "Pending");  // the unsaved change still wins
    EXPECT_EQ(account->valueForKey("sortOrder").toInt64(), 3);
    context->loadCommittedValuesMergingChanges(account, /*merge=*/false);
    EXPECT_EQ(account->valueForKey("title").toText(), "Stored");

    rawConnection()->executeSQL("DELETE FROM z_account");
    expectMessage("Could not load committed values because object was not in storage.");
}

// A run of IDs reads the rows of its faults and unregistered IDs at once: a later change of the file does not reach
// them. An object with unsaved changes keeps them; a missing or temporary ID registers nothing.
TEST_F(ObjectContextTest, LoadsARunOfUnreadRowsAtOnce) {
    // Asks for a fault, an edited object, an unregistered row, an ID with no row and a temporary
    // ID.
    auto account = savedAccountWithTransactions(3);
    std::vector<int64_t> ids;
    const Variant transactions = account->valueForKey("transactions");
    for (const Variant& t : *transactions.toArray()) {
        ids.push_back(t.toObjectOf<StorageObject>()->objectID());
    }
    openStore();
    auto transaction = entity("Transaction");
    auto fault = context->objectWithObjectID(transaction, ids[0]);
    auto edited = context->objectWithObjectID(transaction, ids[1]);
    edited->setValueForKey(Variant("edited"), "description");
    context->loadObjectsWithObjectIDs(transaction, {ids[0], ids[1], ids[2], ids[2] + 100, -1});
    // The two objects already registered plus the row read for ids[2]. The ID with no row and -1
    // register nothing.
    EXPECT_EQ(context->registeredObjects().count(), 3);
    // Changed after the load, so none of the values already read should show "later".
    rawConnection()->executeSQL("UPDATE z_transaction SET z_description = 'later'");

    EXPECT_EQ(fault->valueForKey("description").toText(), "t0");
    EXPECT_EQ(edited->valueForKey("description").toText(), "edited");
    auto unregistered = context->registeredObject(transaction, ids[2]);
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->valueForKey("description").toText(), "t2");
    EXPECT_EQ(unregistered->valueForKey("account").toObjectOf<StorageObject>()->objectID(), account->objectID());
    EXPECT_EQ(context->registeredObject(transaction, ids[2] + 100), nullptr);
    EXPECT_EQ(context->registeredObject(transaction, -1), nullptr);
}

// Reset drops every registered object and every pending change, saved rows and new objects alike.
TEST_F(ObjectContextTest, ResetEmptiesEverySet) {
    savedAccountWithTransactions(1);
    insert("Account");
    context->reset();
    EXPECT_EQ(context->registeredObjects().count(), 0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->registeredObjects().allObjects().empty());
}
