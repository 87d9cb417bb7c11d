// The program's first start, headless, from the opening event to the presented main window:
//   (a) migrating: a version-3 installation in the home folder (the preference database and a document of 10
//       accounts with 1,000 transactions each, 10,000 in all) carried into the new store, saved;
//   (b) empty: the same start with no earlier installation.
// Every run starts on a new data folder. Prints "ratio startup_migrating_10000_over_empty" and both times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/PWKWindowController.h"
#include "app/PenwickApplication.h"
#include "app/PenwickWindow.h"
#include "bench/support/Ratio.h"
#include "domain/App.h"
#include "importing/legacy/v3/StorageController.h"
#include "persistence/PropertyTable.h"
#include "platform/headless/Headless.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAccounts = 10;
constexpr int kTransactionsPerAccount = 1000;

void run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "the installation could not be written: %s\n", message ? message : "");
        std::abort();
    }
}

// A version-3 installation under the home folder.
void writeInstallation(const fs::path& home) {
    // Both folders are made first because sqlite3_open creates the database file but not the
    // folders above it.
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Documents");
    sqlite3* db = nullptr;
    sqlite3_open((home / ".config" / "com.quenlo.penwick.preferences").c_str(), &db);
    // The properties table comes from the same statement the persistence layer builds, and one
    // preference row is added in the same call, which can hold both statements because
    // sqlite3_exec runs them in turn.
    run(db, OskeraStorage::PropertyTable::createTableStatement("properties") +
                ";INSERT INTO properties (key, value) VALUES ('print_memo', 'true');");
    sqlite3_close(db);

    // The document's tables as its controller creates them; plain statements fill it.
    const fs::path document = home / "Documents" / "Penwick Accounts.pwkd";
    {
        // The document's tables are made by the legacy storage controller, and a false answer from
        // createDocument aborts; the block lets the controller go before the file is reopened
        // below with plain SQLite.
        auto creator = platform::make<FileFormatV3::StorageController>();
        creator->initWithFile(document, LegacyDocument::ControllerBase::Access::ReadWrite);
        if (!creator->createDocument()) std::abort();
    }
    sqlite3_open(document.c_str(), &db);
    run(db, "INSERT INTO settings (key, value) VALUES ('syncentry_username', 'bench');");
    // One transaction holds all 10,000 inserts, so they are committed once at COMMIT instead of
    // once per INSERT.
    run(db, "BEGIN");
    // The ids run on across accounts: account 1 gets 1 to 1000, account 2 gets 1001 to 2000, and
    // so on up to 10,000.
    int id = 0;
    for (int account = 1; account <= kAccounts; ++account) {
        run(db, "INSERT INTO account VALUES (" + std::to_string(account) +
                    ", '2013-05-01 10:00:00', '2013-05-01 10:00:00', '', " + std::to_string(account) +
                    ", 'Account " + std::to_string(account) + "', 100);");
        for (int i = 0; i < kTransactionsPerAccount; ++i) {
            ++id;
            // The day is an SQL expression that SQLite evaluates at insert: for i = 3 it is the
            // base date plus 3 days, so each account's 1,000 rows fall on 1,000 days in a row.
            const std::string day = "date('2016-01-01', '+" + std::to_string(i) + " days')";
            // The values are positional, so they must follow the column order that createDocument
            // gives trans_entry; the amount text joins an integer and ".25", so i % 7 == 0 gives
            // 500.25 and every other row -12.25.
            run(db, "INSERT INTO trans_entry VALUES (" + std::to_string(id) + ", " + std::to_string(account) +
                        ", '2016-01-01 08:00:00', '2016-01-01 08:00:00', '', " + std::to_string(i % 7 == 0 ? 500 : -12) +
                        ".25, " + day + ", NULL, 0, 'Row " + std::to_string(i) + "', " + day + ", " +
                        std::to_string(i) + ", 0, '', NULL, 0, '', 0, 0);");
        }
    }
    run(db, "COMMIT");
    sqlite3_close(db);
}

struct Homes {
    fs::path root;
    fs::path withInstallation;
    fs::path empty;
};

Homes& homes() {
    // Built once, on the first call, and shared by every run; a run only removes .local under a
    // home, so the installation written here is not written again between runs.
    static Homes shared = [] {
        // mkdtemp replaces the XXXXXX in place, which needs a writable array, not a pointer to a
        // literal.
        char folder[] = "/tmp/penwick-bench-migration-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        Homes h{folder, fs::path(folder) / "installed", fs::path(folder) / "empty"};
        writeInstallation(h.withInstallation);
        fs::create_directories(h.empty / ".config");
        return h;
    }();
    return shared;
}

// One first start on the home folder: a new data folder, the start-up, the main window; answers its accounts.
size_t firstStart(benchmark::State& state, const fs::path& home) {
    // Clearing the data folder, setting the environment and resetting the App settings are set-up,
    // kept out of the timed span.
    state.PauseTiming();
    // XDG_DATA_HOME points into .local (set below), so removing it gives every start a new data
    // folder.
    fs::remove_all(home / ".local");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    App().setSettings(nullptr);
    App().setStorageFolder({});
    size_t accounts = 0;
    {
        platform::HeadlessApplication desktop;
        auto application = platform::make<PenwickApplication>();
        // Only the opening event is timed, from its start to the presented main window.
        state.ResumeTiming();
        application->Event_Opening();
        state.PauseTiming();
        auto headless = desktop.frontWindow();
        // Both a missing front window and an event sink that is not a PenwickWindow give null here
        // and abort.
        auto window = headless ? std::dynamic_pointer_cast<PenwickWindow>(headless->eventSink()) : nullptr;
        if (!window) {
            std::fprintf(stderr, "The main window did not open.\n");
            std::abort();
        }
        accounts = window->windowController->storageController->accounts().size();
        // The tear-down (window reference dropped, windows closed, settings and application object
        // cleared) is untimed and runs before the block ends.
        window.reset();
        for (const auto& open : desktop.windows()) open->finishClose();
        App().setSettings(nullptr);
        Vorlen2Engine::VL2SetApplicationObject(nullptr);
    }
    // Timing must be running again when the iteration ends, because the next call pauses it at its
    // top.
    state.ResumeTiming();
    return accounts;
}

void BM_FirstStartMigrating(benchmark::State& state) {
    for (auto _ : state) {
        if (firstStart(state, homes().withInstallation) != size_t(kAccounts)) {
            std::fprintf(stderr, "The installation was not carried over.\n");
            std::abort();
        }
    }
}
// Fixed iterations and real (wall) time give the names "/iterations:5/real_time" that
// computeRatios asks for.
BENCHMARK(BM_FirstStartMigrating)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FirstStartEmpty(benchmark::State& state) {
    for (auto _ : state) {
        // A start with no earlier installation must find no account.
        if (firstStart(state, homes().empty) != 0) std::abort();
    }
}
BENCHMARK(BM_FirstStartEmpty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

namespace bench {

void computeRatios() {
    reportTimeRatio("startup_migrating_10000_over_empty", "BM_FirstStartMigrating/iterations:5/real_time",
                    "BM_FirstStartEmpty/iterations:5/real_time");
    // The error_code overload does not throw, so a failed removal is ignored.
    std::error_code ignored;
    fs::remove_all(homes().root, ignored);
}

}  // namespace bench
