// Covers: persistence/PropertyTable.cpp, persistence/VL2PropertyTable.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "persistence/PropertyTable.h"
#include "persistence/VL2PropertyTable.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

using OskeraStorage::PropertyTable;
using platform::Currency;
using platform::Database;
using platform::Date;
using platform::SqlValue;

namespace {

using Strings = std::vector<std::string>;

// Creates the file if needed and connects to it. On failure the test is marked failed, but the
// connection object is still returned so the test can go on.
std::shared_ptr<Database> openDatabase(const std::filesystem::path& file) {
    auto db = platform::make<Database>(file);
    EXPECT_TRUE(db->createDatabaseFile()) << db->errorMessage();
    return db;
}

// Every test gets its own temporary folder and a connection to values.sqlite in it, opened before
// the test body runs.
class PropertyTableTest : public testing::Test {
protected:
    void SetUp() override { db = openDatabase(file()); }

    std::filesystem::path file() const { return dir / "values.sqlite"; }

    // Answers the first column of the first row. When the query fails or returns no rows it
    // answers SQL NULL, so the following check fails on its value instead of dereferencing a
    // missing row.
    SqlValue scalar(const std::string& sql, const platform::VariantArray& values = {}) {
        auto rows = db->selectSQL(sql, values);
        EXPECT_TRUE(rows) << sql << ": " << db->errorMessage();
        if (!rows || rows->eof()) return SqlValue::null();
        return rows->idxField(1).storedValue();
    }

    // The message of the runtime exception that constructing the table raises, or "" when none is raised.
    std::string constructionFailure(const std::string& name, std::shared_ptr<Database> database) {
        // When construction succeeds, the table only lives until the end of the try block, and the
        // empty string reports that nothing was thrown.
        try {
            PropertyTable table(name, std::move(database));
        } catch (const platform::RuntimeException& e) {
            return e.message();
        }
        return "";
    }

    testsupport::TempDir dir;
    std::shared_ptr<Database> db;
};

}  // namespace

// sqlite_master keeps the CREATE text exactly as it was executed, so this pins the statement's
// spacing and the "string" column types. Construction must also leave no transaction open behind
// it.
TEST_F(PropertyTableTest, CreatesTheTableWithTheExactStatement) {
    PropertyTable table("a_ivalues", db);
    EXPECT_TRUE(table.isBound());
    EXPECT_EQ(table.tableName(), "a_ivalues");
    EXPECT_EQ(scalar("SELECT sql FROM sqlite_master WHERE name = 'a_ivalues'").toText(),
              "CREATE TABLE a_ivalues ( id integer primary key autoincrement,key string, value string )");
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.keys().empty());
    EXPECT_FALSE(db->inTransaction());

    // Opening it again finds the table and leaves it as it is.
    table.setIntegerValue("version", 1);
    // A second table object on the same connection finds the existing table and reads the row the
    // first one wrote. Construction therefore neither recreates nor empties a table that is
    // already there.
    PropertyTable again("a_ivalues", db);
    EXPECT_EQ(again.integerValue("version", 0), 1);
}

// Each table is wrong in a different way. The four-column table is reported by the name of its
// extra column, while the two-column table is reported by its column count. A table with the right
// count but a renamed column is reported by that column's name.
TEST_F(PropertyTableTest, RefusesMissingConnectionsAndWrongColumns) {
    ASSERT_TRUE(db->executeSQL("CREATE TABLE noted ( id integer primary key, key string, value string, note string )"));
    ASSERT_TRUE(db->executeSQL("CREATE TABLE short ( key string, value string )"));
    ASSERT_TRUE(db->executeSQL("CREATE TABLE other ( id integer primary key, name string, value string )"));
    struct Case {
        std::string table;
        std::shared_ptr<Database> database;
        std::string message;
    } cases[] = {
        {"a_ivalues", nullptr, "Cannot initialize property table with nil database reference."},
        {"noted", db, "Property table encountered an unknown field: note"},
        {"short", db, "Unable to initialize property table because the wrong number of fields were found: 2"},
        {"other", db, "Property table encountered an unknown field: name"},
    };
    // The table name tags each failure so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(constructionFailure(c.table, c.database), c.message) << c.table;
}

// The space in "bad name" makes the CREATE statement fail. The message starts with a fixed prefix,
// then carries the database's own message, a blank line and the statement itself. A failed
// construction must not leave the transaction it opened, nor any table.
TEST_F(PropertyTableTest, FailedCreateRollsBackAndLeavesTheFileAlone) {
    // A name the CREATE statement cannot take: the message carries the database's message and the statement.
    std::string message = constructionFailure("bad name", db);
    EXPECT_EQ(message.rfind("Database Error creating 'bad name' table.\n", 0), 0u) << message;
    EXPECT_NE(message.find("\n\nCREATE TABLE bad name ( id integer"), std::string::npos) << message;
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(db->tableNames().empty());

    // A read-only file: nothing is written and no transaction stays open.
    db->close();
    // The file's bytes are captured before the read-only attempt, so that the attempt can be shown
    // to have written nothing.
    std::string before = platform::files::readBytes(file());
    auto readOnly = platform::make<Database>(file());
    // On a read-only connection the CREATE fails, which exercises the same error path as the bad
    // name, now on a table name that is valid.
    ASSERT_TRUE(readOnly->connectReadOnly());
    EXPECT_EQ(constructionFailure("a_ivalues", readOnly).rfind("Database Error creating 'a_ivalues' table.", 0), 0u);
    EXPECT_FALSE(readOnly->inTransaction());
    readOnly->close();
    // Identical bytes show that the failure wrote nothing, not even a journal change kept in the
    // file.
    EXPECT_EQ(platform::files::readBytes(file()), before);
}

// Construction runs the CREATE inside the transaction the caller already has open, and leaves that
// transaction open. Rolling it back then removes the table, which shows that the creation was part
// of that transaction.
TEST_F(PropertyTableTest, CreatesInsideATransactionTheCallerHasOpen) {
    ASSERT_TRUE(db->beginTransaction());
    PropertyTable table("a_ivalues", db);
    EXPECT_TRUE(db->inTransaction());  // the caller's transaction is the caller's to end
    ASSERT_TRUE(db->rollbackTransaction());
    EXPECT_TRUE(db->tableNames().empty());
}

// Every value is written through one connection and read back through a new connection to the same
// file. Each value therefore has to survive storage in SQLite, not just sit in memory.
TEST_F(PropertyTableTest, TypedValuesRoundTripAcrossConnections) {
    const Date noon(2024, 5, 1, 12, 0, 0);
    // The explicit length of 10 keeps the embedded NUL and the 0xFF byte. Without it the string
    // would stop at the NUL.
    const std::string bytes("0420\0\xFF tail", 10);
    {
        // The inner block ends this table object before the connection is closed below.
        PropertyTable table("a_ivalues", db);
        // A leading zero must survive, so a string that looks like a number has to stay text
        // rather than become 420.
        table.setStringValue("pin", "0420");
        table.setStringValue("price", "1.50");
        table.setStringValue("padded", "  7 ");
        table.setStringValue("negative", "-3");
        table.setStringValue("words", "Rent \xE2\x80\x94 May");
        table.setStringValue("empty", "");
        // The int64_t extremes show that integers are not squeezed through a double or a 32-bit
        // value on the way to the file.
        table.setIntegerValue("big", std::numeric_limits<int64_t>::max());
        table.setIntegerValue("small", std::numeric_limits<int64_t>::min());
        table.setFloatValue("ratio", 2.0);
        table.setFloatValue("third", 1.0 / 3.0);
        // Raw currency units are ten-thousandths: the older-file test reads 12.5 as
        // fromRaw(125000). The value 12345678 is therefore 1234.5678, and -1 is the smallest
        // negative amount.
        table.setCurrencyValue("amount", Currency::fromRaw(12345678));
        table.setCurrencyValue("debt", Currency::fromRaw(-1));
        table.setBooleanValue("on", true);
        table.setBooleanValue("off", false);
        table.setDateValue("when", noon);
        // In this table an absent date still takes a row, as the count of 19 below confirms. The
        // VL2 table removes the key instead.
        table.setDateValue("never", std::nullopt);
        table.setColorValue("tint", 0x00FF8000);
        table.setBlobValue("raw", bytes);
        table.setBlobValue("number", "0420");
        // The nineteen setters used nineteen distinct keys, so every call, including the one with
        // the absent date, added exactly one row.
        EXPECT_EQ(table.count(), 19);
    }
    // The first connection is closed so that the reads below can only see what reached the file.
    db->close();

    // The new connection opens the existing table, and construction finds it instead of creating
    // it.
    PropertyTable table("a_ivalues", openDatabase(file()));
    EXPECT_EQ(table.stringValue("pin", "x"), "0420");
    EXPECT_EQ(table.stringValue("price", "x"), "1.50");
    EXPECT_EQ(table.stringValue("padded", "x"), "  7 ");
    EXPECT_EQ(table.stringValue("negative", "x"), "-3");
    EXPECT_EQ(table.stringValue("words", "x"), "Rent \xE2\x80\x94 May");
    EXPECT_EQ(table.stringValue("empty", "x"), "");
    EXPECT_EQ(table.integerValue("big", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(table.integerValue("small", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(table.floatValue("ratio", 0), 2.0);
    EXPECT_EQ(table.floatValue("third", 0), 1.0 / 3.0);
    EXPECT_EQ(table.currencyValue("amount", Currency()), Currency::fromRaw(12345678));
    EXPECT_EQ(table.currencyValue("debt", Currency()), Currency::fromRaw(-1));
    EXPECT_TRUE(table.booleanValue("on", false));
    EXPECT_FALSE(table.booleanValue("off", true));
    EXPECT_EQ(table.dateValue("when", std::nullopt), noon);
    // The stored absent date is returned, not the noon default. A key that exists never falls back
    // to the default.
    EXPECT_EQ(table.dateValue("never", noon), std::nullopt);  // a stored none is not the default
    EXPECT_EQ(table.colorValue("tint", 0), 0x00FF8000u);
    EXPECT_EQ(table.blobValue("raw", ""), bytes);
    EXPECT_EQ(table.blobValue("number", ""), "0420");
    // Booleans are 1 and 0 in the file, colours their text form.
    EXPECT_EQ(table.integerValue("on", -1), 1);
    EXPECT_EQ(table.integerValue("off", -1), 0);
    // A colour is stored as "&h" followed by eight hex digits, and stringValue returns that stored
    // text.
    EXPECT_EQ(table.stringValue("tint", ""), "&h00FF8000");
}

// Each typed reader falls back to its default for a key that is not there. The count of 0
// afterwards shows that reading never inserts a row.
TEST_F(PropertyTableTest, MissingKeysGiveTheDefaultAndWriteNothing) {
    PropertyTable table("a_ivalues", db);
    const Date someDay(2023, 1, 31, 8, 30, 0);
    EXPECT_EQ(table.stringValue("nothing", "fallback"), "fallback");
    EXPECT_EQ(table.integerValue("nothing", -7), -7);
    EXPECT_EQ(table.floatValue("nothing", 2.5), 2.5);
    EXPECT_EQ(table.currencyValue("nothing", Currency::fromInteger(3)), Currency::fromInteger(3));
    EXPECT_TRUE(table.booleanValue("nothing", true));
    EXPECT_EQ(table.dateValue("nothing", someDay), someDay);
    EXPECT_EQ(table.dateValue("nothing", std::nullopt), std::nullopt);
    EXPECT_EQ(table.colorValue("nothing", 0x7F000000), 0x7F000000u);
    EXPECT_EQ(table.blobValue("nothing", "b"), "b");
    EXPECT_EQ(table.count(), 0);
}

// A second write to the same key updates the existing row, even when the value changes from an
// integer to a string.
TEST_F(PropertyTableTest, SettingAgainRewritesTheSameRow) {
    PropertyTable table("a_ivalues", db);
    table.setIntegerValue("version", 1);
    // The row id is taken so that an update can be told apart from a delete followed by an insert.
    int64_t id = scalar("SELECT id FROM a_ivalues").toInt64();
    EXPECT_EQ(table.integerValue("version", 0), 1);
    table.setIntegerValue("version", 2);
    table.setStringValue("version", "007");
    EXPECT_EQ(table.count(), 1);
    // The id is unchanged, so the key kept its original row.
    EXPECT_EQ(scalar("SELECT id FROM a_ivalues").toInt64(), id);
    EXPECT_EQ(table.stringValue("version", ""), "007");
    // The same stored "007" reads as text or as 7 depending on the reader asked.
    EXPECT_EQ(table.integerValue("version", 0), 7);
}

// Keys go to SQLite as bound parameters, so quotes in a key are ordinary characters.
TEST_F(PropertyTableTest, KeysAreBoundNeverSplicedIntoSql) {
    PropertyTable table("a_ivalues", db);
    table.setStringValue("it's", "quoted");
    table.setStringValue("other", "secret");
    EXPECT_EQ(table.stringValue("it's", ""), "quoted");
    // A key that would widen a spliced WHERE clause finds nothing and drops nothing.
    EXPECT_EQ(table.stringValue("x' OR '1'='1", "none"), "none");
    table.setStringValue("'; DROP TABLE a_ivalues; --", "v");
    // The count of 3 shows the table survived the DROP-shaped key, which was stored as a plain
    // key.
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.stringValue("'; DROP TABLE a_ivalues; --", ""), "v");
    // Keys that look like numbers keep their spelling and do not meet each other.
    table.setStringValue("0420", "a");
    table.setStringValue("420", "b");
    EXPECT_EQ(table.stringValue("0420", ""), "a");
    EXPECT_EQ(table.stringValue("420", ""), "b");
    // keys() lists the keys in the order their rows were first inserted.
    EXPECT_EQ(table.keys(), (Strings{"it's", "other", "'; DROP TABLE a_ivalues; --", "0420", "420"}));
}

// The table's columns are declared as "string". SQLite gives that declared type numeric affinity,
// so text such as '12' or '12.5' was stored as INTEGER or REAL. The readers must cope with every
// storage class an older version may have produced.
TEST_F(PropertyTableTest, ReadsValuesWrittenByOlderVersions) {
    // Older files hold plain TEXT under numeric affinity, so numbers became INTEGER or REAL there.
    ASSERT_TRUE(db->executeSQL(PropertyTable::createTableStatement("properties")));
    ASSERT_TRUE(db->executeSQL("INSERT INTO properties (key, value) VALUES "
                               "('syncentry_enabled', 'YES'), ('print_memo', 'true'), ('quiet', 'NO'), "
                               "('loud', 'false'), ('one', '1'), ('zero', 0), ('count', '12'), ('amount', '12.5'), "
                               "('print_range_from', '2024-05-01 12:00:00'), ('day', '2024-05-02'), "
                               "('title', 'Checking'), ('nothing', NULL)"));
    // This confirms the affinity conversion took place, so the integer reads below really start
    // from an INTEGER.
    EXPECT_EQ(scalar("SELECT typeof(value) FROM properties WHERE key = 'count'").toText(), "integer");

    // VL2PropertyTable binds to the table named "properties", which is the table created just
    // above.
    VL2PropertyTable table;
    ASSERT_TRUE(table.openOrCreateTable(db));
    // The boolean reader accepts YES, true and 1 as true, and NO, false and 0 as false, whether
    // the value is stored as text or as a number.
    EXPECT_TRUE(table.booleanValue("syncentry_enabled", false));
    EXPECT_TRUE(table.booleanValue("print_memo", false));
    EXPECT_FALSE(table.booleanValue("quiet", true));
    EXPECT_FALSE(table.booleanValue("loud", true));
    EXPECT_TRUE(table.booleanValue("one", false));
    EXPECT_FALSE(table.booleanValue("zero", true));
    EXPECT_EQ(table.integerValue("count", 0), 12);
    EXPECT_EQ(table.stringValue("count", ""), "12");
    // The REAL 12.5 is read as a currency of 125000 raw units. stringValue turns the same value
    // back into "12.5".
    EXPECT_EQ(table.currencyValue("amount", Currency()), Currency::fromRaw(125000));
    EXPECT_EQ(table.stringValue("amount", ""), "12.5");
    // Dates stored as text are parsed both with and without a time part.
    EXPECT_EQ(table.dateValue("print_range_from", std::nullopt), Date(2024, 5, 1, 12, 0, 0));
    EXPECT_EQ(table.dateValue("day", std::nullopt), Date(2024, 5, 2));
    EXPECT_EQ(table.stringValue("title", ""), "Checking");
    // A NULL value goes through the typed reading; the default is not used.
    EXPECT_EQ(table.stringValue("nothing", "default"), "");
    EXPECT_EQ(table.integerValue("nothing", 5), 0);

    // Writing a key an older version stored rewrites that row instead of adding one.
    table.setBooleanValue("syncentry_enabled", false);
    EXPECT_EQ(table.count(), 12);
    EXPECT_FALSE(table.booleanValue("syncentry_enabled", true));
}

// Both rows carry the key "version". Reading answers 3, the row inserted first, and writing
// updates only that row.
TEST_F(PropertyTableTest, DuplicateKeysUseTheFirstRow) {
    PropertyTable table("a_ivalues", db);
    ASSERT_TRUE(db->executeSQL("INSERT INTO a_ivalues (key, value) VALUES ('version', 3), ('version', 4)"));
    EXPECT_EQ(table.integerValue("version", 0), 3);
    table.setIntegerValue("version", 5);
    EXPECT_EQ(table.integerValue("version", 0), 5);
    // The later duplicate keeps its 4, so only one row was touched by the write.
    EXPECT_EQ(scalar("SELECT value FROM a_ivalues ORDER BY id DESC LIMIT 1").toInt64(), 4);
    // keys() lists one entry per row, duplicates included.
    EXPECT_EQ(table.keys(), (Strings{"version", "version"}));
    EXPECT_EQ(table.count(), 2);
}

// Calling close twice is allowed. After close, reads give the default, writes are dropped, and
// keys() and count() report an empty table.
TEST_F(PropertyTableTest, ClosedTableAnswersDefaultsAndWritesNothing) {
    PropertyTable table("a_ivalues", db);
    table.setStringValue("kept", "yes");
    table.close();
    table.close();
    EXPECT_FALSE(table.isBound());
    EXPECT_EQ(table.stringValue("kept", "default"), "default");
    table.setStringValue("late", "x");
    EXPECT_TRUE(table.keys().empty());
    // The direct query below shows that the row written before close is still in the file.
    EXPECT_EQ(table.count(), 0);
    // The connection stays open for its other users.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM a_ivalues").toInt64(), 1);
}

// Each write ends with a commit, and that commit also ends a transaction the caller opened
// earlier. The z_note table created in that transaction becomes visible to another connection.
// Construction, by contrast, left the caller's transaction open.
TEST_F(PropertyTableTest, EveryWriteCommitsEvenInsideAnOpenTransaction) {
    PropertyTable table("a_ivalues", db);
    ASSERT_TRUE(db->beginTransaction());
    ASSERT_TRUE(db->executeSQL("CREATE TABLE z_note ( z_note_id INTEGER PRIMARY KEY AUTOINCREMENT )"));
    table.setIntegerValue("version", 1);
    EXPECT_FALSE(db->inTransaction());

    // A separate connection sees both the written value and the caller's table, so both reached
    // the file.
    auto other = openDatabase(file());
    EXPECT_EQ(PropertyTable("a_ivalues", other).integerValue("version", 0), 1);
    EXPECT_EQ(other->columnNames("z_note"), Strings{"z_note_id"});
}

// Before openOrCreateTable succeeds, the object already carries the name "properties". Writes are
// ignored and reads return their defaults. A null connection is refused with false.
TEST(VL2PropertyTable, UnboundUntilOpened) {
    testsupport::TempDir dir;
    VL2PropertyTable settings;
    EXPECT_EQ(settings.tableName(), "properties");
    EXPECT_FALSE(settings.isBound());
    settings.setBooleanValue("useOverlayScrollbars", false);
    EXPECT_TRUE(settings.booleanValue("useOverlayScrollbars", true));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_TRUE(settings.keys().empty());
    EXPECT_FALSE(settings.openOrCreateTable(nullptr));
}

// On the first start the file is created, and on the second the existing file is connected. Values
// written in between must survive the reopen.
TEST(VL2PropertyTable, FirstStartCreatesTheFileAndValuesPersist) {
    testsupport::TempDir dir;
    const auto file = dir / VL2PropertyTable::kSettingsFileName;
    {
        auto db = platform::make<Database>(file);
        EXPECT_EQ(db->connectOrCreate(), Database::OpenResult::Created);
        VL2PropertyTable settings;
        ASSERT_TRUE(settings.openOrCreateTable(db));
        // sqlite_sequence appears because the table's id column uses AUTOINCREMENT.
        EXPECT_EQ(db->tableNames(), (Strings{"properties", "sqlite_sequence"}));
        settings.setStringValue("syncentry_securitypin", "0420");
        settings.setStringValue("default_window_position", "10,20,800,600");
        settings.setBooleanValue("syncentry_enabled", true);
        settings.setIntegerValue("last_account_id_selected", 3);
        settings.setIntegerValue("fontSizeAdjustment", 2);
    }
    auto db = platform::make<Database>(file);
    EXPECT_EQ(db->connectOrCreate(), Database::OpenResult::Connected);
    VL2PropertyTable settings;
    ASSERT_TRUE(settings.openOrCreateTable(db));
    EXPECT_EQ(settings.stringValue("syncentry_securitypin", ""), "0420");
    EXPECT_EQ(settings.stringValue("default_window_position", ""), "10,20,800,600");
    EXPECT_TRUE(settings.booleanValue("syncentry_enabled", false));
    EXPECT_EQ(settings.integerValue("last_account_id_selected", -1), 3);
    EXPECT_EQ(settings.integerValue("fontSizeAdjustment", 0), 2);
    // Keys come back in the order they were first written.
    EXPECT_EQ(settings.keys(), (Strings{"syncentry_securitypin", "default_window_position", "syncentry_enabled",
                                        "last_account_id_selected", "fontSizeAdjustment"}));
    // Booleans are stored as 1 and 0.
    auto stored = db->selectSQL("SELECT typeof(value), value FROM properties WHERE key = 'syncentry_enabled'");
    // The stored value's storage class is integer and its value is 1, so a boolean is not written
    // as text such as "true".
    ASSERT_TRUE(stored && !stored->eof());
    EXPECT_EQ(stored->idxField(1).textValue(), "integer");
    EXPECT_EQ(stored->idxField(2).int64Value(), 1);
}

// A properties table with four columns cannot be bound. The attempt returns false, drops the
// binding made before it and leaves the file byte for byte as it was.
TEST(VL2PropertyTable, WrongColumnsLeaveItUnboundAndTheFileUnchanged) {
    testsupport::TempDir dir;
    const auto file = dir / "Settings.sqlite";
    // This second, well-formed file gives the object an earlier binding that the failed bind can
    // be shown to drop.
    auto good = openDatabase(dir / "good.sqlite");
    {
        auto db = openDatabase(file);
        ASSERT_TRUE(db->executeSQL("CREATE TABLE properties ( id integer, key string, value string, extra string )"));
    }
    std::string before = platform::files::readBytes(file);

    VL2PropertyTable settings;
    ASSERT_TRUE(settings.openOrCreateTable(good));
    auto db = platform::make<Database>(file);
    ASSERT_TRUE(db->connect());
    // After the failed bind the object is not still attached to the good file. It is left unbound.
    EXPECT_FALSE(settings.openOrCreateTable(db));  // a failed bind drops the earlier one as well
    EXPECT_FALSE(settings.isBound());
    settings.setStringValue("print_memo", "x");
    EXPECT_EQ(settings.stringValue("print_memo", "default"), "default");
    db->close();
    // The file is unchanged, so the failed bind neither wrote to nor repaired the wrong table.
    EXPECT_EQ(platform::files::readBytes(file), before);

    // A failing CREATE (read-only file) reports false and leaves no transaction open.
    auto empty = openDatabase(dir / "empty.sqlite");
    // The empty file is created and then closed, so that a read-only connection can open an
    // existing file.
    empty->close();
    auto readOnly = platform::make<Database>(dir / "empty.sqlite");
    ASSERT_TRUE(readOnly->connectReadOnly());
    // The CREATE fails on the read-only connection. openOrCreateTable reports false, leaves no
    // transaction open and adds no table.
    EXPECT_FALSE(settings.openOrCreateTable(readOnly));
    EXPECT_FALSE(readOnly->inTransaction());
    EXPECT_TRUE(readOnly->tableNames().empty());
}

// Rebinding moves reads and writes to the new connection. The first file keeps its own value and
// is not copied over.
TEST(VL2PropertyTable, RebindsToAnotherConnection) {
    testsupport::TempDir dir;
    auto first = openDatabase(dir / "first.sqlite");
    auto second = openDatabase(dir / "second.sqlite");
    VL2PropertyTable settings;
    ASSERT_TRUE(settings.openOrCreateTable(first));
    settings.setStringValue("where", "first");
    ASSERT_TRUE(settings.openOrCreateTable(second));
    EXPECT_EQ(settings.stringValue("where", "none"), "none");
    settings.setStringValue("where", "second");
    // A separate table object on the first connection still reads "first", so writes after the
    // rebind went only to the second file.
    EXPECT_EQ(PropertyTable("properties", first).stringValue("where", ""), "first");

    // The new name takes effect at the next bind, which creates an empty "older" table beside
    // "properties" in the first file.
    settings.setTableName("older");
    ASSERT_TRUE(settings.openOrCreateTable(first));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_EQ(first->tableNames(), (Strings{"properties", "sqlite_sequence", "older"}));
}

// In the VL2 table, an absent date removes the key's row instead of storing a row without a value.
TEST(VL2PropertyTable, StoringNoDateRemovesTheKey) {
    testsupport::TempDir dir;
    auto db = openDatabase(dir / "Settings.sqlite");
    VL2PropertyTable settings;
    ASSERT_TRUE(settings.openOrCreateTable(db));
    const Date from(2024, 1, 1, 12, 0, 0);

    // Removing a key that is not there adds no row.
    settings.setDateValue("print_range_from", std::nullopt);
    EXPECT_EQ(settings.count(), 0);

    settings.setDateValue("print_range_from", from);
    settings.setDateValue("print_range_to", Date(2024, 1, 31, 12, 0, 0));
    EXPECT_EQ(settings.dateValue("print_range_from", std::nullopt), from);
    // Only the cleared key goes, and the other date keeps its row.
    settings.setDateValue("print_range_from", std::nullopt);
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.keys(), Strings{"print_range_to"});
    // Once the key is removed, reads fall back to the default again.
    EXPECT_EQ(settings.dateValue("print_range_from", Date(2000, 1, 1)), Date(2000, 1, 1));
}
