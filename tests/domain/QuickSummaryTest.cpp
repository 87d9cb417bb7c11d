#include "domain/QuickSummary.h"

#include <gtest/gtest.h>

#include "DomainTestSupport.h"

namespace domaintest {
namespace {

using Items = std::vector<std::shared_ptr<PWKQuickSummaryItem>>;

class QuickSummary : public DomainTest {
protected:
    static std::shared_ptr<PWKDateRange> december() {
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
    const Items items = Storage::quickSummaryItems(account, december());
    ASSERT_EQ(descriptionsOf(items), (std::vector<std::string>{"Cash", "Rent"}));
    EXPECT_EQ(items[0]->transactions.size(), 3u);
    EXPECT_EQ(items[1]->transactions.size(), 1u);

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
    EXPECT_EQ(items[0]->transactions.size(), 1u);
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
    EXPECT_EQ(all[1]->amount(), money("-119.50"));
}

TEST_F(QuickSummary, EachCallBuildsNewItems) {
    auto account = worked();
    const Items first = Storage::quickSummaryItems(account, december());
    const Items second = Storage::quickSummaryItems(account, december());
    ASSERT_EQ(descriptionsOf(first), descriptionsOf(second));
    EXPECT_NE(first[0], second[0]);
}

}  // namespace
}  // namespace domaintest
