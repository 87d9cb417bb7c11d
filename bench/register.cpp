// The account register on a store of one account with 100,000 transactions over ten years (scope All, newest
// first, the account selected last), headless at 1024 x 750:
//   (a) open: the program's start-up from the opening event (settings, store, storage controller, presentWindow)
//       to the end of the first paint of the window with the register's rows and balances; against plain SQLite
//       opening the same file and reading the rows the register shows, in register order, and the balances
//       (current, today, outstanding, reconciled, scheduled and the sum of the shown rows);
//   (b) scroll: 50 page steps down from the middle of the list (presses on the vertical bar's track below the
//       thumb), each with the repaint of what it invalidated; against bare Cairo and Pango drawing the same rows
//       (bands, the six texts at the row view's places, the check box and its mark) on a 1024 x 750 image surface;
//   (c) one posted tick in reconcile mode (a click on the top row's check box, which saves and refills the
//       register) with its repaint, and a refill with 1,000 rows selected against one with none (the selection is
//       found again by identity).
//   (d) keystroke: one character typed into the description field of the transaction editor (a new withdrawal), up
//       to the repaint that shows its completion, on the 100,000-transaction account against the same on an account
//       of 1,000 transactions over the same ten years (added to the store after (c)). Each key makes a prefix that
//       does not go on from the one before, so every key asks the store. The keys are typed in rounds that take
//       turns between the two books, each round after an untimed pass over all the prefixes.
//   (e) save: one new withdrawal entered through the transaction editor (New Withdrawal, the type, description and
//       amount typed, then Return, which saves) with the repaint of the register, against one plain SQLite INSERT
//       and commit on a copy of the store; and the same save on a store of 1,000 transactions against this one.
// Prints "ratio open", "ratio scroll", "ratio refill_1000_selected_over_none", "ratio keystroke", "ratio save",
// "ratio save_scaling", the tick's time, the objects the store
// context holds after an open (counter "objects") and after the scrolling, and the peak memory of the process. The
// store is built once per run in a temporary folder, by a child process through the store's own code, so the peak
// memory is the register's.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PWKWindowController.h"
#include "app/PenwickApplication.h"
#include "app/PenwickWindow.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/Ratio.h"
#include "domain/App.h"
#include "domain/Entry.h"
#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "platform/LocaleDates.h"
#include "platform/canvas/Fonts.h"
#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "screens/entry/PWKTransactionEditorViewController.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKTransactionRowView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2ScrollbarView.h"
#include "viewkit/views/VL2Surface.h"

namespace {

using platform::Currency;
using platform::Date;
using Storage::Account;
using Storage::Transaction;

constexpr int kTransactions = 100000;
constexpr int kWidth = 1024;
constexpr int kHeight = 750;
constexpr int kPageSteps = 50;
// The scroll runs start this many rows apart around the middle, so that every run pages over rows that no
// earlier run faulted in (50 pages are fewer rows than that).
constexpr int64_t kScrollRunSpacing = 2500;
constexpr int kScrollRuns = 8;
constexpr uint32_t kRowColour = 0xFFFFFF;
constexpr uint32_t kAlternateColour = 0xE9F0F5;
constexpr uint32_t kTextColour = 0x191919;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- the store ----

// The temporary home of the run ($XDG_DATA_HOME), the store in it and what the runs learnt about the register.
struct Fixture {
    std::filesystem::path home;
    std::filesystem::path storeFile;
    int64_t accountID = 0;
    // The rows the register shows at the first paint.
    int64_t visibleRows = 0;
};

// Transaction i of `count` over the ten years up to yesterday, in date order (about 27 a day for 100,000); every
// fifteenth a deposit, every 97th unconfirmed, everything older than 45 days posted.
void enterSample(const std::shared_ptr<Account>& account, const Date& first, int i, int count) {
    const Date date = first.addingDays(int64_t(i) * 3652 / count).noon();
    const bool deposit = i % 15 == 0;
    Storage::TransactionValues values{.eventDate = date,
                                      .amount = deposit ? Currency::fromInteger(1500 + i % 7 * 100)
                                                        : Currency::fromRaw(-(int64_t(i % 997) + 1) * 1000),
                                      .description = (deposit ? "Salary " : "Payee ") + std::to_string(i % 487),
                                      .memo = i % 5 == 0 ? "Memo " + std::to_string(i) : "",
                                      .type = deposit      ? "DEP"
                                              : i % 3 == 0 ? std::to_string(1000 + i % 9000)
                                                           : "ATM"};
    if (i % 97 != 0) values.confirmDate = date;
    if (date.addingDays(45) < Date::now()) values.postedDate = date;
    Storage::enterTransaction(account, values);
}

// Runs in a child process: the settings table and the store as the program makes them, one account of `count`
// transactions appended in date order (each placed at the end of the chain) and one save.
void buildStore(const std::filesystem::path& dataFolder, const std::filesystem::path& storeFile, int count) {
    App().openSettingsInFolder(dataFolder);
    auto context = App().contextOverStore(storeFile);
    auto account = std::dynamic_pointer_cast<Account>(context->insertNewObjectWithEntityName(Account::kEntityName));
    account->setTitle("Checking");
    account->setInitialBalance(Currency::fromInteger(2500));
    account->setViewScope(Account::AllDates);
    Storage::UpdateAccount(account);
    const Date first = Date::now().addingDays(-3653);
    for (int i = 0; i < count; ++i) enterSample(account, first, i, count);
    context->save();
    App().settings()->setIntegerValue(PWKWindowController::kLastAccountKey, account->objectID());
    App().settings()->setBooleanValue(PWKAccountViewController::DefaultSortAscendingKey, false);
}

Fixture makeFixture(int count = kTransactions) {
    Fixture f;
    char folder[] = "/tmp/penwick-bench-register-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    f.home = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    const std::filesystem::path dataFolder = PWKApplicationState::defaultStorageFolder();
    std::filesystem::create_directories(dataFolder / PenwickApplication::kStoreFolderName);
    f.storeFile = dataFolder / PenwickApplication::kStoreFolderName / PWKApplicationState::kStoreFileName;
    const auto started = std::chrono::steady_clock::now();
    benchsupport::runInChildProcess([&] { buildStore(dataFolder, f.storeFile, count); });
    std::printf("store of %d transactions built in %.1f s\n", count,
                seconds(std::chrono::steady_clock::now() - started));
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* account = nullptr;
    sqlite3_prepare_v2(db, "SELECT z_account_id FROM z_transaction LIMIT 1", -1, &account, nullptr);
    if (sqlite3_step(account) != SQLITE_ROW) std::abort();
    f.accountID = sqlite3_column_int64(account, 0);
    sqlite3_finalize(account);
    sqlite3_close(db);
    return f;
}

Fixture& fixture() {
    static Fixture shared = makeFixture();
    return shared;
}

// ---- the program ----

// One run of the program on the headless desktop, from the opening event to the end of the first paint.
class Session {
public:
    // The program on the store of the fixture, whose home becomes $XDG_DATA_HOME.
    explicit Session(const Fixture& onStore = fixture()) : fixture_(onStore) {
        setenv("XDG_DATA_HOME", fixture_.home.c_str(), 1);
        App().setSettings(nullptr);
        App().setStorageFolder({});
        application_ = platform::make<PenwickApplication>();
    }
    ~Session() {
        for (const auto& window : desktop_.windows()) window->finishClose();
        App().setSettings(nullptr);
        Vorlen2Engine::VL2SetApplicationObject(nullptr);
    }

    // The start-up, then the first paint. The start-up shows the register of the account selected last when the
    // account list selects it; an account list that does not select yet leaves the content empty, and then the
    // register is presented as the window controller presents the list's choice.
    void open() {
        application_->Event_Opening();
        headless = std::dynamic_pointer_cast<platform::HeadlessWindow>(desktop_.frontWindow());
        auto window = std::dynamic_pointer_cast<PenwickWindow>(platform::require(headless, "no window")->eventSink());
        auto controller = platform::require(window, "no main window")->windowController;
        register_ = std::dynamic_pointer_cast<PWKAccountViewController>(controller->contentViewController());
        if (!register_) {
            for (const auto& account : controller->storageController->accounts()) {
                if (account->objectID() == fixture_.accountID) {
                    register_ = platform::make<PWKAccountViewController>(account);
                }
            }
            controller->presentContentController(platform::require(register_, "no account"));
        }
        headless->paint();
    }

    // The checks after an open: rows and balances are there.
    void check() const {
        if (register_->transactionCache.size() != size_t(kTransactions) ||
            register_->mainList->indexPathsForVisibleRows().empty() ||
            register_->informationController->visibleItemBalanceLabel->Text().empty() ||
            headless->bounds().width != kWidth || headless->bounds().height != kHeight) {
            std::fprintf(stderr, "The register did not show its rows and balances.\n");
            std::abort();
        }
    }

    PWKAccountViewController& accountRegister() const { return *register_; }
    int64_t objectsInContext() const { return register_->account->context()->registeredObjects().count(); }

    // The row view of a shown row.
    std::shared_ptr<PWKTransactionRowView> rowView(int64_t row) const {
        return std::dynamic_pointer_cast<PWKTransactionRowView>(
            register_->mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
    }
    int64_t firstVisibleRow() const {
        auto paths = register_->mainList->indexPathsForVisibleRows();
        return paths.empty() ? -1 : VL2ListViewIndexPathCategory::row(paths.front());
    }

    // Scrolls the list to show the row, then paints the window.
    void showRow(int64_t row) {
        auto& list = *register_->mainList;
        list.scrollRectToVisible(list.rectForCellAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})), 0,
                                 /*animated=*/false);
        headless->paint();
    }
    // Lets the clock run for as long as the overlay scroll bars take to fade after a scroll.
    void settle() { desktop_.advance(5000); }
    // One page down by a press on the track below the thumb, then the repaint.
    void pageDown() {
        auto& bar = *register_->mainList->verticalScrollbar();
        const platform::Rect thumb = *bar.FindHotSpotWithTag(platform::Variant(VL2ScrollbarView::ThumbTag));
        const auto y = static_cast<int64_t>(thumb.Bottom() + 4);
        bar.DoMouseDown(8, y);
        bar.DoMouseUp(8, y);
        headless->paintInvalidated();
    }

    std::shared_ptr<platform::HeadlessWindow> headless;

private:
    // The store is built (in a child process) before the desktop exists.
    const Fixture& fixture_;
    platform::HeadlessApplication desktop_;
    std::shared_ptr<PenwickApplication> application_;
    std::shared_ptr<PWKAccountViewController> register_;
};

// ---- (a) open ----

void OpenRegister(benchmark::State& state) {
    for (auto _ : state) {
        Session session;
        const auto started = std::chrono::steady_clock::now();
        session.open();
        state.SetIterationTime(seconds(std::chrono::steady_clock::now() - started));
        session.check();
        fixture().visibleRows = int64_t(session.accountRegister().mainList->indexPathsForVisibleRows().size());
        state.counters["objects"] = double(session.objectsInContext());
    }
}
BENCHMARK(OpenRegister)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// What a plain reader keeps of a shown row.
struct PlainRow {
    std::string eventDate, type, description, postedDate, confirmDate, voidDate;
    double amount, balance;
    int64_t mode;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// One number from a statement of one parameter, the account.
double plainNumber(sqlite3* db, const char* sql, int64_t accountID, const std::string& text = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    sqlite3_bind_int64(statement, 1, accountID);
    if (!text.empty()) sqlite3_bind_text(statement, 2, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    const double value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0.0;
    sqlite3_finalize(statement);
    return value;
}

constexpr const char* kCounts =
    " AND z_confirmdate IS NOT NULL AND z_confirmdate <> '' AND "
    "( z_voiddate IS NULL OR z_voiddate = '' )";

void OpenPlain(benchmark::State& state) {
    const Fixture& f = fixture();
    if (f.visibleRows == 0) {
        state.SkipWithError("OpenRegister must run first: it finds the number of shown rows.");
        return;
    }
    const std::string rowsSql =
        "SELECT z_eventdate, z_type, z_description, z_posteddate, z_confirmdate, z_voiddate, z_amount, z_balance, "
        "z_mode FROM z_transaction WHERE z_account_id = ? ORDER BY z_sortorder DESC LIMIT " +
        std::to_string(f.visibleRows);
    const std::string current = std::string("SELECT z_balance FROM z_transaction WHERE z_account_id = ?") + kCounts +
                                " ORDER BY z_sortorder DESC LIMIT 1";
    const std::string outstanding = std::string("SELECT SUM(z_amount) FROM z_transaction WHERE z_account_id = ?") +
                                    kCounts + " AND ( z_posteddate IS NULL OR z_posteddate = '' )";
    const std::string reconciled = std::string("SELECT SUM(z_amount) FROM z_transaction WHERE z_account_id = ?") +
                                   kCounts + " AND z_posteddate IS NOT NULL AND z_posteddate <> ''";
    double checksum = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(f.storeFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
        std::vector<PlainRow> rows;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, rowsSql.c_str(), -1, &select, nullptr);
        sqlite3_bind_int64(select, 1, f.accountID);
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows.push_back(PlainRow{columnText(select, 0), columnText(select, 1), columnText(select, 2),
                                    columnText(select, 3), columnText(select, 4), columnText(select, 5),
                                    sqlite3_column_double(select, 6), sqlite3_column_double(select, 7),
                                    sqlite3_column_int64(select, 8)});
        }
        sqlite3_finalize(select);
        checksum += plainNumber(db, current.c_str(), f.accountID);
        checksum += plainNumber(db,
                                "SELECT z_balance FROM z_transaction WHERE z_account_id = ? AND date(z_eventdate) <= ? "
                                "ORDER BY z_sortorder DESC LIMIT 1",
                                f.accountID, Date::now().sqlDate());
        checksum += plainNumber(db, outstanding.c_str(), f.accountID);
        checksum += plainNumber(db, "SELECT z_initialbalance FROM z_account WHERE rowid = ?", f.accountID) +
                    plainNumber(db, reconciled.c_str(), f.accountID);
        checksum += plainNumber(db,
                                "SELECT SUM(z_amount) FROM z_transaction WHERE z_account_id = ? AND ( z_voiddate IS "
                                "NULL OR z_voiddate = '' ) AND ( z_confirmdate IS NULL OR z_confirmdate = '' )",
                                f.accountID);
        checksum += plainNumber(db, "SELECT SUM(z_amount) FROM z_transaction WHERE z_account_id = ?", f.accountID);
        sqlite3_close(db);
        if (rows.size() != size_t(f.visibleRows)) std::abort();
        benchmark::DoNotOptimize(rows.data());
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(OpenPlain)->Iterations(10)->Unit(benchmark::kMillisecond);

// ---- (b) scroll and (c) tick, on one open register ----

// The register that (b) and (c) use, opened after the open runs (only one program may hold the store).
std::unique_ptr<Session>& shownRegisterSlot() {
    static std::unique_ptr<Session> session;
    return session;
}
std::unique_ptr<Session>& shownRegister() {
    std::unique_ptr<Session>& session = shownRegisterSlot();
    if (!session) {
        session = std::make_unique<Session>();
        session->open();
        session->check();
    }
    return session;
}

int64_t scrollRunStart(int64_t run) { return kTransactions / 2 + (run - kScrollRuns / 2) * kScrollRunSpacing; }

int64_t objectsAfterScrolling = 0;

void ScrollRegister(benchmark::State& state) {
    Session& session = *shownRegister();
    int64_t run = 0;
    for (auto _ : state) {
        session.showRow(scrollRunStart(run++ % kScrollRuns));
        const auto started = std::chrono::steady_clock::now();
        for (int step = 0; step < kPageSteps; ++step) session.pageDown();
        state.SetIterationTime(seconds(std::chrono::steady_clock::now() - started));
    }
    objectsAfterScrolling = session.objectsInContext();
}
BENCHMARK(ScrollRegister)->UseManualTime()->Iterations(kScrollRuns)->Unit(benchmark::kMillisecond);

// The texts and places of shown rows, as the row view lays them out.
struct BareRow {
    std::string texts[6];
    bool negative, posted;
};
struct BareLayout {
    int64_t rowHeight = 0, rowsPerPage = 0, listTop = 0;
    // The rows one page step moves on; the check box's top in its row.
    int64_t pageStride = 0, boxTop = 0;
    int64_t left[6] = {}, width[6] = {};
    bool rightAligned[6] = {};
    platform::Rect box;
};

// The texts of the rows from the first scroll run's start to the last one's end, in display order, as the row
// view writes them, read with plain SQLite.
std::vector<BareRow> bareRows(int64_t first, int64_t count) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture().storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT z_eventdate, z_type, z_description, z_amount, z_balance, z_posteddate FROM z_transaction WHERE "
        "z_account_id = ? ORDER BY z_sortorder DESC LIMIT ? OFFSET ?",
        -1, &select, nullptr);
    sqlite3_bind_int64(select, 1, fixture().accountID);
    sqlite3_bind_int64(select, 2, count);
    sqlite3_bind_int64(select, 3, first);
    std::vector<BareRow> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const Currency amount = Currency::fromDouble(sqlite3_column_double(select, 3));
        const Currency balance = Currency::fromDouble(sqlite3_column_double(select, 4));
        const std::string amountText = Storage::FormattedString(amount);
        const bool deposit = amount > Currency();
        rows.push_back(BareRow{{platform::shortDateText(*Date::fromSQL(columnText(select, 0))), columnText(select, 1),
                                columnText(select, 2), deposit ? amountText : "", deposit ? "" : amountText,
                                Storage::FormattedString(balance)},
                               balance < Currency(),
                               !columnText(select, 5).empty()});
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

BareLayout bareLayout() {
    Session& session = *shownRegister();
    BareLayout layout;
    auto& list = *session.accountRegister().mainList;
    layout.rowHeight = list.rowHeight;
    layout.rowsPerPage = int64_t(list.indexPathsForVisibleRows().size());
    layout.listTop = int64_t(list.bounds(VL2CoordinateSpaces::WindowSpace)->Top);
    auto row = session.rowView(session.firstVisibleRow());
    const std::shared_ptr<VL2StaticTextView> labels[] = {row->dateView,    row->typeView,       row->descriptionView,
                                                         row->depositView, row->withdrawalView, row->balanceView};
    for (int i = 0; i < 6; ++i) {
        const platform::Rect frame = *labels[i]->bounds(VL2CoordinateSpaces::WindowSpace);
        layout.left[i] = int64_t(frame.Left);
        layout.width[i] = int64_t(frame.Width);
        layout.rightAligned[i] = labels[i]->Alignment == Vorlen2Engine::AlignRight;
    }
    layout.box = *row->postedView->bounds(VL2CoordinateSpaces::WindowSpace);
    layout.boxTop = int64_t(layout.box.Top - row->bounds(VL2CoordinateSpaces::WindowSpace)->Top);
    const int64_t before = session.firstVisibleRow();
    session.pageDown();
    layout.pageStride = session.firstVisibleRow() - before;
    return layout;
}

// The baseline of (b): the rows of the same 50 pages, drawn with bare Cairo and Pango.
void ScrollBare(benchmark::State& state) {
    const BareLayout layout = bareLayout();
    const int64_t first = scrollRunStart(0);
    const std::vector<BareRow> rows = bareRows(
        first, scrollRunStart(kScrollRuns - 1) - first + kPageSteps * layout.pageStride + 2 * layout.rowsPerPage);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* text = pango_cairo_create_layout(cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(text), 72);
    pango_layout_context_changed(text);
    // The labels' font: the desktop's system font at its size.
    const platform::DesktopFont desktopFont = platform::Fonts::desktopFont();
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, desktopFont.family.c_str());
    pango_font_description_set_absolute_size(font, desktopFont.systemSize * PANGO_SCALE);
    pango_layout_set_font_description(text, font);
    auto setColour = [cr](uint32_t colour) {
        cairo_set_source_rgb(cr, double((colour >> 16) & 0xFF) / 255.0, double((colour >> 8) & 0xFF) / 255.0,
                             double(colour & 0xFF) / 255.0);
    };
    int64_t run = 0;
    for (auto _ : state) {
        const int64_t start = scrollRunStart(run++ % kScrollRuns) - first;
        for (int step = 1; step <= kPageSteps; ++step) {
            for (int64_t i = 0; i < layout.rowsPerPage; ++i) {
                const BareRow& row = rows[size_t(start + step * layout.pageStride + i)];
                const double top = double(layout.listTop + i * layout.rowHeight);
                setColour(i % 2 == 0 ? kAlternateColour : kRowColour);
                cairo_rectangle(cr, 0, top, kWidth, double(layout.rowHeight));
                cairo_fill(cr);
                for (int column = 0; column < 6; ++column) {
                    setColour(column == 5 && row.negative ? PWKTransactionRowView::NegativeBalanceColor : kTextColour);
                    pango_layout_set_text(text, row.texts[column].data(), int(row.texts[column].size()));
                    int width = 0;
                    if (layout.rightAligned[column]) pango_layout_get_pixel_size(text, &width, nullptr);
                    const int64_t x = layout.rightAligned[column] ? layout.left[column] + layout.width[column] - width
                                                                  : layout.left[column];
                    cairo_move_to(cr, double(x), top + 2);
                    pango_cairo_show_layout(cr, text);
                }
                // The check box, with its mark on a posted row.
                setColour(kTextColour);
                const double boxLeft = double(layout.box.Left), boxTop = top + double(layout.boxTop);
                const double side = double(std::min(layout.box.Width, layout.box.Height));
                cairo_set_line_width(cr, 1);
                cairo_rectangle(cr, boxLeft + 0.5, boxTop + 0.5, side - 1, side - 1);
                cairo_stroke(cr);
                if (row.posted) {
                    cairo_set_line_width(cr, 2);
                    cairo_move_to(cr, boxLeft + 3, boxTop + 3);
                    cairo_line_to(cr, boxLeft + side / 2, boxTop + side / 2 + 1);
                    cairo_line_to(cr, boxLeft + side - 1, boxTop - 1);
                    cairo_stroke(cr);
                }
            }
            cairo_surface_flush(surface);
        }
    }
    pango_font_description_free(font);
    g_object_unref(text);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(ScrollBare)->Iterations(kScrollRuns)->Unit(benchmark::kMillisecond);

// (c): reconcile mode on, then each run ticks (or clears) the top row's check box by a click through the window.
void PostedTick(benchmark::State& state) {
    Session& session = *shownRegister();
    session.showRow(0);
    session.accountRegister().toggleReconcileMode();
    session.settle();
    session.headless->paint();
    auto context = session.accountRegister().account->context();
    int64_t saves = 0;
    const int64_t token = context->addDidSaveObserver([&saves](const auto&) { ++saves; });
    for (auto _ : state) {
        auto box = session.rowView(session.firstVisibleRow())->postedView;
        const platform::Rect where = *box->bounds(VL2CoordinateSpaces::WindowSpace);
        session.headless->click(int(where.Left + where.Width / 2), int(where.Top + where.Height / 2));
        session.headless->paintInvalidated();
    }
    context->removeDidSaveObserver(token);
    session.accountRegister().toggleReconcileMode();
    if (saves != int64_t(state.iterations())) state.SkipWithError("A click did not tick the check box.");
}
BENCHMARK(PostedTick)->Iterations(10)->Unit(benchmark::kMillisecond);

// A refill of the rows (as after every save) with that many rows selected, which it selects again by identity.
void RefillWithSelection(benchmark::State& state) {
    Session& session = *shownRegister();
    auto& accountRegister = session.accountRegister();
    const int64_t selected = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        VL2IndexPathList paths;
        for (int64_t i = 0; i < selected; ++i) paths.push_back(VL2IndexPath::indexPathWithValues({0, i * 97}));
        if (!paths.empty()) accountRegister.mainList->selectRowsAtIndexPaths(paths);
        state.ResumeTiming();
        accountRegister.refreshTransactionTable();
        state.PauseTiming();
        if (int64_t(accountRegister.mainList->indexPathsForSelectedRows().size()) != selected) {
            state.SkipWithError("The refill lost selected rows.");
        }
        while (auto path = accountRegister.mainList->indexPathForSelectedRow()) {
            accountRegister.mainList->deselectRowAtIndexPath(path);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(RefillWithSelection)->Arg(0)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- (d) keystroke ----

constexpr int kSmallBook = 1000;
// 180 keys in each book, typed in rounds that take turns between the books, so that a spell of load on the
// machine weighs on both alike.
constexpr int kKeystrokeRounds = 6;
constexpr int kKeysPerRound = 30;

// The account of kSmallBook transactions over the same ten years as the large one, entered once.
std::shared_ptr<Account> smallAccount(Session& session) {
    static std::shared_ptr<Account> small;
    if (small) return small;
    auto context = session.accountRegister().account->context();
    small = std::dynamic_pointer_cast<Account>(context->insertNewObjectWithEntityName(Account::kEntityName));
    small->setTitle("Small");
    small->setInitialBalance(Currency::fromInteger(100));
    Storage::UpdateAccount(small);
    const Date first = Date::now().addingDays(-3653);
    for (int i = 0; i < kSmallBook; ++i) {
        const int sample = i * (kTransactions / kSmallBook);
        Storage::TransactionValues values{.eventDate = first.addingDays(int64_t(sample) * 3652 / kTransactions).noon(),
                                          .amount = Currency::fromRaw(-(int64_t(i % 997) + 1) * 1000),
                                          .description = "Payee " + std::to_string(sample % 487),
                                          .type = "ATM"};
        values.confirmDate = values.eventDate;
        Storage::enterTransaction(small, values);
    }
    context->save();
    return small;
}

// The keys of each book that showed a completion longer than the prefix, over all rounds.
int64_t largeBookCompletions = 0;
int64_t smallBookCompletions = 0;

// One key per run into the description field of a new withdrawal of the account, with the repaint that shows
// the completion. Before each key (untimed) the field holds "Payee " and a digit, so the key makes one of the
// prefixes "Payee 10" to "Payee 99", from firstPrefix on; none goes on from the prefix of the key before, so every
// key asks the store.
void typeKeystrokes(benchmark::State& state, const std::shared_ptr<Account>& account, int64_t firstPrefix,
                    int64_t& completed) {
    Session& session = *shownRegister();
    auto& presenter = session.accountRegister();
    auto context = account->context();
    auto transaction =
        std::dynamic_pointer_cast<Transaction>(context->insertNewObjectWithEntityName(Transaction::kEntityName));
    transaction->setAccount(account);
    auto editor = PWKTransactionEditorViewController::presentOn(presenter.selfAs<VL2ViewController>(), transaction,
                                                                /*isDeposit=*/false, nullptr);
    if (!editor) {
        state.SkipWithError("The editor did not open.");
        return;
    }
    session.settle();
    session.headless->paint();
    session.headless->pressKey(platform::keysym::kTab);
    session.headless->pressKey(platform::keysym::kTab);
    auto& field = *editor->descriptionField->TextField;
    int64_t prefix = firstPrefix;
    // Puts "Payee " and the next prefix's first digit in the field and answers the key that completes the prefix.
    auto nextKey = [&] {
        field.setText("Payee " + std::to_string(prefix / 10));
        field.setSelStart(int64_t(field.Text().size()));
        field.setSelLength(0);
        session.headless->paintInvalidated();
        const std::string key = std::to_string(prefix % 10);
        prefix = prefix == 99 ? 10 : prefix + 1;
        return key;
    };
    // One untimed round of every prefix first, so that whichever book types first, neither pays for what the
    // process does once (the completions' texts laid out and drawn for the first time, the store's pages read):
    // both books are timed as they type from then on.
    for (int64_t i = 10; i <= 99; ++i) {
        session.headless->typeText(nextKey());
        session.headless->paintInvalidated();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string key = nextKey();
        state.ResumeTiming();
        session.headless->typeText(key);
        session.headless->paintInvalidated();
        state.PauseTiming();
        if (field.Text().size() > 8) ++completed;
        state.ResumeTiming();
    }
    presenter.dismissModalViewController(/*animated=*/false);
    context->rollback();
}

void KeystrokeLargeBook(benchmark::State& state, int64_t firstPrefix) {
    typeKeystrokes(state, shownRegister()->accountRegister().account, firstPrefix, largeBookCompletions);
}
void KeystrokeSmallBook(benchmark::State& state, int64_t firstPrefix) {
    typeKeystrokes(state, smallAccount(*shownRegister()), firstPrefix, smallBookCompletions);
}

std::string keystrokeRound(const char* book, int round) {
    return std::string(book) + "/round:" + std::to_string(round);
}

const bool keystrokeRoundsRegistered = [] {
    for (int round = 1; round <= kKeystrokeRounds; ++round) {
        // Each round goes on with the prefixes where the one before stopped, so the rounds type "Payee 10" to
        // "Payee 99" twice over, as one run of 180 keys would.
        const int64_t firstPrefix = 10 + int64_t(round - 1) * kKeysPerRound % 90;
        benchmark::RegisterBenchmark(keystrokeRound("KeystrokeLargeBook", round).c_str(), KeystrokeLargeBook,
                                     firstPrefix)
            ->Iterations(kKeysPerRound)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(keystrokeRound("KeystrokeSmallBook", round).c_str(), KeystrokeSmallBook,
                                     firstPrefix)
            ->Iterations(kKeysPerRound)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

void reportKeystrokeRatio() {
    // The typing of a description costs the same in a large book as in a small one: all keys of the one against
    // all keys of the other.
    double large = 0;
    double small = 0;
    const std::string iterations = "/iterations:" + std::to_string(kKeysPerRound);
    for (int round = 1; round <= kKeystrokeRounds; ++round) {
        const double l = bench::meanNanoseconds(keystrokeRound("KeystrokeLargeBook", round) + iterations);
        const double s = bench::meanNanoseconds(keystrokeRound("KeystrokeSmallBook", round) + iterations);
        if (l <= 0 || s <= 0) return;
        large += l;
        small += s;
    }
    if (largeBookCompletions == 0 || smallBookCompletions == 0) {
        std::fprintf(stderr, "No key showed a completion in the %s book.\n", largeBookCompletions ? "small" : "large");
        return;
    }
    bench::reportRatio("keystroke", large / small);
}

// ---- (e) save ----

constexpr int kSmallStore = 1000;
constexpr int kSaves = 20;

bool smallStoreBuilt = false;

// The store of 1,000 transactions, built once in a home of its own.
Fixture& smallFixture() {
    static Fixture shared = makeFixture(kSmallStore);
    smallStoreBuilt = true;
    return shared;
}

// The withdrawals saved and the rows the registers showed after them.
struct SaveCounts {
    int64_t saves = 0;
    int64_t patches = 0;
} saveCounts;

// One withdrawal through the editor, timed from Return (which checks the fields, places the transaction, saves and
// updates the register) to the end of the repaint. The typing before it is not timed.
void enterWithdrawal(Session& session, benchmark::State& state) {
    auto& accountRegister = session.accountRegister();
    auto& window = *session.headless;
    accountRegister.newWithdrawal();
    window.paintInvalidated();
    window.pressKey(platform::keysym::kTab);
    window.typeText("ATM");
    window.pressKey(platform::keysym::kTab);
    window.typeText("Groceries");
    window.pressKey(platform::keysym::kTab);
    window.typeText("12.5");
    const auto started = std::chrono::steady_clock::now();
    window.pressKey(platform::keysym::kReturn);
    window.paintInvalidated();
    state.SetIterationTime(seconds(std::chrono::steady_clock::now() - started));
    if (accountRegister.modalViewController() || accountRegister.account->context()->hasChanges()) {
        state.SkipWithError("The editor did not save the withdrawal.");
    }
}

void SaveWithdrawal(benchmark::State& state) {
    // Only one program runs at a time: the register of (b) and (c) is closed first.
    shownRegisterSlot().reset();
    Session session(state.range(0) == kSmallStore ? smallFixture() : fixture());
    session.open();
    session.settle();
    session.headless->paint();
    auto& accountRegister = session.accountRegister();
    const int64_t patches = accountRegister.patchCount();
    const size_t rows = accountRegister.transactionCache.size();
    for (auto _ : state) enterWithdrawal(session, state);
    if (accountRegister.transactionCache.size() != rows + size_t(state.iterations())) {
        state.SkipWithError("The register did not show the new rows.");
    }
    saveCounts.saves += int64_t(state.iterations());
    saveCounts.patches += accountRegister.patchCount() - patches;
}
BENCHMARK(SaveWithdrawal)
    ->Arg(kTransactions)
    ->Arg(kSmallStore)
    ->UseManualTime()
    ->Iterations(kSaves)
    ->Unit(benchmark::kMillisecond);

// The baseline of (d): one row inserted and committed with plain SQLite, on a copy of the 100,000 store.
void SavePlain(benchmark::State& state) {
    const std::filesystem::path copy = fixture().home / "plain-copy.sqlite";
    std::filesystem::copy_file(fixture().storeFile, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO z_transaction (z_account_id, z_eventdate, z_confirmdate, z_amount, z_balance, "
                           "z_type, z_description, z_sortorder) VALUES (?, ?, ?, -12.5, 0, 'ATM', 'Groceries', ?)",
                           -1, &insert, nullptr) != SQLITE_OK) {
        std::abort();
    }
    const std::string today = Date::now().noon().sqlDateTime();
    int64_t sortOrder = kTransactions;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(insert, 1, fixture().accountID);
        sqlite3_bind_text(insert, 2, today.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, today.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, sortOrder++);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    std::filesystem::remove(copy);
}
BENCHMARK(SavePlain)->Iterations(kSaves)->Unit(benchmark::kMillisecond);

void reportSaveRatios() {
    const std::string save =
        "SaveWithdrawal/" + std::to_string(kTransactions) + "/iterations:" + std::to_string(kSaves) + "/manual_time";
    const std::string small =
        "SaveWithdrawal/" + std::to_string(kSmallStore) + "/iterations:" + std::to_string(kSaves) + "/manual_time";
    bench::reportTimeRatio("save", save, "SavePlain/iterations:" + std::to_string(kSaves));
    bench::reportTimeRatio("save_scaling", save, small);
    std::printf("saves patched in the register: %lld of %lld\n", static_cast<long long>(saveCounts.patches),
                static_cast<long long>(saveCounts.saves));
    std::error_code ignored;
    if (smallStoreBuilt) std::filesystem::remove_all(smallFixture().home, ignored);
}

}  // namespace

void bench::computeRatios() {
    reportKeystrokeRatio();
    reportSaveRatios();
    reportTimeRatio("open", "OpenRegister/iterations:10/manual_time", "OpenPlain/iterations:10");
    reportTimeRatio("scroll", "ScrollRegister/iterations:8/manual_time", "ScrollBare/iterations:8");
    std::printf("posted_tick_ms %.2f\n", meanNanoseconds("PostedTick/iterations:10") / 1e6);
    // Restoring a selection finds the rows by identity in one pass: 1,000 selected rows add little to a refill.
    reportTimeRatio("refill_1000_selected_over_none", "RefillWithSelection/1000/iterations:5",
                    "RefillWithSelection/0/iterations:5");
    std::printf("rows shown at the first paint: %lld\n", static_cast<long long>(fixture().visibleRows));
    std::printf("objects in the store context after the scrolling: %lld\n",
                static_cast<long long>(objectsAfterScrolling));
    shownRegisterSlot().reset();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::error_code ignored;
    std::filesystem::remove_all(fixture().home, ignored);
}
