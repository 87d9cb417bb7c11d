#include "domain/Model.h"

#include "domain/AttributeKeys.h"
#include "domain/StorageEntities.h"

namespace Storage {

namespace {

using OskeraStorage::EntityDescription;
using OskeraStorage::RelationshipDescription;
using Type = OskeraStorage::AttributeDescription::AttributeType;
using Rule = RelationshipDescription::DeleteRule;

struct AttributeDeclaration {
    const std::string& name;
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
    using namespace keys;
    auto storageModel = platform::make<OskeraStorage::StorageModel>();
    storageModel->setAllocatorForEntityName(&Account::allocate, Account::kEntityName);
    storageModel->setAllocatorForEntityName(&Transaction::allocate, Transaction::kEntityName);
    storageModel->setAllocatorForEntityName(&ScheduledTransaction::allocate, ScheduledTransaction::kEntityName);

    auto account = entity(Account::kEntityName, {
                                                    {kDateCreated, Type::Date},
                                                    {kDateModified, Type::Date},
                                                    {kInitialBalance, Type::Currency},
                                                    {kLocalID, Type::Text},
                                                    {kRemoteID, Type::Text},
                                                    {kReportTitle, Type::Text},
                                                    {kTitle, Type::Text},
                                                    {kViewScope, Type::Integer64},
                                                    {kViewFilter, Type::Integer64},
                                                });
    auto transaction = entity(Transaction::kEntityName, {
                                                            {kAmount, Type::Currency},
                                                            {kBalance, Type::Currency},
                                                            {kConfirmDate, Type::Date},
                                                            {kDateCreated, Type::Date},
                                                            {kDateModified, Type::Date},
                                                            {kDescription, Type::Text},
                                                            {kEventDate, Type::Date},
                                                            {kLocalID, Type::Text},
                                                            {kMemo, Type::Text},
                                                            {kMode, Type::Integer64},
                                                            {kPostedDate, Type::Date},
                                                            {kRemoteID, Type::Text},
                                                            {kSortOrder, Type::Integer64},
                                                            {kType, Type::Text},
                                                            {kVoidDate, Type::Date},
                                                        });
    auto schedule = entity(ScheduledTransaction::kEntityName, {
                                                                  {kAdvanceRun, Type::Integer64},
                                                                  {kAmount, Type::Currency},
                                                                  {kAutoConfirm, Type::Boolean},
                                                                  {kDateCreated, Type::Date},
                                                                  {kDateModified, Type::Date},
                                                                  {kDescription, Type::Text},
                                                                  {kEnabled, Type::Boolean},
                                                                  {kEventDate, Type::Date},
                                                                  {kEventType, Type::Integer64},
                                                                  {kLocalID, Type::Text},
                                                                  {kMemo, Type::Text},
                                                                  {kMode, Type::Integer64},
                                                                  {kPosted, Type::Boolean},
                                                                  {kRemoteID, Type::Text},
                                                                  {kRepeatType, Type::Integer64},
                                                                  {kRepeatCount, Type::Integer64},
                                                                  {kRepeatInterval, Type::Integer64},
                                                                  {kTitle, Type::Text},
                                                                  {kType, Type::Text},
                                                              });

    // The register reads an account's transactions in chain order, the suggestions newest first (of one mode, as
    // the entry sheets ask, or of any) and by the start of their description (ASCII letter case ignored, as the
    // suggestion query spells it); the balances and the search narrow to the account with the first. The type
    // field's list steps through the distinct types the account offers.
    // The newest-first orders end in the lower-cased description: a suggestion that walks an account's rows newest
    // first to the first one its prefix matches tests each row on the index (SQLite reads an indexed expression from
    // the index) and reads the table for the match alone. The description itself stays out of them: with it they
    // would hold all a prefix range needs, and SQLite, which knows no row counts here, would walk a whole account
    // through them rather than take the few rows of a rare prefix from the description index. (They replace the
    // orders of the same columns without the description, which a store made before keeps as well.)
    transaction->indexes = {
        {"account_chain", {kAccount, kSortOrder}},
        {"account_date_description", {kAccount, kEventDate, kSortOrder, "lower(" + kDescription + ")"}},
        {"account_mode_date_description", {kAccount, kMode, kEventDate, kSortOrder, "lower(" + kDescription + ")"}},
        {"account_description", {kAccount, "lower(" + kDescription + ")"}},
        {"account_type", {kAccount, kType}, kOfferedTypeCondition},
        {"account_remote_id", {kAccount, kRemoteID}, kRemoteEntryCondition},
    };

    // Each call adds the relationship to the entity its inverse points to and the inverse to the entity the
    // relationship points to.
    constexpr bool toMany = true;
    constexpr bool toOne = false;
    RelationshipDescription::createRelationship(kScheduledTransactions, toMany, schedule, Rule::Cascade, kAccount,
                                                toOne, account, Rule::Nullify);
    RelationshipDescription::createRelationship(kTransactions, toMany, transaction, Rule::Cascade, kAccount, toOne,
                                                account, Rule::Nullify);
    RelationshipDescription::createRelationship(kScheduledTransfers, toMany, schedule, Rule::Nullify, kTransferAccount,
                                                toOne, account, Rule::Nullify);
    RelationshipDescription::createRelationship(kNextTransaction, toOne, transaction, Rule::Nullify,
                                                kPreviousTransaction, toOne, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship(kTransferSource, toOne, transaction, Rule::Nullify,
                                                kTransferDestination, toOne, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship(kScheduledTransaction, toOne, schedule, Rule::Nullify, kTransactions,
                                                toMany, transaction, Rule::Nullify);
    RelationshipDescription::createRelationship(kLastTransaction, toOne, transaction, Rule::Cascade, kLastInAccount,
                                                toOne, account, Rule::Nullify);
    RelationshipDescription::createRelationship(kFirstTransaction, toOne, transaction, Rule::Cascade, kFirstInAccount,
                                                toOne, account, Rule::Nullify);

    storageModel->addEntity(account);
    storageModel->addEntity(transaction);
    storageModel->addEntity(schedule);
    return storageModel;
}

}  // namespace Storage
