// Covers: the SQLite layer of platform/Sqlite.h: platform/sqlite/Database.cpp, platform/sqlite/DatabaseField.cpp,
// platform/sqlite/DatabaseRecord.cpp, platform/sqlite/PreparedStatement.cpp, platform/sqlite/RecordSet.cpp,
// platform/sqlite/SqlText.cpp, platform/sqlite/SqlValue.cpp, platform/sqlite/TransactionGuard.cpp.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Each test gets its own database file in a fresh temporary directory. SetUp creates it and stops
// the test with the connection's error message if that fails.
class SqliteTest : public testing::Test {
protected:
    void SetUp() override {
        db = make<Database>(dir / "test.sqlite");
        ASSERT_TRUE(db->createDatabaseFile()) << db->errorMessage();
    }

    // The one value of a one-row query.
    SqlValue scalar(const std::string& sql, const VariantArray& values = {}) {
        // A failed query is recorded as a non-fatal failure and, like a query with no rows, yields
        // SqlValue::null(). idxField counts from 1, so position 1 is the first column.
        auto rows = db->selectSQL(sql, values);
        EXPECT_TRUE(rows) << sql << ": " << db->errorMessage();
        if (!rows || rows->eof()) return SqlValue::null();
        return rows->idxField(1).storedValue();
    }

    // The declared type "string" gives key and value numeric affinity, which the affinity test
    // relies on. autoincrement makes SQLite add sqlite_sequence, which tableNames then lists.
    void makeKeyValueTable(const std::string& name = "kv") {
        ASSERT_TRUE(db->executeSQL("CREATE TABLE " + name +
                                   " ( id integer primary key autoincrement,key string, value string )"))
            << db->errorMessage();
    }

    testsupport::TempDir dir;
    // Declared after dir, so it is destroyed first: the connection goes before the directory
    // object does.
    std::shared_ptr<Database> db;
};

}  // namespace

TEST_F(SqliteTest, SqliteOpenReportsConnectedOrCreatedAndFailures) {
    auto other = make<Database>(dir / "new.sqlite");
    // Created for a file that did not exist; Connected when the same file is opened again after
    // close.
    EXPECT_EQ(other->connectOrCreate(), Database::OpenResult::Created);
    EXPECT_TRUE(other->executeSQL("CREATE TABLE t (x)"));
    other->close();
    EXPECT_FALSE(other->isConnected());
    EXPECT_EQ(other->connectOrCreate(), Database::OpenResult::Connected);
    EXPECT_EQ(other->tableNames(), std::vector<std::string>{"t"});

    auto missingFolder = make<Database>(dir / "no-such-folder" / "x.sqlite");
    // The folder is absent, so the file cannot be made; the failure leaves error() set and a
    // message.
    EXPECT_EQ(missingFolder->connectOrCreate(), Database::OpenResult::Failed);
    EXPECT_TRUE(missingFolder->error());
    EXPECT_FALSE(missingFolder->errorMessage().empty());

    auto missingFile = make<Database>(dir / "missing.sqlite");
    // connect only opens an existing file: it fails with SQLITE_CANTOPEN and, as two lines down
    // checks, makes none.
    EXPECT_FALSE(missingFile->connect());
    EXPECT_EQ(missingFile->errorCode(), SQLITE_CANTOPEN);
    EXPECT_FALSE(files::exists(dir / "missing.sqlite"));  // connect never creates

    // SQLite opens lazily; a file that is no database must still fail at connect.
    files::writeText(dir / "text.sqlite", "This is plainly not an SQLite database, just some text in a file.\n");
    auto notADatabase = make<Database>(dir / "text.sqlite");
    EXPECT_FALSE(notADatabase->connect());
    EXPECT_EQ(notADatabase->errorCode(), SQLITE_NOTADB);

    // A Database with no path cannot open either way, and it reports an error.
    auto unnamed = make<Database>();
    EXPECT_EQ(unnamed->connectOrCreate(), Database::OpenResult::Failed);
    EXPECT_TRUE(unnamed->error());
}

TEST_F(SqliteTest, SqliteErrorsAreReportedByEveryCallAndClearedBySuccess) {
    makeKeyValueTable();
    ASSERT_TRUE(db->executeSQL("CREATE UNIQUE INDEX kv_key ON kv (key)"));

    // A misspelled keyword fails with the generic SQLITE_ERROR code, and the message names the
    // syntax error.
    EXPECT_FALSE(db->executeSQL("CREAT TABLE nonsense"));
    EXPECT_TRUE(db->error());
    EXPECT_EQ(db->errorCode(), SQLITE_ERROR);
    EXPECT_NE(db->errorMessage().find("syntax error"), std::string::npos) << db->errorMessage();

    // A succeeding call clears the previous error, leaving code 0 and an empty message.
    EXPECT_TRUE(db->executeSQL("INSERT INTO kv (key, value) VALUES ('a', 'b')"));
    EXPECT_FALSE(db->error());
    EXPECT_EQ(db->errorCode(), 0);
    EXPECT_EQ(db->errorMessage(), "");

    // A query that fails to prepare gives null, not an empty record set.
    EXPECT_EQ(db->selectSQL("SELECT nope FROM kv"), nullptr);
    EXPECT_NE(db->errorMessage().find("no such column"), std::string::npos) << db->errorMessage();
    EXPECT_EQ(db->prepare("SELECT * FROM missing_table"), nullptr);
    EXPECT_TRUE(db->error());

    // Constraint violations surface at execution.
    auto insert = db->prepare("INSERT INTO kv (key, value) VALUES (?, ?)");
    ASSERT_TRUE(insert);
    // Parameters are bound from 0, while record-set fields count from 1. The statement prepares
    // and binds cleanly; the duplicate key is only found on execute.
    insert->bind(0, "a", BindType::Text);
    insert->bind(1, "c", BindType::Text);
    EXPECT_FALSE(db->error());
    EXPECT_FALSE(insert->execute());
    EXPECT_EQ(db->errorCode(), SQLITE_CONSTRAINT);
    EXPECT_NE(db->errorMessage().find("UNIQUE"), std::string::npos) << db->errorMessage();
    // Built from the connection, the exception carries its current error code and message.
    DatabaseException raised(*db);
    EXPECT_EQ(raised.errorNumber(), SQLITE_CONSTRAINT);
    EXPECT_EQ(raised.message(), db->errorMessage());

    // Binding mistakes are errors of their own call.
    insert->bindType(2, BindType::Text);
    EXPECT_EQ(db->errorCode(), SQLITE_RANGE);
    insert->bindType(0, 7);
    EXPECT_EQ(db->errorCode(), SQLITE_MISMATCH);
    insert->bind(0, Variant::array(), BindType::Text);
    EXPECT_EQ(db->errorCode(), SQLITE_MISMATCH);
    insert->bind(-1, "x");
    EXPECT_EQ(db->errorCode(), SQLITE_RANGE);

    // A second statement in prepared text would never run; it is refused rather than dropped.
    EXPECT_EQ(db->prepare("DELETE FROM kv; DROP TABLE kv"), nullptr);
    EXPECT_TRUE(db->error());
    // A trailing comment after the one statement is accepted, and the error is cleared.
    EXPECT_TRUE(db->prepare("SELECT 1; -- a trailing comment is fine"));
    EXPECT_FALSE(db->error());
    EXPECT_EQ(db->columnNames("kv").size(), 3u);

    // After close every call fails with SQLITE_MISUSE, commit included, although commit with
    // nothing open succeeds on an open connection.
    db->close();
    EXPECT_FALSE(db->executeSQL("SELECT 1"));
    EXPECT_EQ(db->errorCode(), SQLITE_MISUSE);
    EXPECT_FALSE(db->commitTransaction());
}

// A write lock that another connection holds for a moment is waited for instead of failing the write at once.
TEST_F(SqliteTest, SqliteWaitsForALockHeldBrieflyByAnotherConnection) {
    makeKeyValueTable();
    // A second connection to the same file. BEGIN IMMEDIATE takes the write lock at once, and the
    // insert keeps it held.
    auto other = make<Database>(dir / "test.sqlite");
    ASSERT_TRUE(other->connect());
    ASSERT_TRUE(other->executeSQL("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other->executeSQL("INSERT INTO kv (key, value) VALUES ('other', '1')"));
    // Releases the lock after 300 ms, while the main thread's insert below is waiting for it.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commitTransaction();
    });
    // Blocks until the other connection commits, then succeeds; both rows are counted afterwards.
    bool written = db->executeSQL("INSERT INTO kv (key, value) VALUES ('this', '2')");
    holder.join();
    EXPECT_TRUE(written) << db->errorMessage();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kv").toInt64(), 2);
}

TEST_F(SqliteTest, SqliteReadOnlyConnectionRefusesWrites) {
    makeKeyValueTable();
    ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key, value) VALUES ('k', 'v')"));
    // Closed first, so the file is reopened by a separate read-only connection.
    db->close();

    auto source = make<Database>(dir / "test.sqlite");
    ASSERT_TRUE(source->connectReadOnly()) << source->errorMessage();
    EXPECT_TRUE(source->isReadOnly());
    auto rows = source->selectSQL("SELECT value FROM kv WHERE key = ?", {"k"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->field("value").textValue(), "v");

    // Reads work, but both a plain insert and insertRecord fail with SQLITE_READONLY.
    EXPECT_FALSE(source->executeSQL("INSERT INTO kv (key, value) VALUES (?, ?)", {"x", "y"}));
    EXPECT_EQ(source->errorCode(), SQLITE_READONLY);
    DatabaseRecord record;
    record.setText("key", "x");
    EXPECT_FALSE(source->insertRecord("kv", record));
    EXPECT_EQ(source->errorCode(), SQLITE_READONLY);

    // Like connect, the read-only open never creates a missing file.
    EXPECT_FALSE(make<Database>(dir / "absent.sqlite")->connectReadOnly());
    EXPECT_FALSE(files::exists(dir / "absent.sqlite"));
}

TEST_F(SqliteTest, SqliteBindCodesStoreTheirStorageClass) {
    // A column without a declared type keeps whatever storage class is bound.
    ASSERT_TRUE(db->executeSQL("CREATE TABLE t (v)"));
    // Each case binds one value under a bind code and checks the storage class and text SQLite
    // kept. From the table: 1 stores integers without cutting to 32 bits, 2 stores reals, 3 text,
    // 4 a blob of the text's bytes and 5 NULL whatever the value. 100 stores a boolean, or the
    // text "True", as 0 or 1, and 101 a 64-bit integer. 0 picks the class from the Variant's kind,
    // so Currency raw -5 becomes the real -0.0005.
    struct Case {
        int code;
        Variant value;
        const char* type;
        const char* text;
    } cases[] = {
        {1, int32_t(42), "integer", "42"},
        {1, int64_t(5000000000), "integer", "5000000000"},  // not cut to 32 bits
        {2, Currency::fromRaw(123400), "real", "12.34"},     // currency as its decimal value
        {2, int64_t(5), "real", "5.0"},
        {2, "1.5", "real", "1.5"},
        {3, Date(2021, 3, 5, 12, 0, 0), "text", "2021-03-05 12:00:00"},
        {3, int32_t(7), "text", "7"},
        {4, "0420", "blob", "0420"},
        {5, "ignored", "null", ""},
        {100, true, "integer", "1"},
        {100, false, "integer", "0"},
        {100, "True", "integer", "1"},
        {101, int64_t(1) << 62, "integer", "4611686018427387904"},
        {0, "text", "text", "text"},
        {0, 2.5, "real", "2.5"},
        {0, int32_t(3), "integer", "3"},
        {0, true, "integer", "1"},
        {0, Date(2024, 5, 1), "text", "2024-05-01 00:00:00"},
        {0, Currency::fromRaw(-5), "real", "-0.0005"},
        {0, Variant(), "null", ""},
        {3, Variant(), "null", ""},  // Nil is NULL whatever the code
    };
    // One statement serves every case; bindType sets the code for parameter 0 before each bind.
    auto insert = db->prepare("INSERT INTO t (v) VALUES (?)");
    ASSERT_TRUE(insert);
    for (const auto& c : cases) {
        // The table is emptied each time, so scalar reads only the row this case inserted.
        ASSERT_TRUE(db->executeSQL("DELETE FROM t"));
        insert->bindType(0, c.code);
        ASSERT_FALSE(db->error()) << c.code;
        insert->bind(0, c.value);
        ASSERT_FALSE(db->error()) << c.code << ": " << db->errorMessage();
        ASSERT_TRUE(insert->execute()) << db->errorMessage();
        EXPECT_EQ(scalar("SELECT typeof(v) FROM t").toText(), c.type) << "code " << c.code << " " << c.text;
        EXPECT_EQ(scalar("SELECT v FROM t").toText(), c.text) << "code " << c.code;
    }
}

TEST_F(SqliteTest, SqliteNumericAffinityAndBlobTexts) {
    makeKeyValueTable();
    // Three rows: a numeric-looking text, the same text bound as a blob, and a decimal text with a
    // trailing zero.
    DatabaseRecord asText, asBlob, decimal;
    asText.setText("key", "text");
    asText.setText("value", "0420");
    asBlob.setText("key", "blob");
    asBlob.setBlob("value", "0420");
    decimal.setText("key", "decimal");
    decimal.setText("value", "12.50");
    ASSERT_TRUE(db->insertRecord("kv", asText));
    ASSERT_TRUE(db->insertRecord("kv", asBlob));
    ASSERT_TRUE(db->insertRecord("kv", decimal));

    // "string" has NUMERIC affinity: a numeric-looking text becomes a number and loses its form.
    auto rows = db->selectSQL("SELECT value FROM kv WHERE key = ?", {"text"});
    ASSERT_TRUE(rows && !rows->eof());
    EXPECT_EQ(rows->field("value").storageType(), StorageType::Integer);
    EXPECT_EQ(rows->field("value").value().kind(), VariantKind::Int64);
    // Once stored as the integer 420, the text has lost its leading zero for good.
    EXPECT_EQ(rows->field("value").textValue(), "420");

    rows = db->selectSQL("SELECT value FROM kv WHERE key = ?", {"decimal"});
    EXPECT_EQ(rows->field("value").storageType(), StorageType::Real);
    // "12.50" becomes the real 12.5.
    EXPECT_EQ(rows->field("value").textValue(), "12.5");

    // Bound as a blob of its bytes, the text survives and reads back as text.
    rows = db->selectSQL("SELECT value FROM kv WHERE key = ?", {"blob"});
    EXPECT_EQ(rows->field("value").storageType(), StorageType::Blob);
    // The blob reads back as the text "0420", and int64Value still parses it as 420.
    EXPECT_EQ(rows->field("value").value(), Variant("0420"));
    EXPECT_EQ(rows->field("value").textValue(), "0420");
    EXPECT_EQ(rows->field("value").int64Value(), 420);

    // The same through a prepared statement with bind code 4.
    auto insert = db->prepare("INSERT INTO kv (key, value) VALUES (?, ?)");
    insert->bind(0, "prepared", BindType::Text);
    // The Blob bind code again keeps the leading zeros of "007".
    insert->bind(1, "007", BindType::Blob);
    ASSERT_TRUE(insert->execute());
    EXPECT_EQ(scalar("SELECT value FROM kv WHERE key = ?", {"prepared"}).toText(), "007");
}

TEST_F(SqliteTest, SqliteTypedReadings) {
    // Worked from the table: toInt64 drops the fraction toward zero, so 12.34 gives 12 and
    // -1.03125 gives -1. toCurrency rounds to four places, so 0.1 + 0.2 gives raw 3000 and
    // -1.03125 gives -10313. A date text yields its leading number 2024, which is raw 20240000.
    // Words such as 'YES' or 'FALSE' read as booleans, and NULL reads as 0, false and no date.
    struct Case {
        const char* sql;
        int64_t int64;
        int64_t currencyRaw;
        bool boolean;
        const char* date;  // SQL date-time or "" for none
    } cases[] = {
        {"SELECT 0.1 + 0.2", 0, 3000, true, ""},                // REAL rounds to the nearest, not down
        {"SELECT 12.34", 12, 123400, true, ""},
        {"SELECT -1.03125", -1, -10313, true, ""},              // an exact half rounds away from zero
        {"SELECT 12", 12, 120000, true, ""},
        {"SELECT '12.345'", 12, 123450, true, ""},              // text exactly
        {"SELECT NULL", 0, 0, false, ""},
        {"SELECT 0", 0, 0, false, ""},
        {"SELECT 'true'", 0, 0, true, ""},
        {"SELECT 'FALSE'", 0, 0, false, ""},
        {"SELECT 'YES'", 0, 0, true, ""},
        {"SELECT 'no'", 0, 0, false, ""},
        {"SELECT ''", 0, 0, false, ""},
        {"SELECT '2024-05-01'", 2024, 20240000, true, "2024-05-01 00:00:00"},
        {"SELECT '2024-05-01 12:30:15'", 2024, 20240000, true, "2024-05-01 12:30:15"},
        {"SELECT 'not a date'", 0, 0, false, ""},
        {"SELECT x'323032342d30352d3031'", 2024, 20240000, true, "2024-05-01 00:00:00"},  // blob of date text
        {"SELECT SUM(v) FROM (SELECT 1 AS v) WHERE v > 5", 0, 0, false, ""},              // NULL sum
    };
    for (const auto& c : cases) {
        SqlValue v = scalar(c.sql);
        EXPECT_EQ(v.toInt64(), c.int64) << c.sql;
        EXPECT_EQ(v.toCurrency().raw(), c.currencyRaw) << c.sql;
        EXPECT_EQ(v.toBoolean(), c.boolean) << c.sql;
        auto date = v.toDate();
        EXPECT_EQ(date ? date->sqlDateTime() : std::string(), c.date) << c.sql;
    }
    // toVariant picks the kind from the storage class: NULL gives Nil, REAL gives Double and TEXT
    // gives Text.
    EXPECT_TRUE(scalar("SELECT NULL").toVariant().isNil());
    EXPECT_EQ(scalar("SELECT 1.5").toVariant().kind(), VariantKind::Double);
    EXPECT_EQ(scalar("SELECT 'a'").toVariant().kind(), VariantKind::Text);
    // 2^53 + 1 is read as an integer, without a trip through double.
    EXPECT_EQ(scalar("SELECT 9007199254740993").toInt64(), 9007199254740993);  // beyond 2^53, exact
}

TEST_F(SqliteTest, SqliteRecordSetStepsAndFindsFields) {
    makeKeyValueTable();
    // Three distinct keys, each with a NULL value.
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES (?)", {key}));

    auto rows = db->selectSQL("SELECT key, COUNT(*), value FROM kv GROUP BY key ORDER BY key");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->columnCount(), 3);
    // Column names count from 1, as fields do: the second column is the COUNT(*) expression, named
    // by its text.
    EXPECT_EQ(rows->columnName(2), "COUNT(*)");
    std::string keys;
    // eof is checked before each read, so the loop body only sees current rows.
    for (; !rows->eof(); rows->moveNext()) {
        keys += rows->field("KEY").textValue();                   // letter case ignored
        EXPECT_EQ(rows->field("count(*)").int64Value(), 1);
        EXPECT_EQ(rows->idxField(1).textValue(), rows->field("key").textValue());  // positions count from 1
        EXPECT_TRUE(rows->idxField(3).isNull());
        EXPECT_EQ(rows->valueAt(1).toText(), rows->field("key").textValue());
        EXPECT_EQ(rows->valueAt(2).toInt64(), 1);
    }
    EXPECT_EQ(keys, "abc");
    // Past the last row there is no current row: reading throws, and moveNext returns false
    // without setting an error.
    EXPECT_THROW(rows->valueAt(1), NilObjectException);  // no current row
    EXPECT_TRUE(rows->afterLastRow());
    EXPECT_FALSE(rows->moveNext());
    EXPECT_FALSE(db->error());
    EXPECT_THROW(rows->field("key").textValue(), NilObjectException);  // no current row

    // A query with no matching row still gives a record set, already at eof.
    rows = db->selectSQL("SELECT key FROM kv WHERE key = ?", {"zzz"});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->eof());

    rows = db->selectSQL("SELECT key FROM kv");
    // field throws for an unknown name; findField returns an empty result instead.
    EXPECT_THROW(rows->field("nope"), NilObjectException);
    EXPECT_FALSE(rows->findField("nope"));
    // The set has one column, so only position 1 is valid for idxField and valueAt.
    EXPECT_THROW(rows->idxField(0), OutOfBoundsException);
    EXPECT_THROW(rows->idxField(2), OutOfBoundsException);
    EXPECT_THROW(rows->valueAt(0), OutOfBoundsException);
    EXPECT_THROW(rows->valueAt(2), OutOfBoundsException);

    // A field keeps its record set alive after the caller drops it.
    DatabaseField kept = db->selectSQL("SELECT 'still here' AS t")->field("t");
    EXPECT_EQ(kept.textValue(), "still here");
    EXPECT_EQ(kept.name(), "t");
}

TEST_F(SqliteTest, SqlitePreparedStatementsRunAgainWithNewBindings) {
    makeKeyValueTable();
    auto insert = db->prepare("INSERT INTO kv (key, value) VALUES (?, ?)");
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->parameterCount(), 2);
    // Each round rebinds both parameters. The table starts empty, so the autoincrement ids are 1,
    // 2 and 3, and each insert changes one row.
    for (int i = 1; i <= 3; ++i) {
        insert->bindType(0, BindType::Text);
        insert->bind(0, "k" + std::to_string(i));
        insert->bind(1, int64_t(i), BindType::Int64);
        ASSERT_TRUE(insert->execute()) << db->errorMessage();
        EXPECT_EQ(db->lastRowID(), i);
        EXPECT_EQ(db->rowsChanged(), 1);
    }

    auto query = db->prepare("SELECT value FROM kv WHERE id >= ? ORDER BY id");
    query->bind(0, int32_t(2), BindType::Integer);
    // Both selects reuse one statement; running it again takes the rows away from the first record
    // set.
    auto first = query->select();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->field("value").int64Value(), 2);
    query->bind(0, int32_t(3), BindType::Integer);
    auto second = query->select();
    EXPECT_EQ(second->field("value").int64Value(), 3);
    // The first record set's rows went with the second run: it ends, and says why.
    EXPECT_FALSE(first->moveNext());
    // The ended record set reports SQLITE_MISUSE through the connection and then reads as eof.
    EXPECT_EQ(db->errorCode(), SQLITE_MISUSE);
    EXPECT_TRUE(first->eof());

    // Statements outlive a closed connection without harm.
    auto pending = db->selectSQL("SELECT key FROM kv ORDER BY id");
    // Closing the connection does not end the pending query: it still reads its current row and
    // steps on.
    db->close();
    EXPECT_EQ(pending->field("key").textValue(), "k1");
    EXPECT_TRUE(pending->moveNext());
    EXPECT_EQ(pending->field("key").textValue(), "k2");
}

TEST_F(SqliteTest, SqliteTransactionsCommitAndRollBack) {
    makeKeyValueTable();
    // Running count through the test: 0 after the rollback, 1 after the commit, still 1 after both
    // unfinished guards, 2 after the guard that commits.
    auto count = [&] { return scalar("SELECT COUNT(*) FROM kv").toInt64(); };

    // With nothing open, commit and rollback succeed and do nothing.
    EXPECT_FALSE(db->inTransaction());
    // With nothing open, both succeed and leave no error.
    EXPECT_TRUE(db->commitTransaction());
    EXPECT_FALSE(db->error());
    EXPECT_TRUE(db->rollbackTransaction());

    ASSERT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->inTransaction());
    // A second begin fails while one is open, and it sets the error.
    EXPECT_FALSE(db->beginTransaction());  // no nesting
    EXPECT_TRUE(db->error());
    ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES ('gone')"));
    ASSERT_TRUE(db->rollbackTransaction());
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(db->beginTransaction());
    ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES ('kept')"));
    // A pending query does not keep the commit from succeeding.
    auto reading = db->selectSQL("SELECT key FROM kv");
    ASSERT_TRUE(db->commitTransaction()) << db->errorMessage();
    reading.reset();
    EXPECT_EQ(count(), 1);

    {
        // Leaving the scope without commit rolls the insert back and leaves no transaction open.
        TransactionGuard guard(db);
        ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES ('dropped')"));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(), 1);
    // Unwinding from an exception rolls back the same way.
    try {
        TransactionGuard guard(db);
        ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES ('dropped too')"));
        throw std::runtime_error("failure inside the transaction");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count(), 1);
    {
        TransactionGuard guard(db);
        ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key) VALUES ('committed')"));
        // Once the guard has committed, its destructor leaves the row in place.
        EXPECT_TRUE(guard.commit());
    }
    EXPECT_EQ(count(), 2);

    ASSERT_TRUE(db->beginTransaction());
    // A guard on a connection already in a transaction throws DatabaseException, so the open
    // transaction is rolled back by hand.
    EXPECT_THROW(TransactionGuard nested(db), DatabaseException);
    EXPECT_TRUE(db->rollbackTransaction());
}

TEST_F(SqliteTest, SqliteTableAndColumnLists) {
    // A new database file lists no tables.
    EXPECT_TRUE(db->tableNames().empty());
    makeKeyValueTable("a_ivalues");
    ASSERT_TRUE(db->executeSQL("CREATE TABLE z_note (z_id INTEGER PRIMARY KEY AUTOINCREMENT, z_title TEXT NOT NULL)"));
    ASSERT_TRUE(db->executeSQL("CREATE INDEX z_note_title ON z_note (z_title)"));

    // Sorted by name. The AUTOINCREMENT table adds sqlite_sequence, and the index is not listed.
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"a_ivalues", "sqlite_sequence", "z_note"}));
    EXPECT_EQ(db->columnNames("a_ivalues"), (std::vector<std::string>{"id", "key", "value"}));
    // A missing table gives an empty list and no error.
    EXPECT_TRUE(db->columnNames("missing").empty());
    EXPECT_FALSE(db->error());

    // tableSchema is a record set with one row per table, starting at a_ivalues.
    auto tables = db->tableSchema();
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->field("TableName").textValue(), "a_ivalues");

    auto columns = db->fieldSchema("z_note");
    ASSERT_TRUE(columns);
    // One row per column in table order, with the declared type as written and the key and NOT
    // NULL flags.
    EXPECT_EQ(columns->field("ColumnName").textValue(), "z_id");
    EXPECT_EQ(columns->field("FieldType").textValue(), "INTEGER");
    EXPECT_TRUE(columns->field("IsPrimary").booleanValue());
    ASSERT_TRUE(columns->moveNext());
    EXPECT_EQ(columns->field("ColumnName").textValue(), "z_title");
    EXPECT_TRUE(columns->field("NotNull").booleanValue());
    EXPECT_FALSE(columns->moveNext());

    auto none = db->fieldSchema("missing");
    // A missing table gives an empty record set, not null.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->eof());
    // A table name is a bound value, never SQL.
    EXPECT_TRUE(db->columnNames("a_ivalues') --").empty());
}

TEST_F(SqliteTest, SqliteInsertRecordBindsNamesAndValuesSafely) {
    makeKeyValueTable();
    DatabaseRecord record;
    // The quotes and semicolons are stored as a plain value, since the text is bound.
    record.setText("key", "O'Brien\"; DROP TABLE kv; --");
    record.setDate("value", Date(2024, 5, 1, 12, 0, 0));
    // Names match without regard to case, so "KEY" replaces the earlier "key" and the row holds
    // "it's".
    record.setText("KEY", "it's");  // the same column again replaces it
    ASSERT_TRUE(db->insertRecord("kv", record)) << db->errorMessage();
    EXPECT_EQ(db->lastRowID(), 1);
    auto rows = db->selectSQL("SELECT key, value FROM kv WHERE key = ?", {"it's"});
    ASSERT_TRUE(rows && !rows->eof());
    EXPECT_EQ(rows->field("value").dateValue(), Date(2024, 5, 1, 12, 0, 0));

    DatabaseRecord typed;
    typed.setCurrency("key", Currency::fromRaw(123400));
    typed.setBoolean("value", true);
    ASSERT_TRUE(db->insertRecord("kv", typed));
    // The currency is stored as the real 12.34 and the boolean as 1.
    EXPECT_EQ(scalar("SELECT typeof(key) || ' ' || key || ' ' || value FROM kv WHERE id = 2").toText(),
              "real 12.34 1");

    // A record with no fields still inserts a row, which takes the next id, 3.
    ASSERT_TRUE(db->insertRecord("kv", DatabaseRecord()));  // DEFAULT VALUES
    EXPECT_EQ(db->lastRowID(), 3);

    DatabaseRecord wrongColumn;
    wrongColumn.setText("nope", "x");
    // An unknown column fails, with its name in the message.
    EXPECT_FALSE(db->insertRecord("kv", wrongColumn));
    EXPECT_NE(db->errorMessage().find("nope"), std::string::npos);
    EXPECT_FALSE(db->insertRecord("kv\"; DROP TABLE kv; --", record));  // a quoted name, not SQL
    // Still three rows: the odd table name neither matched a table nor ran as SQL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kv").toInt64(), 3);
}

TEST_F(SqliteTest, SqliteEditUpdateAndDeleteTheCurrentRow) {
    makeKeyValueTable();
    // Two rows, with ids 1 and 2.
    ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key, value) VALUES (?, ?)", {"version", int64_t(0)}));
    ASSERT_TRUE(db->executeSQL("INSERT INTO kv (key, value) VALUES (?, ?)", {"other", "x"}));

    auto rows = db->selectSQL("SELECT id, value FROM kv WHERE key = ? LIMIT 1", {"version"});
    ASSERT_TRUE(rows && !rows->eof());
    // Setters need edit mode first, and update without it fails with SQLITE_MISUSE.
    EXPECT_THROW(rows->field("value").setInt64(1), RuntimeException);  // not in edit mode
    EXPECT_FALSE(rows->update());
    EXPECT_EQ(db->errorCode(), SQLITE_MISUSE);

    // edit succeeds because the id key is among the selected columns.
    ASSERT_TRUE(rows->edit()) << db->errorMessage();
    rows->field("value").setBlob("0042");
    EXPECT_EQ(rows->field("value").textValue(), "0042");  // the pending value reads back
    ASSERT_TRUE(db->commitTransaction());                   // nothing open: succeeds
    // update writes only the current row: the other row, the row count and the edited row's id
    // stay as they were, and edit mode ends.
    ASSERT_TRUE(rows->update()) << db->errorMessage();
    EXPECT_FALSE(rows->isEditing());
    EXPECT_EQ(scalar("SELECT value FROM kv WHERE key = 'version'").toText(), "0042");
    EXPECT_EQ(scalar("SELECT value FROM kv WHERE key = 'other'").toText(), "x");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kv").toInt64(), 2);
    EXPECT_EQ(scalar("SELECT id FROM kv WHERE key = 'version'").toInt64(), 1);

    // Editing needs the row's key among the selected columns, and a table behind the fields.
    auto noKey = db->selectSQL("SELECT value FROM kv WHERE key = 'other'");
    // With neither the key nor the rowid in the selection, edit fails.
    EXPECT_FALSE(noKey->edit());
    EXPECT_TRUE(db->error());
    // The rowid alone is enough to find the row.
    auto byRowid = db->selectSQL("SELECT rowid, value FROM kv WHERE key = 'other'");
    ASSERT_TRUE(byRowid->edit()) << db->errorMessage();
    byRowid->field("value").setText("y");
    ASSERT_TRUE(byRowid->update()) << db->errorMessage();
    EXPECT_EQ(scalar("SELECT value FROM kv WHERE key = 'other'").toText(), "y");
    auto expression = db->selectSQL("SELECT id, value || '!' AS shout FROM kv");
    // edit succeeds, but shout has no column in kv, so update fails.
    ASSERT_TRUE(expression->edit());
    expression->field("shout").setText("no");
    EXPECT_FALSE(expression->update());
    EXPECT_TRUE(db->error());

    // A table without an explicit key is edited through its rowid.
    ASSERT_TRUE(db->executeSQL("CREATE TABLE settings (key TEXT, value TEXT)"));
    ASSERT_TRUE(db->executeSQL("INSERT INTO settings VALUES ('a', '1'), ('b', '2')"));
    // Only row 'b' changes, and setDate writes SQL date-time text.
    auto settings = db->selectSQL("SELECT rowid, key, value FROM settings WHERE key = 'b'");
    ASSERT_TRUE(settings->edit()) << db->errorMessage();
    settings->field("value").setDate(Date(2020, 1, 2));
    ASSERT_TRUE(settings->update());
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'b'").toText(), "2020-01-02 00:00:00");
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'a'").toText(), "1");

    // Delete the current row; a row that is already gone is an error, not a silent success.
    auto doomed = db->selectSQL("SELECT id FROM kv WHERE key = 'other'");
    // deleteRecord removes the current row. Deleting it again finds nothing and fails with
    // SQLITE_NOTFOUND.
    ASSERT_TRUE(doomed->deleteRecord()) << db->errorMessage();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kv").toInt64(), 1);
    EXPECT_FALSE(doomed->deleteRecord());
    EXPECT_EQ(db->errorCode(), SQLITE_NOTFOUND);

    // Selected before its row is deleted: edit still works from the row already read, but update
    // finds nothing to change.
    auto stale = db->selectSQL("SELECT id, value FROM kv WHERE key = 'version'");
    ASSERT_TRUE(db->executeSQL("DELETE FROM kv"));
    ASSERT_TRUE(stale->edit());
    stale->field("value").setInt64(2);
    EXPECT_FALSE(stale->update());
    EXPECT_EQ(db->errorCode(), SQLITE_NOTFOUND);

    auto empty = db->selectSQL("SELECT id, value FROM kv");
    // An empty result has no current row to edit.
    EXPECT_FALSE(empty->edit());
    EXPECT_TRUE(db->error());
}
