// The import of a generated QIF file of 100,000 records over ten years into an empty store, headless:
//   (a) import: the file check and the conversion on their worker threads (run to their ends, no 500 ms waits), then
//       the commit on the main thread that writes the bulk writer's rows and saves; against plain SQLite inserting
//       the same parsed records into the same empty tables (day order, positions, links and running balances
//       computed plainly, one prepared statement a row, one transaction);
//   (b) the QIF reader alone on the file;
//   (c) the same rows as a CSV file: the CSV reader's two passes (the check's mapping pass and the parse with
//       date, description, amount and check number mapped), and the whole import through the registry's CSV entry
//       when it opens the file (else "csv import: not available").
//   (d), (e): the older SQLite documents, described where they begin below.
//   (f) the result step listing 100,000 texts, shown and paged once, against the step showing one page of them.
// Prints "ratio import", "ratio import_v3", "ratio read_v33", "ratio result_list", the parse, CSV and read times, and the peak memory of
// the process. The empty store is built once per run in a temporary folder, by a child process through the store's
// own code, and copied for each run.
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
#include <unordered_map>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "bench/support/Ratio.h"
#include "domain/App.h"
#include "domain/Register.h"
#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ImportSession.h"
#include "importing/assistant/ProcessThread.h"
#include "importing/convert/LegacyImport.h"
#include "importing/csv/CSVDocument.h"
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v33/StorageController.h"
#include "importing/qif/QIFDocument.h"
#include "persistence/ObjectContext.h"
#include "platform/Date.h"
#include "platform/MainLoop.h"
#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "screens/importing/ImportViewController.h"
#include "screens/importing/ResultViewController.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2ViewController.h"

namespace {

using platform::Currency;
using platform::Date;
using Kind = ImportSupport::FieldMappingSetup::FieldNameID;

// Each generated file holds this many records. ParseQIF, ParseCSV and ImportCSV check their
// results against it, so changing it changes both the files and the expected counts.
constexpr int kRecords = 100000;
// Ten years of days. Record i falls on day i * kDays / kRecords after the first day. For example,
// record 50,000 gives 182,650,000 / 100,000 = 1,826 after integer division. legacyDay uses the
// same spread over kLegacyRows.
constexpr int kDays = 3653;
// The iteration count of every timed import and read. Google Benchmark appends "/iterations:" and
// this number to those benchmarks' names, and computeRatios rebuilds those names from it.
constexpr int kImports = 3;


// Paths inside one temporary folder, filled once by makeFixture. The stores, the legacy documents
// and the copies all live in this folder, so the final remove_all in computeRatios clears
// everything.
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

// Worked example for i = 0. The offset is 0, and the shift is skipped because the offset is below
// 3. It is a deposit because 0 % 10 == 0, and since 0 % 20 == 0 the amount is "1,500.00". The
// payee is "salary 0", the kind is "DEP" and the memo is "Memo 0". Cleared is false because 0 % 4
// == 0.
Sample sample(int i) {
    const Date first(2014, 1, 1);
    int64_t offset = int64_t(i) * kDays / kRecords;
    // Every 50th record moves three days back, but only when the offset allows it, so no record
    // falls before the first day. This is what puts the files out of day order and forces both
    // sides to sort. For example, i = 100 has offset 3 and moves to day 0, while i = 50 has offset
    // 1 and stays.
    if (i % 50 == 0 && offset >= 3) offset -= 3;
    const bool deposit = i % 10 == 0;
    std::string amount;
    if (deposit) {
        amount = i % 20 == 0 ? "1,500.00" : "2000";
    } else {
        // i % 997 + 1 runs from 1 to 997, so cents run from 10 to 9,976, that is from 0.10 to
        // 99.76. For example, i = 1 gives 2 * 10 + 1 = 21 cents.
        const int cents = (i % 997 + 1) * 10 + i % 7;
        // Dollars, the tenths digit and the hundredths digit are printed separately, so the cents
        // always have two digits. For example, 21 becomes "-0.21" and 105 becomes "-1.05".
        amount = "-" + std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
    }
    // Deposits get the kind "DEP". Every third other record gets a check number from 1000 to 9999,
    // and the rest get "ATM". One record in five carries a memo, and three in four are cleared.
    return Sample{first.addingDays(offset),
                  amount,
                  (deposit ? "salary " : "payee ") + std::to_string(i % 487),
                  deposit ? "DEP" : (i % 3 == 0 ? std::to_string(1000 + i % 9000) : "ATM"),
                  i % 5 == 0 ? "Memo " + std::to_string(i) : "",
                  i % 4 != 0};
}

// Writes the same kRecords samples to both files in one pass, so record i is the same record in
// the QIF file and in the CSV file.
void writeFiles(const Fixture& f) {
    std::ofstream qif(f.qif, std::ios::binary);
    std::ofstream csv(f.csv, std::ios::binary);
    // The QIF header line that marks the records as bank-account records.
    qif << "!Type:Bank\n";
    // The CSV header row, with CRLF line ends. mapColumns sets skipFirstLine so the parse does not
    // read this row as a record.
    csv << "Date,Description,Amount,Check\r\n";
    for (int i = 0; i < kRecords; ++i) {
        const Sample s = sample(i);
        // Each QIF record has a D line (month/day/year), a T line (amount), a P line (payee) and
        // an N line (kind), then the optional M and C lines, and ends at the "^" line.
        qif << "D" << s.day.month() << "/" << s.day.day() << "/" << s.day.year() << "\nT" << s.amount << "\nP"
            << s.payee << "\nN" << s.type << "\n";
        if (!s.memo.empty()) qif << "M" << s.memo << "\n";
        if (s.cleared) qif << "C*\n";
        qif << "^\n";
        std::string plain = s.amount;
        // Grouping commas are dropped from the CSV amount because a comma would split the column.
        // For example, "1,500.00" is written as 1500.00.
        plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
        // The CSV date is in the sqlDate form. Only kinds that start with '1' fill the check
        // column, which means the check numbers 1000 to 1999. DEP, ATM and the other numbers leave
        // the column empty.
        csv << s.day.sqlDate() << "," << s.payee << "," << plain << "," << (s.type[0] == '1' ? s.type : "") << "\r\n";
    }
}

// Runs in a child process: an empty store as the program creates it, saved once.
void buildEmptyStore(const std::filesystem::path& storeFile) {
    // Opening a context over a path that does not exist yet lets the program's own code create the
    // store, and save writes it to disk. Every run then copies this file.
    auto context = App().contextOverStore(storeFile);
    context->save();
}

Fixture makeFixture() {
    Fixture f;
    // mkdtemp replaces the XXXXXX in place and creates the folder. Without the folder nothing
    // could be written, so the process aborts.
    char folder[] = "/tmp/penwick-bench-import-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    f.folder = folder;
    f.emptyStore = f.folder / "empty.sqlite";
    f.qif = f.folder / "Bank.qif";
    f.csv = f.folder / "Bank.csv";
    writeFiles(f);
    // The empty store is made by the program's code outside this process, and this process only
    // uses the resulting file. The files are written first, so they exist before any benchmark
    // asks for them.
    benchsupport::runInChildProcess([&] { buildEmptyStore(f.emptyStore); });
    std::printf("QIF file of %d records: %.1f MB\n", kRecords, double(std::filesystem::file_size(f.qif)) / 1e6);
    return f;
}

// A function-local static: the first benchmark to call this builds the fixture, and every later
// call gets the same folder. It is built once per process, however many benchmarks run.
Fixture& fixture() {
    static Fixture shared = makeFixture();
    return shared;
}

// A fresh copy of the empty store.
std::filesystem::path freshStore(const std::string& name) {
    // Each benchmark reuses one store name. The old copy and its journal are removed first:
    // copy_file with default options fails on an existing target, and a journal left beside a
    // fresh copy would be taken by SQLite as a hot journal of the new file.
    const std::filesystem::path store = fixture().folder / name;
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + "-journal");
    std::filesystem::copy_file(fixture().emptyStore, store);
    return store;
}

// Runs one query on a read-only connection and returns the first column of its first row as an
// integer. If the query yields no row, it returns -1.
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
    // The balance is rounded to cents before it is compared, so floating stores that agree to the
    // cent print the same figure. For example, a balance of 1234.5 prints as 123450. computeRatios
    // prints this string for the program's import and for the plain import, side by side.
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
    // Each thread is started and then joined at once, so the check and the conversion run to their
    // ends with no main-loop waits. The commit then runs on the calling thread, in the order the
    // program needs: check, then conversion, then commit.
    auto session = platform::make<ImportSupport::ImportSession>();
    session->objectContext = context;
    session->file = file;
    auto checker = platform::make<ImportSupport::FileCheckThread>(session);
    checker->start();
    checker->join();
    // The hook runs after the check and before the conversion, so whatever the check left in the
    // session (for a CSV file, its field mapping) can be changed before the conversion reads it.
    if (beforeConversion) beforeConversion(*session);
    auto processor = platform::make<ImportSupport::ProcessThread>(session);
    processor->start();
    processor->join();
    session->commit();
    return session;
}

// Set by ImportQIF from the last iteration's store and printed by computeRatios next to
// plainDigest.
std::string importDigest;

// Times whole imports of the file through the workers, each into a new store; what the last one stored goes to
// `stored` as its digest.
void timeImports(benchmark::State& state, const char* storeName, const std::filesystem::path& file,
                 std::string& stored, const char* failure) {
    // The main loop is installed before any session is created. This benchmark and ImportCSV both
    // install it on entry.
    platform::MainLoop::install();
    for (auto _ : state) {
        // Copying the store and opening the context are outside the timed part, so only the
        // workers and the commit are measured.
        state.PauseTiming();
        const std::filesystem::path store = freshStore(storeName);
        auto context = App().contextOverStore(store);
        state.ResumeTiming();
        auto session = importThroughTheWorkers(context, file);
        state.PauseTiming();
        // This code drops its reference to the context before the digest opens the store file with
        // its own connection.
        context.reset();
        stored = digest(store);
        state.ResumeTiming();
        // The failure is checked after the digest, so `stored` describes the last store even when
        // that import failed. SkipWithError marks the run and the break ends the remaining
        // iterations.
        if (session->failed()) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void ImportQIF(benchmark::State& state) {
    timeImports(state, "import.sqlite", fixture().qif, importDigest, "The import failed.");
}
// Iterations(kImports) fixes the run count and adds "/iterations:3" to the name under which
// computeRatios looks up the mean.
BENCHMARK(ImportQIF)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The plain counterpart: the same records, placed and inserted with plain statements; row IDs count up from 1 in
// the empty tables.
void insertPlain(const std::filesystem::path& store, const std::vector<FileFormatQIF::Transaction>& records) {
    const int64_t n = int64_t(records.size());
    std::vector<int64_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    // Dereferences every eventDate, so each record must carry a date. Records on the same day keep
    // their file order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int64_t a, int64_t b) { return *records[a].eventDate < *records[b].eventDate; });
    // position[k]: the register position of record k.
    std::vector<int64_t> position(records.size());
    for (int64_t p = 0; p < n; ++p) position[order[p]] = p;
    std::vector<Currency> balance(records.size());
    Currency running;
    // balance is indexed by position, not by record, and the running sum starts from zero because
    // the account row gets no initial balance. For example, amounts 10 and then -3 in day order
    // give 10 and 7.
    for (int64_t p = 0; p < n; ++p) balance[p] = running += records[order[p]].amount;
    // One timestamp, taken before the inserts, serves as both the created and modified date of
    // every row.
    const std::string now = Date::now().sqlDateTime();

    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    // A single immediate transaction takes the write lock up front, and all rows go in under one
    // commit instead of one commit per insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The first and last transaction of the account are the row ids of the first and last records
    // in day order, which is order + 1 because of file-order insertion. For an empty file both are
    // 0.
    const std::string account =
        "INSERT INTO z_account ( z_title, z_viewscope, z_viewfilter, z_firsttransaction_id, z_lasttransaction_id ) "
        "VALUES ( 'Bank.qif', 4, 0, " +
        std::to_string(n ? order.front() + 1 : 0) + ", " + std::to_string(n ? order.back() + 1 : 0) + " )";
    sqlite3_exec(db, account.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Prepared once and rebound for each row. The account is fixed at 1, the only account inserted
    // into the empty table, and the transfer and schedule links are fixed at 0.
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
        // The day is taken at noon. It serves as the confirm and event date of every row, and as
        // the posted date of those that were posted.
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
        // The sort order is the record's place in day order.
        sqlite3_bind_int64(insert, 8, p);
        sqlite3_bind_text(insert, 9, r.type.c_str(), int(r.type.size()), SQLITE_TRANSIENT);
        // Positive amounts get mode 1. Zero and negative amounts get mode 2.
        sqlite3_bind_int64(insert, 10, r.amount > Currency() ? 1 : 2);
        sqlite3_bind_text(insert, 11, now.c_str(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, now.c_str(), int(now.size()), SQLITE_TRANSIENT);
        // Next and previous point to the row ids of the neighbours in day order, or 0 at the ends.
        // With order [3, 1, 0, 2], record 1 sits at position 1: its next is order[2] + 1 = 1 and
        // its previous is order[0] + 1 = 4.
        sqlite3_bind_int64(insert, 13, p + 1 < n ? order[p + 1] + 1 : 0);
        sqlite3_bind_int64(insert, 14, p > 0 ? order[p - 1] + 1 : 0);
        // Only the last and first rows in day order point back at account 1. Every other row
        // stores 0.
        sqlite3_bind_int64(insert, 15, p + 1 == n ? 1 : 0);
        sqlite3_bind_int64(insert, 16, p == 0 ? 1 : 0);
        // Any failed insert aborts the run, so a schema mismatch cannot pass as a fast time.
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        // reset readies the statement for the next row. Every parameter is bound again on each
        // row, so no value carries over from the previous row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string plainDigest;

// The file is parsed once, outside the loop, so this benchmark times only the inserting; ParseQIF
// times the parse on its own.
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

// Each iteration builds and parses a new document and checks that exactly kRecords transactions
// came out.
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

// createMapping is the check's mapping pass over the file, and parse with the mapping is the
// second pass. Both are timed in each iteration.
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

// Cleared by ImportCSV when the registry's CSV road fails or stores other than kRecords rows.
// computeRatios then prints "csv import: not available" instead of a time.
bool csvImportAvailable = true;

void ImportCSV(benchmark::State& state) {
    platform::MainLoop::install();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path store = freshStore("csv.sqlite");
        auto context = App().contextOverStore(store);
        state.ResumeTiming();
        // The columns are mapped only when the check produced a field mapping. Without one, the
        // conversion runs unmapped and the row count below catches it.
        auto session = importThroughTheWorkers(context, fixture().csv, [](ImportSupport::ImportSession& session) {
            if (session.fieldMapping) mapColumns(*session.fieldMapping);
        });
        state.PauseTiming();
        context.reset();
        // Counts the rows after this code's context reference is dropped. The import counts only
        // when the session did not fail and every record landed.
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


// ---- The older SQLite documents ----
//   (d) import_v3: a version-3 document of 100,000 transactions in four accounts (1 % of them transfer halves, 20
//       schedules, none due) through the check and conversion workers and the commit, against plain SQLite reading
//       the same rows with one SELECT per table, converting them alike (day order, running balances, the transfers
//       paired by their old ids) and inserting them into the same empty store in the same run; and the legacy read
//       alone (the controller's lists into the conversion's records);
//   (e) read_v33: the import road alone (version check, lists, conversion into records) on a version-3.3 document of
//       one account of 100,000 transactions with six date columns set, 1,000 schedules and 50 categories in three
//       levels, against one prepared SELECT per table into plain structs converted alike.

constexpr int kLegacyRows = 100000;
// Row i goes to account i % 4 + 1, so consecutive rows cycle through the four accounts.
constexpr int kLegacyAccounts = 4;

// SQL statements on a document file, one transaction; aborts on a failure (the fixture must be whole).
void execOrAbort(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, message ? message : "");
        std::abort();
    }
}

// The day of row i of the generated documents, over ten years from 2005.
Date legacyDay(int i) { return Date(2005, 1, 1).addingDays(int64_t(i) * kDays / kLegacyRows); }

// Uses the same cents as sample, with every tenth amount positive. For example, i = 10 gives (11)
// * 10 + 3 = 113, which is "1.13".
std::string legacyAmount(int i) {
    const int cents = (i % 997 + 1) * 10 + i % 7;
    return (i % 10 == 0 ? "" : "-") + std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
           std::to_string(cents % 10);
}

// Writes the version-3 document: the controller creates it, then plain statements fill it.
void writeVersion3Document(const std::filesystem::path& file) {
    {
        // The braces end the controller's scope, releasing it before plain SQLite opens the same
        // file to fill it.
        auto creator = platform::make<FileFormatV3::StorageController>();
        creator->initWithFile(file, LegacyDocument::ControllerBase::Access::ReadWrite);
        if (!creator->createDocument()) std::abort();
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    execOrAbort(db, "BEGIN");
    for (int a = 1; a <= kLegacyAccounts; ++a) {
        // Accounts 1 to 4, with sort order equal to the id and an initial balance of a * 100.
        const std::string sql = "INSERT INTO account (id, sort_order, label, init_balance) VALUES (" +
                                std::to_string(a) + ", " + std::to_string(a) + ", 'Account " + std::to_string(a) +
                                "', " + std::to_string(a * 100) + ")";
        execOrAbort(db, sql.c_str());
        // Five schedules per account makes 20 in all. Their dates fall on the 15th of months 1 to
        // 5 of a far year, so none is due. The single-digit month follows the literal '0'.
        for (int s = 0; s < 5; ++s) {
            const std::string schedule =
                "INSERT INTO schedule (account_id, adv_run, amount, confirm, description, enabled, event_date, "
                "event_type, memo, nickname, posted, repeat_count, repeat_interval, repeat_type, type) VALUES (" +
                std::to_string(a) + ", 0, -" + std::to_string(10 + s) + ", 1, 'Bill " + std::to_string(s) +
                "', 1, '2099-0" + std::to_string(s + 1) + "-15', 0, '', 'Bill " + std::to_string(s) +
                "', 0, -1, 1, 2, 'EFT')";
            execOrAbort(db, schedule.c_str());
        }
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO trans_entry (id, account_id, date_created, date_modified, sync_id, amount, "
                       "confirm_date, void_date, transfer_id, description, event_date, sort_order, scheduled_id, memo, "
                       "posted_date, balance, trans_type, previous_id, next_id) VALUES (?, ?, ?, ?, '', ?, ?, NULL, ?, "
                       "?, ?, ?, 0, ?, NULL, 0, ?, 0, 0)",
                       -1, &insert, nullptr);
    // Ids run from 1 in row order. The version-3 conversion pairs transfers by these ids.
    for (int i = 0; i < kLegacyRows; ++i) {
        const int id = i + 1;
        const int account = i % kLegacyAccounts + 1;
        const std::string day = legacyDay(i).sqlDate();
        const std::string stamp = legacyDay(i).sqlDateTime();
        // Every 200th row and the next one are the two halves of a transfer: 1 % of the rows.
        int transferId = 0;
        std::string amount = legacyAmount(i);
        if (i % 200 == 0) {
            // Row 0 (id 1, -25.00) and row 1 (id 2, +25.00) name each other. Because rows
            // alternate accounts, the two halves always sit in neighbouring accounts.
            transferId = id + 1;
            amount = "-25.00";
        } else if (i % 200 == 1) {
            transferId = id - 1;
            amount = "25.00";
        }
        // The description follows the sign, so the transfer halves also become a payee and a
        // salary.
        const std::string description = (amount[0] == '-' ? "payee " : "salary ") + std::to_string(i % 487);
        const std::string memo = i % 5 == 0 ? "Memo " + std::to_string(i) : "";
        const std::string type = i % 3 == 0 ? std::to_string(1000 + i % 9000) : "ATM";
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, account);
        sqlite3_bind_text(insert, 3, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, amount.c_str(), -1, SQLITE_TRANSIENT);
        // Three rows in four get a confirm date. Since the account is i % 4 + 1, every row of
        // account 1 is unconfirmed and every row of accounts 2 to 4 is confirmed.
        if (i % 4 != 0) {
            sqlite3_bind_text(insert, 6, day.c_str(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 6);
        }
        sqlite3_bind_int(insert, 7, transferId);
        sqlite3_bind_text(insert, 8, description.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, day.c_str(), -1, SQLITE_TRANSIENT);
        // i / 4 numbers each account's rows 0, 1, 2 and so on in the order they are written, which
        // is the order readPlain reads them back.
        sqlite3_bind_int(insert, 10, i / kLegacyAccounts);
        sqlite3_bind_text(insert, 11, memo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, type.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execOrAbort(db, "COMMIT");
    sqlite3_close(db);
}

// Writes the version-3.3 document: one account, 50 categories in three levels, 1,000 schedules (none due), and
// 100,000 transactions with event, confirm, posted, void, created and modified dates.
void writeVersion33Document(const std::filesystem::path& file) {
    {
        auto creator = platform::make<FileFormatV33::StorageController>();
        creator->initWithFile(file, LegacyDocument::ControllerBase::Access::ReadWrite);
        if (!creator->createDocument()) std::abort();
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    execOrAbort(db, "BEGIN");
    execOrAbort(db, "INSERT INTO account (id, sort_order, label, root_category, init_balance) VALUES (1, 0, "
                    "'Household', 1, 500)");
    // Categories 2 to 51: 5 at the top (parent 1), 15 below them, 30 below those.
    for (int c = 2; c <= 51; ++c) {
        // Categories 2 to 6 hang from 1. Categories 7 to 21 hang three apiece from 2 to 6, for
        // example 7, 8 and 9 under 2. Categories 22 to 51 hang two apiece from 7 to 21, for
        // example 50 and 51 under 21.
        const int parent = c <= 6 ? 1 : c <= 21 ? 2 + (c - 7) / 3 : 7 + (c - 22) / 2;
        const std::string sql = "INSERT INTO category (id, label, parent_id, tax_deduct, type) VALUES (" +
                                std::to_string(c) + ", 'Category " + std::to_string(c) + "', " +
                                std::to_string(parent) + ", 0, 0)";
        execOrAbort(db, sql.c_str());
    }
    // Amounts run from -1 to -90, categories cycle 2 to 51, and dates fall on days 10 to 27 of
    // January of a far year, so no schedule is due.
    for (int s = 0; s < 1000; ++s) {
        const std::string sql =
            "INSERT INTO schedule (mode, account_id, adv_run, amount, confirm, category_id, description, enabled, "
            "event_date, event_type, memo, nickname, posted, repeat_count, repeat_interval, repeat_type, type) VALUES "
            "(2, 1, 0, -" + std::to_string(1 + s % 90) + ", 0, " + std::to_string(2 + s % 50) + ", 'Bill " +
            std::to_string(s) + "', 1, '2099-01-" + std::to_string(10 + s % 18) + "', 0, '', 'Bill " +
            std::to_string(s) + "', 0, -1, 1, 2, '')";
        execOrAbort(db, sql.c_str());
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO trans_entry (id, account_id, date_created, date_modified, sync_id, import_id, "
                       "import_item_id, mode, amount, category_id, confirm_date, void_date, transfer_id, description, "
                       "event_date, sort_order, scheduled_id, memo, posted_date, balance, trans_type, previous_id, "
                       "next_id) VALUES (?, 1, ?, ?, '', 0, 0, 2, ?, ?, ?, ?, 0, ?, ?, ?, 0, '', ?, 0, ?, 0, 0)",
                       -1, &insert, nullptr);
    // Every row carries the same day as its event, confirm, void and posted date. The created and
    // modified stamps come from the same day.
    for (int i = 0; i < kLegacyRows; ++i) {
        const std::string day = legacyDay(i).sqlDate();
        const std::string stamp = legacyDay(i).sqlDateTime();
        const std::string amount = legacyAmount(i);
        const std::string description = "payee " + std::to_string(i % 487);
        const std::string type = i % 3 == 0 ? std::to_string(1000 + i % 9000) : "ATM";
        sqlite3_bind_int(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, amount.c_str(), -1, SQLITE_TRANSIENT);
        // Each row's category cycles through 2 to 51, so the plain read's parent walk visits all
        // three levels.
        sqlite3_bind_int(insert, 5, 2 + i % 50);
        sqlite3_bind_text(insert, 6, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 8, description.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 10, i);
        sqlite3_bind_text(insert, 11, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, type.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execOrAbort(db, "COMMIT");
    sqlite3_close(db);
}

struct LegacyFixture {
    std::filesystem::path v3;
    std::filesystem::path v33;
};

// Built on first use, inside fixture()'s folder, so it is made only by the legacy benchmarks and
// removed with everything else at the end.
LegacyFixture& legacyFixture() {
    static LegacyFixture shared = [] {
        LegacyFixture f{fixture().folder / "Accounts.pwkd", fixture().folder / "Household.pwkd"};
        writeVersion3Document(f.v3);
        writeVersion33Document(f.v33);
        std::printf("version-3 document: %.1f MB, version-3.3 document: %.1f MB\n",
                    double(std::filesystem::file_size(f.v3)) / 1e6, double(std::filesystem::file_size(f.v33)) / 1e6);
        return f;
    }();
    return shared;
}

std::string v3ImportDigest;

// Goes through the same workers and commit as the QIF import, and leaves its digest in
// v3ImportDigest.
void ImportV3(benchmark::State& state) {
    timeImports(state, "v3.sqlite", legacyFixture().v3, v3ImportDigest, "The version-3 document was not imported.");
}
BENCHMARK(ImportV3)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// A stored currency value as SQLite gave it.
Currency columnCurrency(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: return Currency::fromInteger(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT: return Currency::fromDouble(sqlite3_column_double(statement, column));
        case SQLITE_TEXT:
            return Currency::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)))
                .value_or(Currency());
        default: return Currency();
    }
}
// A NULL column gives no date. Any other text goes through Date::fromSQL.
std::optional<Date> columnDate(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? Date::fromSQL(reinterpret_cast<const char*>(text)) : std::nullopt;
}
// A NULL column gives an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The rows of a document as plain structs, one prepared SELECT per table.
struct PlainRow {
    // The old row id, which the partner row's transferId names.
    int64_t id = 0;
    int64_t account = 0;
    int64_t transferId = 0;
    // Filled only when the document has categories (version 3.3). Otherwise it stays 0.
    int64_t category = 0;
    Currency amount;
    std::optional<Date> eventDate, confirmDate, postedDate, voidDate, created, modified;
    std::string description, memo, type;
};
struct PlainSchedule {
    int64_t account = 0;
    int64_t eventType = 0, repeatCount = 0, repeatInterval = 0, repeatType = 0, advanceRun = 0, category = 0;
    Currency amount;
    bool autoConfirm = false, enabled = false;
    std::optional<Date> eventDate;
    std::string description, nickname, type;
};
struct PlainCategory {
    int64_t id = 0;
    int64_t parent = 0;
    std::string label;
};
struct PlainDocument {
    // Each imported account is kept with its old id, so schedules and rows can find it by that id.
    std::vector<std::pair<int64_t, ImportSupport::ImportedAccount>> accounts;
    std::vector<PlainRow> rows;
    std::vector<PlainSchedule> schedules;
    std::vector<PlainCategory> categories;
};

// Reads the tables in order: accounts, then categories (only when withCategories is set), then
// transactions, then schedules. The withCategories flag also adds category_id as column 13 of the
// transaction and schedule selects.
PlainDocument readPlain(const std::filesystem::path& file, bool withCategories) {
    PlainDocument document;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    // Accounts are ordered by label, so they keep that order in the conversion and in the plain
    // store.
    sqlite3_prepare_v2(db, "SELECT id, label, init_balance FROM account ORDER BY label ASC", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        ImportSupport::ImportedAccount account;
        account.title = columnText(select, 1);
        account.initialBalance = columnCurrency(select, 2);
        // Both flags are set on every account.
        account.stampDates = account.postDueSchedules = true;
        document.accounts.emplace_back(sqlite3_column_int64(select, 0), std::move(account));
    }
    sqlite3_finalize(select);
    if (withCategories) {
        sqlite3_prepare_v2(db, "SELECT id, parent_id, label FROM category", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            document.categories.push_back(
                {sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1), columnText(select, 2)});
        }
        sqlite3_finalize(select);
    }
    // The concatenated SQL is a temporary that lives until the end of the full expression, so its
    // c_str stays valid while prepare reads it.
    sqlite3_prepare_v2(db,
                       ("SELECT id, account_id, transfer_id, amount, event_date, confirm_date, posted_date, void_date, "
                       "date_created, date_modified, description, memo, trans_type" +
                           std::string(withCategories ? ", category_id" : "") +
                           " FROM trans_entry ORDER BY account_id, sort_order")
                           .c_str(),
                       -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        PlainRow row;
        row.id = sqlite3_column_int64(select, 0);
        row.account = sqlite3_column_int64(select, 1);
        row.transferId = sqlite3_column_int64(select, 2);
        row.amount = columnCurrency(select, 3);
        row.eventDate = columnDate(select, 4);
        row.confirmDate = columnDate(select, 5);
        row.postedDate = columnDate(select, 6);
        row.voidDate = columnDate(select, 7);
        row.created = columnDate(select, 8);
        row.modified = columnDate(select, 9);
        row.description = columnText(select, 10);
        row.memo = columnText(select, 11);
        row.type = columnText(select, 12);
        if (withCategories) row.category = sqlite3_column_int64(select, 13);
        document.rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_prepare_v2(db,
                       ("SELECT account_id, event_type, repeat_count, repeat_interval, repeat_type, adv_run, amount, "
                       "confirm, enabled, event_date, description, nickname, type" +
                           std::string(withCategories ? ", category_id" : "") +
                           " FROM schedule ORDER BY account_id, event_type, event_date, nickname, description")
                           .c_str(),
                       -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        PlainSchedule schedule;
        schedule.account = sqlite3_column_int64(select, 0);
        schedule.eventType = sqlite3_column_int64(select, 1);
        schedule.repeatCount = sqlite3_column_int64(select, 2);
        schedule.repeatInterval = sqlite3_column_int64(select, 3);
        schedule.repeatType = sqlite3_column_int64(select, 4);
        schedule.advanceRun = sqlite3_column_int64(select, 5);
        schedule.amount = columnCurrency(select, 6);
        schedule.autoConfirm = sqlite3_column_int64(select, 7) != 0;
        schedule.enabled = sqlite3_column_int64(select, 8) != 0;
        schedule.eventDate = columnDate(select, 9);
        schedule.description = columnText(select, 10);
        schedule.nickname = columnText(select, 11);
        schedule.type = columnText(select, 12);
        if (withCategories) schedule.category = sqlite3_column_int64(select, 13);
        document.schedules.push_back(std::move(schedule));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return document;
}

// The plain rows converted as the import converts them: ImportedRecords, and the transfers paired by old id.
struct PlainConversion {
    std::vector<ImportSupport::ImportedAccount> accounts;
    std::vector<ImportSupport::ImportedTransfer> transfers;
};

// Maps old account ids to places in the result, then attaches schedules and rows to their account.
// Anything whose account is missing is skipped. Transfers are paired last, once every row has its
// place.
PlainConversion convertPlain(PlainDocument& document, const Date& now) {
    PlainConversion result;
    std::unordered_map<int64_t, size_t> accountPlace;
    for (auto& [id, account] : document.accounts) {
        accountPlace[id] = result.accounts.size();
        result.accounts.push_back(std::move(account));
    }
    for (const PlainSchedule& s : document.schedules) {
        auto place = accountPlace.find(s.account);
        if (place == accountPlace.end()) continue;
        ImportSupport::ImportedSchedule schedule;
        schedule.advanceRun = s.advanceRun;
        schedule.amount = s.amount;
        schedule.autoConfirm = s.autoConfirm;
        schedule.enabled = s.enabled;
        schedule.eventDate = s.eventDate;
        // Event type 10 becomes 1, 20 becomes 2, and any other value becomes 0.
        schedule.eventType = s.eventType == 10 ? 1 : s.eventType == 20 ? 2 : 0;
        schedule.description = s.description;
        schedule.title = s.nickname;
        schedule.type = s.type;
        schedule.mode = s.amount > Currency() ? 1 : 2;
        schedule.repeatCount = s.repeatCount;
        schedule.repeatInterval = s.repeatInterval;
        // Repeat types outside 0 to 3 fall back to 2.
        schedule.repeatType = s.repeatType >= 0 && s.repeatType <= 3 ? s.repeatType : 2;
        result.accounts[place->second].schedules.push_back(std::move(schedule));
    }
    std::unordered_map<int64_t, ImportSupport::ImportedTransactionPlace> transferIndex;
    std::vector<std::pair<ImportSupport::ImportedTransactionPlace, int64_t>> transferList;
    for (const PlainRow& r : document.rows) {
        auto place = accountPlace.find(r.account);
        if (place == accountPlace.end()) continue;
        auto& transactions = result.accounts[place->second].transactions;
        ImportSupport::ImportedTransaction t;
        t.amount = r.amount;
        // A row without an event date gets the time of the run, so the later day sort can
        // dereference every date.
        t.eventDate = r.eventDate ? r.eventDate : now;
        t.confirmDate = r.confirmDate;
        t.postedDate = r.postedDate;
        t.voidDate = r.voidDate;
        t.dateCreated = r.created;
        t.dateModified = r.modified;
        t.description = r.description;
        t.memo = r.memo;
        t.type = r.type;
        t.remoteID = "";
        // Transfer halves get mode 3. Other rows get 1 for positive amounts and 2 otherwise.
        t.mode = r.transferId > 0 ? 3 : r.amount > Currency() ? 1 : 2;
        if (r.transferId > 0) {
            // The place is taken before the push, so its index is the slot the transaction is
            // about to fill.
            const ImportSupport::ImportedTransactionPlace at{place->second, transactions.size()};
            transferIndex[r.id] = at;
            transferList.emplace_back(at, r.transferId);
        }
        transactions.push_back(std::move(t));
    }
    // Only the positive half adds a pair, so each transfer is listed once. With the generated
    // rows, id 1 (-25) is skipped and id 2 (+25) adds its own place first and id 1's place second.
    // A half whose partner id has no row is dropped.
    for (const auto& [at, otherId] : transferList) {
        auto other = transferIndex.find(otherId);
        if (other == transferIndex.end()) continue;
        if (result.accounts[at.account].transactions[at.transaction].amount > Currency()) {
            result.transfers.push_back({at, other->second});
        }
    }
    return result;
}

// The plain rows inserted into the empty store in one transaction: the chain laid out by day, the balances run.
void insertPlainConversion(const std::filesystem::path& store, const PlainConversion& converted, const Date& now) {
    const std::string stamp = now.sqlDateTime();
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    execOrAbort(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* account = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO z_account ( z_title, z_initialbalance, z_viewscope, z_viewfilter, z_datecreated, "
                       "z_datemodified, z_firsttransaction_id, z_lasttransaction_id ) VALUES ( ?, ?, 4, 0, ?, ?, ?, ? )",
                       -1, &account, nullptr);
    sqlite3_stmt* schedule = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO z_scheduledtransaction ( z_account_id, z_advancerun, z_amount, z_autoconfirm, "
                       "z_description, z_enabled, z_eventdate, z_eventtype, z_memo, z_mode, z_posted, z_repeatcount, "
                       "z_repeatinterval, z_repeattype, z_title, z_type, z_datecreated, z_datemodified ) VALUES ( ?, ?, "
                       "?, ?, ?, ?, ?, ?, '', ?, 0, ?, ?, ?, ?, ?, ?, ? )",
                       -1, &schedule, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO z_transaction ( z_amount, z_balance, z_confirmdate, z_description, z_eventdate, z_memo, "
        "z_posteddate, z_sortorder, z_type, z_mode, z_datecreated, z_datemodified, z_account_id, z_nexttransaction_id, "
        "z_previoustransaction_id, z_transfersource_id, z_transferdestination_id, z_scheduledtransaction_id, "
        "z_lastinaccount_id, z_firstinaccount_id, z_voiddate, z_remoteid ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, 0, ?, ?, ?, '' )",
        -1, &insert, nullptr);
    // An absent date binds NULL. Day dates are stored at noon, while the created and modified
    // stamps are stored as they are.
    auto bindDate = [](sqlite3_stmt* statement, int position, const std::optional<Date>& date, bool atNoon) {
        if (!date) {
            sqlite3_bind_null(statement, position);
            return;
        }
        const std::string text = (atNoon ? Storage::atNoon(*date) : *date).sqlDateTime();
        sqlite3_bind_text(statement, position, text.c_str(), -1, SQLITE_TRANSIENT);
    };
    // Row IDs count up from 1 in the empty tables, account after account.
    std::vector<std::vector<int64_t>> rowIds(converted.accounts.size());
    int64_t nextId = 1;
    for (size_t a = 0; a < converted.accounts.size(); ++a) {
        for (size_t k = 0; k < converted.accounts[a].transactions.size(); ++k) rowIds[a].push_back(nextId++);
    }
    // Map a row id to its partner's row id, one map for each direction of the transfer link.
    std::unordered_map<int64_t, int64_t> source, destination;
    for (const auto& transfer : converted.transfers) {
        const int64_t to = rowIds[transfer.to.account][transfer.to.transaction];
        const int64_t from = rowIds[transfer.from.account][transfer.from.transaction];
        source[to] = from;
        destination[from] = to;
    }
    for (size_t a = 0; a < converted.accounts.size(); ++a) {
        const ImportSupport::ImportedAccount& record = converted.accounts[a];
        const auto& rows = record.transactions;
        const int64_t n = int64_t(rows.size());
        std::vector<int64_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts by day number, stable, so rows on the same day keep their stored order.
        std::stable_sort(order.begin(), order.end(), [&](int64_t x, int64_t y) {
            return Storage::dayNumber(*rows[x].eventDate) < Storage::dayNumber(*rows[y].eventDate);
        });
        sqlite3_bind_text(account, 1, record.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(account, 2, record.initialBalance.value_or(Currency()).toDouble());
        sqlite3_bind_text(account, 3, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 4, stamp.c_str(), -1, SQLITE_TRANSIENT);
        // The first and last rows in day order. For an account with no rows both are 0.
        sqlite3_bind_int64(account, 5, n ? rowIds[a][order.front()] : 0);
        sqlite3_bind_int64(account, 6, n ? rowIds[a][order.back()] : 0);
        if (sqlite3_step(account) != SQLITE_DONE) std::abort();
        sqlite3_reset(account);
        for (const ImportSupport::ImportedSchedule& s : record.schedules) {
            // Accounts go into the empty table in result order, so account a gets id a + 1.
            sqlite3_bind_int64(schedule, 1, int64_t(a + 1));
            sqlite3_bind_int64(schedule, 2, s.advanceRun);
            sqlite3_bind_double(schedule, 3, s.amount.toDouble());
            sqlite3_bind_int(schedule, 4, s.autoConfirm);
            sqlite3_bind_text(schedule, 5, s.description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(schedule, 6, s.enabled);
            bindDate(schedule, 7, s.eventDate, true);
            sqlite3_bind_int64(schedule, 8, s.eventType);
            sqlite3_bind_int64(schedule, 9, s.mode);
            sqlite3_bind_int64(schedule, 10, s.repeatCount);
            sqlite3_bind_int64(schedule, 11, s.repeatInterval);
            sqlite3_bind_int64(schedule, 12, s.repeatType);
            sqlite3_bind_text(schedule, 13, s.title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(schedule, 14, s.type.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(schedule, 15, stamp.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(schedule, 16, stamp.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(schedule) != SQLITE_DONE) std::abort();
            sqlite3_reset(schedule);
        }
        std::vector<int64_t> position(rows.size());
        for (int64_t p = 0; p < n; ++p) position[order[p]] = p;
        std::vector<Currency> balance(rows.size());
        // The running balance starts from the initial balance and adds only rows that are
        // confirmed and not void. For example, account 2 starts at 200 and its first row,
        // confirmed at -0.21, leaves 199.79. Unconfirmed rows repeat the previous balance.
        Currency running = record.initialBalance.value_or(Currency());
        for (int64_t p = 0; p < n; ++p) {
            const auto& r = rows[order[p]];
            if (r.confirmDate && !r.voidDate) running += r.amount.value_or(Currency());
            balance[p] = running;
        }
        for (int64_t k = 0; k < n; ++k) {
            const ImportSupport::ImportedTransaction& r = rows[k];
            const int64_t p = position[k];
            const int64_t id = rowIds[a][k];
            sqlite3_bind_double(insert, 1, r.amount.value_or(Currency()).toDouble());
            sqlite3_bind_double(insert, 2, balance[p].toDouble());
            bindDate(insert, 3, r.confirmDate, true);
            sqlite3_bind_text(insert, 4, r.description.value_or("").c_str(), -1, SQLITE_TRANSIENT);
            bindDate(insert, 5, r.eventDate, true);
            sqlite3_bind_text(insert, 6, r.memo.value_or("").c_str(), -1, SQLITE_TRANSIENT);
            bindDate(insert, 7, r.postedDate, true);
            sqlite3_bind_int64(insert, 8, p);
            sqlite3_bind_text(insert, 9, r.type.value_or("").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 10, r.mode.value_or(0));
            bindDate(insert, 11, r.dateCreated, false);
            bindDate(insert, 12, r.dateModified, false);
            sqlite3_bind_int64(insert, 13, int64_t(a + 1));
            // Next and previous are the neighbours' row ids in this account's day order, or 0 at
            // the ends.
            sqlite3_bind_int64(insert, 14, p + 1 < n ? rowIds[a][order[p + 1]] : 0);
            sqlite3_bind_int64(insert, 15, p > 0 ? rowIds[a][order[p - 1]] : 0);
            auto s = source.find(id);
            sqlite3_bind_int64(insert, 16, s == source.end() ? 0 : s->second);
            auto d = destination.find(id);
            sqlite3_bind_int64(insert, 17, d == destination.end() ? 0 : d->second);
            // Only the last and first rows in day order point back at their account.
            sqlite3_bind_int64(insert, 18, p + 1 == n ? int64_t(a + 1) : 0);
            sqlite3_bind_int64(insert, 19, p == 0 ? int64_t(a + 1) : 0);
            bindDate(insert, 20, r.voidDate, true);
            // SQLite's message is printed before aborting, so a schema mismatch names its column.
            if (sqlite3_step(insert) != SQLITE_DONE) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
                std::abort();
            }
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(account);
    sqlite3_finalize(schedule);
    sqlite3_finalize(insert);
    execOrAbort(db, "COMMIT");
    sqlite3_close(db);
}

std::string v3PlainDigest;

// The fixture is built before the loop, so its writing is not timed. Reading, converting and
// inserting are all timed. The same `now` feeds missing event dates and the stamps.
void ImportV3Plain(benchmark::State& state) {
    legacyFixture();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path store = freshStore("v3-plain.sqlite");
        state.ResumeTiming();
        const Date now = Date::now();
        PlainDocument document = readPlain(legacyFixture().v3, false);
        insertPlainConversion(store, convertPlain(document, now), now);
        state.PauseTiming();
        v3PlainDigest = digest(store);
        state.ResumeTiming();
    }
}
BENCHMARK(ImportV3Plain)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The legacy read alone: the version-3 controller's lists into the conversion's records.
void ReadV3(benchmark::State& state) {
    legacyFixture();
    for (auto _ : state) {
        auto controller = platform::make<FileFormatV3::StorageController>();
        controller->initWithFile(legacyFixture().v3);
        auto records = ImportSupport::LegacyImport::recordsOf(*controller, Date::now());
        size_t rows = 0;
        for (const auto& account : records.accounts) rows += account.transactions.size();
        if (rows != size_t(kLegacyRows)) state.SkipWithError("The version-3 document was not read whole.");
    }
}
BENCHMARK(ReadV3)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The version-3.3 import road alone: the version check, the lists and the conversion into records.
void ReadV33(benchmark::State& state) {
    legacyFixture();
    for (auto _ : state) {
        auto controller = platform::make<FileFormatV33::StorageController>();
        controller->initWithFile(legacyFixture().v33);
        // The document must report the current version before its lists are read. Otherwise the
        // run is skipped and the loop ends.
        if (controller->checkOrUpdateVersion() != FileFormatV33::StorageController::Current) {
            state.SkipWithError("The version-3.3 document was refused.");
            break;
        }
        auto records = ImportSupport::LegacyImport::recordsOf(*controller, Date::now());
        // Expects one account holding every row and all 1,000 schedules.
        if (records.accounts.size() != 1 || records.accounts[0].transactions.size() != size_t(kLegacyRows) ||
            records.accounts[0].schedules.size() != 1000) {
            state.SkipWithError("The version-3.3 document was not read whole.");
        }
    }
}
BENCHMARK(ReadV33)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// The same columns read plainly (the settings' version, one prepared SELECT per table, the categories' parents
// resolved) and converted alike.
void ReadV33Plain(benchmark::State& state) {
    legacyFixture();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(legacyFixture().v33.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* version = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ? LIMIT 1", -1, &version, nullptr);
        sqlite3_bind_text(version, 1, "version", -1, SQLITE_STATIC);
        // Reads the version setting itself and takes only the value 3 as current, mirroring the
        // controller's check above.
        const bool current = sqlite3_step(version) == SQLITE_ROW && sqlite3_column_int64(version, 0) == 3;
        sqlite3_finalize(version);
        sqlite3_close(db);
        if (!current) state.SkipWithError("The version-3.3 document was refused.");
        PlainDocument document = readPlain(legacyFixture().v33, true);
        std::unordered_map<int64_t, const PlainCategory*> categories;
        for (const PlainCategory& category : document.categories) categories[category.id] = &category;
        size_t resolved = 0;
        for (const PlainRow& row : document.rows) {
            // Walks each row's category up through its parents until an id is not found, or until
            // a category names itself as its parent. For example, row category 22 visits 22, then
            // 7, then 2, then 1 if the table holds it.
            for (auto found = categories.find(row.category); found != categories.end();
                 found = categories.find(found->second->parent)) {
                ++resolved;
                if (found->second->parent == found->second->id) break;
            }
        }
        // Keeps the walk's count in use, so the compiler cannot drop the loop as dead code.
        benchmark::DoNotOptimize(resolved);
        PlainConversion converted = convertPlain(document, Date::now());
        if (converted.accounts.size() != 1 || converted.accounts[0].transactions.size() != size_t(kLegacyRows)) {
            state.SkipWithError("The version-3.3 document was not read whole.");
        }
    }
}
BENCHMARK(ReadV33Plain)->Iterations(kImports)->Unit(benchmark::kMillisecond);

// ---- (f) The result step over 100,000 listed texts ----
// Showing the assistant's last step on a sheet over a 1024 x 750 headless window, painting it, paging its list down
// once from the keyboard and painting what that changed; against drawing one page of the same rows: the same step
// shown over only as many of the texts as fill its list once, and painted. Both build the same sheet and views, so the
// ratio is what the 100,000 rows and the page cost beyond one page. A plain repaint of the shown step, all of its
// layouts made, is printed beside them.

constexpr int kListedTexts = 100000;
// More than the sheet's list shows at once.
constexpr int kOnePageOfTexts = 24;

// A controller whose view is a plain view as large as the window: what the sheet is presented from.
class SheetHolder : public VL2ViewController {
public:
    // A bare view of the window's 1024 x 750 size, attached to the window in the ResultDesktop
    // constructor.
    void loadView() override {
        auto content = platform::make<VL2View>();
        content->setFrame(platform::Rect(0, 0, 1024, 750));
        setView(content);
    }
};

struct ResultDesktop {
    ResultDesktop() {
        application = platform::make<VL2Application>();
        application->standardVorlenSetup();
        window = platform::make<VL2HostWindow>();
        // The static cast assumes the host window's platform window is the headless one. The
        // HeadlessApplication member is what makes that so here.
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 1024, 750});
        headless->show();
        headless->activate();
        holder = platform::make<SheetHolder>();
        holder->view()->Attach(window);
        session = platform::make<ImportSupport::ImportSession>();
        session->errors.reserve(kListedTexts);
        for (int i = 0; i < kListedTexts; ++i) {
            std::string text = "Line " + std::to_string(3 * i + 2) + ": Date in unexpected format: xx/yy";
            // Every tenth text runs over several lines.
            if (i % 10 == 0) text += " in a record whose payee, memo and address lines were all left out, since a "
                                     "record without a date cannot be placed in the register";
            session->errors.push_back(std::move(text));
        }
        onePage = platform::make<ImportSupport::ImportSession>();
        // The first kOnePageOfTexts texts of the large list, so both sessions show the same
        // leading rows.
        onePage->errors.assign(session->errors.begin(), session->errors.begin() + kOnePageOfTexts);
    }
    // The step pushed on a sheet of the assistant's size, as the step before it pushes it.
    std::shared_ptr<ImportSupport::ResultViewController> show() { return show(session); }
    // The sheet opens with ChooseDestinationViewController as its root, is sized like the
    // assistant's sheet, and is presented without animation. The result step is then pushed as the
    // second step.
    std::shared_ptr<ImportSupport::ResultViewController> show(
        const std::shared_ptr<ImportSupport::ImportSession>& listed) {
        auto sheet = platform::make<VL2NavigationViewController>();
        sheet->initWithRootViewController(platform::make<ImportSupport::ChooseDestinationViewController>(listed));
        sheet->view()->Resize(ImportSupport::ImportViewController::SheetWidth,
                              ImportSupport::ImportViewController::SheetHeight, false);
        holder->presentModalViewController(sheet, /*animated=*/false);
        auto step = platform::make<ImportSupport::ResultViewController>(listed);
        sheet->pushViewController(step, /*animated=*/false);
        return step;
    }
    // Dismisses until no modal is left, so each iteration starts from the bare holder.
    void close() {
        while (holder->modalViewController()) holder->dismissModalViewController(/*animated=*/false);
    }

    // Declared first, so it is constructed before the constructor body makes the windows, and
    // destroyed after every other member.
    platform::HeadlessApplication app;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<SheetHolder> holder;
    std::shared_ptr<ImportSupport::ImportSession> session;
    std::shared_ptr<ImportSupport::ImportSession> onePage;
};

// One desktop, built on first use and shared by the three result benchmarks.
ResultDesktop& resultDesktop() {
    static ResultDesktop shared;
    return shared;
}

// Times the whole step with 100,000 texts: show, a full paint, one Page Down press and the repaint
// of what it invalidated. Closing is left untimed.
void ResultListShowAndPage(benchmark::State& state) {
    ResultDesktop& d = resultDesktop();
    for (auto _ : state) {
        auto step = d.show();
        d.headless->paint();
        d.headless->pressKey(platform::keysym::kPageDown);
        d.headless->paintInvalidated();
        state.PauseTiming();
        // A content top at zero or above means the list did not scroll.
        if (step->errorTable->ContentView->Top() >= 0) state.SkipWithError("The list did not page down.");
        d.close();
        state.ResumeTiming();
    }
}
BENCHMARK(ResultListShowAndPage)->Unit(benchmark::kMillisecond);

// Shows and paints once outside the loop, so the loop times only full repaints of a step whose
// layouts are already made.
void ResultListPaint(benchmark::State& state) {
    ResultDesktop& d = resultDesktop();
    d.show();
    d.headless->paint();
    for (auto _ : state) d.headless->paint();
    d.close();
}
BENCHMARK(ResultListPaint)->Unit(benchmark::kMillisecond);

// Same sheet and views as ResultListShowAndPage, with only kOnePageOfTexts texts and no paging.
void ResultListOnePage(benchmark::State& state) {
    ResultDesktop& d = resultDesktop();
    for (auto _ : state) {
        d.show(d.onePage);
        d.headless->paint();
        state.PauseTiming();
        d.close();
        state.ResumeTiming();
    }
}
BENCHMARK(ResultListOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs after the benchmarks. The names carry "/iterations:" for the benchmarks that fix their
// count. The result-list benchmarks fix none, so their names are bare.
void bench::computeRatios() {
    // The literal "/iterations:3" here matches kImports = 3; the later names are built from
    // kImports itself.
    reportTimeRatio("import", "ImportQIF/iterations:3", "ImportPlain/iterations:3");
    const std::string iterations = "/iterations:" + std::to_string(kImports);
    std::printf("import_ms %.1f\n", meanNanoseconds("ImportQIF" + iterations) / 1e6);
    std::printf("plain_ms %.1f\n", meanNanoseconds("ImportPlain" + iterations) / 1e6);
    std::printf("qif_parse_ms %.1f\n", meanNanoseconds("ParseQIF" + iterations) / 1e6);
    std::printf("csv_parse_ms %.1f\n", meanNanoseconds("ParseCSV" + iterations) / 1e6);
    // The CSV time is printed only when ImportCSV ran to the end and recorded a positive mean.
    if (csvImportAvailable && meanNanoseconds("ImportCSV" + iterations) > 0) {
        std::printf("csv_import_ms %.1f\n", meanNanoseconds("ImportCSV" + iterations) / 1e6);
    } else {
        std::printf("csv import: not available\n");
    }
    std::printf("stored by the import: %s\nstored plainly: %s\n", importDigest.c_str(), plainDigest.c_str());
    reportTimeRatio("import_v3", "ImportV3" + iterations, "ImportV3Plain" + iterations);
    reportTimeRatio("result_list", "ResultListShowAndPage", "ResultListOnePage");
    std::printf("result_list_show_ms %.2f\nresult_list_one_page_ms %.2f\nresult_list_repaint_ms %.2f\n",
                meanNanoseconds("ResultListShowAndPage") / 1e6, meanNanoseconds("ResultListOnePage") / 1e6,
                meanNanoseconds("ResultListPaint") / 1e6);
    reportTimeRatio("read_v33", "ReadV33" + iterations, "ReadV33Plain" + iterations);
    std::printf("v3_import_ms %.1f\n", meanNanoseconds("ImportV3" + iterations) / 1e6);
    std::printf("v3_plain_ms %.1f\n", meanNanoseconds("ImportV3Plain" + iterations) / 1e6);
    std::printf("v3_read_ms %.1f\n", meanNanoseconds("ReadV3" + iterations) / 1e6);
    std::printf("v33_read_ms %.1f\n", meanNanoseconds("ReadV33" + iterations) / 1e6);
    std::printf("v33_plain_read_ms %.1f\n", meanNanoseconds("ReadV33Plain" + iterations) / 1e6);
    std::printf("version 3 stored by the import: %s\nversion 3 stored plainly: %s\n", v3ImportDigest.c_str(),
                v3PlainDigest.c_str());
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives megabytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::error_code ignored;
    // Removes the temporary folder with everything in it: the generated files, the legacy
    // documents and every store copy. A removal error is ignored.
    std::filesystem::remove_all(fixture().folder, ignored);
}
