// The remote-entry download's two costs:
//   (a) a transaction-list answer of 10,000 items read into records, against a bare libxml2 parse of the same text
//       and a walk that copies each item's twelve texts;
//   (b) 1,000 downloaded records dated after the last transaction entered into an account of 100,000 transactions,
//       duplicate check and save included, and the same into an account of 10,000.
//   (c) beside (b), the same 1,000 rows written by plain SQLite into copies of the same two stores: the duplicate
//       lookups, the inserts with their chain links and the account's last transaction, in one transaction.
// Prints "ratio parse" (records over the bare parse), "ratio download_scaling" (100,000 over 10,000),
// "ratio download_sqlite_scaling" (plain SQLite's own 100,000 over 10,000) and "ratio download_over_sqlite" (the
// download over plain SQLite, each at 100,000). SQLite's floor is the description index: the records land at
// each of their payees' places in it, so a larger book has more distinct pages to write.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "bench/support/Ratio.h"
#include "domain/Entry.h"
#include "domain/Storage.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "platform/Sqlite.h"
#include "remote/SyncEntryDownload.h"
#include "remote/answers/SEResponse.h"

namespace {

using namespace Storage;
using platform::Currency;
using platform::Date;

// Sizes of the parsed answer, the downloaded batch and the two stores; kRecords items also make up
// the batch that both the download and the plain SQLite path write.
constexpr int kItems = 10000;
constexpr int kRecords = 1000;
constexpr int kLarge = 100000;
constexpr int kSmall = 10000;

// The folder is fixed and never removed here, so stores built on one run are reused by later runs
// through builtStore's existence check.
std::filesystem::path scratchFolder() { return std::filesystem::temp_directory_path() / "penwick-bench-remote"; }

// One item with twelve child elements in a fixed order, dated dayOffset days after 2030-01-01; for
// example i = 301 gives id R301, type_id 2, "Payee 1", memo "Memo 301", amount 301.25 and posted
// 1.
std::string itemText(int i, int dayOffset) {
    Date date = Date(2030, 1, 1).addingDays(dayOffset);
    return "<item><transaction_id>R" + std::to_string(i) + "</transaction_id><account_id>A1</account_id>"
           "<source_id>web</source_id><type_id>" + std::to_string(1 + i % 2) +
           "</type_id><description>Payee " + std::to_string(i % 300) + "</description><memo>Memo " +
           std::to_string(i) + "</memo><date>" + date.sqlDate() + "</date><amount>" + std::to_string(i % 500) +
           ".25</amount><posted>" + std::to_string(i % 2) +
           "</posted><estimate>0</estimate><type>EFT</type><downloaded>0</downloaded></item>\n";
}

// Thirty items share each day (offset i / 30), so 1,000 items span days 0 to 33 of 2030 and 10,000
// span days 0 to 333.
std::string answer(int items) {
    std::string text = "<?xml version=\"1.0\"?>\n<xml>\n";
    for (int i = 0; i < items; ++i) text += itemText(i, i / 30);
    return text + "</xml>\n";
}

// Built once on first call, so both parse benchmarks read the very same text and its construction
// stays out of their timing.
const std::string& bigAnswer() {
    static const std::string text = answer(kItems);
    return text;
}

void BM_ParseAnswer(benchmark::State& state) {
    for (auto _ : state) {
        auto response = platform::make<SEGetTransactionListResponse>();
        response->initWithAnswer(200, 0, bigAnswer());
        // A count other than kItems means the reader dropped or merged items; the run is marked
        // failed rather than timed.
        if (response->transactions.size() != size_t(kItems)) state.SkipWithError("records lost");
        benchmark::DoNotOptimize(response);
    }
}

void BM_ParseBare(benchmark::State& state) {
    for (auto _ : state) {
        const std::string& text = bigAnswer();
        // XML_PARSE_NOBLANKS drops the whitespace-only text between elements, so the root's
        // children are exactly the items and each item's children exactly its twelve fields.
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        std::vector<std::array<std::string, 12>> rows;
        for (xmlNodePtr item = xmlDocGetRootElement(doc)->children; item; item = item->next) {
            std::array<std::string, 12> row;
            size_t k = 0;
            // Fields are taken by position, so row[k] is the k-th child element; k stops at twelve
            // even if an item had more children.
            for (xmlNodePtr child = item->children; child && k < row.size(); child = child->next, ++k) {
                // An element with no text child leaves its slot as an empty string.
                if (child->children && child->children->content) {
                    row[k] = reinterpret_cast<const char*>(child->children->content);
                }
            }
            rows.push_back(std::move(row));
        }
        // The rows hold copied strings, so the document can be freed before the rows are used.
        xmlFreeDoc(doc);
        benchmark::DoNotOptimize(rows);
    }
}

// An open database with its context and, after readAccount, the store's account; open must run
// before readAccount, and assigning Store{} releases all three.
struct Store {
    std::shared_ptr<OskeraStorage::SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<Account> account;

    void open(const std::filesystem::path& path) {
        coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
        coordinator->model = Storage::model();
        // Without a database nothing can be measured, so the whole process stops.
        if (!coordinator->addDatabase(platform::make<platform::Database>(path))) std::abort();
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
    }
    void readAccount() {
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = coordinator->model->entityDescriptionWithName(Account::kEntityName);
        // The first fetched account is used; at(0) throws if the store holds none.
        account = context->executeFetchRequest(request).at(0).toObjectOf<Account>();
    }
};

// A store of one registered account of n transactions, about thirty a day from 2015 on, each with a remote id.
void buildStore(const std::filesystem::path& path, int n) {
    Store store;
    store.open(path);
    store.account = std::dynamic_pointer_cast<Account>(store.context->insertNewObjectWithEntityName("Account"));
    store.account->setTitle("Checking");
    store.account->setRemoteID("A1");
    UpdateAccount(store.account);
    for (int i = 0; i < n; ++i) {
        TransactionValues values;
        // Thirty transactions per day from 2015-01-01: the 100,000th falls 3,333 days later, in
        // 2024, so every downloaded record (2030 on) comes after it.
        Date date = Date(2015, 1, 1).addingDays(i / 30);
        values.eventDate = date;
        values.confirmDate = date;
        // Raw amounts cycle from -40000 (i = 0) up to 59900 (i = 999).
        values.amount = Currency::fromRaw(int64_t(i % 1000) * 100 - 40000);
        // Payees 0 to 499 include all 300 names the downloaded records use.
        values.description = "Payee " + std::to_string(i % 500);
        // The "OLD" prefix keeps these ids apart from the downloaded "R" ids, so the duplicate
        // check finds no match.
        values.remoteID = "OLD" + std::to_string(i);
        enterTransaction(store.account, values);
    }
    store.context->save();
}

// The file name carries n, so the two sizes get separate stores; a store is built only when its
// file is missing.
std::filesystem::path builtStore(int n) {
    std::filesystem::create_directories(scratchFolder());
    std::filesystem::path path = scratchFolder() / ("built-" + std::to_string(n) + ".sqlite");
    if (!std::filesystem::exists(path)) benchsupport::runInChildProcess([&] { buildStore(path, n); });
    return path;
}

// 1,000 records of the account, dated after its last transaction (2030 on).
const std::vector<std::shared_ptr<SEPWKTransaction>>& downloaded() {
    // Parsed once on first call; every later call returns the same record objects, so the download
    // and the plain SQLite writes enter identical rows.
    static const auto records = [] {
        auto response = platform::make<SEGetTransactionListResponse>();
        response->initWithAnswer(200, 0, answer(kRecords));
        return response->transactions;
    }();
    return records;
}

void downloadInto(benchmark::State& state, int n) {
    std::filesystem::path built = builtStore(n);
    std::filesystem::path work = scratchFolder() / "work.sqlite";
    downloaded();  // parsed once, outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        // Each iteration starts from a fresh copy of the built store, so the 1,000 records are
        // never already present from an earlier iteration.
        std::filesystem::copy_file(built, work, std::filesystem::copy_options::overwrite_existing);
        store.open(work);
        store.readAccount();
        state.ResumeTiming();
        // Only this call is timed: the copy, opening and reading the account happen with timing
        // paused.
        auto outcome = SyncEntryDownload::enterTransactions(store.account, downloaded());
        // Anything short of all 1,000 entered means records were taken as duplicates or refused.
        if (outcome.entered != size_t(kRecords)) state.SkipWithError("records not entered");
        state.PauseTiming();
        // Releasing the store is kept outside the timing, and it happens before the next iteration
        // overwrites the work file.
        store = Store{};
        state.ResumeTiming();
    }
}

void BM_DownloadLarge(benchmark::State& state) { downloadInto(state, kLarge); }
void BM_DownloadSmall(benchmark::State& state) { downloadInto(state, kSmall); }

// OK, ROW and DONE count as success; any other code marks the run failed with SQLite's message,
// and the function goes on.
void check(benchmark::State& state, int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
}

struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    // Stepping once and then resetting lets the same prepared statement be rebound and run again;
    // SQLite keeps the bindings across the reset.
    int run() {
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        return code;
    }
};

// What the download's save amounts to, written directly: one lookup per record in the remote-id index, the
// account's last transaction, the rows linked in order, the old last row's link and the account's last.
void plainInsert(benchmark::State& state, const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    check(state, sqlite3_open(path.c_str(), &db), db);
    // IMMEDIATE takes the write lock at once, and every lookup and write below runs inside this
    // one transaction and commits once.
    check(state, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    {
        Statement lookup(db, "SELECT 1 FROM z_transaction WHERE z_account_id = 1 AND z_remoteid <> '' AND z_remoteid = ?");
        // The row with the highest sort order supplies the id, balance and order that the new
        // chain continues from.
        Statement last(db, "SELECT z_transaction_id, z_balance, z_sortorder FROM z_transaction WHERE z_account_id = 1 "
                           "ORDER BY z_sortorder DESC LIMIT 1");
        Statement insert(db, "INSERT INTO z_transaction (z_amount, z_balance, z_confirmdate, z_description, z_eventdate, "
                             "z_memo, z_posteddate, z_remoteid, z_sortorder, z_type, z_transaction_id, z_account_id, "
                             "z_nexttransaction_id, z_previoustransaction_id, z_transfersource_id, "
                             "z_transferdestination_id, z_scheduledtransaction_id, z_lastinaccount_id, "
                             "z_firstinaccount_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, 0, 0, ?, 0)");
        Statement relink(db, "UPDATE z_transaction SET z_nexttransaction_id = ?, z_lastinaccount_id = 0 "
                             "WHERE z_transaction_id = ?");
        Statement account(db, "UPDATE z_account SET z_lasttransaction_id = ? WHERE z_account_id = 1");
        for (const auto& record : downloaded()) {
            sqlite3_bind_text(lookup.statement, 1, record->transactionId.c_str(), -1, SQLITE_TRANSIENT);
            // A hit would mean the record's remote id is already stored; with the built stores'
            // "OLD" ids this is reported as an error.
            if (lookup.run() == SQLITE_ROW) state.SkipWithError("record already saved");
        }
        check(state, sqlite3_step(last.statement), db);
        const int64_t previousLast = sqlite3_column_int64(last.statement, 0);
        double balance = sqlite3_column_double(last.statement, 1);
        int64_t order = sqlite3_column_int64(last.statement, 2);
        sqlite3_reset(last.statement);
        // New rows take consecutive ids after the old last one: with previousLast 100000 they are
        // 100001 to 101000.
        int64_t id = previousLast;
        const auto& records = downloaded();
        for (size_t i = 0; i < records.size(); ++i) {
            const SEPWKTransaction& record = *records[i];
            // Deposit records add their amount and all others subtract it; a 7.25 withdrawal is
            // stored as -7.25 and lowers the running balance by 7.25.
            const double amount = (record.typeId == SEPWKTransaction::kDepositTypeId ? 1 : -1) * record.amount.toDouble();
            balance += amount;
            // The same date text serves as event date, confirm date and, for posted records,
            // posted date.
            const std::string date = record.eventDate->sqlDateTime();
            const bool lastOne = i + 1 == records.size();
            ++id;
            sqlite3_bind_double(insert.statement, 1, amount);
            sqlite3_bind_double(insert.statement, 2, balance);
            sqlite3_bind_text(insert.statement, 3, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.statement, 4, record.description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.statement, 5, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.statement, 6, record.memo.c_str(), -1, SQLITE_TRANSIENT);
            if (record.posted) sqlite3_bind_text(insert.statement, 7, date.c_str(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(insert.statement, 7);
            sqlite3_bind_text(insert.statement, 8, record.transactionId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert.statement, 9, ++order);
            sqlite3_bind_text(insert.statement, 10, record.type.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert.statement, 11, id);
            // Each row links forward to id + 1 and back to id - 1, so the first new row points
            // back to previousLast; only the final row has next 0 and the last-in-account mark 1.
            sqlite3_bind_int64(insert.statement, 12, lastOne ? 0 : id + 1);
            sqlite3_bind_int64(insert.statement, 13, id - 1);
            sqlite3_bind_int64(insert.statement, 14, lastOne ? 1 : 0);
            check(state, insert.run(), db);
        }
        // The old last row now points to the first new row (previousLast + 1) and loses its
        // last-in-account mark.
        sqlite3_bind_int64(relink.statement, 1, previousLast + 1);
        sqlite3_bind_int64(relink.statement, 2, previousLast);
        check(state, relink.run(), db);
        // After the loop, id is the final row's id, for example 101000, which becomes the
        // account's last transaction.
        sqlite3_bind_int64(account.statement, 1, id);
        check(state, account.run(), db);
    }
    check(state, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Only the file copy is untimed; opening, all writes, the commit and closing are measured.
void plainInto(benchmark::State& state, int n) {
    std::filesystem::path built = builtStore(n);
    std::filesystem::path work = scratchFolder() / "plain.sqlite";
    downloaded();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(built, work, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        plainInsert(state, work);
    }
}

void BM_PlainSqliteLarge(benchmark::State& state) { plainInto(state, kLarge); }
void BM_PlainSqliteSmall(benchmark::State& state) { plainInto(state, kSmall); }

}  // namespace

// The fixed iteration counts form the "/iterations:N" names that computeRatios looks up, so
// changing a count needs the matching name changed there.
BENCHMARK(BM_ParseAnswer)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBare)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadLarge)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadSmall)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteLarge)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteSmall)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each ratio is the first benchmark's time over the second's; download_over_sqlite compares the
// two 100,000-transaction runs.
void bench::computeRatios() {
    reportTimeRatio("parse", "BM_ParseAnswer/iterations:5", "BM_ParseBare/iterations:5");
    reportTimeRatio("download_scaling", "BM_DownloadLarge/iterations:3", "BM_DownloadSmall/iterations:3");
    reportTimeRatio("download_sqlite_scaling", "BM_PlainSqliteLarge/iterations:3", "BM_PlainSqliteSmall/iterations:3");
    reportTimeRatio("download_over_sqlite", "BM_DownloadLarge/iterations:3", "BM_PlainSqliteLarge/iterations:3");
}
