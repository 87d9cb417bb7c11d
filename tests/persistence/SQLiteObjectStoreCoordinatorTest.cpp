// Covers: persistence/SQLiteObjectStoreCoordinator.cpp, and the general binding and row writes of
// persistence/StoreCoordinator.cpp and StoreCoordinatorSave.cpp that the dialect builds on.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "platform/JSONItem.h"
#include "tests/persistence/PersistenceTestSupport.h"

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

class OpenBase : public StoreCoordinator {
public:
    using StoreCoordinator::preparedStatementForInsert;
    using StoreCoordinator::typeNameForAttributeType;
};

// Each test gets the shared test model, a fresh dialect on its own store file and the Transaction
// entity. Later tests prepare statements against z_transaction without creating it, so that table
// must exist once the database is added here.
class SQLiteDialectTest : public StoreTest {
protected:
    // The model is assigned before addDatabase, so the dialect holds it when the store is
    // attached. ASSERT_TRUE ends setup at that point if the store cannot be added, so no test body
    // runs against a missing database.
    void SetUp() override {
        model = makeModel();
        dialect = platform::make<OpenDialect>();
        dialect->model = model;
        database = platform::make<platform::Database>(storePath());
        ASSERT_TRUE(dialect->addDatabase(database));
        transaction = entity("Transaction");
    }
    // Typed as OpenDialect rather than the dialect's own class, so the tests can call its
    // protected hooks.
    std::shared_ptr<OpenDialect> dialect;
    std::shared_ptr<EntityDescription> transaction;
};

}  // namespace

// Checks the column type name and bind code for every attribute type number, then the primary key
// fragment, then the defaults of the general coordinator.
TEST_F(SQLiteDialectTest, TypeNamesAndBindCodesByAttributeType) {
    // One row per attribute type number: the SQL column type name and the bind code the dialect
    // must return. Type 14 and -1 lie outside the listed types and get an empty name and code 0.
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
    // The type number is streamed into each expectation so that a failure names the case that
    // broke.
    for (const auto& c : cases) {
        EXPECT_EQ(dialect->typeNameForAttributeType(Type(c.type)), c.name) << c.type;
        EXPECT_EQ(dialect->bindTypeForAttributeType(Type(c.type)), c.bindCode) << c.type;
    }
    // The fragment is the given column name followed by the SQLite auto-increment primary key
    // clause.
    EXPECT_EQ(dialect->primaryKeySQLDefinitionFragment("z_x_id"), "z_x_id INTEGER PRIMARY KEY AUTOINCREMENT");

    // The general coordinator, with no dialect and no database attached, gives an empty type name,
    // bind code 0, guessed code 0 and last insertion ID 0. Asking it for an insert statement
    // throws NilObjectException.
    auto base = platform::make<OpenBase>();
    EXPECT_EQ(base->typeNameForAttributeType(Type::Text), "");
    EXPECT_EQ(base->bindTypeForAttributeType(Type::Text), 0);
    EXPECT_EQ(base->guessBindTypeForValue(Variant("x")), 0);
    EXPECT_EQ(base->objectIDForLastInsertion(), 0);
    EXPECT_THROW(base->preparedStatementForInsert(transaction, {}, {}), platform::NilObjectException);
}

// The guessed code depends only on the kind of the Variant. int32 and int64 get different codes, a
// currency is guessed like a float or a double, and JSON items and arrays get 0, as unknown types
// do.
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
    // kindCode is streamed so that a failing case shows which kind of value it was.
    for (const auto& c : cases) EXPECT_EQ(dialect->guessBindTypeForValue(c.value), c.code) << c.value.kindCode();
}

// nativeValueFromValue turns a value into its stored form for an attribute type, and
// valueFromNativeValue reads a stored value back for an attribute. Worked case: 12.34 written as
// Currency becomes fromRaw(123400), which is 12.34 times 10000. A double 2.9 written as Integer64
// becomes 2.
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
        // The kind is compared on its own, so a case fails when the value has the wrong kind, not
        // only when it holds the wrong content.
        EXPECT_EQ(written.kind(), c.written.kind()) << int(c.type);
        EXPECT_EQ(written, c.written) << int(c.type);
    }
    // A nil value cannot be written as JSON, and an object that is no JSON item fails the cast.
    // Each of these throws its own exception type.
    EXPECT_THROW(dialect->nativeValueFromValue(Variant(), Type::JSON), platform::NilObjectException);
    EXPECT_THROW(dialect->nativeValueFromValue(Variant(transaction), Type::JSON), platform::IllegalCastException);

    // Builds a bare attribute with only its type set, which is all that these reads are given to
    // go on.
    auto attribute = [&](Type type) {
        auto a = platform::make<AttributeDescription>();
        a->type = type;
        return a;
    };
    // The text form written for noon above parses back to the same Date, so the two directions
    // round-trip.
    EXPECT_EQ(dialect->valueFromNativeValue(Variant("2021-03-05 12:00:00"), attribute(Type::Date)), Variant(noon));
    EXPECT_TRUE(dialect->valueFromNativeValue(Variant(), attribute(Type::Date)).isNil());
    EXPECT_TRUE(dialect->valueFromNativeValue(Variant(), attribute(Type::JSON)).isNil());
    EXPECT_EQ(dialect->valueFromNativeValue(Variant("[1]"), attribute(Type::JSON))
                  .toObjectOf<platform::JSONItem>()
                  ->toString(),
              "[1]");
    // A stored Boolean reads back as the int64 1, not as a bool. A stored currency reads back as a
    // Double, not as a Currency.
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(int64_t(1)), attribute(Type::Boolean)), Variant(int64_t(1)));
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(12.34), attribute(Type::Currency)).kind(),
              platform::VariantKind::Double);
    // A text attribute reads as text whatever storage class the column holds.
    EXPECT_EQ(dialect->valueFromNativeValue(Variant(int64_t(420)), attribute(Type::Text)), Variant("420"));
}

// Checks the exact SQL that each statement hook prepares, spacing included. The double space
// before VALUES is part of the expected text.
TEST_F(SQLiteDialectTest, StatementTexts) {
    auto insert = dialect->preparedStatementForInsert(transaction, {"z_description", "z_account_id"},
                                                      {Variant("Rent"), Variant(int64_t(5))});
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->sql(), "INSERT INTO z_transaction ( z_description, z_account_id )  VALUES ( ?, ? )");
    // With no columns, the insert uses DEFAULT VALUES instead of an empty column list.
    EXPECT_EQ(dialect->preparedStatementForInsert(transaction, {}, {})->sql(),
              "INSERT INTO z_transaction DEFAULT VALUES");

    // The update takes the object ID first, then the entity, column names and values.
    auto update = dialect->preparedStatementForUpdate(9, transaction, {"z_description", "z_amount"},
                                                      {Variant("Rent"), Variant(platform::Currency())});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->sql(), "UPDATE z_transaction SET z_description = ?, z_amount = ? WHERE z_transaction_id = ?");
    // Three parameters: the two SET columns plus the ID in the WHERE clause.
    EXPECT_EQ(update->parameterCount(), 3);
    EXPECT_EQ(dialect->preparedStatementForUpdate(9, transaction, {}, {}), nullptr);  // "SET  WHERE" does not prepare

    EXPECT_EQ(dialect->preparedStatementForDelete(7, transaction)->sql(),
              "DELETE FROM z_transaction WHERE z_transaction_id = ?");
    // The arguments are the ID, the table, the column to match and the ID column. The ID column is
    // both selected and used for the ordering.
    EXPECT_EQ(dialect->preparedStatementForReverseAssociations(3, "z_transaction", "z_account_id", "z_transaction_id")
                  ->sql(),
              "SELECT z_transaction_id FROM z_transaction WHERE z_account_id = ? ORDER BY z_transaction_id");

    // The link table is created by hand because preparing against a table that does not exist
    // returns null, as shown below. Its columns need no declared types.
    database->executeSQL("CREATE TABLE a_link ( z_left, z_right )");
    EXPECT_EQ(dialect->preparedStatementForAssociations(1, "a_link", "z_left", "z_right")->sql(),
              "SELECT z_left,z_right FROM a_link WHERE z_left = ?");
    // Adding a link inserts the pair of IDs into the two named columns. Removing one deletes the
    // row that matches both.
    EXPECT_EQ(dialect->preparedStatementForAddAssociation(1, 2, "a_link", "z_left", "z_right")->sql(),
              "INSERT INTO a_link ( z_left, z_right )  VALUES ( ?, ? )");
    EXPECT_EQ(dialect->preparedStatementForRemoveAssociation(1, 2, "a_link", "z_left", "z_right")->sql(),
              "DELETE FROM a_link WHERE z_left = ? AND z_right = ?");

    // A name that is no table does not prepare; the database says why.
    EXPECT_THROW(dialect->preparedStatementForDelete(7, platform::make<EntityDescription>()),
                 platform::NilObjectException);
    // This entity names a table that does not exist, and borrows Transaction's ID attribute so
    // that the table is the only thing missing.
    auto nameless = platform::make<EntityDescription>();
    nameless->tableName = "z_nothing";
    nameless->objectIDAttribute = transaction->objectIDAttribute;
    // The failed prepare returns null instead of throwing, and the reason is then read from the
    // database's last error message.
    EXPECT_EQ(dialect->preparedStatementForDelete(7, nameless), nullptr);
    EXPECT_EQ(database->errorMessage(), "no such table: z_nothing");
}

// Inserts one row through the dialect and reads each column's SQLite storage class back with
// typeof().
TEST_F(SQLiteDialectTest, BindsValuesByTheirAttributeTypes) {
    // The check number is given nil, so its column is expected to store NULL.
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
    // Result columns are numbered from 1.
    for (int i = 1; i <= row->columnCount(); ++i) got.push_back(row->idxField(i).textValue());
    // The raw currency 123400 is stored as the real 12.34, and the date as text in the form
    // year-month-day hour:minute:second.
    EXPECT_EQ(got, (std::vector<std::string>{"text", "real", "12.34", "2024-05-01 12:00:00", "integer", "5", "null"}));

    // A to-one column found by its relationship matches an ID bound as a guessed 64-bit value.
    auto match = database->prepare("SELECT COUNT(*) FROM z_transaction WHERE z_account_id = ?");
    // bindType is set before bind, and both take the parameter index from 0, while idxField counts
    // result columns from 1.
    match->bindType(0, int(dialect->guessBindTypeForValue(Variant(int64_t(5)))));
    match->bind(0, Variant(int64_t(5)));
    // The count is 1: the single row inserted above.
    EXPECT_EQ(match->select()->idxField(1).int64Value(), 1);
}

TEST_F(SQLiteDialectTest, ReportsColumnsItCannotBind) {
    // A list that names an attribute instead of its column fails at that position.
    auto statement = database->prepare("INSERT INTO z_transaction ( z_description, z_checknumber ) VALUES ( ?, ? )");
    ASSERT_TRUE(statement);
    // The second name is the attribute's name, not its column's name. The error gives that name
    // and its index, 1, and carries error number 0.
    try {
        dialect->bindTypesAndValuesForPreparedStatement(statement, {"z_description", "description"},
                                                        {Variant("x"), Variant("y")}, transaction);
        ADD_FAILURE() << "bound a column the entity does not have";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.message(),
                  "Key not found when binding types and values for prepared statement: description, at index 1");
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // Naming one column but giving no value throws OutOfBoundsException.
    EXPECT_THROW(dialect->preparedStatementForInsert(transaction, {"z_description"}, {}),
                 platform::OutOfBoundsException);
    // A value that the statement layer cannot bind is reported with the database's code and message.
    try {
        // An int64 given for the date column throws TypeMismatchException. Only the exception type
        // is checked here.
        dialect->preparedStatementForInsert(transaction, {"z_eventdate"}, {Variant(int64_t(3))});
        ADD_FAILURE() << "a number bound as a date";
    } catch (const platform::TypeMismatchException&) {
    }
}

// A name is ignored when it starts with sqlite_ or a_, in any letter case, as the SQLITE_stat1 and
// A_ cases show. The empty name and a bare "a" are kept.
TEST_F(SQLiteDialectTest, IgnoresInternalTablesWhateverTheirCase) {
    struct Case {
        const char* name;
        bool ignored;
    } cases[] = {{"sqlite_sequence", true}, {"SQLITE_stat1", true}, {"a_ivalues", true}, {"A_", true},
                 {"a_", true},              {"z_account", false},   {"", false},         {"a", false}};
    for (const auto& c : cases) EXPECT_EQ(dialect->shouldIgnoreTableName(c.name), c.ignored) << c.name;
}

TEST_F(SQLiteDialectTest, BindingFailuresCarryTheDatabaseMessage) {
    // A dialect that hands the statement layer a bind code it does not know. The binding hooks of the
    // SQLite dialect are final, so it is made on the general coordinator, working on the fixture's store.
    class OddCodes : public StoreCoordinator {
    public:
        // Sets the protected connection directly instead of calling addDatabase, so this
        // coordinator shares the fixture's already open store.
        explicit OddCodes(std::shared_ptr<platform::Database> connection) { database_ = std::move(connection); }
        // Only Text gets the code 77. Every other type falls through to the general coordinator's
        // code.
        int64_t bindTypeForAttributeType(AttributeType type) override {
            return type == AttributeType::Text ? 77 : StoreCoordinator::bindTypeForAttributeType(type);
        }
    };
    auto odd = platform::make<OddCodes>(database);
    // The value bound as the description, read back as its storage class.
    auto boundDescription = [&](const Variant& value) {
        // SELECT typeof(?) reports the storage class of whatever was bound, without needing a
        // table.
        auto statement = database->prepare("SELECT typeof(?)");
        odd->bindTypesAndValuesForPreparedStatement(statement, {"z_description"}, {value}, transaction);
        return statement->select()->idxField(1).textValue();
    };
    try {
        boundDescription(Variant("x"));
        ADD_FAILURE() << "bound with an unknown code";
    } catch (const StorageException& e) {
        // rfind with a start position of 0 returning 0 means the message begins with the given
        // prefix.
        EXPECT_EQ(e.message().rfind("bindValueForTypeAtIndex BindType Error: (", 0), 0u) << e.message();
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // Nil is bound as NULL whatever the type, without asking for the type's code.
    EXPECT_EQ(boundDescription(Variant()), "null");
}

// ---- direct row writes against the general ones ----

namespace {

// Writes the rows of a save the general way: StoreCoordinator's insert and update, through the hooks of
// the SQLite dialect.
class GeneralWrites : public SQLiteObjectStoreCoordinator {
public:
    // Both overrides skip the dialect's own insert and update, and call StoreCoordinator's general
    // ones instead.
    void insertObject(const std::shared_ptr<StorageObject>& object) override { StoreCoordinator::insertObject(object); }
    void updateObject(const std::shared_ptr<StorageObject>& object) override { StoreCoordinator::updateObject(object); }
};

// The test model and an entity "Sample" with an attribute of every type.
std::shared_ptr<StorageModel> modelWithEveryType() {
    // Starts from the test model, so Transaction and Account exist next to Sample.
    auto model = makeModel();
    auto sample = platform::make<EntityDescription>();
    sample->name = "Sample";
    // One attribute for each listed type, fourteen in all. The name is used as the key in the
    // steps below.
    const std::pair<const char*, Type> attributes[] = {
        {"text", Type::Text},          {"small", Type::IntegerKind1}, {"medium", Type::IntegerKind2},
        {"large", Type::IntegerKind3}, {"wide", Type::Integer64},     {"ratio", Type::RealKind1},
        {"rate", Type::RealKind2},     {"flag", Type::Boolean},       {"nothing", Type::Null},
        {"bytes", Type::Blob},         {"link", Type::ObjectID},      {"when", Type::Date},
        {"data", Type::JSON},          {"money", Type::Currency},
    };
    for (const auto& [name, type] : attributes) sample->createAttributeDescription(name, type, "");
    model->addEntity(sample);
    return model;
}

// One store, saved through one kind of coordinator; the steps below name the objects they make.
struct Side {
    std::shared_ptr<platform::Database> database;
    std::shared_ptr<ObjectContext> context;
    // The steps refer to objects by name. Both sides make the same names in the same order, so one
    // step acts the same way on each store.
    std::map<std::string, std::shared_ptr<StorageObject>> named;

    // Stores the new object under the name. Making a name a second time replaces the earlier
    // entry.
    StorageObject& make(const std::string& entityName, const std::string& name) {
        return *(named[name] = context->insertNewObjectWithEntityName(entityName));
    }
    // at throws std::out_of_range for a name that was never made, so a mistyped name in a step
    // fails loudly.
    StorageObject& operator[](const std::string& name) { return *named.at(name); }
    // Wraps the object in a Variant so that it can be set as the value of a relationship.
    Variant object(const std::string& name) { return Variant(named.at(name)); }
};

// Each side gets its own freshly built model, so the two coordinators share no model object.
Side openSide(const std::shared_ptr<SQLiteObjectStoreCoordinator>& coordinator, const std::filesystem::path& path) {
    Side side;
    coordinator->model = modelWithEveryType();
    side.database = platform::make<platform::Database>(path);
    // EXPECT rather than ASSERT, because this helper returns a value. A failure is still recorded,
    // and the caller goes on with the side.
    EXPECT_TRUE(coordinator->addDatabase(side.database));
    side.context = platform::make<ObjectContext>();
    side.context->coordinator = coordinator;
    return side;
}

// A stored value exactly: its storage class and its bytes, or its number in full.
std::string describe(const platform::SqlValue& value) {
    switch (value.type()) {
        case platform::StorageType::Integer:
            return "integer " + std::to_string(value.toInt64());
        case platform::StorageType::Real: {
            char text[40];
            // %a prints a double in hexadecimal, exactly to its last bit. For example, 0.1 prints
            // as 0x1.999999999999ap-4, so two nearby reals never look alike.
            std::snprintf(text, sizeof text, "real %a", value.toDouble());
            return text;
        }
        case platform::StorageType::Text:
            // Uses the raw bytes, so text and blobs are compared exactly as stored, with no
            // conversion.
            return "text '" + value.bytes() + "'";
        case platform::StorageType::Blob:
            return "blob '" + value.bytes() + "'";
        case platform::StorageType::Null:
            return "null";
    }
    return "?";
}

// Every row of every table of the store, in row order, each value described exactly.
std::vector<std::string> storedRows(platform::Database& db) {
    std::vector<std::string> rows;
    std::vector<std::string> tables;
    // Reads all tables from sqlite_master, internal ones included, sorted by name so that both
    // stores list them in the same order.
    for (auto names = db.selectSQL("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
         names && !names->eof(); names->moveNext()) {
        tables.push_back(names->idxField(1).textValue());
    }
    for (const auto& table : tables) {
        // Ordering by rowid makes the rows follow their insertion order in both stores. The table
        // name comes from the store itself.
        auto all = db.selectSQL("SELECT * FROM " + table + " ORDER BY rowid");
        EXPECT_TRUE(all) << table;
        for (; all && !all->eof(); all->moveNext()) {
            std::string row = table;
            for (int i = 1; i <= all->columnCount(); ++i) {
                // Each row becomes one line: the table name, then each column's name and exact
                // stored value, separated by commas.
                row += (i == 1 ? " " : ", ") + all->columnName(i) + ": " + describe(all->idxField(i).storedValue());
            }
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

// The direct writes of a save (SQLiteObjectStoreCoordinator::insertObject and updateObject) must write
// exactly the rows that StoreCoordinator's general insert and update write through the same hooks. The
// same unit of work is saved into two stores, one through each, and after every save the stored rows
// of both are compared value by value, storage classes included.
TEST_F(SQLiteDialectTest, DirectWritesStoreWhatTheGeneralWritesStore) {
    // The two sides use separate store files in the test directory. Only the kind of coordinator
    // differs between them.
    Side direct = openSide(platform::make<SQLiteObjectStoreCoordinator>(), dir.path() / "direct.sqlite");
    Side general = openSide(platform::make<GeneralWrites>(), dir.path() / "general.sqlite");
    // All dates are at 23:59:58. Day 29 falls on the leap day of 2024.
    auto date = [](int day) { return Variant(platform::Date(2024, 2, day, 23, 59, 58)); };
    auto money = [](int64_t raw) { return Variant(platform::Currency::fromRaw(raw)); };

    // A named edit, applied the same way to each side before that side saves.
    struct Step {
        const char* what;
        std::function<void(Side&)> edit;
    } steps[] = {
        {"new objects with values of every type, and with none",
         [&](Side& s) {
             // Sets every attribute type, including the largest int64, a negative currency, and
             // text with non-ASCII characters and quotes.
             StorageObject& full = s.make("Sample", "full");
             full.setValueForKey(Variant("Grüße, \"quoted\""), "text");
             full.setValueForKey(Variant(int32_t(7)), "small");
             full.setValueForKey(Variant(int64_t(-3)), "medium");
             full.setValueForKey(Variant(int64_t(1) << 40), "large");
             full.setValueForKey(Variant(std::numeric_limits<int64_t>::max()), "wide");
             full.setValueForKey(Variant(0.1), "ratio");
             full.setValueForKey(Variant(-2.5e-7), "rate");
             full.setValueForKey(Variant(true), "flag");
             full.setValueForKey(Variant(), "nothing");
             full.setValueForKey(Variant("0420"), "bytes");
             full.setValueForKey(Variant(int64_t(42)), "link");
             full.setValueForKey(date(29), "when");
             full.setValueForKey(Variant(platform::JSONItem::parse("{\"a\":[1,2.5,\"x\"]}")), "data");
             full.setValueForKey(money(-1234567), "money");
             // Values of another kind than the type stores.
             StorageObject& other = s.make("Sample", "other");
             // Each value here has a different kind from its column's type, so it goes through the
             // conversions checked in ConvertsValuesBothWays.
             other.setValueForKey(Variant("0420"), "text");
             other.setValueForKey(Variant(2.9), "small");
             other.setValueForKey(Variant(int32_t(3)), "ratio");
             other.setValueForKey(Variant(false), "flag");
             other.setValueForKey(Variant(""), "bytes");
             other.setValueForKey(Variant(7.75), "link");
             // An object with no values set at all.
             s.make("Sample", "empty");
             // A transaction inserted before its account is written with the account's temporary ID,
             // which the update phase of the same save corrects.
             StorageObject& first = s.make("Transaction", "first");
             StorageObject& checking = s.make("Account", "checking");
             checking.setValueForKey(Variant("Checking"), "title");
             checking.setValueForKey(money(123400), "balance");
             checking.setValueForKey(date(1), "dateCreated");
             checking.setValueForKey(Variant(true), "hidden");
             checking.setValueForKey(Variant(int64_t(2)), "sortOrder");
             s.make("Account", "savings").setValueForKey(Variant("Savings"), "title");
             first.setValueForKey(Variant("Rent"), "description");
             first.setValueForKey(money(-95000), "amount");
             first.setValueForKey(s.object("checking"), "account");
             StorageObject& second = s.make("Transaction", "second");
             // A numeric-looking string, which the checks compare by its exact stored bytes and
             // storage class.
             second.setValueForKey(Variant("1e3"), "checkNumber");
             second.setValueForKey(s.object("checking"), "account");
             // Links two new transactions to each other in the same save that creates them.
             first.setValueForKey(s.object("second"), "nextTransaction");
             s.make("Transaction", "third").setValueForKey(s.object("savings"), "account");
         }},
        {"changed attributes and to-one relationships",
         [&](Side& s) {
             s["full"].setValueForKey(Variant("changed"), "text");
             // Sets a stored date back to nil and turns the flag to false, so both sides must
             // change stored values to NULL and to 0.
             s["full"].setValueForKey(Variant(), "when");
             s["full"].setValueForKey(Variant(false), "flag");
             s["full"].setValueForKey(money(1), "money");
             s["empty"].setValueForKey(Variant(int64_t(5)), "wide");
             s["checking"].setValueForKey(Variant("Everyday"), "title");
             s["second"].setValueForKey(s.object("savings"), "account");
             s["first"].setValueForKey(s.object("third"), "nextTransaction");
             s["third"].setValueForKey(date(3), "eventDate");
         }},
        {"to-many changes",
         [&](Side& s) {
             // Adds to a to-many, removes from another, then replaces that whole to-many with an
             // array. All three happen in one save.
             s["checking"].addValueForKey(s.named.at("third"), "transactions");
             s["savings"].removeValueForKey(s.named.at("second"), "transactions");
             s["savings"].setValueForKey(Variant::array({s.object("first"), s.object("second")}), "transactions");
         }},
        {"deletes with their delete rules",
         [&](Side& s) {
             // Deleting savings and third exercises the model's delete rules on both sides.
             s.context->deleteObject(s.named.at("third"));
             s.context->deleteObject(s.named.at("savings"));
             s.context->deleteObject(s.named.at("other"));
         }},
        {"inserts, changes and deletes in one save, and a change taken back",
         [&](Side& s) {
             StorageObject& cash = s.make("Account", "cash");
             cash.setValueForKey(Variant("Cash"), "title");
             s.make("Transaction", "fourth").setValueForKey(s.object("cash"), "account");
             s["checking"].setValueForKey(Variant(int64_t(9)), "sortOrder");
             // The text ends the step with the same value that step 2 already stored.
             s["full"].setValueForKey(Variant("back"), "text");
             s["full"].setValueForKey(Variant("changed"), "text");
             s.context->deleteObject(s.named.at("empty"));
         }},
    };
    // Each step is applied and saved on the direct side, then on the general side. Both stores are
    // compared only after both have saved.
    for (const auto& step : steps) {
        for (Side* side : {&direct, &general}) {
            step.edit(*side);
            side->context->save();
        }
        std::vector<std::string> rows = storedRows(*direct.database);
        // Guards against two empty stores, which would match and pass unnoticed.
        EXPECT_FALSE(rows.empty());
        // The step's description is streamed so that a mismatch names the save where the stores
        // first differ.
        EXPECT_EQ(rows, storedRows(*general.database)) << step.what;
    }
}
