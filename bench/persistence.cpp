// The object store against plain SQLite: 100,000 objects of a ten-attribute entity inserted and saved
// in one save, then fetched back sorted by one attribute; the same work done with plain prepared
// statements in one transaction. Prints "ratio save", "ratio fetch" and the heap taken per fetched
// object.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "persistence/FetchRequest.h"
#include "persistence/ObjectContext.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "platform/Sqlite.h"

namespace {

using namespace OskeraStorage;
using platform::Variant;
using Type = AttributeDescription::AttributeType;

constexpr int kObjects = 100000;

// Deletes any earlier file of that name and its rollback journal, so each caller starts on a file
// that does not exist yet.
std::filesystem::path scratch(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / "penwick-bench-persistence";
    std::filesystem::create_directories(folder);
    auto path = folder / name;
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-journal");
    return path;
}

// One entity of ten attributes; kCreate below describes the matching table for the plain side,
// with z_ names and an id column.
std::shared_ptr<StorageModel> makeModel() {
    auto model = platform::make<StorageModel>();
    auto entry = platform::make<EntityDescription>();
    entry->name = "Entry";
    entry->createAttributeDescription("title", Type::Text, "");
    entry->createAttributeDescription("memo", Type::Text, "");
    entry->createAttributeDescription("code", Type::Text, "");
    entry->createAttributeDescription("amount", Type::Currency, "");
    entry->createAttributeDescription("balance", Type::Currency, "");
    entry->createAttributeDescription("eventDate", Type::Date, "");
    entry->createAttributeDescription("sortOrder", Type::Integer64, "");
    entry->createAttributeDescription("mode", Type::Integer64, "");
    entry->createAttributeDescription("cleared", Type::Boolean, "");
    entry->createAttributeDescription("rate", Type::RealKind1, "");
    model->addEntity(entry);
    return model;
}

// The values of object i, the same for both sides.
struct Values {
    std::string title, memo, code;
    platform::Currency amount, balance;
    platform::Date eventDate;
    int64_t sortOrder, mode;
    bool cleared;
    double rate;
};

// Deterministic, so both sides write the same rows; for i = 3: title "Payee number 3", memo ending
// "21", code "1003", amount raw -249700, balance raw 300, sortOrder 23757, mode 0, not cleared,
// rate 0.03. As 7919 has neither 2 nor 5 as a factor and 100,000 has no others, i * 7919 % 100,000
// takes each value 0 to 99,999 exactly once, so the sorted fetch works on a shuffled order.
Values valuesFor(int i) {
    return Values{"Payee number " + std::to_string(i),
                  "A memo line of ordinary length " + std::to_string(i * 7),
                  std::to_string(1000 + i % 900),
                  platform::Currency::fromRaw(int64_t(i % 5000) * 100 - 250000),
                  platform::Currency::fromRaw(int64_t(i) * 100),
                  platform::Date(2020, 1, 1 + i % 1500, 12, 0, 0),
                  int64_t((i * 7919) % kObjects),
                  int64_t(i % 3),
                  i % 2 == 0,
                  i * 0.01};
}

// Holds the model, coordinator and context together, so all three stay alive while the context is
// used.
struct Store {
    std::shared_ptr<StorageModel> model;
    std::shared_ptr<SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<ObjectContext> context;
};

// The coordinator gets its model before the database is added, and the context its coordinator
// last; a database that cannot be added aborts.
Store openStore(const std::filesystem::path& path) {
    Store store{makeModel(), platform::make<SQLiteObjectStoreCoordinator>(), platform::make<ObjectContext>()};
    store.coordinator->model = store.model;
    if (!store.coordinator->addDatabase(platform::make<platform::Database>(path))) std::abort();
    store.context->coordinator = store.coordinator;
    return store;
}

// All 100,000 objects are inserted and set in memory, then written by a single save at the end.
void librarySave(const std::filesystem::path& path) {
    Store store = openStore(path);
    for (int i = 0; i < kObjects; ++i) {
        Values v = valuesFor(i);
        auto object = store.context->insertNewObjectWithEntityName("Entry");
        object->setValueForKey(Variant(v.title), "title");
        object->setValueForKey(Variant(v.memo), "memo");
        object->setValueForKey(Variant(v.code), "code");
        object->setValueForKey(Variant(v.amount), "amount");
        object->setValueForKey(Variant(v.balance), "balance");
        object->setValueForKey(Variant(v.eventDate), "eventDate");
        object->setValueForKey(Variant(v.sortOrder), "sortOrder");
        object->setValueForKey(Variant(v.mode), "mode");
        object->setValueForKey(Variant(v.cleared), "cleared");
        object->setValueForKey(Variant(v.rate), "rate");
    }
    store.context->save();
}

// The column order fixes the indices BM_PlainFetch reads with SELECT *: 0 to 9 are the ten values,
// 10 the id.
const char* const kCreate =
    "CREATE TABLE z_entry ( z_title TEXT DEFAULT NULL, z_memo TEXT DEFAULT NULL, z_code TEXT DEFAULT NULL, z_amount "
    "REAL NOT NULL, z_balance REAL NOT NULL, z_eventdate TEXT DEFAULT NULL, z_sortorder INTEGER DEFAULT NULL, "
    "z_mode INTEGER DEFAULT NULL, z_cleared INTEGER NOT NULL, z_rate REAL DEFAULT NULL, z_entry_id INTEGER PRIMARY "
    "KEY AUTOINCREMENT ) ";

// One prepared statement, rebound and reset for each row, inside one BEGIN and COMMIT.
void plainSave(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO z_entry ( z_title, z_memo, z_code, z_amount, z_balance, z_eventdate, z_sortorder, "
                       "z_mode, z_cleared, z_rate ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )",
                       -1, &insert, nullptr);
    for (int i = 0; i < kObjects; ++i) {
        Values v = valuesFor(i);
        // The date is bound as text because z_eventdate is TEXT; SQLITE_TRANSIENT has SQLite copy
        // each text, so the strings may go once the row is stepped.
        std::string date = v.eventDate.sqlDateTime();
        sqlite3_bind_text(insert, 1, v.title.c_str(), int(v.title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, v.memo.c_str(), int(v.memo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, v.code.c_str(), int(v.code.size()), SQLITE_TRANSIENT);
        // Currency is stored as a double in a REAL column, and the flag below as 0 or 1.
        sqlite3_bind_double(insert, 4, v.amount.toDouble());
        sqlite3_bind_double(insert, 5, v.balance.toDouble());
        sqlite3_bind_text(insert, 6, date.c_str(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 7, v.sortOrder);
        sqlite3_bind_int64(insert, 8, v.mode);
        sqlite3_bind_int64(insert, 9, v.cleared ? 1 : 0);
        sqlite3_bind_double(insert, 10, v.rate);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What a plain reader keeps of a row.
struct Row {
    std::string title, memo, code;
    double amount, balance;
    std::string eventDate;
    int64_t sortOrder, mode;
    bool cleared;
    double rate;
    int64_t id;
};

// A NULL column gives an empty string; the text is fetched before its byte count, and the count
// gives the string's length.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Bytes in chunks the malloc arena has handed out, read through glibc's mallinfo2.
size_t heapInUse() { return mallinfo2().uordblks; }

// Written by every BM_LibraryFetch iteration; the last one's value is printed in computeRatios.
size_t bytesPerFetchedObject = 0;

void BM_LibrarySave(benchmark::State& state) {
    for (auto _ : state) {
        // Deleting the old file is untimed; the timed save opens the store on a new file.
        state.PauseTiming();
        auto path = scratch("library-save.sqlite");
        state.ResumeTiming();
        librarySave(path);
    }
}

void BM_PlainSave(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto path = scratch("plain-save.sqlite");
        state.ResumeTiming();
        plainSave(path);
    }
}

// The database is written once, before the loop and outside the timing; each iteration then opens
// a new store and context, so no object is held over from an earlier fetch.
void BM_LibraryFetch(benchmark::State& state) {
    auto path = scratch("library-fetch.sqlite");
    librarySave(path);
    for (auto _ : state) {
        state.PauseTiming();
        Store store = openStore(path);
        auto request = platform::make<FetchRequest>();
        request->entity = store.model->entityDescriptionWithName("Entry");
        request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("sortOrder", /*ascending=*/true)};
        // Heap is read just before the timed fetch; a growth of 60,000,000 bytes over 100,000
        // objects would give 600 bytes per object, the result array included.
        size_t before = heapInUse();
        state.ResumeTiming();
        platform::VariantArray objects = store.context->executeFetchRequest(request);
        state.PauseTiming();
        if (objects.size() != size_t(kObjects)) std::abort();
        bytesPerFetchedObject = (heapInUse() - before) / objects.size();
        state.ResumeTiming();
    }
}

void BM_PlainFetch(benchmark::State& state) {
    auto path = scratch("plain-fetch.sqlite");
    plainSave(path);
    for (auto _ : state) {
        // Here opening the database, preparing and reading are all inside the timed loop.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM z_entry ORDER BY z_sortorder ASC", -1, &select, nullptr);
        std::vector<Row> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows.push_back(Row{columnText(select, 0), columnText(select, 1), columnText(select, 2),
                               sqlite3_column_double(select, 3), sqlite3_column_double(select, 4),
                               columnText(select, 5), sqlite3_column_int64(select, 6),
                               sqlite3_column_int64(select, 7), sqlite3_column_int64(select, 8) != 0,
                               sqlite3_column_double(select, 9), sqlite3_column_int64(select, 10)});
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (rows.size() != size_t(kObjects)) std::abort();
        // Keeps the filled vector from being optimised away.
        benchmark::DoNotOptimize(rows.data());
    }
}

// Fixed iteration counts give the "/iterations:3" names that computeRatios uses.
BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace bench {

void computeRatios() {
    reportTimeRatio("save", "BM_LibrarySave/iterations:3", "BM_PlainSave/iterations:3");
    reportTimeRatio("fetch", "BM_LibraryFetch/iterations:3", "BM_PlainFetch/iterations:3");
    std::printf("memory per fetched object: %zu bytes\n", bytesPerFetchedObject);
}

}  // namespace bench
