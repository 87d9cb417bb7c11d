/*
 * Tests how the coordinator attaches a store file. It creates tables from the model with exact
 * CREATE texts and a version row in a_ivalues, validates an existing store against the model, and
 * refuses mismatches, foreign, locked and read-only files. It answers false for unusable
 * arguments, creates a store anew after an interrupted first start, rolls back failed creations
 * and confirmations, and fills NULLs of an older store once. CoordinatorTest adds readers of
 * sqlite_master and of the file's raw bytes: comparing bytes before and after an attach is how a
 * test proves that a refusal wrote nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::StorageException;

namespace {

class CoordinatorTest : public StoreTest {
protected:
    std::string createText(const std::string& table) {
        // Reads the CREATE text SQLite keeps for the table, and an absent table gives an empty
        // text.
        auto values = column("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
        return values.empty() ? std::string() : values[0].toText();
    }
    std::vector<std::string> tables() {
        std::vector<std::string> names;
        // The list includes sqlite_sequence, which SQLite makes for tables with AUTOINCREMENT
        // keys.
        for (const auto& value : column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
            names.push_back(value.toText());
        return names;
    }
    std::string fileBytes() {
        std::ifstream in(storePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Rows as an older release left them: NULL in Boolean, Currency and to-one columns, no "version".
    void makeOlderStore() {
        auto older = platform::make<platform::Database>(storePath());
        ASSERT_TRUE(older->createDatabaseFile());
        // Account 1 has NULL balance and hidden, account 2 a NULL title, and the transaction a
        // NULL amount pointing at account 2. No a_ivalues table is made, so there is no version
        // row.
        for (const char* sql : {
                 "CREATE TABLE z_account ( z_title TEXT, z_balance REAL, z_datecreated TEXT, z_hidden INTEGER, "
                 "z_sortorder INTEGER, z_account_id INTEGER PRIMARY KEY AUTOINCREMENT )",
                 "CREATE TABLE z_transaction ( z_description TEXT, z_amount REAL, z_eventdate TEXT, z_checknumber "
                 "TEXT, z_transaction_id INTEGER PRIMARY KEY AUTOINCREMENT, z_account_id INTEGER, "
                 "z_nexttransaction_id INTEGER, z_previoustransaction_id INTEGER )",
                 "INSERT INTO z_account (z_title, z_balance, z_hidden) VALUES ('Old', NULL, NULL)",
                 "INSERT INTO z_account (z_title, z_balance, z_hidden) VALUES (NULL, 2.5, 1)",
                 "INSERT INTO z_transaction (z_description, z_amount, z_account_id) VALUES ('t', NULL, 2)",
             }) {
            // The ASSERT stops the helper at the first statement that fails and reports the
            // database's message.
            ASSERT_TRUE(older->executeSQL(sql)) << older->errorMessage();
        }
    }
    // Attaching must raise StorageException with exactly this message.
    void expectRefused(const std::string& message) {
        try {
            attach();
            ADD_FAILURE() << "the store was attached";
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
};

}  // namespace

TEST_F(CoordinatorTest, CreatesTheTablesTheModelDerives) {
    openStore();
    EXPECT_EQ(tables(), (std::vector<std::string>{"a_ivalues", "sqlite_sequence", "z_account", "z_transaction"}));
    // A Text attribute maps to TEXT DEFAULT NULL, Currency to REAL NOT NULL, Boolean to INTEGER
    // NOT NULL, a date to TEXT DEFAULT NULL and sortOrder to INTEGER DEFAULT NULL.
    EXPECT_EQ(createText("z_account"),
              "CREATE TABLE z_account ( z_title TEXT DEFAULT NULL, z_balance REAL NOT NULL, z_datecreated TEXT DEFAULT "
              "NULL, z_hidden INTEGER NOT NULL, z_sortorder INTEGER DEFAULT NULL, z_account_id INTEGER PRIMARY KEY "
              "AUTOINCREMENT )");
    // The columns are the attributes, then the z_<entity>_id key, then one _id column per to-one
    // relationship.
    EXPECT_EQ(createText("z_transaction"),
              "CREATE TABLE z_transaction ( z_description TEXT DEFAULT NULL, z_amount REAL NOT NULL, z_eventdate TEXT "
              "DEFAULT NULL, z_checknumber TEXT DEFAULT NULL, z_transaction_id INTEGER PRIMARY KEY AUTOINCREMENT, "
              "z_account_id INTEGER DEFAULT NULL, z_nexttransaction_id INTEGER DEFAULT NULL, z_previoustransaction_id "
              "INTEGER DEFAULT NULL )");
    EXPECT_EQ(createText("a_ivalues"),
              "CREATE TABLE a_ivalues ( id integer primary key autoincrement,key string, value string )");
    // A new store gets version 1.
    EXPECT_EQ(column("SELECT value FROM a_ivalues WHERE key = 'version'")[0].toInt64(), 1);
    EXPECT_FALSE(coordinator->isDatabaseEmpty());

    // The next start only validates.
    auto before = fileBytes();
    // The second attach finds matching tables and the version row, so it writes nothing and the
    // bytes stay the same.
    openStore();
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(CoordinatorTest, WorkedExampleOfTheCreateText) {
    model = platform::make<StorageModel>();
    auto account = platform::make<EntityDescription>();
    account->name = "Account";
    auto note = platform::make<EntityDescription>();
    note->name = "Note";
    note->createAttributeDescription("title", Type::Text, "");
    note->createAttributeDescription("pinned", Type::Boolean, "");
    note->createAttributeDescription("amount", Type::Currency, "");
    note->createAttributeDescription("created", Type::Date, "");
    RelationshipDescription::createRelationship("notes", /*isToMany=*/true, note, Rule::Cascade, "account",
                                                /*inverseIsToMany=*/false, account, Rule::Nullify);
    auto bare = platform::make<EntityDescription>();
    bare->name = "Bare";
    model->addEntity(account);
    model->addEntity(note);
    model->addEntity(bare);
    coordinator = platform::make<SQLiteObjectStoreCoordinator>();
    coordinator->model = model;
    ASSERT_TRUE(coordinator->addDatabase(platform::make<platform::Database>(storePath())));
    // Note gets one column per attribute in creation order, then z_note_id, then z_account_id for
    // its to-one account. Account's to-many notes adds no column here.
    EXPECT_EQ(createText("z_note"),
              "CREATE TABLE z_note ( z_title TEXT DEFAULT NULL, z_pinned INTEGER NOT NULL, z_amount REAL NOT NULL, "
              "z_created TEXT DEFAULT NULL, z_note_id INTEGER PRIMARY KEY AUTOINCREMENT, z_account_id INTEGER DEFAULT "
              "NULL )");
    // An entity without attributes still gets its key column.
    EXPECT_EQ(createText("z_bare"), "CREATE TABLE z_bare ( z_bare_id INTEGER PRIMARY KEY AUTOINCREMENT )");
}

TEST_F(CoordinatorTest, RefusesStoresThatDoNotMatchTheModel) {
    struct Case {
        const char* change;
        const char* message;
    } cases[] = {
        {"CREATE TABLE z_extra ( a )", "The store does not match its model: the table z_extra belongs to no entity."},
        {"ALTER TABLE z_account ADD COLUMN z_colour TEXT",
         "The store does not match its model: the column z_colour of the table z_account belongs to no attribute."},
        {"ALTER TABLE z_account DROP COLUMN z_hidden",
         "The store does not match its model: the table z_account lacks columns of its entity."},
        {"DROP TABLE z_transaction", "The store does not match its model: tables of the model are missing."},
    };
    for (const auto& c : cases) {
        // Each case starts from a newly created store.
        std::filesystem::remove(storePath());
        openStore();
        // The coordinator's connection is closed before the raw change is made to the file.
        database->close();
        ASSERT_TRUE(rawConnection()->executeSQL(c.change)) << c.change;
        // Without a_ivalues, an accepted attach would have to create it, so unchanged bytes prove
        // the refusal came before any write.
        rawConnection()->executeSQL("DROP TABLE a_ivalues");
        auto before = fileBytes();
        expectRefused(c.message);
        EXPECT_EQ(fileBytes(), before) << c.change;  // not even "a_ivalues" is created
    }
}

TEST_F(CoordinatorTest, TablesOfOtherOwnersAndDeclaredTypesDoNotMatter) {
    openStore();
    database->close();
    auto raw = rawConnection();
    // Tables named A_notes and SQLITE_X are not counted as unknown entity tables. z_account is
    // rebuilt with a BLOB and untyped columns, and it still matches because its column names are
    // the ones checked.
    raw->executeSQL("CREATE TABLE A_notes ( anything )");
    raw->executeSQL("CREATE TABLE SQLITE_X ( anything )");
    raw->executeSQL("DROP TABLE z_account");
    raw->executeSQL("CREATE TABLE z_account ( z_title BLOB, z_balance, z_datecreated, z_hidden, z_sortorder, "
                    "z_account_id INTEGER PRIMARY KEY )");
    // The raw connection is released before the coordinator attaches.
    raw.reset();
    openStore();
}

TEST_F(CoordinatorTest, RefusesAFileThatIsNotAStore) {
    {
        std::ofstream out(storePath(), std::ios::binary);
        out << "This is a letter, not a database. It is long enough to hold a header of one hundred bytes and "
               "more, so SQLite reads it as a file of its own.";
    }
    auto before = fileBytes();
    // SQLite's own message is raised without any prefix.
    expectRefused("file is not a database");
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(CoordinatorTest, RefusesALockedStore) {
    openStore();
    database->close();
    // A write reservation (IMMEDIATE) refuses the attach just as a full EXCLUSIVE lock does, both
    // with code 5.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        auto other = rawConnection();
        ASSERT_TRUE(other->executeSQL(lock));
        try {
            attach();
            ADD_FAILURE() << "attached under " << lock;
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), "database is locked");
            EXPECT_EQ(e.errorNumber(), 5);
        }
        // Once the lock is released, the final openStore succeeds.
        other->rollbackTransaction();
    }
    openStore();
}

TEST_F(CoordinatorTest, RefusesAReadOnlyStore) {
    openStore();
    database->close();
    auto before = fileBytes();
    // Root writes through file modes; the immutable flag stops it where the file system has one.
    ASSERT_EQ(chmod(storePath().c_str(), 0444), 0);
    std::string quoted = "'" + storePath().string() + "'";
    // chattr is tried only as root, and if it fails immutable stays false.
    bool immutable = geteuid() == 0 && std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) == 0;
    // If the file is still writable the refusal cannot be shown, so the test only restores the
    // file and skips.
    bool writable = access(storePath().c_str(), W_OK) == 0 && !immutable;
    if (!writable) {
        try {
            attach();
            ADD_FAILURE() << "attached a read-only store";
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), "attempt to write a readonly database");
        }
        EXPECT_EQ(fileBytes(), before);
    }
    // The flag and the mode are restored before any skip, so later steps find a writable file.
    if (immutable) std::system(("chattr -i " + quoted).c_str());
    chmod(storePath().c_str(), 0644);
    if (writable) GTEST_SKIP() << "the file cannot be made read-only here";
}

// A store in a missing folder, whose lock file cannot be made either, is refused with the system's reason (see
// StoreAccessTest).
TEST_F(CoordinatorTest, AnswersFalseWhenTheFileCannotBeOpenedOrTheModelNotNamed) {
    model = makeModel();
    coordinator = platform::make<SQLiteObjectStoreCoordinator>();
    coordinator->model = model;
    // A Database without a path, and no Database at all, both give false rather than an exception.
    EXPECT_FALSE(coordinator->addDatabase(platform::make<platform::Database>()));
    EXPECT_FALSE(coordinator->addDatabase(nullptr));

    // A folder where the file should be: SQLite's reason stays with the connection for the caller.
    auto folderStore = dir.path() / "folder.sqlite";
    std::filesystem::create_directory(folderStore);
    auto unopened = platform::make<platform::Database>(folderStore);
    EXPECT_FALSE(coordinator->addDatabase(unopened));
    // The failed connection stays attached, so the caller can read its error message.
    EXPECT_EQ(coordinator->attachedDatabase(), unopened);
    EXPECT_EQ(unopened->errorMessage(), "unable to open database file");

    auto unnamed = platform::make<EntityDescription>();
    // An entity without a name makes the attach answer false.
    model->addEntity(unnamed);
    EXPECT_FALSE(coordinator->addDatabase(platform::make<platform::Database>(storePath())));

    // The plain StoreCoordinator answers false for a store that the SQLite subclass attaches.
    auto base = platform::make<OskeraStorage::StoreCoordinator>();
    base->model = makeModel();
    EXPECT_FALSE(base->addDatabase(platform::make<platform::Database>(storePath())));
}

// A new store's tables and its "version" row are created in one transaction, and a file that an
// interrupted first start left without entity tables is treated as new.
TEST_F(CoordinatorTest, AFirstStartCutShortIsCreatedAnew) {
    {
        auto leftOver = platform::make<platform::Database>(storePath());
        // The leftover file has only a_ivalues, with no entity tables and no version row.
        ASSERT_TRUE(leftOver->createDatabaseFile());
        leftOver->executeSQL(
            "CREATE TABLE a_ivalues ( id integer primary key autoincrement,key string, value string )");
    }
    openStore();
    EXPECT_EQ(tables(), (std::vector<std::string>{"a_ivalues", "sqlite_sequence", "z_account", "z_transaction"}));
    EXPECT_EQ(column("SELECT value FROM a_ivalues WHERE key = 'version'")[0].toInt64(), 1);

    // An empty file is a new store as well.
    std::filesystem::remove(storePath());
    // A zero-byte file.
    std::ofstream(storePath()).close();
    openStore();
    EXPECT_EQ(count("z_account"), 0);
}

TEST_F(CoordinatorTest, AFailedCreationLeavesNoTablesBehind) {
    model = makeModel();
    auto clash = platform::make<EntityDescription>();
    clash->name = "Clash";
    clash->tableName = "z_account";  // the second CREATE of that table fails
    model->addEntity(clash);
    coordinator = platform::make<SQLiteObjectStoreCoordinator>();
    coordinator->model = model;
    database = platform::make<platform::Database>(storePath());
    // A failed creation answers false instead of raising, with no transaction left open and no
    // table kept, not even the ones created before the clash.
    EXPECT_FALSE(coordinator->addDatabase(database));
    EXPECT_FALSE(database->inTransaction());
    database->close();
    EXPECT_TRUE(tables().empty());
    openStore();  // and the next start creates the store
}


TEST_F(CoordinatorTest, ConfirmsTheRowsOfAnOlderStoreOnce) {
    makeOlderStore();
    openStore();
    EXPECT_EQ(column("SELECT value FROM a_ivalues WHERE key = 'version'")[0].toInt64(), 1);
    auto typed = column(
        "SELECT typeof(z_title) || ',' || typeof(z_balance) || ',' || z_balance || ',' || z_hidden || ',' || "
        "z_account_id FROM z_account ORDER BY z_account_id");
    ASSERT_EQ(typed.size(), 2u);
    // Row 1's NULL balance became 0.0 and its NULL hidden became 0. Row 2's NULL title stays NULL,
    // because Text columns allow it.
    EXPECT_EQ(typed[0].toText(), "text,real,0.0,0,1");
    EXPECT_EQ(typed[1].toText(), "null,real,2.5,1,2");
    auto transaction =
        column("SELECT z_amount || ',' || z_account_id || ',' || z_nexttransaction_id FROM z_transaction");
    // The NULL amount became 0.0 and the NULL to-one z_nexttransaction_id became 0.
    EXPECT_EQ(transaction[0].toText(), "0.0,2,0");

    // Confirmed once: a NULL written afterwards stays.
    rawConnection()->executeSQL("UPDATE z_account SET z_hidden = NULL");
    database->close();
    openStore();
    EXPECT_TRUE(column("SELECT z_hidden FROM z_account")[0].isNull());
}

// A confirmation that fails rolls back what it rewrote: the rows, and the missing "version".
TEST_F(CoordinatorTest, AFailedConfirmationRollsBack) {
    makeOlderStore();
    // The trigger aborts any UPDATE of z_transaction, so the confirmation fails. The checks after
    // it show that neither the version row nor the rewritten account rows were kept.
    rawConnection()->executeSQL(
        "CREATE TRIGGER refuse BEFORE UPDATE ON z_transaction BEGIN SELECT RAISE(ABORT, 'no rewrite'); END");
    try {
        attach();
        ADD_FAILURE() << "attached";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.message(), "comfirmObject execute Error: no rewrite");
    }
    EXPECT_FALSE(database->inTransaction());
    database->close();
    EXPECT_TRUE(column("SELECT value FROM a_ivalues WHERE key = 'version'").empty());
    EXPECT_TRUE(column("SELECT z_hidden FROM z_account WHERE z_account_id = 1")[0].isNull());

    rawConnection()->executeSQL("DROP TRIGGER refuse");
    openStore();
    // Without the trigger, the confirmation runs and the NULL becomes 0.
    EXPECT_EQ(column("SELECT z_hidden FROM z_account WHERE z_account_id = 1")[0].toInt64(), 0);
}

TEST_F(CoordinatorTest, TransactionsNeedADatabase) {
    auto base = platform::make<SQLiteObjectStoreCoordinator>();
    // A coordinator without a database raises NilObjectException from each of these calls.
    EXPECT_THROW(base->beginTransaction(), platform::NilObjectException);
    EXPECT_THROW(base->commitTransaction(), platform::NilObjectException);
    EXPECT_THROW(base->rollbackTransaction(), platform::NilObjectException);
    EXPECT_THROW(base->isDatabaseEmpty(), platform::NilObjectException);
    EXPECT_THROW(base->objectIDForLastInsertion(), platform::NilObjectException);
}
