// Covers: importing/legacy/v3/StorageControllerQueries.cpp, importing/legacy/common/Requests.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "tests/importing/legacy/LegacyWrites.h"

using namespace legacytest;
using FileFormatV3::Account;
using FileFormatV3::DescriptionRequest;
using FileFormatV3::StorageController;
using FileFormatV3::Transaction;
using LegacyDocument::DateRange;
using LegacyDocument::TransactionRequest;
using platform::Currency;
using Texts = std::vector<std::string>;

namespace {

const char* const kAccounts =
    "INSERT INTO account (id, label, init_balance, sort_order) VALUES (1, 'Checking', 100, 0), (2, 'Savings', 10, 1);";

std::string idsOf(const std::vector<std::shared_ptr<Transaction>>& list) {
    std::string ids;
    for (const auto& transaction : list)
        ids += (ids.empty() ? "" : " ") + (transaction ? transaction->id_to_s() : "none");
    return ids;
}

}  // namespace

TEST(LegacyV3Queries, Balances) {
    platform::ScopedNow now(day("2014-03-20 12:00:00"));
    testsupport::TempDir dir;
    const auto file = v3Document(
        dir, std::string(kAccounts) +
                 "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, void_date, "
                 "posted_date, sort_order, previous_id, next_id) VALUES "
                 "(1, 1, 20, 120, '2014-03-01', '2014-03-01', NULL, '', 0, 0, 2),"
                 "(2, 1, -5, 115, '2014-03-05', '2014-03-05', '', '2014-03-06', 1, 1, 3),"
                 "(3, 1, 1, 115, '2014-03-10', '2014-03-10', '2014-03-11', NULL, 2, 2, 4),"
                 "(4, 1, 50, 115, '2014-03-25', '', NULL, NULL, 3, 3, 0);");
    auto controller = writer(file);
    auto checking = controller->accountWithAccountID(1);
    auto savings = controller->accountWithAccountID(2);
    struct Case {
        int64_t kind;
        Currency checkingBalance;
        Currency savingsBalance;
    };
    using Kind = StorageController::PWKBalanceType;
    const std::vector<Case> cases = {
        {Kind::Current, Currency::fromInteger(115), Currency::fromInteger(10)},
        {Kind::Today, Currency::fromInteger(115), Currency::fromInteger(10)},
        {Kind::Outstanding, Currency::fromInteger(20), Currency()},
        {Kind::Reconciled, Currency::fromInteger(-5), Currency()},
        {Kind::Scheduled, Currency::fromInteger(50), Currency()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(controller->accountBalance(checking, c.kind), c.checkingBalance);
        EXPECT_EQ(controller->accountBalance(savings, c.kind), c.savingsBalance);
    }
    EXPECT_THROW(controller->accountBalance(checking, 5), platform::TypeMismatchException);
    // Every row after today: the opening balance.
    runSQL(file, "UPDATE trans_entry SET event_date = '2014-04-01';");
    EXPECT_EQ(controller->accountBalance(checking, Kind::Today), Currency::fromInteger(100));
}

namespace {

// Checking's register for the queries: id, description, amount, day, posted, type, memo.
const char* const kRegister =
    "INSERT INTO trans_entry (id, account_id, description, amount, event_date, posted_date, trans_type, memo, "
    "sort_order, transfer_id) VALUES "
    "(1, 1, 'Rent', 20, '2014-01-15', NULL, 'ATM', '', 0, 0),"
    "(2, 1, 'O''Brien', -5, '2014-03-05', '2014-03-06', '101', '', 1, 0),"
    "(3, 1, '50 % off', 150, '2014-12-31 23:59:00', '', 'POS', '', 2, 0),"
    "(4, 1, 'Gas', -50.5, '2015-01-02', NULL, '', 'tank', 3, 0),"
    "(5, 2, 'Rent', 1, '2014-02-01', NULL, '', '', 0, 0);";

struct RequestCase {
    const char* what;
    std::function<void(TransactionRequest&)> ask;
    const char* ids;
};

}  // namespace

TEST(LegacyV3Queries, TheRegisterQuery) {
    testsupport::TempDir dir;
    auto controller = writer(v3Document(dir, std::string(kAccounts) + kRegister));
    auto checking = controller->accountWithAccountID(1);
    const std::vector<RequestCase> cases = {
        {"every default", [](TransactionRequest&) {}, "4 3 2 1"},
        {"ascending", [](TransactionRequest& r) { r.ascending = true; }, "1 2 3 4"},
        {"no dates", [](TransactionRequest& r) { r.dateRange = DateRange::dateRangeWithSpecialType(1); }, ""},
        {"all dates whatever the range holds",
         [](TransactionRequest& r) {
             r.dateRange = DateRange::dateRangeFromTo(day("2014-01-01"), day("2014-01-02"));
             r.dateRange->specialType = DateRange::kAllDates;
         },
         "4 3 2 1"},
        {"one date only",
         [](TransactionRequest& r) { r.dateRange = DateRange::dateRangeFromTo(day("2014-06-01"), {}); }, "4 3 2 1"},
        {"a year, its last day whatever the time",
         [](TransactionRequest& r) { r.dateRange = DateRange::dateRangeFromTo(day("2014-01-01"), day("2014-12-31")); },
         "3 2 1"},
        {"from after to",
         [](TransactionRequest& r) { r.dateRange = DateRange::dateRangeFromTo(day("2014-12-31"), day("2014-01-01")); },
         ""},
        {"posted", [](TransactionRequest& r) { r.postedMode = TransactionRequest::kPostedOnly; }, "2"},
        {"not posted", [](TransactionRequest& r) { r.postedMode = TransactionRequest::kNotPostedOnly; }, "4 3 1"},
        {"posted mode 3", [](TransactionRequest& r) { r.postedMode = 3; }, "4 3 2 1"},
        {"an apostrophe", [](TransactionRequest& r) { r.searchPhrase = "o'b"; }, "2"},
        {"50 in amounts and descriptions", [](TransactionRequest& r) { r.searchPhrase = "50"; }, "4 3"},
        {"a memo", [](TransactionRequest& r) { r.searchPhrase = "TANK"; }, "4"},
        {"% finds every row", [](TransactionRequest& r) { r.searchPhrase = "%"; }, "4 3 2 1"},
        {"two sort entries",
         [](TransactionRequest& r) {
             r.sortBy = {"description", "event_date"};
         },
         "1 2 4 3"},
        {"a sort entry that names no column",
         [](TransactionRequest& r) { r.sortBy = {"description; DROP TABLE account"}; }, ""},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = platform::make<TransactionRequest>();
        c.ask(*request);
        EXPECT_EQ(idsOf(controller->transactionsForAccountWithRequest(checking, request)), c.ids);
    }
    auto request = platform::make<TransactionRequest>();
    auto first = controller->transactionsForAccountWithRequest(checking, request);
    auto second = controller->transactionsForAccountWithRequest(checking, request);
    EXPECT_EQ(first.front(), second.front());
    EXPECT_EQ(controller->accounts().size(), 2u);
}

namespace {

// Today 2014-03-20. Checking: id, description, amount, day, type, transfer, schedule; Savings one interest row.
const char* const kSuggestions =
    "INSERT INTO trans_entry (id, account_id, description, amount, event_date, trans_type, transfer_id, "
    "scheduled_id, sort_order) VALUES "
    "(1, 1, 'Rent', -750, '2014-03-01', '101', 0, 0, 0),"
    "(2, 1, 'Salary', 2000, '2014-03-15', 'DEP', 0, 0, 1),"
    "(3, 1, 'Transfer out', -100, '2014-03-10', 'XFR', 9, 0, 2),"
    "(4, 1, 'Old deposit', 50, '2013-06-01', ' ', 0, 0, 3),"
    "(5, 1, 'Gas', -30, '2014-03-18', '12A', 0, 3, 4),"
    "(6, 1, ' Gas station', -20, '2014-03-17', 'ATM', 0, 0, 5),"
    "(7, 1, 'Joe''s', -5, '2014-03-16', '', 0, 0, 6),"
    "(8, 2, 'Interest', 1, '2014-03-19', '', 0, 0, 0);"
    "INSERT INTO schedule (id, account_id, description, event_date) VALUES (1, 1, 'Rent', ''), (2, 1, 'Insurance', "
    "'');";

struct DescriptionCase {
    const char* what;
    std::function<void(DescriptionRequest&, const std::shared_ptr<Account>&)> ask;
    bool widen;
    Texts descriptions;
};

}  // namespace

TEST(LegacyV3Queries, DescriptionSuggestions) {
    platform::ScopedNow now(day("2014-03-20 12:00:00"));
    testsupport::TempDir dir;
    auto controller = writer(v3Document(dir, std::string(kAccounts) + kSuggestions));
    auto checking = controller->accountWithAccountID(1);
    using Ask = DescriptionRequest&;
    using Account_ = const std::shared_ptr<Account>&;
    const std::vector<DescriptionCase> cases = {
        {"every default", [](Ask, Account_) {}, false, {"Interest", "Gas", " Gas station", "Joe's", "Salary", "Rent"}},
        {"recent deposits widened to every deposit",
         [](Ask r, Account_ a) {
             r.accounts = {a};
             r.depositFlag = true;
             r.recentDays = 3;
         },
         true,
         {"Salary", "Old deposit"}},
        {"recent deposits not widened",
         [](Ask r, Account_ a) {
             r.accounts = {a};
             r.depositFlag = true;
             r.recentDays = 3;
         },
         false,
         {}},
        {"both signs",
         [](Ask r, Account_ a) {
             r.accounts = {a};
             r.depositFlag = r.withdrawalFlag = true;
             r.recentDays = 5;
         },
         false,
         {"Gas", " Gas station", "Joe's", "Salary"}},
        {"transfers", [](Ask r, Account_) { r.transferFlag = true; }, false, {"Transfer out"}},
        {"a blank prefix",
         [](Ask r, Account_) {
             r.prefix = "  ";
             r.limit = 1;
         },
         false,
         {"Interest"}},
        {"a prefix with a blank", [](Ask r, Account_) { r.prefix = " Gas"; }, false, {" Gas station"}},
        {"a prefix with an apostrophe", [](Ask r, Account_) { r.prefix = "joe'"; }, false, {"Joe's"}},
        {"check numbers", [](Ask r, Account_) { r.checkNumberFlag = true; }, false, {"Gas", "Rent"}},
        {"scheduled", [](Ask r, Account_) { r.scheduledFlag = true; }, false, {"Gas"}},
        {"a limit", [](Ask r, Account_) { r.limit = 2; }, false, {"Interest", "Gas"}},
        {"type codes widened away",
         [](Ask r, Account_ a) {
             r.accounts = {a};
             r.typeCodes = {"XYZ"};
             r.recentDays = 0;
         },
         true,
         {"Gas", " Gas station", "Joe's", "Salary", "Rent", "Old deposit"}},
        {"the type codes",
         [](Ask r, Account_) {
             r.typeCodes = {"atm", "DEP"};
         },
         false,
         {" Gas station", "Salary"}},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = platform::make<DescriptionRequest>();
        c.ask(*request, checking);
        const auto asked = request->copy();
        auto descriptions = controller->descriptionsWithRequest(request, c.widen);
        ASSERT_TRUE(descriptions);
        EXPECT_EQ(*descriptions, c.descriptions);
        EXPECT_EQ(request->recentDays, asked->recentDays);  // widening works on copies
    }
    EXPECT_EQ(controller->transactionDescriptions(checking),
              (Texts{" Gas station", "Gas", "Insurance", "Joe's", "Old deposit", "Rent", "Salary"}));
    EXPECT_EQ(controller->transactionTypes(checking), (Texts{"12A", "ATM", "BANK", "DEP", "FEE", "POS"}));

    testsupport::TempDir noDir;
    auto missing = writer(noDir / "missing.pwkd");
    EXPECT_FALSE(missing->descriptionsWithRequest(platform::make<DescriptionRequest>(), true).has_value());
    EXPECT_EQ(missing->transactionTypes(checking), (Texts{"ATM", "BANK", "FEE", "POS"}));
    EXPECT_EQ(missing->nextCheckNumberForAccount(checking), 0);
}

TEST(LegacyV3Queries, TheNextCheckNumber) {
    struct Case {
        const char* types;  // rows of (type, transfer id)
        int64_t next;
    };
    const std::vector<Case> cases = {
        {"", 1},
        {"('ATM', 0), ('', 0)", 1},
        {"('100', 0), ('101', 0), ('ATM', 0)", 102},
        {"('99', 0), ('1000', 0)", 1001},
        {"('12.7', 0)", 13},
        {"('-5', 0)", 1},
        {"('   ', 0)", 1},
        {"('500', 4), ('7', 0)", 8},
        {"('1e30', 0)", INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        testsupport::TempDir dir;
        std::string rows = kAccounts;
        if (*c.types)
            rows += std::string("INSERT INTO trans_entry (trans_type, transfer_id) VALUES ") + c.types +
                    "; UPDATE trans_entry SET account_id = 1;";
        auto controller = writer(v3Document(dir, rows));
        EXPECT_EQ(controller->nextCheckNumberForAccount(controller->accountWithAccountID(1)), c.next);
    }
}

TEST(LegacyV3Queries, TheLastAmountOfADescription) {
    testsupport::TempDir dir;
    auto controller = writer(v3Document(
        dir, std::string(kAccounts) +
                 "INSERT INTO trans_entry (id, account_id, description, amount, event_date, sort_order) VALUES "
                 "(1, 1, 'Rent', -700, '2014-01-01', 0), (2, 1, 'Rent', -750, '2014-02-01', 2),"
                 "(3, 1, 'Rent', -25, '2014-02-01', 1), (4, 1, '50 % offer', -1, '2014-02-01', 3),"
                 "(5, 1, '5000 off', -2, '2014-02-01', 4), (6, 1, 'Joe''s', -3, '2014-02-01', 5),"
                 "(7, 2, 'Fee', -4, '2014-02-01', 0);"));
    auto checking = controller->accountWithAccountID(1);
    struct Case {
        const char* description;
        Currency amount;
    };
    const std::vector<Case> cases = {
        {"RENT", Currency::fromInteger(-25)},  // the newest day, the lower position
        {"50% off", Currency()},               // "%" and "_" are plain characters
        {"50 _ offer", Currency()},
        {"Joe's", Currency::fromInteger(-3)},
        {"Fee", Currency()},  // another account's
        {"Water", Currency()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(controller->lastAmountUsingDescription(checking, c.description), c.amount);
    }
}
