/*
 * Exercises the SQLite coordinator's dialect hooks: column type names and bind codes for each
 * attribute type, guessed codes for values, conversion of values to and from their stored form,
 * the text of generated statements, binding errors, and which table names are skipped. OpenDialect
 * re-exports protected members through using-declarations so that the tests can call them.
 * OpenBase does the same for the base coordinator to show its defaults. The fixture attaches the
 * dialect to a store file built from the checkbook model, and most tests work on the Transaction
 * entity, whose table is z_transaction.
 */
#include <gtest/gtest.h>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "platform/JSONItem.h"
#include "tests/persistence/StoreTestSupport.h"

using namespace storetest;
using OskeraStorage::StorageException;
using OskeraStorage::StoreCoordinator;

namespace {

// Opens the dialect's protected hooks to the tests.
class OpenDialect : public SQLiteObjectStoreCoordinator {
public:
    using SQLiteObjectStoreCoordinator::connectOrCreateDatabase;
    using SQLiteObjectStoreCoordinator::preparedStatementForAddAssociation;
    using SQLiteObjectStoreCoordinator::preparedStatementForAssociations;
    using SQLiteObjectStoreCoordinator::preparedStatementForDelete;
    using SQLiteObjectStoreCoordinator::preparedStatementForInsert;
    using SQLiteObjectStoreCoordinator::preparedStatementForRemoveAssociation;
    using SQLiteObjectStoreCoordinator::preparedStatementForReverseAssociations;
    using SQLiteObjectStoreCoordinator::preparedStatementForUpdate;
    using SQLiteObjectStoreCoordinator::primaryKeySQLDefinitionFragment;
    using SQLiteObjectStoreCoordinator::shouldIgnoreTableName;
    using SQLiteObjectStoreCoordinator::typeNameForAttributeType;
};

// Exposes the base coordinator's defaults, which the dialect overrides.
class OpenBase : public StoreCoordinator {
public:
    using StoreCoordinator::preparedStatementForInsert;
    using StoreCoordinator::typeNameForAttributeType;
};

// This fixture builds its own coordinator instead of calling openStore, so StoreTest's coordinator
// and context stay empty. model and database are still set, so entity() and direct SQL on the
// store keep working.
class SQLiteDialectTest : public StoreTest {
protected:
    void SetUp() override {
        model = makeModel();
        dialect = platform::make<OpenDialect>();
        dialect->model = model;
        database = platform::make<platform::Database>(storePath());
        // Attaching the database builds the model's tables; the later inserts into z_transaction
        // depend on that.
        ASSERT_TRUE(dialect->addDatabase(database));
        // The Transaction entity is kept because most tests build statements on it.
        transaction = entity("Transaction");
    }
    std::shared_ptr<OpenDialect> dialect;
    std::shared_ptr<EntityDescription> transaction;
};

}  // namespace

// Types are given by their raw numbers, and 14 and -1 lie outside the known types. The name table
// and the code table are independent: type 10, for instance, declares an INTEGER column but takes
// code 2. Unknown types get an empty name and code 0.
TEST_F(SQLiteDialectTest, TypeNamesAndBindCodesByAttributeType) {
    struct Case {
        int type;
        const char* name;
        int64_t bindCode;
    } cases[] = {
        {0, "TEXT", 3},     {1, "INTEGER", 1},  {2, "INTEGER", 1}, {3, "INTEGER", 1}, {4, "INTEGER", 101},
        {5, "REAL", 2},     {6, "REAL", 2},     {7, "INTEGER", 100}, {8, "NULL", 5},  {9, "BLOB", 4},
        {10, "INTEGER", 2}, {11, "TEXT", 3},    {12, "TEXT", 3},   {13, "REAL", 2},   {14, "", 0},
        {-1, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialect->typeNameForAttributeType(Type(c.type)), c.name) << c.type;
        EXPECT_EQ(dialect->bindTypeForAttributeType(Type(c.type)), c.bindCode) << c.type;
    }
    // The primary-key column is declared INTEGER PRIMARY KEY AUTOINCREMENT under the name it is
    // given.
    EXPECT_EQ(dialect->primaryKeySQLDefinitionFragment("z_x_id"), "z_x_id INTEGER PRIMARY KEY AUTOINCREMENT");

    // The base coordinator supplies no dialect. It returns empty names and zero codes, and
    // building an insert throws NilObjectException.
    auto base = platform::make<OpenBase>();
    EXPECT_EQ(base->typeNameForAttributeType(Type::Text), "");
    EXPECT_EQ(base->bindTypeForAttributeType(Type::Text), 0);
    EXPECT_EQ(base->guessBindTypeForValue(Variant("x")), 0);
    EXPECT_EQ(base->objectIDForLastInsertion(), 0);
    EXPECT_THROW(base->preparedStatementForInsert(transaction, {}, {}), platform::NilObjectException);
}

// The guess goes by the kind of the value. A 32-bit integer and a 64-bit integer get different
// codes. A date gets the same code as text, and JSON and arrays get 0.
TEST_F(SQLiteDialectTest, GuessesBindCodesByKindOfValue) {
    struct Case {
        Variant value;
        int64_t code;
    } cases[] = {
        {Variant(), 5},
        {Variant(int32_t(3)), 1},
        {Variant(int64_t(3)), 2},
        {Variant(1.5f), 2},
        {Variant(1.5), 2},
        {Variant(platform::Currency::fromInteger(1)), 2},
        {Variant(platform::Date(2024, 5, 1)), 3},
        {Variant("x"), 3},
        {Variant(true), 100},
        {Variant(platform::JSONItem::parse("[]")), 0},
        {Variant::array({}), 0},
    };
    // The message carries the value's kind code, so a failing row can be identified.
    for (const auto& c : cases) EXPECT_EQ(dialect->guessBindTypeForValue(c.value), c.code) << c.value.kindCode();
}

// The cases cover converting values to the stored form. A number written to a text column becomes
// its text. 2.9 becomes 2 in an integer column, which truncates rather than rounds. Booleans
// become 1 and 0, and dates and JSON become text. 12.34 becomes a currency of 123400 raw units.
// The Null type drops the value, and the unknown type 14 passes it through unchanged.
TEST_F(SQLiteDialectTest, ConvertsValuesBothWays) {
    auto json = platform::JSONItem::parse("{\"a\":[1,2]}");
    platform::Date noon(2021, 3, 5, 12, 0, 0);
    struct Case {
        Variant value;
        Type type;
        Variant written;
    } cases[] = {
        {Variant(int64_t(42)), Type::Text, Variant("42")},
        {Variant(2.9), Type::Integer64, Variant(int64_t(2))},
        {Variant(true), Type::Boolean, Variant(int64_t(1))},
        {Variant(false), Type::Boolean, Variant(int64_t(0))},
        {Variant(int32_t(3)), Type::RealKind1, Variant(3.0)},
        {Variant("x"), Type::Null, Variant()},
        {Variant(noon), Type::Date, Variant("2021-03-05 12:00:00")},
        {Variant(json), Type::JSON, Variant("{\"a\":[1,2]}")},
        {Variant(12.34), Type::Currency, Variant(platform::Currency::fromRaw(123400))},
        {Variant("bytes"), Type::Blob, Variant("bytes")},
        {Variant("as is"), Type(14), Variant("as is")},
    };
    for (const auto& c : cases) {
        Variant written = dialect->nativeValueFromValue(c.value, c.type);
        // The kind is checked apart from equality, so the exact stored kind is pinned as well as
        // the value.
        EXPECT_EQ(written.kind(), c.written.kind()) << int(c.type);
        EXPECT_EQ(written, c.written) << int(c.type);
    }
    // Writing JSON needs a value: nil throws NilObjectException, and an object that is not JSON
    // throws IllegalCastException.
    EXPECT_THROW(dialect->nativeValueFromValue(Variant(), Type::JSON), platform::NilObjectException);
    EXPECT_THROW(dialect->nativeValueFromValue(Variant(transaction), Type::JSON), platform::IllegalCastException);

    // Builds an attribute with only its type set; that is all valueFromNativeValue reads in these
    // checks.
    auto attribute = [&](Type type) {
        auto a = platform::make<AttributeDescription>();
        a->type = type;
        return a;
    };
    // Reading reverses some of the conversions. Date text becomes a Date again, and nil stays nil
    // for dates and JSON. JSON text becomes a JSONItem. A boolean, however, comes back as the
    // integer 1, and a currency as a double.
    EXPECT_EQ(dialect->valueFromNativeValue(Variant("2021-03-05 12:00:00"), attribute(Type::Date)), Variant(noon));
    EXPECT_TRUE(dialect->valueFromNativeValue(Variant(), attribute(Type::Date)).isNil());
    EXPECT_TRUE(dialect->valueFromNativeValue(Variant(), attribute(Type::JSON)).isNil());
    EXPECT_EQ(dialect->valueFromNativeValue(Variant("[1]"), attribute(Type::JSON))
                  .toObjectOf<platform::JSONItem>()
                  ->toString(),
              "[1]");
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(int64_t(1)), attribute(Type::Boolean)), Variant(int64_t(1)));
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(12.34), attribute(Type::Currency)).kind(),
              platform::VariantKind::Double);
    // A text attribute reads as text whatever storage class the column holds.
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(int64_t(420)), attribute(Type::Text)), Variant("420"));
}

// The insert text carries two spaces before VALUES. An empty column list gives DEFAULT VALUES.
TEST_F(SQLiteDialectTest, StatementTexts) {
    auto insert = dialect->preparedStatementForInsert(transaction, {"z_description", "z_account_id"},
                                                      {Variant("Rent"), Variant(int64_t(5))});
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->sql(), "INSERT INTO z_transaction ( z_description, z_account_id )  VALUES ( ?, ? )");
    EXPECT_EQ(dialect->preparedStatementForInsert(transaction, {}, {})->sql(),
              "INSERT INTO z_transaction DEFAULT VALUES");

    auto update = dialect->preparedStatementForUpdate(9, transaction, {"z_description", "z_amount"},
                                                      {Variant("Rent"), Variant(platform::Currency())});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->sql(), "UPDATE z_transaction SET z_description = ?, z_amount = ? WHERE z_transaction_id = ?");
    // The update binds its values followed by the object ID, which makes three parameters for two
    // columns.
    EXPECT_EQ(update->parameterCount(), 3);
    EXPECT_EQ(dialect->preparedStatementForUpdate(9, transaction, {}, {}), nullptr);  // "SET  WHERE" does not prepare

    // Rows are addressed through the entity's ID column, z_transaction_id.
    EXPECT_EQ(dialect->preparedStatementForDelete(7, transaction)->sql(),
              "DELETE FROM z_transaction WHERE z_transaction_id = ?");
    EXPECT_EQ(dialect->preparedStatementForReverseAssociations(3, "z_transaction", "z_account_id", "z_transaction_id")
                  ->sql(),
              "SELECT z_transaction_id FROM z_transaction WHERE z_account_id = ?");

    // The link table must exist first, because a statement for a missing table does not prepare,
    // as the last check shows.
    database->executeSQL("CREATE TABLE a_link ( z_left, z_right )");
    EXPECT_EQ(dialect->preparedStatementForAssociations(1, "a_link", "z_left", "z_right")->sql(),
              "SELECT z_left,z_right FROM a_link WHERE z_left = ?");
    EXPECT_EQ(dialect->preparedStatementForAddAssociation(1, 2, "a_link", "z_left", "z_right")->sql(),
              "INSERT INTO a_link ( z_left, z_right )  VALUES ( ?, ? )");
    EXPECT_EQ(dialect->preparedStatementForRemoveAssociation(1, 2, "a_link", "z_left", "z_right")->sql(),
              "DELETE FROM a_link WHERE z_left = ? AND z_right = ?");

    // A name that is no table does not prepare; the database says why.
    EXPECT_THROW(dialect->preparedStatementForDelete(7, platform::make<EntityDescription>()),
                 platform::NilObjectException);
    // A bare entity throws NilObjectException. Giving it the Transaction's object-ID attribute
    // gets past that, so the only failure left is the missing table. That failure yields nullptr,
    // with the database's message left on the connection.
    auto nameless = platform::make<EntityDescription>();
    nameless->tableName = "z_nothing";
    nameless->objectIDAttribute = transaction->objectIDAttribute;
    EXPECT_EQ(dialect->preparedStatementForDelete(7, nameless), nullptr);
    EXPECT_EQ(database->errorMessage(), "no such table: z_nothing");
}

// Each column is found in the entity and bound by its attribute's code. The currency goes to the
// file as the real 12.34, the date as text, the account ID as an integer and nil as NULL.
TEST_F(SQLiteDialectTest, BindsValuesByTheirAttributeTypes) {
    auto insert = dialect->preparedStatementForInsert(
        transaction, {"z_description", "z_amount", "z_eventdate", "z_account_id", "z_checknumber"},
        {Variant("Rent"), Variant(platform::Currency::fromRaw(123400)), Variant(platform::Date(2024, 5, 1, 12, 0, 0)),
         Variant(int64_t(5)), Variant()});
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->execute());
    auto row = database->selectSQL(
        "SELECT typeof(z_description), typeof(z_amount), z_amount, z_eventdate, typeof(z_account_id), "
        "z_account_id, typeof(z_checknumber) FROM z_transaction");
    ASSERT_TRUE(row);
    std::vector<std::string> got;
    for (int i = 1; i <= row->columnCount(); ++i) got.push_back(row->idxField(i).textValue());
    EXPECT_EQ(got, (std::vector<std::string>{"text", "real", "12.34", "2024-05-01 12:00:00", "integer", "5", "null"}));

    // A to-one column found by its relationship matches an ID bound as a guessed 64-bit value.
    auto match = database->prepare("SELECT COUNT(*) FROM z_transaction WHERE z_account_id = ?");
    match->bindType(0, int(dialect->guessBindTypeForValue(Variant(int64_t(5)))));
    match->bind(0, Variant(int64_t(5)));
    EXPECT_EQ(match->select()->idxField(1).int64Value(), 1);
}

// Columns must be given by their table column names. "description" is an attribute name, so
// binding fails at index 1 with error number 0. A value list shorter than the column list throws
// OutOfBoundsException, and an integer for a date column throws TypeMismatchException.
TEST_F(SQLiteDialectTest, ReportsColumnsItCannotBind) {
    // A list that names an attribute instead of its column fails at that position.
    auto statement = database->prepare("INSERT INTO z_transaction ( z_description, z_checknumber ) VALUES ( ?, ? )");
    ASSERT_TRUE(statement);
    try {
        dialect->bindTypesAndValuesForPreparedStatement(statement, {"z_description", "description"},
                                                        {Variant("x"), Variant("y")}, transaction);
        ADD_FAILURE() << "bound a column the entity does not have";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.message(),
                  "Key not found when binding types and values for prepared statement: description, at index 1");
        EXPECT_EQ(e.errorNumber(), 0);
    }
    EXPECT_THROW(dialect->preparedStatementForInsert(transaction, {"z_description"}, {}),
                 platform::OutOfBoundsException);
    // A value that the statement layer cannot bind is reported with the database's code and message.
    try {
        dialect->preparedStatementForInsert(transaction, {"z_eventdate"}, {Variant(int64_t(3))});
        ADD_FAILURE() << "a number bound as a date";
    } catch (const platform::TypeMismatchException&) {
    }
}

// The prefixes sqlite_ and a_ are matched without regard to case, so SQLITE_stat1 and A_ are
// skipped. z_ tables, the empty name and a bare "a" are kept.
TEST_F(SQLiteDialectTest, IgnoresInternalTablesWhateverTheirCase) {
    struct Case {
        const char* name;
        bool ignored;
    } cases[] = {{"sqlite_sequence", true}, {"SQLITE_stat1", true}, {"a_ivalues", true}, {"A_", true},
                 {"a_", true},              {"z_account", false},   {"", false},         {"a", false}};
    for (const auto& c : cases) EXPECT_EQ(dialect->shouldIgnoreTableName(c.name), c.ignored) << c.name;
}

// The override hands the statement layer the unknown code 77 for text columns. The bind failure
// surfaces as a StorageException carrying the database's message, with error number 0.
TEST_F(SQLiteDialectTest, BindingFailuresCarryTheDatabaseMessage) {
    // A dialect that hands the statement layer a bind code it does not know.
    class OddCodes : public OpenDialect {
    public:
        int64_t bindTypeForAttributeType(AttributeType type) override {
            return type == AttributeType::Text ? 77 : OpenDialect::bindTypeForAttributeType(type);
        }
    };
    auto odd = platform::make<OddCodes>();
    odd->model = makeModel();
    // This coordinator uses its own file in the same folder, so the fixture's store is not
    // touched.
    ASSERT_TRUE(odd->addDatabase(platform::make<platform::Database>(dir.path() / "odd.sqlite")));
    auto entity = odd->model->entityDescriptionWithName("Transaction");
    try {
        odd->preparedStatementForInsert(entity, {"z_description"}, {Variant("x")});
        ADD_FAILURE() << "bound with an unknown code";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.message().rfind("bindValueForTypeAtIndex BindType Error: (", 0), 0u) << e.message();
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // Nil is bound as NULL whatever the type, without asking for the type's code.
    EXPECT_TRUE(odd->preparedStatementForInsert(entity, {"z_description"}, {Variant()}));
}
