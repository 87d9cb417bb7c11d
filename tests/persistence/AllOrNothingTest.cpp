// Covers: persistence/ObjectContext.cpp (performAllOrNothing and the journal it shares with the save).
//
// Changes that fail halfway are undone in memory: values, relationships on both ends, inserted and deleted
// objects and the context's sets are as before the call, the edits made before it stay pending, and the next
// save writes exactly those.
#include <gtest/gtest.h>

#include <stdexcept>

#include "persistence/StorageException.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::StorageException;

namespace {

// A saved account "Checking" whose chain is first -> second, opened again, with the account's title changed and
// not saved yet.
class AllOrNothing : public StoreTest {
protected:
    void SetUp() override {
        openStore();
        auto account = insert("Account");
        account->setValueForKey(Variant("Checking"), "title");
        auto first = insert("Transaction");
        auto second = insert("Transaction");
        first->setValueForKey(Variant("first"), "description");
        second->setValueForKey(Variant("second"), "description");
        for (const auto& t : {first, second}) t->setValueForKey(Variant(account), "account");
        first->setValueForKey(Variant(second), "nextTransaction");
        context->save();
        firstID = first->objectID();
        secondID = second->objectID();

        openStore();
        this->account = objectAt(fetchAll("Account"), 0);
        this->account->setValueForKey(Variant("Renamed"), "title");
    }

    std::shared_ptr<StorageObject> transaction(int64_t id) {
        return context->objectWithObjectID(entity("Transaction"), id);
    }
    std::vector<int64_t> memberIDs() {
        std::vector<int64_t> ids;
        Variant members = account->valueForKey("transactions");
        for (const Variant& member : *members.toArray()) {
            ids.push_back(member.toObjectOf<StorageObject>()->objectID());
        }
        return ids;
    }

    // Inserts a transaction between first and second, renames first, deletes second and sets the balance.
    std::shared_ptr<StorageObject> changeEverything() {
        auto first = transaction(firstID);
        auto inserted = insert("Transaction");
        inserted->setValueForKey(Variant(account), "account");
        inserted->setValueForKey(Variant(transaction(secondID)), "nextTransaction");
        first->setValueForKey(Variant(inserted), "nextTransaction");
        first->setValueForKey(Variant("changed"), "description");
        context->deleteObject(transaction(secondID));
        account->setValueForKey(Variant(platform::Currency::fromRaw(50000)), "balance");
        return inserted;
    }

    std::shared_ptr<StorageObject> account;
    int64_t firstID = 0, secondID = 0;
};

}  // namespace

TEST_F(AllOrNothing, ChangesThatFailAreUndoneAndTheEditsBeforeThemStayPending) {
    auto changedBefore = context->changedObjects().allObjects();
    auto registeredBefore = context->registeredObjects().count();
    std::shared_ptr<StorageObject> inserted;

    EXPECT_THROW(context->performAllOrNothing([&] {
        inserted = changeEverything();
        ASSERT_EQ(memberIDs().size(), 2u);  // second is deleted, the new one a member
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);

    EXPECT_TRUE(context->insertedObjects().allObjects().empty());
    EXPECT_TRUE(context->deletedObjects().allObjects().empty());
    EXPECT_EQ(context->changedObjects().allObjects(), changedBefore);
    EXPECT_EQ(context->registeredObjects().count(), registeredBefore) << "the transactions read are forgotten";
    EXPECT_FALSE(context->registeredObject(entity("Transaction"), inserted->objectID()));
    EXPECT_EQ(account->valueForKey("title").toText(), "Renamed");
    EXPECT_EQ(account->valueForKey("balance").toCurrency(), platform::Currency());
    EXPECT_EQ(memberIDs(), (std::vector<int64_t>{firstID, secondID}));
    auto first = transaction(firstID), second = transaction(secondID);
    EXPECT_FALSE(second->isDeleted());
    EXPECT_EQ(first->valueForKey("description").toText(), "first");
    EXPECT_EQ(first->valueForKey("nextTransaction").toObjectOf<StorageObject>(), second);
    EXPECT_EQ(second->valueForKey("previousTransaction").toObjectOf<StorageObject>(), first);

    // The next save writes the rename alone.
    context->save();
    EXPECT_EQ(column("SELECT z_title FROM z_account")[0].toText(), "Renamed");
    EXPECT_EQ(column("SELECT COUNT(*) FROM z_transaction")[0].toInt64(), 2);
    EXPECT_EQ(column("SELECT z_description FROM z_transaction ORDER BY z_transaction_id")[0].toText(), "first");
    EXPECT_EQ(
        column("SELECT z_nexttransaction_id FROM z_transaction WHERE z_transaction_id = " + std::to_string(firstID))[0]
            .toInt64(),
        secondID);
}

TEST_F(AllOrNothing, ChangesThatSucceedStayPendingLikeAnyOther) {
    std::shared_ptr<StorageObject> inserted;
    context->performAllOrNothing([&] { inserted = changeEverything(); });
    EXPECT_TRUE(context->deletedObjects().containsObject(entity("Transaction"), secondID));
    context->save();
    EXPECT_EQ(column("SELECT z_description FROM z_transaction ORDER BY z_transaction_id")[0].toText(), "changed");
    EXPECT_EQ(
        column("SELECT z_nexttransaction_id FROM z_transaction WHERE z_transaction_id = " + std::to_string(firstID))[0]
            .toInt64(),
        inserted->objectID());
    EXPECT_EQ(column("SELECT COUNT(*) FROM z_transaction")[0].toInt64(), 2);
}

// A save inside the changes, changes inside changes and changes while a save runs are refused; the refusal is
// a failure like any other, so the changes around it are undone.
TEST_F(AllOrNothing, SavesAndChangesInsideEachOtherAreRefused) {
    auto refused = [&](const std::function<void()>& inside, const std::string& message) {
        SCOPED_TRACE(message);
        try {
            context->performAllOrNothing([&] {
                account->setValueForKey(Variant("Inside"), "title");
                inside();
            });
            ADD_FAILURE() << "not refused";
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(account->valueForKey("title").toText(), "Renamed");
    };
    refused([&] { context->save(); }, "The object context cannot save in the middle of changes that may be undone.");
    refused([&] { context->performAllOrNothing([] {}); },
            "The object context is already running changes that may be undone.");

    std::string message;
    context->addWillSaveObserver([&](const auto&, const auto&, const auto&, const auto&) {
        try {
            context->performAllOrNothing([] {});
        } catch (const StorageException& e) {
            message = e.message();
        }
    });
    context->save();
    EXPECT_EQ(message, "The object context cannot run changes that may be undone while it saves.");
    EXPECT_EQ(column("SELECT z_title FROM z_account")[0].toText(), "Renamed");
}
