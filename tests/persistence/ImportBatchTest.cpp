// Covers: persistence/ImportBatch.cpp, and what the save does with it and with row IDs given ahead
// (persistence/ObjectContext.cpp, persistence/SQLiteObjectStoreCoordinator.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::ImportBatch;
using OskeraStorage::StorageException;

namespace {

class ImportBatchTest : public StoreTest {
protected:
    void SetUp() override { openStore(); }

    // The store refuses every UPDATE of the table: a save that writes a row twice fails.
    void refuseUpdates(const std::string& table) {
        ASSERT_TRUE(database->executeSQL("CREATE TRIGGER refuse_update_" + table + " BEFORE UPDATE ON " + table +
                                         " BEGIN SELECT RAISE(ABORT, 'written twice'); END"));
    }
    // An account row with n transaction rows chained in batch order, the first given the description `first`.
    ImportBatch accountWithChain(const std::string& title, int n, const std::string& first = "t0") {
        ImportBatch batch(model);
        auto account = batch.addRow("Account");
        batch.setValue(account, "title", Variant(title));
        ImportBatch::Position previous = 0;
        for (int i = 0; i < n; ++i) {
            auto t = batch.addRow("Transaction");
            batch.setValue(t, "description", Variant(i == 0 ? first : "t" + std::to_string(i)));
            batch.setValue(t, "amount", Variant(platform::Currency::fromInteger(i + 1)));
            batch.setLink(t, "account", account);
            if (i > 0) batch.setLink(t, "previousTransaction", previous);
            previous = t;
        }
        return batch;
    }
    std::string storeBytes() const {
        std::ifstream file(storePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Every transaction row: "id:description:account:next:previous".
    std::vector<std::string> transactionRows() {
        std::vector<std::string> rows;
        for (const auto& value :
             column("SELECT z_transaction_id || ':' || z_description || ':' || z_account_id || ':' || "
                    "z_nexttransaction_id || ':' || z_previoustransaction_id FROM z_transaction ORDER BY 1")) {
            rows.push_back(value.toText());
        }
        return rows;
    }
};

}  // namespace

TEST_F(ImportBatchTest, TheSaveWritesTheRowsFirstEachOnceWithItsLinks) {
    refuseUpdates("z_transaction");
    refuseUpdates("z_account");
    auto object = insert("Account");
    object->setValueForKey(Variant("Typed in"), "title");
    context->addToImportBatch(accountWithChain("Imported", 3));
    EXPECT_EQ(context->importBatch().size(), 4u);
    EXPECT_TRUE(context->hasChanges());

    context->save();

    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->importBatch().empty());
    // The batch's account took the first ID of its table, the object the next.
    EXPECT_EQ(object->objectID(), 2);
    EXPECT_EQ(column("SELECT z_title FROM z_account ORDER BY z_account_id")[0].toText(), "Imported");
    // The inverse of each previous link is the next link of the other row.
    EXPECT_EQ(transactionRows(), (std::vector<std::string>{"1:t0:1:2:0", "2:t1:1:3:1", "3:t2:1:0:2"}));
    // What a row is not given is written as a new object's: the type's default.
    EXPECT_EQ(column("SELECT typeof(z_hidden) || z_hidden || typeof(z_datecreated) FROM z_account "
                     "WHERE z_account_id = 1")[0]
                  .toText(),
              "integer0null");
    // The account's to-many side reads the rows back.
    auto account = objectAt(fetchAll("Account"), 0);
    EXPECT_EQ(account->valueForKey("transactions").toArray()->size(), 3u);
}

TEST_F(ImportBatchTest, NewObjectsLinkedToEachOtherAreWrittenOnceWithTheIDsTheirInsertsWouldGet) {
    // A row written and deleted before: AUTOINCREMENT never gives its ID again.
    auto gone = insert("Transaction");
    context->save();
    context->deleteObject(gone);
    context->save();
    refuseUpdates("z_transaction");
    refuseUpdates("z_account");

    // The transactions come before the account they link to, and the first links to the second.
    auto t1 = insert("Transaction");
    auto t2 = insert("Transaction");
    auto account = insert("Account");
    t1->setValueForKey(Variant("first"), "description");
    t2->setValueForKey(Variant("second"), "description");
    t1->setValueForKey(Variant(account), "account");
    t2->setValueForKey(Variant(account), "account");
    t1->setValueForKey(Variant(t2), "nextTransaction");
    context->save();

    EXPECT_EQ(t1->objectID(), 2);
    EXPECT_EQ(t2->objectID(), 3);
    EXPECT_EQ(account->objectID(), 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(transactionRows(), (std::vector<std::string>{"2:first:1:3:0", "3:second:1:0:2"}));
}

TEST_F(ImportBatchTest, AFailedSaveLeavesTheStoreAsItWasAndTheBatchPending) {
    auto object = insert("Account");
    // The third row of the batch is refused, after two were written.
    ASSERT_TRUE(
        database->executeSQL("CREATE TRIGGER refuse_boom BEFORE INSERT ON z_transaction "
                             "WHEN NEW.z_description = 'boom' BEGIN SELECT RAISE(ABORT, 'boom refused'); END"));
    ImportBatch batch = accountWithChain("Imported", 2);
    ImportBatch more = accountWithChain("More", 2, "boom");
    batch.append(std::move(more));
    context->addToImportBatch(std::move(batch));
    const std::string before = storeBytes();

    EXPECT_THROW(context->save(), StorageException);

    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(count("z_account"), 0);
    EXPECT_EQ(count("z_transaction"), 0);
    EXPECT_EQ(context->importBatch().size(), 6u);
    EXPECT_TRUE(object->hasTemporaryID());
    EXPECT_TRUE(context->hasChanges());

    // Mended, the same save writes everything, the appended rows' links shifted with them.
    ASSERT_TRUE(database->executeSQL("DROP TRIGGER refuse_boom"));
    context->save();
    EXPECT_EQ(transactionRows(), (std::vector<std::string>{"1:t0:1:2:0", "2:t1:1:0:1", "3:boom:2:4:0", "4:t1:2:0:3"}));
    EXPECT_EQ(object->objectID(), 3);
}

TEST_F(ImportBatchTest, RollbackAndFailedChangesDropTheRows) {
    context->addToImportBatch(accountWithChain("Kept", 1));
    EXPECT_THROW(context->performAllOrNothing([&] {
        context->addToImportBatch(accountWithChain("Dropped", 2));
        throw platform::OutOfBoundsException("no room");
    }),
                 platform::OutOfBoundsException);
    EXPECT_EQ(context->importBatch().size(), 2u);

    context->rollback();
    EXPECT_TRUE(context->importBatch().empty());
    EXPECT_FALSE(context->hasChanges());
    context->save();
    EXPECT_EQ(count("z_account"), 0);
}

TEST_F(ImportBatchTest, RefusesWhatTheModelDoesNotHoldAndChangesNothing) {
    ImportBatch batch(model);
    auto account = batch.addRow("Account");
    auto t = batch.addRow("Transaction");
    struct Case {
        const char* what;
        std::function<void()> call;
        const std::type_info& raised;
    };
    const Case cases[] = {
        {"unknown entity", [&] { batch.addRow("Budget"); }, typeid(platform::NilObjectException)},
        {"unknown attribute", [&] { batch.setValue(account, "colour", Variant("red")); },
         typeid(platform::NilObjectException)},
        {"the row ID", [&] { batch.setValue(account, "account_id", Variant(int64_t(7))); },
         typeid(platform::NilObjectException)},
        {"wrong type", [&] { batch.setValue(account, "title", Variant(int64_t(3))); },
         typeid(platform::TypeMismatchException)},
        {"row outside", [&] { batch.setValue(9, "title", Variant("x")); }, typeid(platform::OutOfBoundsException)},
        {"to-many link", [&] { batch.setLink(account, "transactions", t); }, typeid(platform::NilObjectException)},
        {"link to another entity", [&] { batch.setLink(t, "account", t); }, typeid(platform::OutOfBoundsException)},
        {"link outside", [&] { batch.setLink(t, "account", 5); }, typeid(platform::OutOfBoundsException)},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const std::exception& e) {
            EXPECT_EQ(typeid(e), c.raised) << c.what;
        }
    }
    EXPECT_EQ(batch.size(), 2u);
    EXPECT_TRUE(batch.rows()[0].values.empty());
    EXPECT_TRUE(batch.rows()[1].links.empty());

    auto other = makeModel();
    ASSERT_TRUE(other->defineTablesAndColumns());
    ImportBatch foreign(other);
    foreign.addRow("Account");
    EXPECT_THROW(context->addToImportBatch(std::move(foreign)), platform::OutOfBoundsException);
    EXPECT_FALSE(context->hasChanges());
}
