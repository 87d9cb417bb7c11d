// Covers: persistence/StorageObject.cpp (changes of a to-many relationship whose IDs were not read).
//
// A saved account takes and gives up transactions without reading the IDs of all its others: the relationship
// reads back, saves, rolls back and survives a failed change exactly as when its IDs had been read first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::FetchFault;

namespace {

// A saved "Checking" of three transactions and a "Savings" of one, opened again for each run.
class UnreadMembers : public StoreTest {
protected:
    void SetUp() override {
        openStore();
        auto checking = insert("Account");
        checking->setValueForKey(Variant("Checking"), "title");
        auto savings = insert("Account");
        savings->setValueForKey(Variant("Savings"), "title");
        for (const char* text : {"first", "second", "third", "fourth"}) {
            auto t = insert("Transaction");
            t->setValueForKey(Variant(text), "description");
            t->setValueForKey(Variant(std::string(text) == "fourth" ? savings : checking), "account");
        }
        context->save();
        coordinator->removeDatabase();
        coordinator.reset();
        std::filesystem::copy_file(storePath(), dir.path() / "saved.sqlite");
    }

    // The saved store opened anew; with readFirst the accounts' transactions are read before anything changes.
    void reopen(bool readFirst) {
        if (coordinator) coordinator->removeDatabase();
        coordinator.reset();
        std::filesystem::copy_file(dir.path() / "saved.sqlite", storePath(),
                                   std::filesystem::copy_options::overwrite_existing);
        openStore();
        for (const Variant& row : fetchAll("Account")) {
            auto account = row.toObjectOf<StorageObject>();
            (account->valueForKey("title").toText() == "Checking" ? checking : savings) = account;
            if (readFirst) account->valueForKey("transactions");
        }
        for (const Variant& row : fetchAll("Transaction")) {
            auto t = row.toObjectOf<StorageObject>();
            stored[t->valueForKey("description").toText()] = t;
        }
    }

    bool unread(const std::shared_ptr<StorageObject>& account) {
        return account->committedValues->value("transactions").toObjectOf<FetchFault>() != nullptr;
    }
    std::vector<std::string> members(const std::shared_ptr<StorageObject>& account) {
        std::vector<std::string> texts;
        Variant array = account->valueForKey("transactions");
        for (const Variant& member : *array.toArray()) {
            texts.push_back(member.toObjectOf<StorageObject>()->valueForKey("description").toText());
        }
        return texts;
    }
    // The descriptions the store holds for the account, in text order.
    std::vector<std::string> storedMembers(const std::string& title) {
        std::vector<std::string> texts;
        for (const auto& value :
             column("SELECT t.z_description FROM z_transaction t JOIN z_account a ON t.z_account_id = a.z_account_id "
                    "WHERE a.z_title = '" + title + "' ORDER BY t.z_description")) {
            texts.push_back(value.toText());
        }
        return texts;
    }
    std::shared_ptr<StorageObject> newTransaction(const std::string& text) {
        auto t = insert("Transaction");
        t->setValueForKey(Variant(text), "description");
        return t;
    }

    // Joins, moves, comes back, leaves again, is deleted, and adds a member once more.
    void changeMembers() {
        newTransaction("new")->setValueForKey(Variant(checking), "account");
        stored["first"]->setValueForKey(Variant(savings), "account");
        stored["first"]->setValueForKey(Variant(checking), "account");
        stored["fourth"]->setValueForKey(Variant(checking), "account");
        auto passing = newTransaction("passing");
        passing->setValueForKey(Variant(savings), "account");
        passing->setValueForKey(Variant(), "account");
        context->deleteObject(passing);
        context->deleteObject(stored["second"]);
        checking->addValueForKey(stored["third"], "transactions");
    }

    std::shared_ptr<StorageObject> checking, savings;
    std::map<std::string, std::shared_ptr<StorageObject>> stored;
};

}  // namespace

TEST_F(UnreadMembers, ChangesReadBackAndSaveAsWhenTheIDsWereReadFirst) {
    std::vector<std::string> expected[2], saved[2];
    for (bool readFirst : {true, false}) {
        reopen(readFirst);
        changeMembers();
        if (!readFirst) {
            EXPECT_TRUE(unread(checking));
            EXPECT_TRUE(unread(savings));
        }
        expected[0] = members(checking);
        expected[1] = members(savings);
        if (readFirst) {
            EXPECT_EQ(expected[0], (std::vector<std::string>{"third", "new", "first", "fourth"}));
            EXPECT_EQ(expected[1], std::vector<std::string>{});
            saved[0] = expected[0];
            saved[1] = expected[1];
        } else {
            EXPECT_EQ(expected[0], saved[0]);
            EXPECT_EQ(expected[1], saved[1]);
        }
    }

    // Saved unread, the store holds the changes and the accounts read them from it.
    reopen(/*readFirst=*/false);
    changeMembers();
    context->save();
    EXPECT_TRUE(unread(checking));
    EXPECT_EQ(storedMembers("Checking"), (std::vector<std::string>{"first", "fourth", "new", "third"}));
    EXPECT_EQ(storedMembers("Savings"), std::vector<std::string>{});
    auto inOrder = members(checking);
    std::sort(inOrder.begin(), inOrder.end());
    EXPECT_EQ(inOrder, storedMembers("Checking"));
    // The next change after the save starts from the stored IDs again.
    newTransaction("later")->setValueForKey(Variant(checking), "account");
    EXPECT_EQ(members(checking).back(), "later");
}

TEST_F(UnreadMembers, RollbackAndFailedChangesLeaveTheStoredMembers) {
    reopen(/*readFirst=*/false);
    changeMembers();
    context->rollback();
    EXPECT_EQ(members(checking), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(members(savings), std::vector<std::string>{"fourth"});

    // A change that fails halfway is undone; the one before it stays pending and is what the save writes.
    reopen(/*readFirst=*/false);
    newTransaction("kept")->setValueForKey(Variant(checking), "account");
    EXPECT_THROW(context->performAllOrNothing([&] {
        newTransaction("undone")->setValueForKey(Variant(checking), "account");
        stored["first"]->setValueForKey(Variant(savings), "account");
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);
    EXPECT_TRUE(unread(checking));
    context->save();
    EXPECT_EQ(storedMembers("Checking"), (std::vector<std::string>{"first", "kept", "second", "third"}));
    EXPECT_EQ(storedMembers("Savings"), std::vector<std::string>{"fourth"});
}

TEST_F(UnreadMembers, OnlyMembersAreTakenOutAndEachIsAddedOnce) {
    reopen(/*readFirst=*/false);
    auto stranger = newTransaction("stranger");
    EXPECT_THROW(checking->removeValueForKey(stranger, "transactions"), platform::OutOfBoundsException);
    EXPECT_THROW(checking->removeValueForKey(stored["fourth"], "transactions"), platform::OutOfBoundsException);
    EXPECT_FALSE(checking->hasChanges());
    checking->addValueForKey(stored["first"], "transactions");
    EXPECT_FALSE(checking->hasChanges());

    checking->removeValueForKey(stored["first"], "transactions");
    EXPECT_THROW(checking->removeValueForKey(stored["first"], "transactions"), platform::OutOfBoundsException);
    checking->addValueForKey(stranger, "transactions");
    checking->addValueForKey(stranger, "transactions");
    EXPECT_TRUE(unread(checking));
    EXPECT_EQ(members(checking), (std::vector<std::string>{"second", "third", "stranger"}));
}

// A download of a thousand transactions into a long register between two saves leaves the register's IDs unread;
// past 1,024 pending changes the next one reads them and goes on with the whole list, which saves as any other.
TEST_F(UnreadMembers, AThousandNewMembersLeaveTheStoredOnesUnread) {
    reopen(/*readFirst=*/false);
    auto join = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            newTransaction("n" + std::to_string(i))->setValueForKey(Variant(checking), "account");
        }
    };
    join(0, 1000);
    EXPECT_TRUE(unread(checking));
    join(1000, 1025);
    EXPECT_FALSE(unread(checking));
    EXPECT_EQ(members(checking).size(), 3u + 1025u);
    context->save();
    EXPECT_EQ(storedMembers("Checking").size(), 3u + 1025u);
}
