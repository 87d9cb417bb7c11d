#include "domain/Model.h"

#include "domain/StorageEntities.h"

namespace Storage {

namespace {

using OskeraStorage::EntityDescription;
using OskeraStorage::RelationshipDescription;
using Type = OskeraStorage::AttributeDescription::AttributeType;
using Rule = RelationshipDescription::DeleteRule;

struct AttributeDeclaration {
    const char* name;
    Type type;
};

std::shared_ptr<EntityDescription> entity(const std::string& name,
                                          std::initializer_list<AttributeDeclaration> attributes) {
    auto description = platform::make<EntityDescription>();
    description->name = name;
    for (const auto& attribute : attributes) {
        description->createAttributeDescription(attribute.name, attribute.type, "");
    }
    return description;
}

}  // namespace

std::shared_ptr<OskeraStorage::StorageModel> model() {
    auto storageModel = platform::make<OskeraStorage::StorageModel>();
    storageModel->setAllocatorForEntityName(&Account::allocate, "Account");
    storageModel->setAllocatorForEntityName(&Transaction::allocate, "Transaction");
    storageModel->setAllocatorForEntityName(&ScheduledTransaction::allocate, "ScheduledTransaction");

    auto account = entity("Account", {
                                         {"dateCreated", Type::Date},
                                         {"dateModified", Type::Date},
                                         {"initialBalance", Type::Currency},
                                         {"localID", Type::Text},
                                         {"remoteID", Type::Text},
                                         {"reportTitle", Type::Text},
                                         {"title", Type::Text},
                                         {"viewScope", Type::Integer64},
                                         {"viewFilter", Type::Integer64},
                                     });
    auto transaction = entity("Transaction", {
                                                 {"amount", Type::Currency},
                                                 {"balance", Type::Currency},
                                                 {"confirmDate", Type::Date},
                                                 {"dateCreated", Type::Date},
                                                 {"dateModified", Type::Date},
                                                 {"description", Type::Text},
                                                 {"eventDate", Type::Date},
                                                 {"localID", Type::Text},
                                                 {"memo", Type::Text},
                                                 {"mode", Type::Integer64},
                                                 {"postedDate", Type::Date},
                                                 {"remoteID", Type::Text},
                                                 {"sortOrder", Type::Integer64},
                                                 {"type", Type::Text},
                                                 {"voidDate", Type::Date},
                                             });
    auto schedule = entity("ScheduledTransaction", {
                                                       {"advanceRun", Type::Integer64},
                                                       {"amount", Type::Currency},
                                                       {"autoConfirm", Type::Boolean},
                                                       {"dateCreated", Type::Date},
                                                       {"dateModified", Type::Date},
                                                       {"description", Type::Text},
                                                       {"enabled", Type::Boolean},
                                                       {"eventDate", Type::Date},
                                                       {"eventType", Type::Integer64},
                                                       {"localID", Type::Text},
                                                       {"memo", Type::Text},
                                                       {"mode", Type::Integer64},
                                                       {"posted", Type::Boolean},
                                                       {"remoteID", Type::Text},
                                                       {"repeatType", Type::Integer64},
                                                       {"repeatCount", Type::Integer64},
                                                       {"repeatInterval", Type::Integer64},
                                                       {"title", Type::Text},
                                                       {"type", Type::Text},
                                                   });

    // Each call adds the relationship to the entity its inverse points to and the inverse to the entity the
    // relationship points to.
    RelationshipDescription::createRelationship("scheduledTransactions", true, schedule, Rule::Cascade, "account",
                                                false, account, Rule::Nullify);
    RelationshipDescription::createRelationship("transactions", true, transaction, Rule::Cascade, "account", false,
                                                account, Rule::Nullify);
    RelationshipDescription::createRelationship("scheduledTransfers", true, schedule, Rule::Nullify, "transferAccount",
                                                false, account, Rule::Nullify);
    RelationshipDescription::createRelationship("nextTransaction", false, transaction, Rule::Nullify,
                                                "previousTransaction", false, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship("transferSource", false, transaction, Rule::Nullify,
                                                "transferDestination", false, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship("scheduledTransaction", false, schedule, Rule::Nullify, "transactions",
                                                true, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship("lastTransaction", false, transaction, Rule::Cascade, "lastInAccount",
                                                false, account, Rule::Nullify);
    RelationshipDescription::createRelationship("firstTransaction", false, transaction, Rule::Cascade, "firstInAccount",
                                                false, account, Rule::Nullify);

    storageModel->addEntity(account);
    storageModel->addEntity(transaction);
    storageModel->addEntity(schedule);
    return storageModel;
}

}  // namespace Storage
