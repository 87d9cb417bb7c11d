// Covers: importing/legacy/v33/StorageControllerBalances.cpp.
//
// The five balances of a version-3.3 account over registers given as tables, with today fixed.

#include <gtest/gtest.h>

#include <array>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

// One row of a register. Each entry is confirmed, not void and not posted unless it says
// otherwise; voided and posted set that date to the entry's own day.
struct Entry {
    Date day;
    const char* amount;
    bool confirmed = true;
    bool voided = false;
    bool posted = false;
};

struct BalanceCase {
    const char* name;
    std::vector<Entry> entries;
    // Current, as of today, outstanding, reconciled, scheduled.
    std::array<const char*, 5> balances;
};

// GoogleTest prints the parameter through this, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const BalanceCase& c, std::ostream* out) { *out << c.name; }

// Today is pinned (at noon, through ScopedNow) so that the cases dated 15 and 16 June fall on
// today and tomorrow on every run.
const Date kToday(2024, 6, 15);

class V33Balances : public ::testing::TestWithParam<BalanceCase> {};

// Void and posted dates are set before each write, and every balance kind must come out the same
// from the controller that wrote the rows and from a fresh one.
TEST_P(V33Balances, OfEveryKind) {
    platform::ScopedNow now(kToday.noon());
    V33Document doc;
    auto account = doc.account("Checking", "100");
    int n = 0;
    for (const Entry& e : GetParam().entries) {
        auto t = doc.transaction(account, e.day, e.amount, "t" + std::to_string(++n), e.confirmed);
        if (e.voided) t->voidDate = e.day;
        if (e.posted) t->postedDate = e.day;
        doc.controller->UpdateTransaction(t);
    }
    doc.chain(account->id);
    // A controller that holds nothing yet reads everything from the document.
    auto fresh = platform::make<StorageController>();
    fresh->initWithFile(doc.path());
    auto stored = fresh->accountWithAccountID(account->id);
    // Kinds 0 to 4 follow the order of BalanceCase::balances: current, as of today, outstanding,
    // reconciled, scheduled.
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(doc.controller->accountBalance(account, kind).toString(), GetParam().balances[kind]);
        EXPECT_EQ(fresh->accountBalance(stored, kind).toString(), GetParam().balances[kind]);
    }
}

// In "the last one tomorrow", current is 100+10+1000=1110, and as of today stops at 15 June,
// giving 110. Outstanding sums the confirmed, unposted 10+1000=1010. In "the last one
// unconfirmed", the posted 20 is reconciled, and the unconfirmed -7 appears only as scheduled.
INSTANTIATE_TEST_SUITE_P(
    Registers, V33Balances,
    ::testing::Values(
        BalanceCase{"no transactions", {}, {"100", "100", "0", "0", "0"}},
        BalanceCase{"one confirmed, not posted", {{Date(2024, 6, 1), "20"}}, {"120", "120", "20", "0", "0"}},
        BalanceCase{"the last one void",
                    {{Date(2024, 6, 1), "20"}, {Date(2024, 6, 2), "5", true, true}},
                    {"120", "120", "20", "0", "0"}},
        BalanceCase{"the last one unconfirmed",
                    {{Date(2024, 6, 1), "20", true, false, true}, {Date(2024, 6, 2), "-7", false}},
                    {"120", "120", "0", "20", "-7"}},
        BalanceCase{"all unconfirmed", {{Date(2024, 6, 1), "1", false}, {Date(2024, 6, 2), "2", false}},
                    {"100", "100", "0", "0", "3"}},
        BalanceCase{"the last one tomorrow",
                    {{Date(2024, 6, 15), "10"}, {Date(2024, 6, 16), "1000"}},
                    {"1110", "110", "1010", "0", "0"}},
        BalanceCase{"all after today", {{Date(2024, 7, 1), "10"}}, {"110", "100", "10", "0", "0"}},
        BalanceCase{"void today still counts as of today",
                    {{Date(2024, 6, 14), "10"}, {Date(2024, 6, 15), "50", true, true}},
                    {"110", "110", "10", "0", "0"}},
        BalanceCase{"amounts with cents", {{Date(2024, 6, 1), "0.1"}, {Date(2024, 6, 2), "0.2"}},
                    {"100.3", "100.3", "0.3", "0", "0"}}));

// Only kinds 0 to 4 are accepted; both 5 and -1 throw.
TEST(V33BalanceKinds, AnUnknownKindIsRefused) {
    V33Document doc;
    auto account = doc.account("Checking");
    EXPECT_THROW(doc.controller->accountBalance(account, 5), platform::TypeMismatchException);
    EXPECT_THROW(doc.controller->accountBalance(account, -1), platform::TypeMismatchException);
}

// Empty date texts read as no date at all: the 7 counts as unconfirmed (scheduled 7), not void and
// not posted. The 11 with a posted date is reconciled, which leaves nothing outstanding.
TEST(V33BalanceKinds, EmptyDateTextsCountAsNoDate) {
    V33Document doc;
    auto account = doc.account("Checking");
    doc.enter(account, Date(2024, 1, 1), "7", "empty texts", /*confirmed=*/false);
    doc.enter(account, Date(2024, 1, 2), "11", "posted");
    ASSERT_TRUE(doc.plainConnection()->executeSQL(
        "UPDATE trans_entry SET posted_date='', void_date='', confirm_date='' WHERE description='empty texts'"));
    ASSERT_TRUE(doc.plainConnection()->executeSQL(
        "UPDATE trans_entry SET posted_date='2024-01-02' WHERE description='posted'"));
    EXPECT_EQ(doc.controller->accountBalance(account, StorageController::ScheduledBalance).toString(), "7");
    EXPECT_EQ(doc.controller->accountBalance(account, StorageController::ReconciledBalance).toString(), "11");
    EXPECT_EQ(doc.controller->accountBalance(account, StorageController::OutstandingBalance).toString(), "0");
}

}  // namespace
