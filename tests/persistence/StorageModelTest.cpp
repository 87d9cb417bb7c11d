/*
 * Checks how StorageModel derives table and column names from entity, attribute and relationship
 * names, and which names it leaves alone. Derivation lowercases a name and adds the "z_" prefix,
 * and it appends an ObjectID attribute named after the entity with "_id". Failures show in two
 * ways: defineTablesAndColumns returns false for an empty entity name and throws for a
 * many-to-many pair with no columns. The remaining tests cover the static helpers on the
 * descriptions: per-type default values and value checks, the weak links between relationship
 * pairs, and object allocation through allocators registered by entity name.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/JSONItem.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;

TEST(StorageModel, DerivesTableAndColumnNames) {
    auto model = makeModel();
    auto scheduled = platform::make<EntityDescription>();
    scheduled->name = "ScheduledTransaction";
    scheduled->createAttributeDescription("eventDate", Type::Date, "");
    model->addEntity(scheduled);
    // Derivation runs after every entity is added, so the new entity is named alongside the
    // Account and Transaction entities that makeModel already supplies.
    ASSERT_TRUE(model->defineTablesAndColumns());

    // "ScheduledTransaction" is lowercased and prefixed: "z_scheduledtransaction".
    EXPECT_EQ(scheduled->tableName, "z_scheduledtransaction");
    ASSERT_TRUE(scheduled->objectIDAttribute);
    // With no ID attribute set beforehand, one is created, named with the lowercased entity name
    // plus "_id", and its column takes the same "z_" prefix.
    EXPECT_EQ(scheduled->objectIDAttribute->name, "scheduledtransaction_id");
    EXPECT_EQ(scheduled->objectIDAttribute->type, Type::ObjectID);
    EXPECT_EQ(scheduled->objectIDAttribute->columnName, "z_scheduledtransaction_id");
    // The created ID attribute is appended, so it comes after every declared attribute.
    EXPECT_EQ(scheduled->attributeDescriptions().back(), scheduled->objectIDAttribute);

    auto account = model->entityDescriptionWithName("Account");
    auto transaction = model->entityDescriptionWithName("Transaction");
    EXPECT_EQ(account->attributeDescriptionWithName("dateCreated")->columnName, "z_datecreated");
    auto toOne = transaction->relationshipDescriptionWithName("account");
    EXPECT_EQ(toOne->columnName, "z_account_id");
    // Only the to-one side of the account pair owns a column, named "z_" plus the lowercased
    // relationship name plus "_id".
    EXPECT_TRUE(toOne->definesColumn);
    auto toMany = account->relationshipDescriptionWithName("transactions");
    // The to-many side gets neither a column name nor definesColumn; its members are found through
    // the inverse side's column.
    EXPECT_EQ(toMany->columnName, "");
    EXPECT_FALSE(toMany->definesColumn);
    EXPECT_EQ(transaction->relationshipDescriptionWithName("nextTransaction")->columnName, "z_nexttransaction_id");
    EXPECT_EQ(transaction->relationshipDescriptionWithName("previousTransaction")->columnName,
              "z_previoustransaction_id");
    // Only sides with a column are found by column; both sides by name.
    EXPECT_EQ(transaction->relationshipDescriptionWithColumnName("z_account_id"), toOne);
    // Looking up an empty column name finds nothing, even though the to-many side's column name is
    // itself empty.
    EXPECT_EQ(account->relationshipDescriptionWithColumnName(""), nullptr);
    EXPECT_EQ(account->attributeDescriptionWithColumnName(""), nullptr);

    // A second derivation changes nothing.
    auto attributes = transaction->attributeDescriptions().size();
    // Running derivation again returns true and neither adds a second ID attribute nor renames
    // existing columns.
    EXPECT_TRUE(model->defineTablesAndColumns());
    EXPECT_EQ(transaction->attributeDescriptions().size(), attributes);
    EXPECT_EQ(toOne->columnName, "z_account_id");
}

TEST(StorageModel, KeepsNamesSetBeforeDerivation) {
    auto model = platform::make<StorageModel>();
    auto entity = platform::make<EntityDescription>();
    entity->name = "Note";
    entity->tableName = "notes";
    // The entity brings its own ObjectID attribute with a custom column, so derivation must not
    // create another.
    auto id = entity->createAttributeDescription("key", Type::ObjectID, "note_key");
    entity->objectIDAttribute = id;
    entity->createAttributeDescription("title", Type::Text, "heading");
    model->addEntity(entity);
    ASSERT_TRUE(model->defineTablesAndColumns());
    EXPECT_EQ(entity->tableName, "notes");
    EXPECT_EQ(entity->objectIDAttribute, id);
    // Two attributes means "key" and "title" only, with no generated ID attribute.
    EXPECT_EQ(entity->attributeDescriptions().size(), 2u);
    EXPECT_EQ(entity->attributeDescriptionWithName("title")->columnName, "heading");
}

TEST(StorageModel, StopsAtAnEmptyName) {
    auto model = platform::make<StorageModel>();
    auto first = platform::make<EntityDescription>();
    first->name = "First";
    first->createAttributeDescription("title", Type::Text, "");
    auto second = platform::make<EntityDescription>();
    model->addEntity(first);
    // The second entity never gets a name, which is what makes derivation fail.
    model->addEntity(second);
    // The pass fails on the nameless entity after the first entity already has its table name and
    // ID attribute, but before any attribute column is filled in, so "title" keeps its empty
    // column name.
    EXPECT_FALSE(model->defineTablesAndColumns());
    EXPECT_EQ(first->tableName, "z_first");
    EXPECT_TRUE(first->objectIDAttribute);
    EXPECT_EQ(first->attributeDescriptionWithName("title")->columnName, "");
}

TEST(StorageModel, RefusesManyToManyPairsWithoutColumns) {
    auto make = [](bool withColumns) {
        auto model = platform::make<StorageModel>();
        auto a = platform::make<EntityDescription>();
        a->name = "A";
        auto b = platform::make<EntityDescription>();
        b->name = "B";
        // createRelationship returns the side on the inverse's destination (here "bs" on A,
        // pointing at B) first and the inverse side second, and registers each on its owning
        // entity.
        auto pair = RelationshipDescription::createRelationship("bs", /*isToMany=*/true, b, Rule::NoAction, "as",
                                                                /*inverseIsToMany=*/true, a, Rule::NoAction);
        if (withColumns) {
            pair[0]->columnName = "z_bs";
            pair[1]->columnName = "z_as";
        }
        model->addEntity(a);
        model->addEntity(b);
        return std::make_pair(model, pair);
    };
    // A to-many pair on both ends has no side that can own a column, so derivation throws unless
    // column names were set by hand.
    EXPECT_THROW(make(/*withColumns=*/false).first->defineTablesAndColumns(), platform::TypeMismatchException);
    auto [model, pair] = make(/*withColumns=*/true);
    EXPECT_TRUE(model->defineTablesAndColumns());
    // Column names set by hand make the pair acceptable, but neither to-many side defines a
    // column.
    EXPECT_FALSE(pair[0]->definesColumn);
    EXPECT_FALSE(pair[1]->definesColumn);
}

TEST(StorageModel, CreatesRelationshipPairsWithWeakLinks) {
    auto account = platform::make<EntityDescription>();
    account->name = "Account";
    std::vector<std::shared_ptr<RelationshipDescription>> pair;
    {
        auto transaction = platform::make<EntityDescription>();
        transaction->name = "Transaction";
        // The first side, "transactions", belongs to account and points at transaction; the
        // second, "account", belongs to transaction and points back at account.
        pair =
            RelationshipDescription::createRelationship("transactions", /*isToMany=*/true, transaction, Rule::Cascade,
                                                        "account", /*inverseIsToMany=*/false, account, Rule::Nullify);
        EXPECT_EQ(account->relationshipDescriptionWithName("transactions"), pair[0]);
        EXPECT_EQ(transaction->relationshipDescriptionWithName("account"), pair[1]);
        EXPECT_EQ(pair[0]->destinationEntity(), transaction);
        EXPECT_EQ(pair[0]->inverseRelationship(), pair[1]);
        EXPECT_EQ(pair[1]->deleteRule, Rule::Nullify);
    }
    // The entity outside any model is gone; the relationship does not keep it alive.
    EXPECT_EQ(pair[0]->destinationEntity(), nullptr);
    EXPECT_EQ(pair[1]->destinationEntity(), account);
}

TEST(StorageModel, DefaultValuesAndValueChecks) {
    // Type codes from -1 to 14 include one out-of-range code at each end; only codes 7 and 13
    // default to an integer 0, and every other code, including the out-of-range ones, defaults to
    // Nil.
    for (int type = -1; type <= 14; ++type) {
        Variant expected = (type == 7 || type == 13) ? Variant(0) : Variant();
        EXPECT_EQ(AttributeDescription::defaultValueForType(Type(type)), expected) << type;
    }
    struct Case {
        Variant value;
        Type type;
        bool accepted;
    } cases[] = {
        {Variant(), Type::Null, true},
        {Variant(), Type::Date, true},
        {Variant(), Type::Text, false},
        {Variant(), Type::Currency, false},
        {Variant("x"), Type::Text, true},
        {Variant("x"), Type::Blob, true},
        {Variant("x"), Type::Date, false},
        {Variant(platform::Currency::fromInteger(2)), Type::Currency, true},
        {Variant(0), Type::Currency, false},  // the default of the type is not a currency value
        {Variant(0), Type::Boolean, false},
        {Variant(true), Type::Boolean, true},
        {Variant(int64_t(5)), Type::Integer64, true},
        {Variant(2.5), Type::RealKind1, true},
        {Variant(true), Type::Integer64, false},
        {Variant(platform::Date(2024, 5, 1)), Type::Date, true},
        {Variant(platform::JSONItem::parse("{\"a\":1}")), Type::JSON, true},
        {Variant("{}"), Type::JSON, false},
        {Variant("x"), Type(14), false},
        {Variant(), Type(-1), false},
    };
    for (const auto& c : cases) {
        // On failure the message shows the value's kind code next to the type code.
        EXPECT_EQ(AttributeDescription::verifyValue(c.value, c.type), c.accepted)
            << "kind " << c.value.kindCode() << " type " << int(c.type);
    }
}

TEST(StorageModel, AllocatesObjectsThroughRegisteredAllocators) {
    auto model = makeModel();
    // The registered allocator makes an Account subclass, bound to its entity, with an empty but
    // non-null changes map and no committed values.
    auto account = model->allocateObjectForEntityName("Account", nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<Account>(account));
    EXPECT_EQ(account->entity, model->entityDescriptionWithName("Account"));
    ASSERT_TRUE(account->changedValues);
    EXPECT_TRUE(account->changedValues->empty());
    EXPECT_EQ(account->committedValues, nullptr);

    // An unknown entity name gets a plain StorageObject with no entity instead of an error.
    auto plain = model->allocateObjectForEntityName("Unknown", nullptr);
    EXPECT_EQ(typeid(*plain), typeid(StorageObject));
    EXPECT_EQ(plain->entity, nullptr);

    // An allocator that returns null makes allocation throw instead of handing back an empty
    // pointer.
    model->setAllocatorForEntityName([] { return std::shared_ptr<StorageObject>(); }, "Account");
    EXPECT_THROW(model->allocateObjectForEntityName("Account", nullptr), platform::NilObjectException);
}

TEST(StorageModel, VerifiesRelationshipValuesByEntityName) {
    auto model = makeModel();
    auto account = model->allocateObjectForEntityName("Account", nullptr);
    auto transaction = model->allocateObjectForEntityName("Transaction", nullptr);
    // A Nil value is refused, while an empty list passes; one member of another entity is enough
    // for a whole list to fail.
    EXPECT_FALSE(RelationshipDescription::verifyValue(Variant(), "Account"));
    EXPECT_TRUE(RelationshipDescription::verifyValue(Variant(account), "Account"));
    EXPECT_TRUE(RelationshipDescription::verifyValues({}, "Account"));
    EXPECT_FALSE(RelationshipDescription::verifyValues({Variant(account), Variant(transaction)}, "Account"));
}
