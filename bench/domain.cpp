// The checkbook domain on real store files, against plain SQLite where there is a plain counterpart:
//   (a) one account of 100,000 transactions in date order built through Storage::UpdateTransaction and one
//       save, and the same rows (links, positions and balances included) inserted with plain statements;
//   (b) one transaction added at the end of that chain and saved, the same on a 10,000-transaction account,
//       and one added at the front of the 100,000 chain;
//   (c) a register query with a search phrase over the 100,000 rows, and its SQL run plainly;
//   (d) the five balance kinds of that account;
//   (e) posting 1,000 due schedules and saving.
// Prints "ratio build", "ratio query" and "ratio append_scaling" (end of a 100,000 chain over the end of a
// 10,000 one), then the peak memory of the process.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "domain/Storage.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "platform/Sqlite.h"

namespace {

using namespace Storage;
using platform::Currency;
using platform::Date;

constexpr int kLarge = 100000;
constexpr int kSmall = 10000;
constexpr int kSchedules = 1000;
// Matches "Payee 42" and "Payee 420" to "Payee 429": 2.2 % of the rows.
const char* const kPhrase = "Payee 42";

std::filesystem::path scratchFolder() { return std::filesystem::temp_directory_path() / "penwick-bench-domain"; }

std::filesystem::path scratch(const std::string& name) {
    auto folder = scratchFolder();
    std::filesystem::create_directories(folder);
    auto path = folder / name;
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-journal");
    return path;
}

struct Store {
    std::filesystem::path path;
    std::shared_ptr<OskeraStorage::SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<Account> account;

    void open() {
        coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
        coordinator->model = Storage::model();
        if (!coordinator->addDatabase(platform::make<platform::Database>(path))) std::abort();
        freshContext();
    }
    void freshContext() {
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
    }
    // A fresh context that holds nothing yet, and the account read back through it, as after a new start.
    void restart() {
        freshContext();
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = coordinator->model->entityDescriptionWithName(Account::kEntityName);
        account = context->executeFetchRequest(request).at(0).toObjectOf<Account>();
    }
    template <class T>
    std::shared_ptr<T> insert() {
        return std::dynamic_pointer_cast<T>(context->insertNewObjectWithEntityName(T::kEntityName));
    }
};

// The values of transaction i of a built account, the same for both sides: about thirty a day from 2015 on,
// every tenth unconfirmed, every seventh posted.
struct Values {
    Date date;
    Currency amount;
    bool confirmed, posted;
    std::string description, memo, type;
};

Values valuesFor(int i) {
    Date date(2015, 1, 1 + i / 30, 12, 0, 0);
    return Values{date,
                  Currency::fromRaw(int64_t(i % 1000) * 100 - 40000),
                  i % 10 != 0,
                  i % 7 == 0,
                  "Payee " + std::to_string(i % 500),
                  "Memo line " + std::to_string(i),
                  i % 3 == 0 ? std::to_string(1000 + i) : "ATM"};
}

std::shared_ptr<Transaction> enter(Store& store, const Values& v) {
    auto t = store.insert<Transaction>();
    t->setAccount(store.account);
    t->setEventDate(v.date);
    t->setAmount(v.amount);
    if (v.confirmed) t->setConfirmDate(v.date);
    if (v.posted) t->setPostedDate(v.date);
    t->setDescription(v.description);
    t->setMemo(v.memo);
    t->setType(v.type);
    UpdateTransaction(t);
    return t;
}

// A new store file holding one account of n transactions, built and saved as the program builds it.
void buildLibrary(Store& store, int n) {
    store.account = store.insert<Account>();
    store.account->setTitle("Checking");
    store.account->setInitialBalance(Currency::fromInteger(1000));
    store.account->setViewScope(Account::CurrentMonth);
    UpdateAccount(store.account);
    for (int i = 0; i < n; ++i) enter(store, valuesFor(i));
    store.context->save();
}

// The same rows with plain statements in one transaction: the plain code computes links, positions and
// balances itself, knowing that row IDs count up from 1.
void buildPlain(const std::filesystem::path& path, int n) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string account =
        "INSERT INTO z_account ( z_title, z_initialbalance, z_viewscope, z_viewfilter, z_datecreated, z_datemodified, "
        "z_firsttransaction_id, z_lasttransaction_id ) VALUES ( 'Checking', 1000.0, 4, 0, '2024-01-01 10:00:00', "
        "'2024-01-01 10:00:00', 1, " +
        std::to_string(n) + " )";
    sqlite3_exec(db, account.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO z_transaction ( z_amount, z_balance, z_confirmdate, z_description, z_eventdate, "
        "z_memo, z_posteddate, z_sortorder, z_type, z_mode, z_account_id, z_nexttransaction_id, "
        "z_previoustransaction_id, z_transfersource_id, z_transferdestination_id, "
        "z_scheduledtransaction_id, z_lastinaccount_id, z_firstinaccount_id ) VALUES ( ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, NULL, 1, ?, ?, 0, 0, 0, ?, ? )",
        -1, &insert, nullptr);
    Currency balance = Currency::fromInteger(1000);
    for (int i = 0; i < n; ++i) {
        Values v = valuesFor(i);
        if (v.confirmed) balance += v.amount;
        std::string date = v.date.sqlDateTime();
        sqlite3_bind_double(insert, 1, v.amount.toDouble());
        sqlite3_bind_double(insert, 2, balance.toDouble());
        if (v.confirmed) {
            sqlite3_bind_text(insert, 3, date.c_str(), int(date.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 3);
        }
        sqlite3_bind_text(insert, 4, v.description.c_str(), int(v.description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, date.c_str(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, v.memo.c_str(), int(v.memo.size()), SQLITE_TRANSIENT);
        if (v.posted) {
            sqlite3_bind_text(insert, 7, date.c_str(), int(date.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 7);
        }
        sqlite3_bind_int64(insert, 8, i);
        sqlite3_bind_text(insert, 9, v.type.c_str(), int(v.type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 10, i + 1 < n ? i + 2 : 0);
        sqlite3_bind_int64(insert, 11, i);
        sqlite3_bind_int64(insert, 12, i + 1 == n ? 1 : 0);
        sqlite3_bind_int64(insert, 13, i == 0 ? 1 : 0);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The store of (a), kept for (b) to (d), and the 10,000 account of (b).
Store large;
Store small;

void BM_BuildLibrary(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        large = Store{scratch("large.sqlite"), nullptr, nullptr, nullptr};
        large.open();
        state.ResumeTiming();
        buildLibrary(large, kLarge);
    }
}

void BM_BuildPlain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The same empty tables as the library's store.
        std::filesystem::path path = scratch("plain.sqlite");
        Store empty{path, nullptr, nullptr, nullptr};
        empty.open();
        empty = Store{};
        state.ResumeTiming();
        buildPlain(path, kLarge);
    }
}

// One transaction on the last day of the chain, placed and saved.
void appendOne(Store& store, benchmark::State& state) {
    Values v = valuesFor(1);
    v.date = *store.account->lastTransaction()->eventDate();
    for (auto _ : state) {
        enter(store, v);
        store.context->save();
    }
}

void BM_AppendAt100000(benchmark::State& state) { appendOne(large, state); }

void BM_AppendAt10000(benchmark::State& state) {
    if (!small.context) {
        small = Store{scratch("small.sqlite"), nullptr, nullptr, nullptr};
        small.open();
        buildLibrary(small, kSmall);
    }
    appendOne(small, state);
}

// The same after a new start: the account is read back and the chain's ends are loaded on demand.
void appendAfterRestart(Store& store, benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        store.restart();
        Values v = valuesFor(1);
        v.date = *store.account->lastTransaction()->eventDate();
        state.ResumeTiming();
        enter(store, v);
        store.context->save();
    }
}

void BM_AppendAfterRestartAt100000(benchmark::State& state) { appendAfterRestart(large, state); }
void BM_AppendAfterRestartAt10000(benchmark::State& state) { appendAfterRestart(small, state); }

void BM_AddAtFrontOf100000(benchmark::State& state) {
    // In the context that holds the whole chain, as the register after showing it.
    large.freshContext();
    auto request = platform::make<OskeraStorage::FetchRequest>();
    request->entity = large.coordinator->model->entityDescriptionWithName(Transaction::kEntityName);
    platform::VariantArray everything = large.context->executeFetchRequest(request);
    request->entity = large.coordinator->model->entityDescriptionWithName(Account::kEntityName);
    large.account = large.context->executeFetchRequest(request).at(0).toObjectOf<Account>();
    Values v = valuesFor(1);
    v.date = Date(2010, 1, 1, 12, 0, 0);
    for (auto _ : state) {
        enter(large, v);
        large.context->save();
    }
}

std::shared_ptr<PWKTransactionRequest> searchRequest() {
    auto request = platform::make<PWKTransactionRequest>();
    request->searchPhrase = kPhrase;
    return request;
}

size_t queryRows = 0;

void BM_QueryLibrary(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A context that holds none of the rows yet, so every match becomes a new object.
        large.restart();
        state.ResumeTiming();
        auto rows = transactionsForAccountWithRequest(large.account, searchRequest());
        queryRows = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
}

// What a plain reader keeps of a row.
struct Row {
    double amount, balance;
    std::string confirmDate, description, eventDate, memo, postedDate, type;
    int64_t mode, sortOrder, id, account, next, previous;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

void BM_QueryPlain(benchmark::State& state) {
    std::string pattern = std::string("%") + kPhrase + "%";
    // One connection for all runs, as the library keeps its own open.
    sqlite3* db = nullptr;
    sqlite3_open(large.path.c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM z_transaction WHERE z_account_id = ? AND ( z_description LIKE ? OR z_memo "
                           "LIKE ? OR z_type LIKE ? ) ORDER BY z_sortorder DESC",
                           -1, &select, nullptr);
        sqlite3_bind_double(select, 1, 1.0);
        for (int i = 2; i <= 4; ++i) {
            sqlite3_bind_text(select, i, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
        }
        std::vector<Row> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows.push_back(Row{sqlite3_column_double(select, 0), sqlite3_column_double(select, 1),
                               columnText(select, 2), columnText(select, 5), columnText(select, 6),
                               columnText(select, 8), columnText(select, 10), columnText(select, 13),
                               sqlite3_column_int64(select, 9), sqlite3_column_int64(select, 12),
                               sqlite3_column_int64(select, 15), sqlite3_column_int64(select, 16),
                               sqlite3_column_int64(select, 17), sqlite3_column_int64(select, 18)});
        }
        sqlite3_finalize(select);
        if (rows.size() != queryRows) std::abort();
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
}

void BM_Balance(benchmark::State& state) {
    auto controller = platform::make<PWKStorageController>();
    controller->setObjectContext(large.context);
    for (auto _ : state) benchmark::DoNotOptimize(controller->accountBalance(large.account, state.range(0)));
    controller->setObjectContext(nullptr);
}

// An account with 1,000 enabled schedules that are each due once, a tenth of them transfers into a second
// account; posted and saved.
void BM_PostSchedules(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Store store{scratch("schedules.sqlite"), nullptr, nullptr, nullptr};
        store.open();
        store.account = store.insert<Account>();
        store.account->setTitle("Bills");
        auto savings = store.insert<Account>();
        savings->setTitle("Savings");
        for (int i = 0; i < kSchedules; ++i) {
            auto schedule = store.insert<ScheduledTransaction>();
            schedule->setAccount(store.account);
            schedule->setTitle("Schedule " + std::to_string(i));
            schedule->setDescription("Bill " + std::to_string(i));
            schedule->setEnabled(true);
            schedule->setEventType(ScheduledTransaction::Dated);
            schedule->setEventDate(Date(2023, 1 + i % 12, 1 + i % 28, 12, 0, 0));
            schedule->setAmount(Currency::fromInteger(-(i % 90) - 10));
            schedule->setRepeatType(ScheduledTransaction::Months);
            schedule->setRepeatInterval(1);
            schedule->setRepeatCount(0);
            schedule->setAutoConfirm(true);
            schedule->setMode(i % 10 == 0 ? Transaction::Transfer : Transaction::Withdrawal);
            if (i % 10 == 0) schedule->setTransferAccount(savings);
            UpdateScheduledTransaction(schedule);
        }
        store.context->save();
        platform::ScopedNow now(Date(2024, 1, 1, 9, 0, 0));
        state.ResumeTiming();
        processScheduledTransactions(store.account);
        store.context->save();
        state.PauseTiming();
        if (store.account->transactions().size() != size_t(kSchedules)) std::abort();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BuildLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendAt100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppendAt10000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppendAfterRestartAt100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppendAfterRestartAt10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryLibrary)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QueryPlain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Balance)->Unit(benchmark::kMicrosecond)->Iterations(20)->DenseRange(0, 4);
BENCHMARK(BM_AddAtFrontOf100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PostSchedules)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace bench {

void computeRatios() {
    reportTimeRatio("build", "BM_BuildLibrary/iterations:1", "BM_BuildPlain/iterations:3");
    reportTimeRatio("query", "BM_QueryLibrary/iterations:10", "BM_QueryPlain/iterations:10");
    reportTimeRatio("append_scaling", "BM_AppendAt100000/iterations:20", "BM_AppendAt10000/iterations:20");
    std::printf("rows matched by the query: %zu of %d\n", queryRows, kLarge);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

}  // namespace bench
