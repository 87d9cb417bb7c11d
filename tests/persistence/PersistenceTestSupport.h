#pragma once

// A small checkbook-like model and a fixture that attaches it to a real SQLite file in a temporary
// folder, shared by the persistence tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "persistence/FetchRequest.h"
#include "persistence/ObjectContext.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "persistence/StorageModel.h"
#include "persistence/StorageObject.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace storetest {

using OskeraStorage::AttributeDescription;
using OskeraStorage::EntityDescription;
using OskeraStorage::FetchRequest;
using OskeraStorage::ObjectContext;
using OskeraStorage::RelationshipDescription;
using OskeraStorage::SQLiteObjectStoreCoordinator;
using OskeraStorage::StorageModel;
using OskeraStorage::StorageObject;
using platform::Variant;
using Type = AttributeDescription::AttributeType;
using Rule = RelationshipDescription::DeleteRule;

class Account : public StorageObject {};
class Transaction : public StorageObject {};

// Account (title, balance, dateCreated, hidden, sortOrder) with its to-many "transactions";
// Transaction (description, amount, eventDate, checkNumber) with its to-one "account" and the
// one-to-one pair nextTransaction / previousTransaction. Names are left to the derivation.
inline std::shared_ptr<StorageModel> makeModel() {
    auto model = platform::make<StorageModel>();
    model->setAllocatorForEntityName([] { return platform::make<Account>(); }, "Account");
    model->setAllocatorForEntityName([] { return platform::make<Transaction>(); }, "Transaction");
    auto account = platform::make<EntityDescription>();
    account->name = "Account";
    account->createAttributeDescription("title", Type::Text, "");
    account->createAttributeDescription("balance", Type::Currency, "");
    account->createAttributeDescription("dateCreated", Type::Date, "");
    account->createAttributeDescription("hidden", Type::Boolean, "");
    account->createAttributeDescription("sortOrder", Type::Integer64, "");
    auto transaction = platform::make<EntityDescription>();
    transaction->name = "Transaction";
    transaction->createAttributeDescription("description", Type::Text, "");
    transaction->createAttributeDescription("amount", Type::Currency, "");
    transaction->createAttributeDescription("eventDate", Type::Date, "");
    transaction->createAttributeDescription("checkNumber", Type::Text, "");
    RelationshipDescription::createRelationship("transactions", /*isToMany=*/true, transaction, Rule::Cascade,
                                                "account", /*inverseIsToMany=*/false, account, Rule::Nullify);
    RelationshipDescription::createRelationship("nextTransaction", /*isToMany=*/false, transaction, Rule::Nullify,
                                                "previousTransaction", /*inverseIsToMany=*/false, transaction,
                                                Rule::Nullify);
    model->addEntity(account);
    model->addEntity(transaction);
    return model;
}

inline std::shared_ptr<FetchRequest> requestFor(const std::shared_ptr<StorageModel>& model, const std::string& name) {
    auto request = platform::make<FetchRequest>();
    request->entity = model->entityDescriptionWithName(name);
    return request;
}

inline std::shared_ptr<StorageObject> objectAt(const platform::VariantArray& array, size_t i) {
    return array.at(i).toObjectOf<StorageObject>();
}

// A store file in a temporary folder. openStore attaches it (creating it the first time) with a
// fresh model, coordinator and context, as a new start of the program would.
class StoreTest : public ::testing::Test {
protected:
    std::filesystem::path storePath() const { return dir.path() / "Accounts.sqlite"; }

    bool attach() {
        // A new start follows the end of the earlier one, which releases the store.
        if (coordinator) coordinator->removeDatabase();
        model = makeModel();
        coordinator = platform::make<SQLiteObjectStoreCoordinator>();
        coordinator->model = model;
        database = platform::make<platform::Database>(storePath());
        bool attached = coordinator->addDatabase(database);
        context = platform::make<ObjectContext>();
        context->coordinator = coordinator;
        return attached;
    }
    void openStore() { ASSERT_TRUE(attach()); }

    std::shared_ptr<EntityDescription> entity(const std::string& name) const {
        return model->entityDescriptionWithName(name);
    }
    std::shared_ptr<StorageObject> insert(const std::string& name) {
        return context->insertNewObjectWithEntityName(name);
    }
    platform::VariantArray fetchAll(const std::string& name) {
        return context->executeFetchRequest(requestFor(model, name));
    }

    // A second connection to the store file, for looking at what really reached it.
    std::shared_ptr<platform::Database> rawConnection() const {
        auto raw = platform::make<platform::Database>(storePath());
        EXPECT_TRUE(raw->connect()) << raw->errorMessage();
        return raw;
    }
    // The first column of every row of a query on a second connection.
    std::vector<platform::SqlValue> column(const std::string& sql) const {
        std::vector<platform::SqlValue> values;
        auto rows = rawConnection()->selectSQL(sql);
        EXPECT_TRUE(rows) << sql;
        for (; rows && !rows->eof(); rows->moveNext()) values.push_back(rows->idxField(1).storedValue());
        return values;
    }
    int64_t count(const std::string& table) const {
        auto values = column("SELECT COUNT(*) FROM " + table);
        return values.empty() ? -1 : values[0].toInt64();
    }

    testsupport::TempDir dir;
    std::shared_ptr<StorageModel> model;
    std::shared_ptr<SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<platform::Database> database;
    std::shared_ptr<ObjectContext> context;
};

}  // namespace storetest
