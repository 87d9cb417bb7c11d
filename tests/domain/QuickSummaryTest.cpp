/*
 * Tests Storage::quickSummaryItems, which groups an account's counted transactions in a date range
 * by description regardless of letter case, orders the groups, and gives each group's amount,
 * deposit and withdrawal figures. Storage::quickSummaryTotals then adds those figures across the
 * items. Several tests reopen the store before reading, so the figures come from SQLite rather
 * than from objects already in memory. Items load their transactions only when transactions() is
 * first called. From then on, their figures follow those transactions, including any later edits
 * or additions.
 */
#include "domain/QuickSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/Text.h"

#include "DomainTestSupport.h"

namespace domaintest {
namespace {

using Items = std::vector<std::shared_ptr<PWKQuickSummaryItem>>;

class QuickSummary : public DomainTest {
protected:
    static std::shared_ptr<PWKDateRange> december() {
        // Both ends fall at hour 0; the November 30 entry of worked() lies outside.
        return PWKDateRange::dateRangeFromTo(day(2026, 12, 1, 0), day(2026, 12, 31, 0));
    }

    // The account of the quick report's worked example: "Cash" +100 entered last on the newest day, "cash" -10,
    // "CASH" -20, "Rent" -20.50, an unconfirmed "Rent" -5 and a void "Rent" -7; one outside the range.
    AccountPtr worked() {
        auto account = makeAccount("Checking");
        enter(account, day(2026, 12, 2), "-10.00", "cash");
        enter(account, day(2026, 12, 3), "-20.00", "CASH");
        enter(account, day(2026, 12, 4), "-20.50", "Rent");
        enter(account, day(2026, 12, 5), "-5.00", "Rent", Unconfirmed);
        auto voided = enter(account, day(2026, 12, 6), "-7.00", "Rent");
        voided->setVoidDate(day(2026, 12, 6));
        enter(account, day(2026, 11, 30), "-99.00", "Rent");
        enter(account, day(2026, 12, 20), "100.00", "Cash");
        context->save();
        return account;
    }

    static std::vector<std::string> descriptionsOf(const Items& items) {
        std::vector<std::string> result;
        for (const auto& item : items) result.push_back(item->description);
        return result;
    }
};

TEST_F(QuickSummary, GroupsCountedTransactionsIgnoringCaseAndTotalsThem) {
    auto account = worked();
    // Cash groups +100, -10 and -20, giving 70.00, with 100.00 deposited and -30.00 withdrawn.
    // Rent counts only -20.50, since the unconfirmed, void and November entries drop out. The
    // totals are 70 - 20.50 = 49.50, 100.00 deposited and -30 - 20.50 = -50.50 withdrawn.
    const Items items = Storage::quickSummaryItems(account, december());
    ASSERT_EQ(descriptionsOf(items), (std::vector<std::string>{"Cash", "Rent"}));
    EXPECT_EQ(items[0]->transactions().size(), 3u);
    EXPECT_EQ(items[1]->transactions().size(), 1u);

    struct Sums {
        const char* amount;
        const char* deposits;
        const char* withdrawals;
    };
    const Sums expected[] = {{"70.00", "100.00", "-30.00"}, {"-20.50", "0", "-20.50"}};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]->description);
        EXPECT_EQ(items[i]->amount(), money(expected[i].amount));
        EXPECT_EQ(items[i]->depositAmount(), money(expected[i].deposits));
        EXPECT_EQ(items[i]->withdrawalAmount(), money(expected[i].withdrawals));
    }
    const PWKQuickSummaryTotals totals = Storage::quickSummaryTotals(items);
    EXPECT_EQ(totals.balance, money("49.50"));
    EXPECT_EQ(totals.deposits, money("100.00"));
    EXPECT_EQ(totals.withdrawals, money("-50.50"));
}

TEST_F(QuickSummary, OrdersByDescriptionIgnoringCaseAndKeepsTrailingBlanks) {
    auto account = makeAccount("Checking");
    const char* const descriptions[] = {"Water", "apple", "Rent ", "Bank", "", "Rent", "\u00c9clair", "eclair"};
    for (const char* description : descriptions) enter(account, day(2026, 12, 10), "-1.00", description);
    context->save();
    EXPECT_EQ(descriptionsOf(Storage::quickSummaryItems(account, december())),
              (std::vector<std::string>{"", "apple", "Bank", "eclair", "Rent", "Rent ", "Water", "\u00c9clair"}));
}

TEST_F(QuickSummary, ZeroAmountIsInTheItemButOnNeitherSide) {
    auto account = makeAccount("Checking");
    enter(account, day(2026, 12, 10), "0", "Fee");
    context->save();
    const Items items = Storage::quickSummaryItems(account, december());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->transactions().size(), 1u);
    // A zero amount still belongs to its item but adds to neither the deposit nor the withdrawal
    // side.
    EXPECT_TRUE(items[0]->amount().isZero());
    EXPECT_TRUE(items[0]->depositAmount().isZero());
    EXPECT_TRUE(items[0]->withdrawalAmount().isZero());
}

TEST_F(QuickSummary, RangesWithoutCountedRowsGiveNoItems) {
    auto account = worked();
    struct Case {
        const char* name;
        std::shared_ptr<PWKDateRange> range;
        size_t items;
    };
    // A null range and the NoDates range give no items, as does a month without entries. With no
    // items, the totals are all zero.
    const Case cases[] = {
        {"no range", nullptr, 0},
        {"no dates", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates), 0},
        {"empty month", PWKDateRange::dateRangeFromTo(day(2025, 1, 1, 0), day(2025, 1, 31, 0)), 0},
        {"all dates", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::AllDates), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Items items = Storage::quickSummaryItems(account, c.range);
        EXPECT_EQ(items.size(), c.items);
        if (c.items == 0) {
            const auto totals = Storage::quickSummaryTotals(items);
            EXPECT_TRUE(totals.balance.isZero() && totals.deposits.isZero() && totals.withdrawals.isZero());
        }
    }
    // All dates take the November rent as well.
    const Items all = Storage::quickSummaryItems(account, cases[3].range);
    ASSERT_EQ(all.size(), 2u);
    // Under all dates, the November rent joins the item: -20.50 - 99.00 = -119.50.
    EXPECT_EQ(all[1]->amount(), money("-119.50"));
}

TEST_F(QuickSummary, EachCallBuildsNewItems) {
    auto account = worked();
    const Items first = Storage::quickSummaryItems(account, december());
    const Items second = Storage::quickSummaryItems(account, december());
    ASSERT_EQ(descriptionsOf(first), descriptionsOf(second));
    // Equal descriptions, yet distinct objects: no item is cached between calls.
    EXPECT_NE(first[0], second[0]);
}

// The store reads only the figures; an item reads its transactions when they are asked for, newest first, and from
// then on its figures are those of the transactions it holds.
TEST_F(QuickSummary, ItemsReadTheirTransactionsWhenAskedAndThenFollowThem) {
    worked();
    openStore();
    auto account = storedAccounts().at(0);
    const size_t registered = context->registeredObjects().count();
    const Items items = Storage::quickSummaryItems(account, december());
    // An unchanged count of registered objects shows that building the items fetched only their
    // figures, not their transactions.
    EXPECT_EQ(context->registeredObjects().count(), registered);

    struct Expected {
        std::vector<std::string> written;  // newest first
        const char* amount;
    };
    const Expected expected[] = {{{"Cash", "CASH", "cash"}, "70.00"}, {{"Rent"}, "-20.50"}};
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]->description);
        const PWKQuickSummaryItem& item = *items[i];
        // Figures taken before the transactions are loaded must equal those afterwards, so loading
        // does not change an item's totals.
        const auto before = std::make_tuple(item.count(), item.amount(), item.depositAmount(), item.withdrawalAmount());
        EXPECT_EQ(item.amount(), money(expected[i].amount));
        EXPECT_EQ(descriptions(item.transactions()), expected[i].written);
        EXPECT_EQ(std::make_tuple(item.count(), item.amount(), item.depositAmount(), item.withdrawalAmount()), before);
    }
    // Editing a loaded transaction moves its item's figures: Rent goes from -20.50 to -30.00. Cash
    // is unaffected.
    items[1]->transactions().front()->setAmount(money("-30.00"));
    EXPECT_EQ(items[1]->amount(), money("-30.00"));
    EXPECT_EQ(items[1]->withdrawalAmount(), money("-30.00"));
    EXPECT_EQ(items[0]->amount(), money("70.00"));

    // A transaction added to an item that has not read its own yet comes after them.
    const Items again = Storage::quickSummaryItems(account, december());
    auto added = items[1]->transactions().front();
    // The Cash item in again has not loaded yet. Adding the -30.00 transaction loads its three
    // transactions first and then appends it as the fourth, so the amount is 70 - 30 = 40.00.
    again[0]->addTransaction(added);
    EXPECT_EQ(again[0]->count(), 4);
    EXPECT_EQ(again[0]->transactions().back(), added);
    EXPECT_EQ(again[0]->amount(), money("40.00"));
}

// Stored values are read as the transactions read them: a date that does not read as one is none, a missing
// description is the empty one. The summary and the items' own reads agree.
TEST_F(QuickSummary, StoredValuesCountAsTheTransactionsReadThem) {
    struct Case {
        const char* description;
        const char* assignment;  // SQL, for the row of that description
        bool counted;
    };
    // Cases with an unreadable or empty confirm date count as unconfirmed and drop out, while a
    // day-only date still counts. Cases with an unreadable or empty void date are not void and
    // count; a real void date excludes the transaction.
    const Case cases[] = {
        {"unreadable confirm", "z_confirmdate = 'soon'", false},
        {"empty confirm", "z_confirmdate = ''", false},
        {"day-only confirm", "z_confirmdate = '2026-12-10'", true},
        {"unreadable void", "z_voiddate = 'never'", true},
        {"empty void", "z_voiddate = ''", true},
        {"void", "z_voiddate = '2026-12-11 12:00:00'", false},
    };
    auto account = makeAccount("Checking");
    for (const Case& c : cases) {
        enter(account, day(2026, 12, 10), "-1.00", c.description);
        // A sound twin in another letter case shares the item.
        enter(account, day(2026, 12, 10), "-2.00", platform::text::upper(c.description));
    }
    enter(account, day(2026, 12, 10), "-4.00", "");
    enter(account, day(2026, 12, 10), "-8.00", "none");
    context->save();
    auto& database = *coordinator->attachedDatabase();
    for (const Case& c : cases) {
        // The update matches only the original writing. Its upper-case twin keeps its -2.00 and
        // always counts, so a counted case gives -3.00 with two rows and an excluded one gives
        // -2.00 with one row.
        ASSERT_TRUE(database.executeSQL(std::string("UPDATE z_transaction SET ") + c.assignment +
                                        " WHERE z_description = '" + c.description + "'"));
    }
    ASSERT_TRUE(database.executeSQL("UPDATE z_transaction SET z_description = NULL WHERE z_description = 'none'"));
    openStore();

    const Items items = Storage::quickSummaryItems(storedAccounts().at(0), december());
    // One item per case, plus one item shared by the empty description and the NULL description.
    ASSERT_EQ(items.size(), std::size(cases) + 1);
    ASSERT_EQ(items[0]->description, "");
    EXPECT_EQ(items[0]->count(), 2);
    // The NULL description reads as empty and shares the item: -4.00 - 8.00 = -12.00.
    EXPECT_EQ(items[0]->amount(), money("-12.00"));
    EXPECT_EQ(items[0]->transactions().size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto item = std::find_if(items.begin(), items.end(), [&](const auto& candidate) {
            return platform::text::equalsIgnoringCase(candidate->description, c.description);
        });
        ASSERT_NE(item, items.end());
        EXPECT_EQ((*item)->count(), c.counted ? 2 : 1);
        EXPECT_EQ((*item)->amount(), money(c.counted ? "-3.00" : "-2.00"));
        EXPECT_EQ(int64_t((*item)->transactions().size()), (*item)->count());
    }
}

// More writings of one description than one read of the store binds: letters outside ASCII, which the store's
// lower() leaves as they are, in every mix of small and capital letters.
TEST_F(QuickSummary, AnItemOfManyWritingsReadsThemAll) {
    // Each i below 1024 chooses, bit by bit, a small or capital form for each of the ten letters,
    // so all 520 writings differ. The test expects them to form a single item nonetheless.
    constexpr int kWritings = 520;
    const char* const small[] = {"\u00e9", "\u00e0", "\u00fc", "\u00f6", "\u00e4",
                                 "\u00e7", "\u00f1", "\u00f5", "\u00ea", "\u00ee"};
    const char* const capital[] = {"\u00c9", "\u00c0", "\u00dc", "\u00d6", "\u00c4",
                                   "\u00c7", "\u00d1", "\u00d5", "\u00ca", "\u00ce"};
    auto account = makeAccount("Checking");
    std::string last;
    for (int i = 0; i < kWritings; ++i) {
        last.clear();
        for (int letter = 0; letter < 10; ++letter) last += i & (1 << letter) ? capital[letter] : small[letter];
        enter(account, day(2026, 12, 10), "-1.00", last);
    }
    context->save();
    openStore();
    const Items items = Storage::quickSummaryItems(storedAccounts().at(0), december());
    ASSERT_EQ(items.size(), 1u);
    // The item is named after the last writing entered, which is the newest on the shared day.
    EXPECT_EQ(items[0]->description, last);
    EXPECT_EQ(items[0]->amount(), money("-520.00"));
    const auto& transactions = items[0]->transactions();
    ASSERT_EQ(transactions.size(), size_t(kWritings));
    for (size_t i = 1; i < transactions.size(); ++i) {
        // Newest first means sortOrder strictly decreases along the list.
        EXPECT_GT(transactions[i - 1]->sortOrder(), transactions[i]->sortOrder()) << i;
    }
}

}  // namespace
}  // namespace domaintest
