// Covers: persistence/StoreCoordinator.cpp, platform/sqlite/Database.cpp, platform/Files.cpp.
// Who may reach a store: one coordinator at a time in any process, and no other user of the machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "persistence/StorageException.h"
#include "platform/Files.h"
#include "tests/persistence/PersistenceTestSupport.h"
#include "tests/support/FileModes.h"

using namespace storetest;
using OskeraStorage::StorageException;
using OskeraStorage::StoreCoordinator;
using OskeraStorage::StoreInUseException;
using testsupport::modeOf;
using testsupport::ScopedUmask;

namespace {

class StoreAccessTest : public StoreTest {
protected:
    std::string fileBytes() const {
        std::ifstream in(storePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path journalPath() const {
        auto journal = storePath();
        journal += "-journal";
        return journal;
    }
    // Attaching must be refused as a store in use, writing nothing to the store.
    void expectInUse() {
        auto before = fileBytes();
        try {
            attach();
            ADD_FAILURE() << "a second coordinator attached the store";
        } catch (const StoreInUseException& e) {
            EXPECT_EQ(e.message(), "The store " + storePath().string() + " is in use by another program.");
        }
        EXPECT_EQ(fileBytes(), before);
        EXPECT_FALSE(std::filesystem::exists(journalPath()));
    }
    int64_t accountsNamed(const std::string& title) {
        return int64_t(column("SELECT z_account_id FROM z_account WHERE z_title = '" + title + "'").size());
    }
};

// A second program on the store: a child process that attaches the store, saves an account, says so, waits
// for a word from the test, saves a second account and checks that both are there.
class OtherProgram {
public:
    explicit OtherProgram(const std::filesystem::path& store) {
        if (pipe(ready_) != 0 || pipe(go_) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) _exit(run(store));
        close(ready_[1]);
        close(go_[0]);
    }
    ~OtherProgram() {
        if (pid_ > 0) finish();
        close(ready_[0]);
        close(go_[1]);
    }
    // True once the other program has saved its first account.
    bool waitUntilSaved() {
        char c = 0;
        return read(ready_[0], &c, 1) == 1 && c == 'r';
    }
    // Lets it go on and waits for its end; its exit status (0 when it saved and read back both accounts).
    int finish() {
        char c = 'g';
        if (write(go_[1], &c, 1) != 1) return -1;
        return waitForExit();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        waitForExit();
    }

private:
    int waitForExit() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int run(const std::filesystem::path& store) {
        try {
            auto model = makeModel();
            auto coordinator = platform::make<SQLiteObjectStoreCoordinator>();
            coordinator->model = model;
            if (!coordinator->addDatabase(platform::make<platform::Database>(store))) return 2;
            auto context = platform::make<ObjectContext>();
            context->coordinator = coordinator;
            context->insertNewObjectWithEntityName("Account")->setValueForKey(Variant("other 1"), "title");
            context->save();
            char c = 'r';
            if (write(ready_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) return 3;
            context->insertNewObjectWithEntityName("Account")->setValueForKey(Variant("other 2"), "title");
            context->save();
            return context->executeFetchRequest(requestFor(model, "Account")).size() == 2 ? 0 : 4;
        } catch (...) {
            return 5;
        }
    }

    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
};

}  // namespace

TEST_F(StoreAccessTest, ASecondCoordinatorOfTheSameProgramIsRefusedUntilTheFirstDetaches) {
    openStore();
    auto first = coordinator;
    auto firstContext = context;
    coordinator = nullptr;  // attach must not detach the first
    expectInUse();

    // The first goes on saving.
    firstContext->insertNewObjectWithEntityName("Account")->setValueForKey(Variant("first"), "title");
    firstContext->save();
    EXPECT_EQ(accountsNamed("first"), 1);

    first->removeDatabase();
    openStore();
    EXPECT_EQ(fetchAll("Account").size(), 1u);
}

TEST_F(StoreAccessTest, ASecondProgramIsRefusedAndTheFirstIsUnharmed) {
    openStore();
    coordinator->removeDatabase();
    coordinator = nullptr;

    OtherProgram other(storePath());
    ASSERT_TRUE(other.waitUntilSaved());
    expectInUse();
    EXPECT_EQ(other.finish(), 0);

    openStore();
    EXPECT_EQ(accountsNamed("other 1"), 1);
    EXPECT_EQ(accountsNamed("other 2"), 1);
}

TEST_F(StoreAccessTest, TheLockOfAKilledProgramDoesNotBlockTheNextStart) {
    OtherProgram other(storePath());
    ASSERT_TRUE(other.waitUntilSaved());
    other.kill();
    EXPECT_TRUE(std::filesystem::exists(StoreCoordinator::lockFileFor(storePath())));

    openStore();
    EXPECT_EQ(accountsNamed("other 1"), 1);
    EXPECT_EQ(accountsNamed("other 2"), 0);
}

// No lock file can be made or opened beside the store, as in a read-only or immutable folder of a user who is not
// root (these stand-ins refuse root too): the attach raises the system's reason with its errno, and the store file is
// never made.
TEST_F(StoreAccessTest, ALockFileThatCannotBeMadeIsRefusedWithTheSystemsReason) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        fs::path store;
        std::function<void(const fs::path& lockFile)> block;
        const char* failedStep;
        int errorNumber;
    };
    const std::vector<Case> cases = {
        {"a folder at the lock file's path", storePath(), [](const fs::path& lock) { fs::create_directory(lock); },
         "Cannot open the lock file", EISDIR},
        {"a link to nowhere at the lock file's path", storePath(),
         [this](const fs::path& lock) { fs::create_symlink(dir / "gone" / "lock", lock); }, "Cannot open the lock file",
         ENOENT},
        {"a missing folder", dir / "missing" / "Accounts.sqlite", [](const fs::path&) {}, "Cannot create", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path lock = StoreCoordinator::lockFileFor(c.store);
        c.block(lock);
        auto refused = platform::make<SQLiteObjectStoreCoordinator>();
        refused->model = makeModel();
        try {
            refused->addDatabase(platform::make<platform::Database>(c.store));
            ADD_FAILURE() << "the store was attached without its lock";
        } catch (const StoreInUseException& e) {
            ADD_FAILURE() << "taken for a store in use: " << e.message();
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), std::string("The store cannot be locked: ") + c.failedStep + " " + lock.string() +
                                       ": " + std::strerror(c.errorNumber));
            EXPECT_EQ(e.errorNumber(), c.errorNumber);
        }
        EXPECT_FALSE(fs::exists(c.store));
        fs::remove(lock);
    }
}

// Another connection (a backup or an inspecting tool) holds the store past the busy timeout: reading the tables
// fails, and the failure is raised, never taken for a store without tables.
TEST_F(StoreAccessTest, ASchemaReadOnABusyStoreIsAFailure) {
    class SchemaReader : public SQLiteObjectStoreCoordinator {
    public:
        using SQLiteObjectStoreCoordinator::validateDatabaseTables;
    };
    auto reader = platform::make<SchemaReader>();
    reader->model = makeModel();
    database = platform::make<platform::Database>(storePath());
    ASSERT_TRUE(reader->addDatabase(database));

    struct Case {
        const char* read;
        std::function<void()> call;
    } cases[] = {
        {"validateDatabaseTables", [&] { reader->validateDatabaseTables(); }},
        {"isDatabaseEmpty", [&] { reader->isDatabaseEmpty(); }},
    };
    for (const auto& c : cases) {
        auto other = rawConnection();
        ASSERT_TRUE(other->executeSQL("BEGIN EXCLUSIVE"));
        try {
            c.call();
            ADD_FAILURE() << c.read << " read the tables of a busy store";
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), "The tables of the store cannot be read: database is locked") << c.read;
            EXPECT_EQ(e.errorNumber(), 5) << c.read;
        }
        other->rollbackTransaction();
    }
    EXPECT_TRUE(reader->validateDatabaseTables());
}

TEST_F(StoreAccessTest, TheDataFolderAndEveryFileOfTheStoreArePrivateWhateverTheUmask) {
    for (mode_t mask : {mode_t(022), mode_t(000)}) {
        SCOPED_TRACE(mask);
        ScopedUmask scoped(mask);
        auto folder = dir.path() / ("data-" + std::to_string(mask)) / "Penwick";
        platform::files::createFolders(folder);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder.parent_path()), 0700u);

        auto store = folder / "Accounts.sqlite";
        coordinator = platform::make<SQLiteObjectStoreCoordinator>();
        coordinator->model = makeModel();
        database = platform::make<platform::Database>(store);
        ASSERT_TRUE(coordinator->addDatabase(database));
        EXPECT_EQ(modeOf(store), 0600u);
        EXPECT_EQ(modeOf(StoreCoordinator::lockFileFor(store)), 0600u);

        // The journal exists while a write transaction is open.
        coordinator->beginTransaction();
        ASSERT_TRUE(database->executeSQL("INSERT INTO z_account (z_title, z_balance, z_hidden) VALUES ('a', 0, 0)"));
        auto journal = store;
        journal += "-journal";
        EXPECT_EQ(modeOf(journal), 0600u);
        coordinator->rollbackTransaction();
        coordinator->removeDatabase();
    }
}
