/*
 * Tests how StorageObject records pending changes in changedValues on top of committedValues, and
 * how the context's changed set follows them as an object gains and loses differences.
 * Relationship values are stored as object IDs. valueForKey turns them back into objects, and
 * every edit of one relationship end also updates the inverse end. The later tests cover faults:
 * objects fetched from the store load their row, and their to-many lists, once on first access.
 * Unchanged objects share one empty changes map until they are first edited.
 */
#include <gtest/gtest.h>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::FetchFault;

namespace {

// Relationship entries in changedValues hold plain IDs, not objects, so the tests compare these
// arrays as vectors of int64_t.
std::vector<int64_t> ids(const Variant& array) {
    std::vector<int64_t> out;
    for (const Variant& id : *array.toArray()) out.push_back(id.toInt64());
    return out;
}

class StorageObjectTest : public StoreTest {
protected:
    void SetUp() override { openStore(); }
    // Membership is checked by entity and current objectID, so the answer depends on the ID the
    // object holds at that moment.
    bool isChanged(const std::shared_ptr<StorageObject>& object) {
        return context->changedObjects().containsObject(object->entity, object->objectID());
    }
};

}  // namespace

TEST_F(StorageObjectTest, ChangesAreRecordedAgainstCommittedValues) {
    auto account = insert("Account");
    EXPECT_EQ(account->changedValues->size(), 1u);  // the temporary ID only
    // Holding only its own temporary ID does not put a new object in the context's changed set.
    EXPECT_FALSE(isChanged(account));
    account->setValueForKey(Variant("Rent"), "title");
    account->setValueForKey(Variant(false), "hidden");
    EXPECT_TRUE(isChanged(account));
    context->save();
    EXPECT_FALSE(isChanged(account));

    // Setting the committed value again after the save records no change.
    account->setValueForKey(Variant("Rent"), "title");
    EXPECT_FALSE(account->hasChanges());
    account->setValueForKey(Variant("rent"), "title");  // letter case counts
    EXPECT_TRUE(isChanged(account));
    account->setValueForKey(Variant(true), "hidden");
    // Two entries means "title" and "hidden"; after the save the ID no longer sits among the
    // changes.
    EXPECT_EQ(account->changedValues->size(), 2u);
    // 2 -> 1 keeps the object changed, 1 -> 0 takes it out.
    account->setValueForKey(Variant(false), "hidden");
    EXPECT_TRUE(isChanged(account));
    account->setValueForKey(Variant("Rent"), "title");
    EXPECT_FALSE(isChanged(account));
    EXPECT_FALSE(context->hasChanges());

    // A change to Nil hides the committed value.
    account->setValueForKey(Variant(), "dateCreated");
    account->setValueForKey(Variant(platform::Date(2024, 5, 1)), "dateCreated");
    // Each set replaces the pending value for its key, so the read after it sees "Other".
    account->setValueForKey(Variant("Other"), "title");
    EXPECT_EQ(account->valueForKey("title").toText(), "Other");
}

TEST_F(StorageObjectTest, RefusesValuesOfTheWrongKind) {
    auto account = insert("Account");
    // Refusals throw TypeMismatchException with the value's kind code and the key in the message,
    // and they leave the changes map untouched.
    auto expectMessage = [&](const Variant& value, const std::string& key, const std::string& message) {
        try {
            account->setValueForKey(value, key);
            ADD_FAILURE() << "no exception for " << key;
        } catch (const platform::TypeMismatchException& e) {
            EXPECT_EQ(e.message(), message);
        }
    };
    expectMessage(Variant(true), "title", "Invalid type 11 for key title");
    // An unknown key is refused with the same type message when setting, while reading it throws
    // KeyNotFoundException instead.
    expectMessage(Variant("x"), "nosuch", "Invalid type 8 for key nosuch");
    expectMessage(Variant(0), "balance", "Invalid type 2 for key balance");
    auto other = insert("Account");
    // A single object is refused for a to-many key; members go in through addValueForKey or a
    // whole array.
    expectMessage(Variant(other), "transactions", "Invalid type 9 for key transactions");
    // After four refused sets, the map still holds only the temporary ID.
    EXPECT_EQ(account->changedValues->size(), 1u);
    EXPECT_THROW(account->valueForKey("nosuch"), platform::KeyNotFoundException);
}

TEST_F(StorageObjectTest, ToOneChangesKeepBothEndsInStep) {
    auto a = insert("Account");
    auto b = insert("Account");
    auto t = insert("Transaction");
    t->setValueForKey(Variant(a), "account");
    // Setting the to-one end appends t's ID to the account's transactions in its changes.
    EXPECT_EQ(ids(a->changedValues->value("transactions")), std::vector<int64_t>{t->objectID()});
    EXPECT_EQ(objectAt(*a->valueForKey("transactions").toArray(), 0), t);
    context->save();

    // Moving t removes its ID from a's list and appends it to b's list in the same call.
    t->setValueForKey(Variant(b), "account");
    EXPECT_EQ(ids(a->changedValues->value("transactions")), std::vector<int64_t>{});
    EXPECT_EQ(ids(b->changedValues->value("transactions")), std::vector<int64_t>{t->objectID()});
    EXPECT_EQ(t->changedValues->value("account").toInt64(), b->objectID());

    // Back to the committed account: the change of "account" is gone, the arrays stay changed.
    t->setValueForKey(Variant(a), "account");
    EXPECT_FALSE(t->changedValues->contains("account"));
    EXPECT_EQ(ids(a->changedValues->value("transactions")), std::vector<int64_t>{t->objectID()});
    EXPECT_TRUE(b->changedValues->contains("transactions"));
    EXPECT_EQ(t->valueForKey("account").toObjectOf<StorageObject>(), a);

    // Setting what it already refers to changes nothing.
    t->setValueForKey(Variant(a), "account");
    EXPECT_FALSE(t->changedValues->contains("account"));
}

// The next/previous pair is one-to-one, so taking a partner away from another object clears the
// old link on both ends.
TEST_F(StorageObjectTest, OneToOnePairsStayConsistent) {
    auto t1 = insert("Transaction");
    auto t2 = insert("Transaction");
    auto t3 = insert("Transaction");
    t1->setValueForKey(Variant(t2), "nextTransaction");
    EXPECT_EQ(t2->valueForKey("previousTransaction").toObjectOf<StorageObject>(), t1);

    t3->setValueForKey(Variant(t2), "nextTransaction");
    EXPECT_EQ(t1->valueForKey("nextTransaction").toObjectOf<StorageObject>(), nullptr);
    // A cleared to-one link is stored as the ID 0 in changedValues, and it reads back as a null
    // object.
    EXPECT_EQ(t1->changedValues->value("nextTransaction").toInt64(), 0);
    EXPECT_EQ(t2->valueForKey("previousTransaction").toObjectOf<StorageObject>(), t3);

    // Clearing from the previous side also clears t3's next link.
    t2->setValueForKey(Variant(), "previousTransaction");
    EXPECT_EQ(t3->valueForKey("nextTransaction").toObjectOf<StorageObject>(), nullptr);
}

TEST_F(StorageObjectTest, AddingAndRemovingToManyMembers) {
    auto account = insert("Account");
    auto t = insert("Transaction");
    auto stranger = insert("Transaction");
    account->addValueForKey(t, "transactions");
    // Adding a member that is already listed changes nothing, so the list keeps one entry.
    account->addValueForKey(t, "transactions");
    EXPECT_EQ(ids(account->changedValues->value("transactions")), std::vector<int64_t>{t->objectID()});
    // Adding changes only this end; the inverse is kept from the to-one side.
    EXPECT_FALSE(t->changedValues->contains("account"));

    // A copy of the map, so its keys can be compared after the refused removal.
    auto before = *account->changedValues;
    // Removing an object that is not a member throws and leaves the changes as they were.
    EXPECT_THROW(account->removeValueForKey(stranger, "transactions"), platform::OutOfBoundsException);
    EXPECT_EQ(account->changedValues->keys(), before.keys());
    // addValueForKey accepts only to-many keys: an attribute key throws NilObjectException, a
    // to-one key TypeMismatchException, and a null member NilObjectException.
    EXPECT_THROW(account->addValueForKey(t, "title"), platform::NilObjectException);
    EXPECT_THROW(t->addValueForKey(account, "account"), platform::TypeMismatchException);
    EXPECT_THROW(account->addValueForKey(nullptr, "transactions"), platform::NilObjectException);

    account->removeValueForKey(t, "transactions");
    EXPECT_EQ(ids(account->changedValues->value("transactions")), std::vector<int64_t>{});
}

TEST_F(StorageObjectTest, AssigningAWholeToManyArrayGoesThroughTheMembers) {
    auto account = insert("Account");
    auto t1 = insert("Transaction");
    auto t2 = insert("Transaction");
    // Assigning the whole array sets each member's to-one account as well.
    account->setValueForKey(Variant::array({Variant(t1), Variant(t2)}), "transactions");
    EXPECT_EQ(t1->valueForKey("account").toObjectOf<StorageObject>(), account);
    // Members missing from the new array have their account cleared, leaving only t2's ID in the
    // list.
    account->setValueForKey(Variant::array({Variant(t2)}), "transactions");
    EXPECT_EQ(t1->valueForKey("account").toObjectOf<StorageObject>(), nullptr);
    EXPECT_EQ(ids(account->changedValues->value("transactions")), std::vector<int64_t>{t2->objectID()});
}

TEST_F(StorageObjectTest, ReplacesObjectIDsInsideRelationshipValues) {
    auto account = insert("Account");
    auto t = insert("Transaction");
    t->setValueForKey(Variant(account), "account");
    // In a to-many list the entry equal to the old ID is swapped in place.
    account->replaceObjectIDForRelationshipKey(t->objectID(), 42, "transactions");
    EXPECT_EQ(ids(account->changedValues->value("transactions")), std::vector<int64_t>{42});
    // An old ID that is not in the list throws OutOfBoundsException.
    EXPECT_THROW(account->replaceObjectIDForRelationshipKey(7, 8, "transactions"), platform::OutOfBoundsException);
    // For a to-one key the stored value becomes 9 even though it held the account's temporary ID,
    // not 0.
    t->replaceObjectIDForRelationshipKey(0, 9, "account");
    EXPECT_EQ(t->changedValues->value("account").toInt64(), 9);
}

TEST_F(StorageObjectTest, NewObjectsReadWithoutTouchingTheStore) {
    auto account = insert("Account");
    EXPECT_TRUE(account->hasTemporaryID());
    // A new object answers from memory: a Nil attribute, an empty to-many array and a Nil to-one.
    EXPECT_TRUE(account->valueForKey("title").isNil());
    EXPECT_TRUE(account->valueForKey("transactions").toArray()->empty());
    auto t = insert("Transaction");
    EXPECT_TRUE(t->valueForKey("account").isNil());
    context->save();
    EXPECT_FALSE(account->hasTemporaryID());
}

TEST_F(StorageObjectTest, FaultsLoadTheirRowOnceOnFirstAccess) {
    auto account = insert("Account");
    account->setValueForKey(Variant("Savings"), "title");
    context->save();
    int64_t id = account->objectID();

    // Reopening the store gives a new context, so the saved account comes back as a fault of the
    // stored row.
    openStore();
    auto fault = context->objectWithObjectID(entity("Account"), id);
    // Before loading, the fault's committed values hold a single entry, and asking for its
    // objectID leaves it that way.
    EXPECT_EQ(fault->committedValues->size(), 1u);
    EXPECT_EQ(fault->objectID(), id);
    EXPECT_EQ(fault->committedValues->size(), 1u);  // reading the ID loads nothing

    // The first attribute read loads the whole row into committedValues.
    EXPECT_EQ(fault->valueForKey("title").toText(), "Savings");
    // The row is read once: a change behind the object's back is not seen by the next read.
    rawConnection()->executeSQL("UPDATE z_account SET z_title = 'Changed', z_sortorder = 9");
    EXPECT_TRUE(fault->valueForKey("sortOrder").isNil());
    // The to-many list stays a FetchFault inside committedValues until it is read.
    EXPECT_TRUE(fault->committedValues->value("transactions").toObjectOf<FetchFault>());
    EXPECT_THROW(fault->valueForKey("nosuch"), platform::KeyNotFoundException);
}

TEST_F(StorageObjectTest, ToManyRelationshipsLoadOnFirstAccess) {
    auto account = insert("Account");
    // Three transactions point at the account; the fourth stays unlinked and must not show up in
    // its list.
    for (int i = 0; i < 3; ++i) insert("Transaction")->setValueForKey(Variant(account), "account");
    auto unrelated = insert("Transaction");
    context->save();
    int64_t id = account->objectID();

    openStore();
    auto loaded = objectAt(context->executeFetchRequest(requestFor(model, "Account")), 0);
    EXPECT_TRUE(loaded->committedValues->value("transactions").toObjectOf<FetchFault>());
    auto members = loaded->valueForKey("transactions");
    ASSERT_EQ(members.toArray()->size(), 3u);
    // A loaded member's account resolves to the same loaded object, not to a second copy of the
    // row.
    EXPECT_EQ(objectAt(*members.toArray(), 0)->valueForKey("account").toObjectOf<StorageObject>(), loaded);
    EXPECT_EQ(loaded->objectID(), id);
    // The IDs stay in memory: a row added behind the object's back is not seen.
    rawConnection()->executeSQL("INSERT INTO z_transaction (z_account_id, z_amount) VALUES (" + std::to_string(id) +
                                ", 0)");
    EXPECT_EQ(loaded->valueForKey("transactions").toArray()->size(), 3u);
    (void)unrelated;
}

TEST_F(StorageObjectTest, ObjectsOutliveTheirContextForValuesInMemory) {
    auto account = insert("Account");
    account->setValueForKey(Variant("Kept"), "title");
    context.reset();
    // The object does not keep its context alive; afterwards it still answers from values in
    // memory, but anything that needs the context throws.
    EXPECT_EQ(account->context(), nullptr);
    EXPECT_EQ(account->valueForKey("title").toText(), "Kept");
    EXPECT_THROW(account->hasTemporaryID(), platform::NilObjectException);
}

// Long to-many lists are changed in place and searched through their counts; the answers must be those
// of a plain list: first occurrences, no change for a member added again, an error for a stranger.
TEST_F(StorageObjectTest, LongListsBehaveLikeShortOnes) {
    auto account = insert("Account");
    std::vector<std::shared_ptr<StorageObject>> members;
    std::vector<int64_t> expected;
    // Each set appends the member's ID, so the expected list follows the order of the loop.
    for (int i = 0; i < 80; ++i) {
        auto t = insert("Transaction");
        t->setValueForKey(Variant(account), "account");
        members.push_back(t);
        expected.push_back(t->objectID());
    }
    // Adding members[40] again leaves the 80 IDs unchanged.
    account->addValueForKey(members[40], "transactions");
    EXPECT_EQ(ids(account->changedValues->value("transactions")), expected);

    // Clearing the to-one end takes index 10 out of the list, so every later entry moves one place
    // forward.
    members[10]->setValueForKey(Variant(), "account");
    expected.erase(expected.begin() + 10);
    EXPECT_EQ(ids(account->changedValues->value("transactions")), expected);
    EXPECT_THROW(account->removeValueForKey(members[10], "transactions"), platform::OutOfBoundsException);

    // A copy somebody keeps of the list is not changed behind its back.
    Variant kept = account->changedValues->value("transactions");
    auto keptIDs = ids(kept);
    // Position 50 now holds the ID of members[51], because index 10 was erased; it is replaced
    // with 777.
    account->replaceObjectIDForRelationshipKey(expected[50], 777, "transactions");
    EXPECT_EQ(ids(kept), keptIDs);
    expected[50] = 777;
    EXPECT_EQ(ids(account->changedValues->value("transactions")), expected);

    // Linking again appends at the end, not in the old slot.
    members[10]->setValueForKey(Variant(account), "account");
    expected.push_back(members[10]->objectID());
    EXPECT_EQ(ids(account->changedValues->value("transactions")), expected);

    // Saved and reloaded, the list is what the store holds.
    account->replaceObjectIDForRelationshipKey(777, members[51]->objectID(), "transactions");
    context->save();
    EXPECT_EQ(ids(account->committedValues->value("transactions")).size(), 80u);
    members[0]->setValueForKey(Variant(), "account");
    // Rollback discards the pending removal of members[0], so the list read after it still has 80
    // members.
    context->rollback();
    EXPECT_EQ(account->valueForKey("transactions").toArray()->size(), 80u);
}

// Saved and fetched objects share one empty map as their changes until they change: a change must give
// the object a map of its own and never reach the shared one, and reading must not take one.
TEST_F(StorageObjectTest, UnchangedObjectsShareTheirEmptyChanges) {
    auto a = insert("Account");
    auto b = insert("Account");
    a->setValueForKey(Variant("A"), "title");
    b->setValueForKey(Variant("B"), "title");
    context->save();
    // After the save both objects point at the one shared empty map.
    const auto shared = StorageObject::noChanges();
    EXPECT_EQ(a->changedValues, shared);
    EXPECT_EQ(b->changedValues, shared);

    // Reading a value, or setting the committed value, leaves the object on the shared map.
    EXPECT_EQ(a->valueForKey("title").toText(), "A");
    EXPECT_EQ(a->changedValues, shared);
    a->setValueForKey(Variant("A"), "title");  // the committed value: no change
    EXPECT_FALSE(a->hasChanges());

    // A real change gives a its own map, while the shared one stays empty and b keeps using it.
    a->setValueForKey(Variant("Renamed"), "title");
    EXPECT_NE(a->changedValues, shared);
    EXPECT_TRUE(shared->empty());
    EXPECT_FALSE(b->hasChanges());
    EXPECT_EQ(b->valueForKey("title").toText(), "B");

    // Rollback brings the committed title back without writing into the shared map.
    context->rollback();
    EXPECT_TRUE(shared->empty());
    EXPECT_EQ(a->valueForKey("title").toText(), "A");
    a->setValueForKey(Variant("Again"), "title");
    // After this save a is back on the shared map, which must still be empty, and the row holds
    // "Again".
    context->save();
    EXPECT_TRUE(shared->empty());
    EXPECT_EQ(column("SELECT z_title FROM z_account ORDER BY z_account_id")[0].toText(), "Again");
}
