// Writing rows through prepared statements: all in one transaction (as a save
// does) against one implicit transaction per row.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "bench/support/Ratio.h"
#include "platform/Object.h"
#include "platform/Sqlite.h"

namespace {

// Rows written per iteration in both variants, so the two mean times compare the same amount of
// work.
constexpr int kRows = 200;

std::shared_ptr<platform::Database> freshDatabase() {
    // One file per process in the temp folder, named by the process id; removing it first means
    // the table starts empty even if an earlier run with the same id left a file behind.
    auto path = std::filesystem::temp_directory_path() / ("penwick-bench-" + std::to_string(getpid()) + ".sqlite");
    std::filesystem::remove(path);
    auto db = platform::make<platform::Database>(path);
    db->createDatabaseFile();
    db->executeSQL("CREATE TABLE z_note ( z_note_id INTEGER PRIMARY KEY AUTOINCREMENT, z_title TEXT, z_amount REAL )");
    return db;
}

void insertRows(platform::Database& db) {
    // The statement is prepared once per call and reused for every row; only the bound values
    // change between executions.
    auto statement = db.prepare("INSERT INTO z_note ( z_title, z_amount )  VALUES ( ?, ? )");
    for (int i = 0; i < kRows; ++i) {
        statement->bind(0, "Groceries", 3);
        statement->bind(1, 12.5 + i, 2);
        statement->execute();
    }
}

void InsertInOneTransaction(benchmark::State& state) {
    auto db = freshDatabase();
    for (auto _ : state) {
        // All kRows inserts of an iteration share this one commit.
        db->beginTransaction();
        insertRows(*db);
        db->commitTransaction();
    }
    std::filesystem::remove(db->databaseFile());
}
BENCHMARK(InsertInOneTransaction)->Unit(benchmark::kMillisecond);

void InsertOneTransactionPerRow(benchmark::State& state) {
    auto db = freshDatabase();
    // No explicit transaction here, so SQLite wraps each INSERT in an implicit transaction that
    // commits on its own.
    for (auto _ : state) insertRows(*db);
    std::filesystem::remove(db->databaseFile());
}
BENCHMARK(InsertOneTransactionPerRow)->Unit(benchmark::kMillisecond);

}  // namespace

void bench::computeRatios() {
    // Per-row time over one-transaction time: 40 ms against 2 ms prints "ratio transaction 20.00";
    // nothing is reported if either benchmark was filtered out.
    reportTimeRatio("transaction", "InsertOneTransactionPerRow", "InsertInOneTransaction");
}
