// Covers: importing/legacy/common/TransactionRequest.cpp, importing/legacy/v33/StorageControllerRequest.cpp.
//
// Register requests on one version-3.3 account, as a table of requests and the rows each selects in order.

#include <gtest/gtest.h>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using LegacyDocument::DateRange;
using LegacyDocument::TransactionRequest;
using Names = std::vector<std::string>;

// One row of the table: the name PrintTo shows for the case, a function that fills a fresh default
// request, and the descriptions the request must select, in the order expected.
struct RequestCase {
    const char* name;
    std::function<void(TransactionRequest&)> set;
    Names rows;
};

// Found by gtest through argument-dependent lookup, so failure messages name the case instead of
// printing its bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

// Either end may be absent; kind defaults to kFromTo, and the cases pass kNoDates or kAllDates to
// check that those kinds override whatever dates are held.
std::shared_ptr<DateRange> range(std::optional<Date> from, std::optional<Date> to, int64_t kind = DateRange::kFromTo) {
    auto range = platform::make<DateRange>();
    range->fromDate = from;
    range->toDate = to;
    range->specialType = kind;
    return range;
}

class V33RegisterQuery : public ::testing::TestWithParam<RequestCase> {
protected:
    // Runs once for the whole table, so every case reads the same static document and no case may
    // write to it.
    static void SetUpTestSuite() {
        doc = new V33Document;
        auto account = doc->account("Checking", "0");
        checkingId = account->id;
        struct Row {
            Date day;
            const char* amount;
            const char* description;
            const char* memo;
            const char* type;
            bool posted;
        };
        // Each row probes an edge: an apostrophe, a '%' and a '_' in descriptions, "50" hidden in
        // the amount "-50.25", memos only one phrase reaches, 23:59 on the last day of a range,
        // and a row one day before it.
        const Row rows[] = {
            {Date(2012, 1, 1), "10", "it's here", "", "ATM", false},
            {Date(2012, 2, 10, 23, 59, 0), "-50.25", "Baker", "bread", "101", true},
            {Date(2012, 3, 31, 23, 59, 0), "7", "50% off", "", "POS", false},
            {Date(2012, 4, 1), "3", "Baker", "cake", "", false},
            {Date(2011, 12, 31), "1", "old_one", "", "FEE", true},
        };
        for (const Row& r : rows) {
            auto t = doc->transaction(account, r.day, r.amount, r.description);
            t->memo = r.memo;
            t->type = r.type;
            // Only "Baker" of February and "old_one" get a posted date; the other three leave it
            // empty, which the posted modes tell apart.
            if (r.posted) t->postedDate = r.day;
            // transaction() only builds the object, so it is stored here after memo and type are
            // set.
            doc->controller->UpdateTransaction(t);
        }
        // Another account's rows never show.
        doc->enter(doc->account("Savings"), Date(2012, 1, 1), "10", "it's elsewhere");
    }
    static void TearDownTestSuite() {
        delete doc;
        doc = nullptr;
    }

    static V33Document* doc;
    static int64_t checkingId;
};

V33Document* V33RegisterQuery::doc = nullptr;
int64_t V33RegisterQuery::checkingId = 0;

// The account is looked up by id on the controller, and the request starts as a new default one
// that the case then alters.
TEST_P(V33RegisterQuery, SelectsItsRowsInOrder) {
    auto request = platform::make<TransactionRequest>();
    GetParam().set(*request);
    auto account = doc->controller->accountWithAccountID(checkingId);
    Names rows;
    for (const auto& t : doc->controller->transactionsForAccountWithRequest(account, request)) {
        rows.push_back(t->description);
    }
    EXPECT_EQ(rows, GetParam().rows);
}

// kEndOfMarch carries no time, yet "50% off" at 23:59 on that day is selected, because the query
// compares date(event_date), the day alone, as the statement test below shows.
const Date kJanuary(2012, 1, 1), kEndOfMarch(2012, 3, 31);

INSTANTIATE_TEST_SUITE_P(
    Requests, V33RegisterQuery,
    ::testing::Values(
        RequestCase{"a new request: the register backwards", [](auto&) {},
                    {"Baker", "50% off", "Baker", "it's here", "old_one"}},
        RequestCase{"ascending", [](auto& r) { r.ascending = true; },
                    {"old_one", "it's here", "Baker", "50% off", "Baker"}},
        RequestCase{"the first quarter, its last day to the minute",
                    [](auto& r) { r.dateRange = range(kJanuary, kEndOfMarch); r.ascending = true; },
                    {"it's here", "Baker", "50% off"}},
        RequestCase{"from after to", [](auto& r) { r.dateRange = range(kEndOfMarch, kJanuary); },
                    {}},
        RequestCase{"one date only restricts nothing",
                    [](auto& r) { r.dateRange = range(kJanuary, std::nullopt); },
                    {"Baker", "50% off", "Baker", "it's here", "old_one"}},
        RequestCase{"nothing", [](auto& r) { r.dateRange = range(std::nullopt, std::nullopt, DateRange::kNoDates); },
                    {}},
        RequestCase{"all dates, whatever the range holds",
                    [](auto& r) {
                        // Both ends are January 1, which would select one row under kFromTo;
                        // kAllDates ignores them and keeps all five.
                        r.dateRange = range(kJanuary, kJanuary, DateRange::kAllDates);
                    },
                    {"Baker", "50% off", "Baker", "it's here", "old_one"}},
        RequestCase{"posted only", [](auto& r) { r.postedMode = TransactionRequest::kPostedOnly; },
                    {"Baker", "old_one"}},
        RequestCase{"not posted only", [](auto& r) { r.postedMode = TransactionRequest::kNotPostedOnly; },
                    {"Baker", "50% off", "it's here"}},
        RequestCase{"another posted mode keeps all", [](auto& r) { r.postedMode = 3; },
                    {"Baker", "50% off", "Baker", "it's here", "old_one"}},
        RequestCase{"a phrase with an apostrophe", [](auto& r) { r.searchPhrase = "it's"; }, {"it's here"}},
        RequestCase{"a phrase in amounts, memos and types",
                    [](auto& r) { r.searchPhrase = "50"; r.ascending = true; }, {"Baker", "50% off"}},
        RequestCase{"letter case ignored", [](auto& r) { r.searchPhrase = "CAKE"; }, {"Baker"}},
        RequestCase{"the wildcards stay wildcards", [](auto& r) { r.searchPhrase = "_"; r.postedMode = 1; },
                    {"Baker", "old_one"}},
        RequestCase{"sort keys share one direction",
                    [](auto& r) { r.sortBy = {"description", "amount"}; r.ascending = true; },
                    {"50% off", "Baker", "Baker", "it's here", "old_one"}},
        RequestCase{"a key in capitals names its column",
                    [](auto& r) { r.sortBy = {"AMOUNT"}; },
                    {"it's here", "50% off", "Baker", "old_one", "Baker"}},
        RequestCase{"a key that is no column", [](auto& r) { r.sortBy = {"event_date; DROP TABLE account"}; }, {}},
        RequestCase{"first quarter, not posted, with it's, by date and amount",
                    [](auto& r) {
                        // The range keeps it's here, Baker of February and 50% off; not posted
                        // drops Baker; "it's" then leaves it's here alone, so the sort keys have
                        // one row to order.
                        r.dateRange = range(kJanuary, kEndOfMarch);
                        r.postedMode = TransactionRequest::kNotPostedOnly;
                        r.searchPhrase = "it's";
                        r.sortBy = {"event_date", "amount"};
                    },
                    {"it's here"}}));

// Two queries hand out the same objects that the controller already holds, not copies; the default
// order is descending, so January 1's "held" comes last.
TEST(V33RegisterStatement, HandsOutTheHeldObjects) {
    V33Document doc;
    auto account = doc.account("Checking");
    auto held = doc.enter(account, Date(2012, 1, 1), "1", "held");
    doc.enter(account, Date(2012, 1, 2), "2", "not held");
    auto first = doc.controller->transactionsForAccountWithRequest(account, platform::make<TransactionRequest>());
    auto second = doc.controller->transactionsForAccountWithRequest(account, platform::make<TransactionRequest>());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.back(), held);
    EXPECT_EQ(first.front()->account, account);
}

// The expected text fixes the clause order: account, day range, posted test, the phrase over four
// columns, then each key with the request's one direction.
TEST(V33RegisterStatement, BindsEveryValueAndNamesOnlyColumns) {
    TransactionRequest request;
    request.dateRange = range(Date(2012, 1, 1), Date(2012, 3, 31));
    request.postedMode = TransactionRequest::kNotPostedOnly;
    request.searchPhrase = "it's";
    request.sortBy = {"event_date", "amount"};
    auto query = LegacyDocument::registerQuery(7, request, Transaction::db_fields());
    ASSERT_TRUE(query);
    EXPECT_NE(query->sql.find("WHERE account_id=? AND ( date(event_date) BETWEEN ? AND ?) AND ( posted_date IS NULL "
                              "OR posted_date = ''  ) AND ( description LIKE ? OR amount LIKE ? OR memo LIKE ? OR "
                              "trans_type LIKE ? ) ORDER BY event_date DESC, amount DESC"),
              std::string::npos)
        << query->sql;
    // The phrase never appears in the SQL; it travels only as a bound value.
    EXPECT_EQ(query->sql.find("it's"), std::string::npos);
    // Seven values: the account id, the two days, and the same %it's% pattern once for each of the
    // four searched columns; values[3] is the pattern bound for description.
    ASSERT_EQ(query->values.size(), 7u);
    EXPECT_EQ(query->values[1].toText(), "2012-01-01");
    EXPECT_EQ(query->values[3].toText(), "%it's%");
    // A sort key that names no column makes registerQuery return nothing, which is also why the
    // table's "no column" case selects no rows.
    request.sortBy = {"nope"};
    EXPECT_FALSE(LegacyDocument::registerQuery(7, request, Transaction::db_fields()));
}

}  // namespace
