// The reports on large books:
//   (a) the quick report's summary (Storage::quickSummaryItems and Storage::quickSummaryTotals: the query, the
//       grouping by folded description, the order and the totals; no view) over every row of one account of 100,000
//       transactions (about 1,000 descriptions written in mixed case, 5 % not counted, ten years), each run from an
//       object context that holds nothing yet; against one plain SQLite statement doing the same aggregation (count
//       and sums per case-folded description, ordered) on the same file;
//   (b) the printed register (PWKReportFrame::print of a PWKRegisterReport, as the register prints the rows it
//       shows: balance and alternate rows on, memo off) of 1,000 and of 10,000 rows into PDF on US Letter, with the
//       layout, the drawing and the writing of the file; each print starts with no text laid out (see startCold).
// Prints "ratio quick_report" (a over its plain statement), "ratio print_scaling" (the time per page at 10,000 rows
// over the time per page at 1,000 rows), the pages and pages per second of both prints, the summary's items and
// the peak memory of the process. The store is built once per run in a temporary folder, by a child process
// through the store's own code.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "bench/support/Ratio.h"
#include "domain/App.h"
#include "domain/Entry.h"
#include "domain/QuickSummary.h"
#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "persistence/StoreCoordinator.h"
#include "platform/canvas/Printing.h"
#include "platform/canvas/TextEngine.h"
#include "platform/headless/Headless.h"
#include "reports/PWKRegisterReport.h"

namespace {

using platform::Currency;
using platform::Date;
using Storage::Account;

constexpr int kTransactions = 100000;
constexpr int kDescriptions = 1000;
constexpr int kSummaryRuns = 10;
constexpr int kSmallPrint = 1000;
constexpr int kLargePrint = 10000;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- the store ----

// The temporary folder of the run, made on first use and removed at the end.
const std::filesystem::path& runFolder() {
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/penwick-bench-report-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return std::filesystem::path(name);
    }();
    return folder;
}

struct Fixture {
    std::filesystem::path storeFile;
};

const char* const kWords[] = {"Grocer",  "Fuel Stop", "Rent",  "Cafe",   "Pharmacy",
                              "Utility", "Salary",    "Books", "Cinema", "Hardware"};

// Description of transaction i: one of kDescriptions, written as is, in capitals or in small letters by turns.
std::string descriptionOf(int i) {
    const int base = i % kDescriptions;
    std::string text = std::string(kWords[base % 10]) + " " + std::to_string(base / 10);
    switch ((i / kDescriptions) % 3) {
        case 1:
            for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
            break;
        case 2:
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
            break;
        default:
            break;
    }
    return text;
}

// Transaction i of the account, in date order over ten years up to yesterday: every fifteenth a deposit; one in
// 41 unconfirmed and one in 41 void, so 5 % do not count (and every description has counted rows).
void enterSample(const std::shared_ptr<Account>& account, const Date& first, int i) {
    const Date date = first.addingDays(int64_t(i) * 3652 / kTransactions).noon();
    const bool deposit = i % 15 == 0;
    Storage::TransactionValues values{.eventDate = date,
                                      .amount = deposit ? Currency::fromInteger(1500 + i % 7 * 100)
                                                        : Currency::fromRaw(-(int64_t(i % 997) + 1) * 1000),
                                      .description = descriptionOf(i),
                                      .type = deposit ? "DEP" : "ATM"};
    if (i % 41 != 0) values.confirmDate = date;
    if (i % 41 == 20) values.voidDate = date;
    Storage::enterTransaction(account, values);
}

void buildStore(const std::filesystem::path& storeFile) {
    auto context = App().contextOverStore(storeFile);
    auto account = std::dynamic_pointer_cast<Account>(context->insertNewObjectWithEntityName(Account::kEntityName));
    account->setTitle("Checking");
    account->setInitialBalance(Currency::fromInteger(2500));
    Storage::UpdateAccount(account);
    const Date first = Date::now().addingDays(-3653);
    for (int i = 0; i < kTransactions; ++i) enterSample(account, first, i);
    context->save();
}

Fixture makeFixture() {
    Fixture f;
    f.storeFile = runFolder() / "store.sqlite";
    const auto started = std::chrono::steady_clock::now();
    benchsupport::runInChildProcess([&] { buildStore(f.storeFile); });
    std::printf("store of %d transactions built in %.1f s\n", kTransactions,
                seconds(std::chrono::steady_clock::now() - started));
    return f;
}

Fixture& fixture() {
    static Fixture shared = makeFixture();
    return shared;
}

// ---- (a) the quick report's summary ----

size_t summaryItems = 0;
int64_t summaryCount = 0;

void QuickSummaryLibrary(benchmark::State& state) {
    auto opened = App().contextOverStore(fixture().storeFile);
    auto coordinator = platform::require(opened, "The store cannot be opened.")->coordinator;
    auto all = PWKDateRange::dateRangeWithSpecialType(PWKDateRange::AllDates);
    for (auto _ : state) {
        state.PauseTiming();
        // A context that holds nothing yet, and the account read through it, as after a new start.
        auto context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = coordinator->model->entityDescriptionWithName(Account::kEntityName);
        auto account = context->executeFetchRequest(request).at(0).toObjectOf<Account>();
        state.ResumeTiming();
        const auto items = Storage::quickSummaryItems(account, all);
        const PWKQuickSummaryTotals totals = Storage::quickSummaryTotals(items);
        benchmark::DoNotOptimize(totals.balance);
        state.PauseTiming();
        summaryItems = items.size();
        summaryCount = 0;
        for (const auto& item : items) summaryCount += item->count();
        if (totals.balance != totals.deposits + totals.withdrawals) std::abort();
        state.ResumeTiming();
    }
}
BENCHMARK(QuickSummaryLibrary)->Iterations(kSummaryRuns)->Unit(benchmark::kMillisecond);

// What a plain reader keeps of a group.
struct PlainGroup {
    std::string description;
    int64_t count;
    double amount, deposits, withdrawals;
};

void QuickSummaryPlain(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(fixture().storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* account = nullptr;
    sqlite3_prepare_v2(db, "SELECT z_account_id FROM z_transaction LIMIT 1", -1, &account, nullptr);
    if (sqlite3_step(account) != SQLITE_ROW) std::abort();
    const int64_t accountID = sqlite3_column_int64(account, 0);
    sqlite3_finalize(account);
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT lower(z_description), count(*), sum(z_amount), "
                               "sum(CASE WHEN z_amount > 0 THEN z_amount ELSE 0 END), "
                               "sum(CASE WHEN z_amount < 0 THEN z_amount ELSE 0 END) FROM z_transaction "
                               "WHERE z_account_id = ? AND z_confirmdate IS NOT NULL AND z_confirmdate <> '' "
                               "AND ( z_voiddate IS NULL OR z_voiddate = '' ) "
                               "GROUP BY lower(z_description) ORDER BY lower(z_description)",
                               -1, &select, nullptr) != SQLITE_OK) {
            std::abort();
        }
        sqlite3_bind_int64(select, 1, accountID);
        std::vector<PlainGroup> groups;
        int64_t count = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(select, 0);
            groups.push_back({text ? std::string(reinterpret_cast<const char*>(text)) : std::string(),
                              sqlite3_column_int64(select, 1), sqlite3_column_double(select, 2),
                              sqlite3_column_double(select, 3), sqlite3_column_double(select, 4)});
            count += groups.back().count;
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(groups.data());
        if (summaryItems != 0 && (groups.size() != summaryItems || count != summaryCount)) {
            state.SkipWithError("The plain statement found other groups than the summary's items.");
        }
    }
    sqlite3_close(db);
}
BENCHMARK(QuickSummaryPlain)->Iterations(kSummaryRuns)->Unit(benchmark::kMillisecond);

// ---- (b) the printed register ----

// The print service of the run: US Letter (612 x 792 points) whatever the locale, into the run's folder.
class LetterPdfService : public platform::PdfPrintService {
public:
    using PdfPrintService::PdfPrintService;
    std::shared_ptr<platform::PrinterSetup> newPrinterSetup() override {
        auto setup = platform::make<platform::PrinterSetup>();
        setup->setPaperSize(612, 792);
        return setup;
    }
};

// The rows the register shows, newest first: `count` transactions over the last months, all counted, a third of
// them posted.
std::vector<PWKRegisterReportItem> registerRows(int count) {
    std::vector<PWKRegisterReportItem> items;
    items.reserve(size_t(count));
    const Date first(2024, 1, 1, 12, 0, 0);
    Currency balance = Currency::fromInteger(2500);
    for (int i = 0; i < count; ++i) {
        const bool deposit = i % 15 == 0;
        const Currency amount =
            deposit ? Currency::fromInteger(1500 + i % 7 * 100) : Currency::fromRaw(-(int64_t(i % 997) + 1) * 1000);
        balance += amount;
        items.push_back({.eventDate = first.addingDays(i / 20),
                         .type = deposit      ? "DEP"
                                 : i % 3 == 0 ? std::to_string(1000 + i % 9000)
                                              : "ATM",
                         .description = descriptionOf(i),
                         .memo = i % 5 == 0 ? "Memo " + std::to_string(i) : "",
                         .amount = amount,
                         .balance = balance,
                         .sortOrder = i,
                         .counted = true,
                         .posted = i % 3 == 0});
    }
    std::reverse(items.begin(), items.end());
    return items;
}

PWKPrintOptions registerOptions() {
    PWKPrintOptions options;
    options.title = "Checking Report";
    options.rangeType = PWKPrintOptions::VisibleRecords;
    options.showBalance = true;
    options.alternateRowColor = true;
    options.memoVisible = false;
    return options;
}

// Every print starts with none of its texts laid out, as the first print of a register does: the text engine's
// cache (4,096 layouts) would otherwise keep nearly every text of a 1,000-row register from one run to the next, but
// few of a 10,000-row one. The fonts stay resolved, as the screens have resolved them before anyone prints.
void startCold(platform::PdfPrintService& service) {
    {
        platform::TextEngine& engine = platform::TextEngine::instance();
        auto lock = engine.lock();
        engine.clear();
    }
    PWKRegisterReport warmUp(registerOptions(), registerRows(1));
    PWKReportFrame::layout(warmUp, service.newPrinterSetup());
}

struct PrintFigures {
    int64_t pages = 0;
};
PrintFigures printed[2];

void PrintRegister(benchmark::State& state) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    const int rows = int(state.range(0));
    const auto items = registerRows(rows);
    const std::filesystem::path folder = runFolder() / ("print-" + std::to_string(rows));
    std::filesystem::create_directories(folder);
    LetterPdfService service(folder);
    platform::HeadlessDialogs dialogs;
    PrintFigures& figures = printed[rows == kSmallPrint ? 0 : 1];
    {
        PWKRegisterReport report(registerOptions(), items);
        figures.pages = int64_t(PWKReportFrame::layout(report, service.newPrinterSetup())->Page.size());
    }
    for (auto _ : state) {
        state.PauseTiming();
        startCold(service);
        // The report takes its rows as the register hands them over.
        std::vector<PWKRegisterReportItem> copy = items;
        state.ResumeTiming();
        PWKRegisterReport report(registerOptions(), std::move(copy));
        if (PWKReportFrame::print(report, dialogs, service) != PWKReportFrame::Outcome::Printed) {
            state.SkipWithError("The register did not print.");
            break;
        }
    }
    if (service.writtenFiles().size() != size_t(state.iterations())) state.SkipWithError("A print wrote no file.");
    state.counters["pages"] = double(figures.pages);
    state.counters["pages_per_second"] =
        benchmark::Counter(double(figures.pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(PrintRegister)->Arg(kSmallPrint)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PrintRegister)->Arg(kLargePrint)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

void bench::computeRatios() {
    reportTimeRatio("quick_report", "QuickSummaryLibrary/iterations:" + std::to_string(kSummaryRuns),
                    "QuickSummaryPlain/iterations:" + std::to_string(kSummaryRuns));
    std::printf("summary items: %zu over %lld counted transactions\n", summaryItems,
                static_cast<long long>(summaryCount));
    const double small = meanNanoseconds("PrintRegister/1000/iterations:10/real_time");
    const double large = meanNanoseconds("PrintRegister/10000/iterations:3/real_time");
    if (small > 0 && large > 0 && printed[0].pages > 0 && printed[1].pages > 0) {
        const double smallPerPage = small / double(printed[0].pages);
        const double largePerPage = large / double(printed[1].pages);
        std::printf("printed register of %d rows: %lld pages, %.1f pages per second\n", kSmallPrint,
                    static_cast<long long>(printed[0].pages), 1e9 / smallPerPage);
        std::printf("printed register of %d rows: %lld pages, %.1f pages per second\n", kLargePrint,
                    static_cast<long long>(printed[1].pages), 1e9 / largePerPage);
        reportRatio("print_scaling", largePerPage / smallPerPage);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::error_code ignored;
    std::filesystem::remove_all(runFolder(), ignored);
}
