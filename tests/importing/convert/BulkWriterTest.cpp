// Covers: importing/convert/BulkWriter.cpp: the import batch's rows against the rows the objects' path stores
// (inserted objects, then UpdateAccount, UpdateScheduledTransaction, processScheduledTransactions and
// repairAccountSortOrder), compared row by row on every fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/Entry.h"
#include "domain/FetchSupport.h"
#include "domain/Storage.h"
#include "importing/convert/BulkWriter.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"
#include "viewkit/core/VL2NotificationCenter.h"

using namespace ImportSupport;
using platform::Currency;
using platform::Date;

namespace {

// Turns a fixture's literal such as "-45.20" into a Currency; the optional that parse returns is
// taken as present, so only literals that parse are passed here.
Currency money(const char* text) { return *Currency::parse(text); }

// A store file opened as the application opens it.
struct Store {
    // The coordinator gets the storage model before its database is added, and the context is
    // wired to it, as the application does.
    std::shared_ptr<OskeraStorage::SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::filesystem::path path;

    // A file that fails to open is reported through EXPECT_TRUE rather than thrown, so the fixture
    // loop goes on to its comparison and shows what differs.
    explicit Store(std::filesystem::path file) : path(std::move(file)) {
        coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
        coordinator->model = Storage::model();
        EXPECT_TRUE(coordinator->addDatabase(platform::make<platform::Database>(path)));
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
    }
    // Inserts through the entity name the class declares; the dynamic cast yields an empty pointer
    // if the context makes an object of another class for that name.
    template <class T>
    std::shared_ptr<T> insert() {
        return std::dynamic_pointer_cast<T>(context->insertNewObjectWithEntityName(T::kEntityName));
    }

    // Every row of the three tables, each column as its storage class and text, in row ID order.
    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        auto& db = *coordinator->attachedDatabase();
        for (const char* table : {"z_account", "z_transaction", "z_scheduledtransaction"}) {
            // ORDER BY 1 sorts on the first column, the row ID, so rows written in a different
            // order by the two paths still line up.
            auto records = db.selectSQL(std::string("SELECT * FROM ") + table + " ORDER BY 1");
            EXPECT_TRUE(records) << table;
            for (; records && !records->eof(); records->moveNext()) {
                std::string row = table;
                // SqlValue columns are numbered from 1, up to and including columnCount().
                for (int i = 1; i <= records->columnCount(); ++i) {
                    const platform::SqlValue& value = records->valueAt(i);
                    row += " " + records->columnName(i) + "=" +
                           (value.isNull() ? std::string("NULL") : value.toVariant().toText());
                    row += value.isNull() ? "" : std::string(":") + std::to_string(int(value.type()));
                }
                all.push_back(row);
            }
        }
        return all;
    }
    // Answers the first column of each row a query returns, NULL as the text "NULL", for the
    // expectations written as single concatenated strings.
    std::vector<std::string> column(const std::string& sql) const {
        std::vector<std::string> values;
        auto records = coordinator->attachedDatabase()->selectSQL(sql);
        EXPECT_TRUE(records) << sql;
        for (; records && !records->eof(); records->moveNext()) {
            const platform::SqlValue& value = records->valueAt(1);
            values.push_back(value.isNull() ? "NULL" : value.toVariant().toText());
        }
        return values;
    }
};

// Hears the storage controller's notifications.
class Listener : public platform::Object, public VL2NamedActions {
public:
    // One entry per storageDidUpdate heard, recording whether the shown account's register was
    // marked too large to patch.
    std::vector<bool> refill;
    std::function<void()> onNote;
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    VL2Action findAction(const std::string& name) override {
        // Only the action name the observers below register gets a callable; any other name gets
        // an empty action.
        if (name != "storageDidUpdate") return {};
        return [this](const platform::VariantArray&) {
            if (onNote) onNote();
            return platform::Variant();
        };
    }
};

// The objects' path: the transactions entered through the domain's door, the rest as inserted objects, then the
// domain's operations and a save.
void importAsObjects(Store& store, const std::vector<ImportedAccount>& accounts,
                     const std::vector<ImportedTransfer>& transfers = {}) {
    // The transactions per account in input order, kept so that schedule and transfer indices,
    // which count from zero within an account, can find the objects made for them.
    std::vector<std::vector<std::shared_ptr<Storage::Transaction>>> made;
    for (const ImportedAccount& record : accounts) {
        made.emplace_back();
        auto account = store.insert<Storage::Account>();
        account->setTitle(record.title);
        // An account with no opening balance keeps whatever the new object holds.
        if (record.initialBalance) account->setInitialBalance(*record.initialBalance);
        account->setViewScope(record.viewScope);
        account->setViewFilter(record.viewFilter);
        for (const ImportedTransaction& r : record.transactions) {
            // Entered as the editors enter one, not yet placed: the repair below lays out the chain.
            auto t = Storage::newTransaction(account, r);
            // Absent stamps are left as newTransaction leaves them; the conversions' fixtures set
            // both to the frozen moment.
            if (r.dateCreated) t->setDateCreated(r.dateCreated);
            if (r.dateModified) t->setDateModified(r.dateModified);
            made.back().push_back(t);
        }
        std::vector<std::shared_ptr<Storage::ScheduledTransaction>> schedules;
        for (const ImportedSchedule& r : record.schedules) {
            auto s = store.insert<Storage::ScheduledTransaction>();
            schedules.push_back(s);
            s->setAccount(account);
            s->setAdvanceRun(r.advanceRun);
            s->setAmount(r.amount);
            s->setAutoConfirm(r.autoConfirm);
            if (r.dateCreated) s->setDateCreated(r.dateCreated);
            if (r.dateModified) s->setDateModified(r.dateModified);
            s->setDescription(r.description);
            s->setEnabled(r.enabled);
            s->setEventDate(r.eventDate);
            s->setEventType(r.eventType);
            s->setMemo(r.memo);
            s->setMode(r.mode);
            s->setPosted(r.posted);
            s->setRepeatCount(r.repeatCount);
            s->setRepeatInterval(r.repeatInterval);
            s->setRepeatType(r.repeatType);
            s->setTitle(r.title);
            s->setType(r.type);
            // Only documents that ask for stamping run the domain's update, as the bulk path is
            // expected to mirror.
            if (record.stampDates) Storage::UpdateScheduledTransaction(s);
        }
        // Schedules are linked in a second pass because an account's transactions are made before
        // its schedules; at() stops on an index beyond the account's schedules.
        for (size_t i = 0; i < record.transactions.size(); ++i) {
            if (record.transactions[i].schedule) {
                made.back()[i]->setScheduledTransaction(schedules.at(*record.transactions[i].schedule));
            }
        }
        // The account is stamped after its schedules, then due schedules post rows, then the
        // repair runs last so posted rows are laid into the chain too.
        if (record.stampDates) Storage::UpdateAccount(account);
        if (record.postDueSchedules) {
            EXPECT_TRUE(Storage::processScheduledTransactions(account).empty());
        }
        Storage::repairAccountSortOrder(account);
    }
    // Transfers are linked only after every account exists, because a row may name one in a later
    // account, as Savings' row does; each pair is (account index, transaction index), with the
    // receiving half first.
    for (const ImportedTransfer& transfer : transfers) {
        made.at(transfer.to.account).at(transfer.to.transaction)
            ->setTransferSource(made.at(transfer.from.account).at(transfer.from.transaction));
    }
    // One save for all accounts, the same single save the bulk path gets after BulkWriter::write.
    store.context->save();
}

// The mode follows the sign: "1500.00" gives 1, while "-45.20" and also "0" give 2; an unconfirmed
// or undated row gets no confirm date.
ImportedTransaction transaction(const char* amount, std::optional<Date> date, const std::string& description,
                                bool confirmed = true) {
    ImportedTransaction t;
    t.amount = money(amount);
    t.eventDate = date;
    if (confirmed && date) t.confirmDate = date;
    t.description = description;
    t.mode = t.amount > Currency() ? 1 : 2;
    return t;
}

// The title doubles as the description; runsLeft defaults to -1, which, as Rent shows below, stays
// -1 while the schedule keeps posting.
ImportedSchedule schedule(const std::string& title, const char* amount, std::optional<Date> next, int64_t interval,
                          int64_t unit, int64_t runsLeft = -1) {
    ImportedSchedule s;
    s.title = title;
    s.description = title;
    s.amount = money(amount);
    s.mode = s.amount > Currency() ? 1 : 2;
    s.eventDate = next;
    s.repeatInterval = interval;
    s.repeatType = unit;
    s.repeatCount = runsLeft;
    return s;
}

// "Bank.qif" as its conversion reads it: the file's order, the conversion's moment as the row stamps.
ImportedAccount bankQif(const Date& moment) {
    ImportedAccount account;
    account.title = "Bank.qif";
    auto grocery = transaction("-45.20", Date(2005, 1, 5), "Grocery Store");
    grocery.type = "101";
    grocery.postedDate = Date(2005, 1, 5);
    auto paycheck = transaction("1500.00", Date(1999, 12, 31), "Paycheck");
    // The paycheck's text is moved from description to memo, leaving an empty description to be
    // stored.
    paycheck.memo = "Paycheck";
    paycheck.description = "";
    for (auto* t : {&grocery, &paycheck}) t->dateCreated = t->dateModified = moment;
    account.transactions = {grocery, paycheck};
    return account;
}

// Ties, an undated row, an unconfirmed and a void one, an opening balance and a remote ID.
ImportedAccount checkingCsv() {
    ImportedAccount account;
    account.title = "checking.csv";
    account.initialBalance = money("20.00");
    auto coffee = transaction("-3.50", Date(2014, 3, 2, 9), "Coffee");
    auto salary = transaction("1000.00", Date(2014, 3, 1), "Salary");
    auto fee = transaction("0", Date(2014, 3, 2, 18), "Fee");
    fee.type = "12";
    auto mystery = transaction("5", std::nullopt, "Mystery");
    auto pending = transaction("-7", Date(2014, 3, 2), "Pending", /*confirmed=*/false);
    auto voided = transaction("-100", Date(2014, 3, 1), "Voided");
    voided.voidDate = Date(2014, 3, 4);
    voided.remoteID = "r-17";
    account.transactions = {coffee, salary, fee, mystery, pending, voided};
    return account;
}

// A version-2 document with schedules, as of 2024-03-20.
ImportedAccount household() {
    ImportedAccount account;
    account.title = "Household";
    account.stampDates = true;
    account.postDueSchedules = true;
    account.transactions = {transaction("-80", Date(2024, 2, 15), "Groceries"),
                            transaction("2000", Date(2024, 1, 2), "Salary")};
    auto rent = schedule("Rent", "-900", Date(2024, 1, 15), 1, Storage::ScheduledTransaction::Months);
    rent.autoConfirm = true;
    // Interval 0 means the next date never moves, which the examples below show as one posting and
    // then an ended schedule.
    auto once = schedule("Insurance", "-120", Date(2024, 1, 15), 0, Storage::ScheduledTransaction::Months);
    auto early = schedule("Early", "50", Date(2024, 3, 28), 1, Storage::ScheduledTransaction::Years);
    early.advanceRun = 10;
    early.posted = true;
    early.autoConfirm = true;
    // Weekly from 03-01 has three dates by 03-20, but only two runs remain, so it posts twice and
    // ends with count 0.
    auto twice = schedule("Twice", "-5", Date(2024, 3, 1), 1, Storage::ScheduledTransaction::Weeks, 2);
    auto off = schedule("Off", "-1", Date(2024, 1, 1), 1, Storage::ScheduledTransaction::Days);
    off.enabled = false;
    auto soon = schedule("Soon", "-1", Date(2024, 1, 1), 1, Storage::ScheduledTransaction::Days);
    soon.eventType = Storage::ScheduledTransaction::Soon;
    auto undated = schedule("Undated", "-1", std::nullopt, 1, Storage::ScheduledTransaction::Days);
    account.schedules = {rent, once, early, twice, off, soon, undated};
    return account;
}

// Two accounts of an older document: transfers between them and inside one, and rows their schedules posted.
std::vector<ImportedAccount> linkedAccounts() {
    ImportedAccount checking;
    checking.title = "Checking";
    checking.stampDates = true;
    checking.postDueSchedules = true;
    auto rent = schedule("Rent", "-900", Date(2099, 1, 15), 1, Storage::ScheduledTransaction::Months);
    checking.schedules = {rent};
    auto toSavings = transaction("-50", Date(2024, 3, 2), "To Savings");
    toSavings.mode = Storage::Transaction::Transfer;
    auto paid = transaction("-900", Date(2024, 2, 15), "Rent");
    // Index 0 into Checking's own schedules, that is Rent.
    paid.schedule = 0;
    auto inside = transaction("-5", Date(2024, 3, 3), "Inside out");
    inside.mode = Storage::Transaction::Transfer;
    auto insideBack = transaction("5", Date(2024, 3, 3), "Inside in");
    insideBack.mode = Storage::Transaction::Transfer;
    checking.transactions = {toSavings, paid, inside, insideBack};
    ImportedAccount savings;
    savings.title = "Savings";
    savings.initialBalance = money("100");
    savings.stampDates = true;
    savings.postDueSchedules = true;
    auto fromChecking = transaction("50", Date(2024, 3, 2), "From Checking");
    fromChecking.mode = Storage::Transaction::Transfer;
    savings.transactions = {fromChecking};
    return {checking, savings};
}
// From Checking (1,0) takes To Savings (0,0) as its source; Inside in (0,3) takes Inside out
// (0,2), a transfer inside one account.
const std::vector<ImportedTransfer> kLinkedTransfers = {{{1, 0}, {0, 0}}, {{0, 3}, {0, 2}}};

// An account with no rows still goes through stamping, posting and repair, so both paths must
// agree on an empty chain.
ImportedAccount empty() {
    ImportedAccount account;
    account.title = "Untitled Account";
    account.stampDates = true;
    account.postDueSchedules = true;
    return account;
}

// The clock is frozen for each test so that stamps written by both paths, and which schedules are
// due, are the same in both stores.
class BulkWriterTest : public ::testing::Test {
protected:
    const Date now{2024, 3, 20, 16, 45, 7};
    platform::ScopedNow frozen{now};
    testsupport::TempDir dir;

    // The same earlier rows in a store, one row of each table deleted so that the tables' sequences run ahead.
    void addEarlierRows(Store& store) {
        importAsObjects(store, {checkingCsv()});
        auto request = platform::make<OskeraStorage::FetchRequest>();
        request->entity = store.coordinator->model->entityDescriptionWithName(Storage::Transaction::kEntityName);
        auto rows = store.context->executeFetchRequest(request);
        Storage::DeleteTransaction(rows.back().toObjectOf<Storage::Transaction>());
        store.context->save();
    }
};

}  // namespace

TEST_F(BulkWriterTest, TheRowsAreThoseOfTheObjectsPathOnEveryFixture) {
    struct Fixture {
        const char* name;
        std::vector<ImportedAccount> accounts;
        bool earlierRows;
        std::vector<ImportedTransfer> transfers = {};
    };
    const Fixture fixtures[] = {
        {"qif", {bankQif(now)}, false},
        {"csv", {checkingCsv()}, false},
        {"version 2", {household()}, false},
        {"no transactions", {empty()}, false},
        {"several accounts after earlier rows", {household(), bankQif(now), empty(), checkingCsv()}, true},
        {"transfers and schedules' rows", linkedAccounts(), false, kLinkedTransfers},
        {"transfers after earlier rows", linkedAccounts(), true, kLinkedTransfers},
    };
    // Counts fixtures so each gets its own pair of store files; it is bumped on the bulk file's
    // name, after both names are built.
    int n = 0;
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        Store objects(dir.path() / ("objects" + std::to_string(n) + ".sqlite"));
        Store bulk(dir.path() / ("bulk" + std::to_string(n++) + ".sqlite"));
        if (fixture.earlierRows) {
            addEarlierRows(objects);
            addEarlierRows(bulk);
        }
        importAsObjects(objects, fixture.accounts, fixture.transfers);
        // The writer only fills the context; the save is a separate step, as for the objects'
        // path.
        BulkWriter::write(bulk.context, fixture.accounts, fixture.transfers);
        bulk.context->save();

        auto expected = objects.rows();
        auto actual = bulk.rows();
        // Sizes are asserted first so the row-by-row loop never indexes past either list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i;
    }
}

// The worked examples, read back from the bulk store.
TEST_F(BulkWriterTest, TheExamplesHold) {
    // Bank.qif is written first, so its account has ID 1, which the first query selects by.
    Store store(dir.path() / "examples.sqlite");
    BulkWriter::write(store.context, {bankQif(now), household()});
    store.context->save();

    // Bank.qif: 1999-12-31 +1500.00, 1500.00; 2005-01-05 -45.20 "Grocery Store" type "101", posted, 1454.80.
    EXPECT_EQ(store.column("SELECT z_eventdate || ' ' || z_amount || ' ' || z_balance || ' ' || "
                           "ifnull(z_posteddate, '-') || ' ' || z_type FROM z_transaction WHERE z_account_id = 1 "
                           "ORDER BY z_sortorder"),
              (std::vector<std::string>{"1999-12-31 12:00:00 1500.0 1500.0 - ",
                                        "2005-01-05 12:00:00 -45.2 1454.8 2005-01-05 12:00:00 101"}));
    // Rent monthly from 01-15 posts 01-15, 02-15 and 03-15 and moves to 04-15; the schedule whose step does
    // not move posts once and ends.
    EXPECT_EQ(store.column("SELECT t.z_eventdate FROM z_transaction t JOIN z_scheduledtransaction s ON "
                           "t.z_scheduledtransaction_id = s.z_scheduledtransaction_id WHERE s.z_title = 'Rent' "
                           "ORDER BY t.z_sortorder"),
              (std::vector<std::string>{"2024-01-15 12:00:00", "2024-02-15 12:00:00", "2024-03-15 12:00:00"}));
    // Insurance's date is NULL once it ends, printed as "ended"; Rent keeps -1; Twice counts down
    // from 2 to 0.
    EXPECT_EQ(store.column("SELECT z_title || ' ' || ifnull(z_eventdate, 'ended') || ' ' || z_repeatcount FROM "
                           "z_scheduledtransaction WHERE z_title IN ('Rent', 'Insurance', 'Twice') ORDER BY 1"),
              (std::vector<std::string>{"Insurance ended -1", "Rent 2024-04-15 12:00:00 -1", "Twice ended 0"}));
    // Each chain's ends.
    EXPECT_EQ(store.column("SELECT a.z_title || ' ' || f.z_sortorder || ' ' || l.z_sortorder FROM z_account a JOIN "
                           "z_transaction f ON f.z_transaction_id = a.z_firsttransaction_id JOIN z_transaction l ON "
                           "l.z_transaction_id = a.z_lasttransaction_id ORDER BY 1"),
              (std::vector<std::string>{"Bank.qif 0 1", "Household 0 8"}));
}

TEST_F(BulkWriterTest, ASaveWithRowsAnnouncesItAndTheShownRegistersRefill) {
    // The register shown is that of checking.csv, already saved, while the write adds a different
    // account.
    Store store(dir.path() / "shown.sqlite");
    importAsObjects(store, {checkingCsv()});
    auto shown = store.context->executeFetchRequest(Storage::detail::requestFor(store.context, "Account"))
                     .at(0)
                     .toObjectOf<Storage::Account>();
    // The controller is given the context before the write so that it sees the save and announces
    // it.
    auto controller = platform::make<PWKStorageController>();
    controller->setObjectContext(store.context);
    auto listener = platform::make<Listener>();
    // The check runs when each notification arrives, since announcedChanges is read from the
    // controller at that moment.
    listener->onNote = [&] {
        listener->refill.push_back(controller->announcedChanges() &&
                                   controller->announcedChanges()->forAccount(shown).tooLarge);
    };
    auto centre = VL2NotificationCenter::defaultNotificationCenter();
    // Both the transaction and the account notification are routed to the one action, so two
    // entries are expected.
    centre->addObserver(listener, "storageDidUpdate", PWKStorageController::kTransactionUpdateFinished);
    centre->addObserver(listener, "storageDidUpdate", PWKStorageController::kAccountUpdateFinished);

    BulkWriter::write(store.context, {bankQif(now)});
    store.context->save();

    // The observer is removed and the controller detached before the assertion, so later saves in
    // other tests reach neither.
    centre->removeObserver(listener);
    controller->setObjectContext(nullptr);
    // Both notifications, and the shown account's register is queried again rather than patched.
    EXPECT_EQ(listener->refill, (std::vector<bool>{true, true}));
}

// Each half names the other; the row a schedule posted names it.
TEST_F(BulkWriterTest, TransfersAreLinkedFromBothSides) {
    // The expected list is in row ID order, that is the accounts' input order; mode 3 marks the
    // four transfer halves, and the paid rent has mode 2 by its sign.
    Store store(dir.path() / "links.sqlite");
    BulkWriter::write(store.context, linkedAccounts(), kLinkedTransfers);
    store.context->save();
    EXPECT_EQ(store.column("SELECT t.z_description || ' ' || t.z_mode || ' ' || ifnull(s.z_description, '-') || ' ' || "
                           "ifnull(d.z_description, '-') || ' ' || ifnull(k.z_title, '-') FROM z_transaction t LEFT "
                           "JOIN z_transaction s ON s.z_transaction_id = t.z_transfersource_id LEFT JOIN z_transaction "
                           "d ON d.z_transaction_id = t.z_transferdestination_id LEFT JOIN z_scheduledtransaction k ON "
                           "k.z_scheduledtransaction_id = t.z_scheduledtransaction_id ORDER BY t.z_transaction_id"),
              (std::vector<std::string>{"To Savings 3 - From Checking -", "Rent 2 - - Rent",
                                        "Inside out 3 - Inside in -", "Inside in 3 Inside out - -",
                                        "From Checking 3 To Savings - -"}));
}

// A failure leaves the context without the rows and the store as it was.
TEST_F(BulkWriterTest, APlaceThatHoldsNoRowAddsNothing) {
    Store store(dir.path() / "places.sqlite");
    // The first set names account 2 when only two exist; the second names Savings' row 1 when it
    // holds one row.
    const std::vector<ImportedTransfer> outside[] = {{{{2, 0}, {0, 0}}}, {{{0, 0}, {1, 1}}}};
    for (const auto& transfers : outside) {
        EXPECT_THROW(BulkWriter::write(store.context, linkedAccounts(), transfers), platform::OutOfBoundsException);
    }
    auto accounts = linkedAccounts();
    // Checking has one schedule, so index 1 names none; all three writes throw, and the context is
    // checked once after them.
    accounts[0].transactions[1].schedule = 1;
    EXPECT_THROW(BulkWriter::write(store.context, accounts), platform::OutOfBoundsException);
    EXPECT_FALSE(store.context->hasChanges());
}

// A failure leaves the context without the rows and the store as it was.
TEST_F(BulkWriterTest, ABalanceBeyondRangeAddsNothing) {
    Store store(dir.path() / "range.sqlite");
    ImportedAccount huge = checkingCsv();
    // The raw amount sits ten units below the largest int64, so the running balance built on the
    // opening balance and the other rows cannot stay in range.
    huge.transactions[0].amount = Currency::fromRaw(INT64_MAX - 10);
    huge.transactions[0].eventDate = Date(2014, 3, 1);
    EXPECT_THROW(BulkWriter::write(store.context, {huge}), platform::OutOfBoundsException);
    EXPECT_FALSE(store.context->hasChanges());
}
