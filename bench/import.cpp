// The import of a generated QIF file of 100,000 records over ten years into an empty store, headless:
//   (a) import: the file check and the conversion on their worker threads (run to their ends, no 500 ms waits), then
//       the commit on the main thread that writes the bulk writer's rows and saves; against plain SQLite inserting
//       the same parsed records into the same empty tables (day order, positions, links and running balances
//       computed plainly, one prepared statement a row, one transaction);
//   (b) the QIF reader alone on the file;
//   (c) the same rows as a CSV file: the CSV reader's two passes (the check's mapping pass and the parse with
//       date, description, amount and check number mapped), and the whole import through the registry's CSV entry
//       when it opens the file (else "csv import: not available").
// Prints "ratio import", the parse and CSV times, and the peak memory of the process. The empty store is built
// once per run in a temporary folder, by a child process through the store's own code, and copied for each run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "bench/support/Ratio.h"
#include "domain/App.h"
#include "domain/Register.h"
#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ImportSession.h"
#include "importing/assistant/ProcessThread.h"
#include "importing/csv/CSVDocument.h"
#include "importing/qif/QIFDocument.h"
#include "persistence/ObjectContext.h"
#include "platform/Date.h"
#include "platform/MainLoop.h"

namespace {

using platform::Currency;
using platform::Date;
using Kind = ImportSupport::FieldMappingSetup::FieldNameID;

constexpr int kRecords = 100000;
constexpr int kDays = 3653;
constexpr int kImports = 3;


struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path emptyStore;
    std::filesystem::path qif;
    std::filesystem::path csv;
};

// Record i of the generated files: a day of the ten years (every 50th a few days back, so the file is not in day
// order), amounts with and without grouping, payees, check numbers or kinds, some memos and cleared marks.
struct Sample {
    Date day;
    std::string amount;
    std::string payee;
    std::string type;
    std::string memo;
    bool cleared;
};

Sample sample(int i) {
    const Date first(2014, 1, 1);
    int64_t offset = int64_t(i) * kDays / kRecords;
    if (i % 50 == 0 && offset >= 3) offset -= 3;
    const bool deposit = i % 10 == 0;
    std::string amount;
    if (deposit) {
        amount = i % 20 == 0 ? "1,500.00" : "2000";
    } else {
        const int cents = (i % 997 + 1) * 10 + i % 7;
        amount = "-" + std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
    }
    return Sample{first.addingDays(offset),
                  amount,
                  (deposit ? "salary " : "payee ") + std::to_string(i % 487),
                  deposit ? "DEP" : (i % 3 == 0 ? std::to_string(1000 + i % 9000) : "ATM"),
                  i % 5 == 0 ? "Memo " + std::to_string(i) : "",
                  i % 4 != 0};
}

void writeFiles(const Fixture& f) {
    std::ofstream qif(f.qif, std::ios::binary);
    std::ofstream csv(f.csv, std::ios::binary);
    qif << "!Type:Bank\n";
    csv << "Date,Description,Amount,Check\r\n";
    for (int i = 0; i < kRecords; ++i) {
        const Sample s = sample(i);
        qif << "D" << s.day.month() << "/" << s.day.day() << "/" << s.day.year() << "\nT" << s.amount << "\nP"
            << s.payee << "\nN" << s.type << "\n";
        if (!s.memo.empty()) qif << "M" << s.memo << "\n";
        if (s.cleared) qif << "C*\n";
        qif << "^\n";
        std::string plain = s.amount;
        plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
        csv << s.day.sqlDate() << "," << s.payee << "," << plain << "," << (s.type[0] == '1' ? s.type : "") << "\r\n";
    }
}

// Runs in a child process: an empty store as the program creates it, saved once.
void buildEmptyStore(const std::filesystem::path& storeFile) {
    auto context = App().contextOverStore(storeFile);
    context->save();
}

Fixture makeFixture() {
    Fixture f;
    char folder[] = "/tmp/penwick-bench-import-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    f.folder = folder;
    f.emptyStore = f.folder / "empty.sqlite";
    f.qif = f.folder / "Bank.qif";
    f.csv = f.folder / "Bank.csv";
    writeFiles(f);
    benchsupport::runInChildProcess([&] { buildEmptyStore(f.emptyStore); });
    std::printf("QIF file of %d records: %.1f MB\n", kRecords, double(std::filesystem::file_size(f.qif)) / 1e6);
    return f;
}

Fixture& fixture() {
    static Fixture shared = makeFixture();
    return shared;
}

// A fresh copy of the empty store.
std::filesystem::path freshStore(const std::string& name) {
    const std::filesystem::path store = fixture().folder / name;
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + "-journal");
    std::filesystem::copy_file(fixture().emptyStore, store);
    return store;
}

int64_t count(const std::filesystem::path& store, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// The rows both stores must hold alike: the count, the last balance in register order and the posted rows.
std::string digest(const std::filesystem::path& store) {
    return std::to_string(count(store, "SELECT COUNT(*) FROM z_transaction")) + " rows, last balance " +
           std::to_string(count(store, "SELECT CAST(ROUND(z_balance * 100) AS INTEGER) FROM z_transaction ORDER BY "
                                       "z_sortorder DESC LIMIT 1")) +
           " cents, " + std::to_string(count(store, "SELECT COUNT(*) FROM z_transaction WHERE z_posteddate IS NOT NULL")) +
           " posted";
}

// One import of the file through the program's own road, the workers run to their ends.
std::shared_ptr<ImportSupport::ImportSession> importThroughTheWorkers(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::filesystem::path& file,
    const std::function<void(ImportSupport::ImportSession&)>& beforeConversion = {}) {
    auto session = platform::make<ImportSupport::ImportSession>();
    session->objectContext = context;
    session->file = file;
    auto checker = platform::make<ImportSupport::FileCheckThread>(session);
    checker->start();
    checker->join();
    if (beforeConversion) beforeConversion(*session);
    auto processor = platform::make<ImportSupport::ProcessThread>(session);
    processor->start();
    processor->join();
    session->commit();
    return session;
}

std::string importDigest;

void ImportQIF(benchmark::State& state) {
    platform::MainLoop::install();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path store = freshStore("import.sqlite");
        auto context = App().contextOverStore(store);
        state.ResumeTiming();
        auto session = importThroughTheWorkers(context, fixture().qif);
        state.PauseTiming();
        context.reset();
        importDigest = digest(store);
        state.ResumeTiming();
        if (session->failed()) {
            state.SkipWithError("The import failed.");
            break;
        }
    }
}
BENCHMARK(ImportQIF)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The plain counterpart: the same records, placed and inserted with plain statements; row IDs count up from 1 in
// the empty tables.
void insertPlain(const std::filesystem::path& store, const std::vector<FileFormatQIF::Transaction>& records) {
    const int64_t n = int64_t(records.size());
    std::vector<int64_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int64_t a, int64_t b) { return *records[a].eventDate < *records[b].eventDate; });
    // position[k]: the register position of record k.
    std::vector<int64_t> position(records.size());
    for (int64_t p = 0; p < n; ++p) position[order[p]] = p;
    std::vector<Currency> balance(records.size());
    Currency running;
    for (int64_t p = 0; p < n; ++p) balance[p] = running += records[order[p]].amount;
    const std::string now = Date::now().sqlDateTime();

    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::string account =
        "INSERT INTO z_account ( z_title, z_viewscope, z_viewfilter, z_firsttransaction_id, z_lasttransaction_id ) "
        "VALUES ( 'Bank.qif', 4, 0, " +
        std::to_string(n ? order.front() + 1 : 0) + ", " + std::to_string(n ? order.back() + 1 : 0) + " )";
    sqlite3_exec(db, account.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO z_transaction ( z_amount, z_balance, z_confirmdate, z_description, z_eventdate, z_memo, "
        "z_posteddate, z_sortorder, z_type, z_mode, z_datecreated, z_datemodified, z_account_id, "
        "z_nexttransaction_id, z_previoustransaction_id, z_transfersource_id, z_transferdestination_id, "
        "z_scheduledtransaction_id, z_lastinaccount_id, z_firstinaccount_id ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, 1, ?, ?, 0, 0, 0, ?, ? )",
        -1, &insert, nullptr);
    for (int64_t k = 0; k < n; ++k) {
        const FileFormatQIF::Transaction& r = records[k];
        const int64_t p = position[k];
        const std::string day = Storage::atNoon(*r.eventDate).sqlDateTime();
        sqlite3_bind_double(insert, 1, r.amount.toDouble());
        sqlite3_bind_double(insert, 2, balance[p].toDouble());
        sqlite3_bind_text(insert, 3, day.c_str(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, r.description.c_str(), int(r.description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, day.c_str(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, r.memo.c_str(), int(r.memo.size()), SQLITE_TRANSIENT);
        if (r.postedDate) {
            sqlite3_bind_text(insert, 7, day.c_str(), int(day.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 7);
        }
        sqlite3_bind_int64(insert, 8, p);
        sqlite3_bind_text(insert, 9, r.type.c_str(), int(r.type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 10, r.amount > Currency() ? 1 : 2);
        sqlite3_bind_text(insert, 11, now.c_str(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, now.c_str(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 13, p + 1 < n ? order[p + 1] + 1 : 0);
        sqlite3_bind_int64(insert, 14, p > 0 ? order[p - 1] + 1 : 0);
        sqlite3_bind_int64(insert, 15, p + 1 == n ? 1 : 0);
        sqlite3_bind_int64(insert, 16, p == 0 ? 1 : 0);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string plainDigest;

void ImportPlain(benchmark::State& state) {
    FileFormatQIF::Document document(fixture().qif);
    if (!document.parse()) state.SkipWithError("The file could not be parsed.");
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path store = freshStore("plain.sqlite");
        state.ResumeTiming();
        insertPlain(store, document.transactions);
        state.PauseTiming();
        plainDigest = digest(store);
        state.ResumeTiming();
    }
}
BENCHMARK(ImportPlain)->Iterations(kImports)->Unit(benchmark::kMillisecond);

void ParseQIF(benchmark::State& state) {
    for (auto _ : state) {
        FileFormatQIF::Document document(fixture().qif);
        if (!document.parse() || document.transactions.size() != size_t(kRecords))
            state.SkipWithError("The file was not read whole.");
    }
}
BENCHMARK(ParseQIF)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The mapping a user would choose for the generated CSV file.
void mapColumns(ImportSupport::FieldMappingSetup& setup) {
    setup.setSelectedFieldName(1, Kind::EventDate);
    setup.setSelectedFieldName(2, Kind::Description);
    setup.setSelectedFieldName(3, Kind::Amount);
    setup.setSelectedFieldName(4, Kind::CheckNumber);
    setup.skipFirstLine = true;
}

void ParseCSV(benchmark::State& state) {
    for (auto _ : state) {
        FileFormatCSV::Account document(fixture().csv);
        auto setup = document.createMapping();
        mapColumns(*setup);
        if (!document.parse(*setup) || document.transactions.size() != size_t(kRecords))
            state.SkipWithError("The file was not read whole.");
    }
}
BENCHMARK(ParseCSV)->Iterations(kImports)->Unit(benchmark::kMillisecond);

bool csvImportAvailable = true;

void ImportCSV(benchmark::State& state) {
    platform::MainLoop::install();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path store = freshStore("csv.sqlite");
        auto context = App().contextOverStore(store);
        state.ResumeTiming();
        auto session = importThroughTheWorkers(context, fixture().csv, [](ImportSupport::ImportSession& session) {
            if (session.fieldMapping) mapColumns(*session.fieldMapping);
        });
        state.PauseTiming();
        context.reset();
        const bool imported = !session->failed() && count(store, "SELECT COUNT(*) FROM z_transaction") == kRecords;
        state.ResumeTiming();
        if (!imported) {
            csvImportAvailable = false;
            state.SkipWithError("The CSV file was not imported.");
            break;
        }
    }
}
BENCHMARK(ImportCSV)->Iterations(kImports)->Unit(benchmark::kMillisecond);

}  // namespace

void bench::computeRatios() {
    reportTimeRatio("import", "ImportQIF/iterations:3", "ImportPlain/iterations:3");
    const std::string iterations = "/iterations:" + std::to_string(kImports);
    std::printf("import_ms %.1f\n", meanNanoseconds("ImportQIF" + iterations) / 1e6);
    std::printf("plain_ms %.1f\n", meanNanoseconds("ImportPlain" + iterations) / 1e6);
    std::printf("qif_parse_ms %.1f\n", meanNanoseconds("ParseQIF" + iterations) / 1e6);
    std::printf("csv_parse_ms %.1f\n", meanNanoseconds("ParseCSV" + iterations) / 1e6);
    if (csvImportAvailable && meanNanoseconds("ImportCSV" + iterations) > 0) {
        std::printf("csv_import_ms %.1f\n", meanNanoseconds("ImportCSV" + iterations) / 1e6);
    } else {
        std::printf("csv import: not available\n");
    }
    std::printf("stored by the import: %s\nstored plainly: %s\n", importDigest.c_str(), plainDigest.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::error_code ignored;
    std::filesystem::remove_all(fixture().folder, ignored);
}
