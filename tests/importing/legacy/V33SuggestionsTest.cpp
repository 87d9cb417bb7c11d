// Covers: importing/legacy/v33/StorageControllerSuggestions.cpp.
//
// Entry suggestions of a version-3.3 account: descriptions, types, the last amount of a description and the next
// check number, each over a small register with today fixed.

#include <gtest/gtest.h>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using Names = std::vector<std::string>;

// Members are built in declaration order, so the fixed clock is in force while doc and checking
// are made.
class V33Suggestions : public ::testing::Test {
protected:
    platform::ScopedNow now{Date(2024, 6, 15, 10, 0, 0)};
    V33Document doc;
    std::shared_ptr<Account> checking = doc.account("Checking");

    // The type is set before UpdateTransaction stores the row; amount defaults to "1".
    std::shared_ptr<Transaction> enter(const Date& day, const char* description, const char* type = "",
                                       const char* amount = "1") {
        auto t = doc.transaction(checking, day, amount, description);
        t->type = type;
        doc.controller->UpdateTransaction(t);
        return t;
    }
};

// With no rows there are no descriptions, only the four fixed types, check number 1 and a zero
// Currency.
TEST_F(V33Suggestions, AnEmptyAccountOffersTheFixedTypesOnly) {
    EXPECT_EQ(doc.controller->transactionDescriptions(checking), Names{});
    EXPECT_EQ(doc.controller->transactionTypes(checking), (Names{"ATM", "BANK", "FEE", "POS"}));
    EXPECT_EQ(doc.controller->nextCheckNumberForAccount(checking), 1);
    EXPECT_EQ(doc.controller->lastAmountUsingDescription(checking, "anything"), Currency());
}

// The cut-off is 360 days before the fixed today: a row on that day counts, one a day older is
// left out unless a schedule carries its description.
TEST_F(V33Suggestions, DescriptionsOfTheLast360DaysAndOfTheSchedules) {
    const Date cutOff = Date(2024, 6, 15).addingDays(-360);
    enter(cutOff, "on the day");
    enter(cutOff.addingDays(-1), "a day too old");
    enter(cutOff.addingDays(-1), "old but scheduled");
    enter(Date(2024, 6, 1), "");
    enter(Date(2024, 6, 1), "zebra");
    auto transfer = enter(Date(2024, 6, 2), "Transfer To Savings");
    // Marking the row as a transfer and storing it again keeps its description out of the list.
    transfer->setTransferId(9999);
    doc.controller->UpdateTransaction(transfer);
    for (const char* description : {"old but scheduled", "Zebra"}) {
        auto s = platform::make<ScheduledTransaction>();
        s->account = checking;
        s->category = doc.controller->noCategory();
        s->description = description;
        doc.controller->UpdateScheduledTransaction(s);
    }
    // The empty description is kept, and the schedule's "Zebra" adds nothing beside the row's
    // "zebra": the list holds "zebra" once, sorted.
    EXPECT_EQ(doc.controller->transactionDescriptions(checking),
              (Names{"", "old but scheduled", "on the day", "zebra"}));
}

TEST_F(V33Suggestions, TypesLeaveOutNumbersBlanksTransfersAndRepeats) {
    // Numbers ("1001", "12.5", "-3"), blank types and "atm", a repeat of "ATM" in other letter
    // case, are expected to drop out; " Online" keeps its leading space and so sorts first.
    for (const char* type : {"1001", "12.5", "ATM", "atm", " Online", "   ", "", "XFER", "-3"}) {
        enter(Date(2024, 6, 1), "t", type);
    }
    auto transfer = enter(Date(2024, 6, 2), "t", "WIRE");
    transfer->setTransferId(9999);
    doc.controller->UpdateTransaction(transfer);
    EXPECT_EQ(doc.controller->transactionTypes(checking), (Names{" Online", "ATM", "BANK", "FEE", "POS", "XFER"}));
}

TEST_F(V33Suggestions, TheNextCheckNumberIsOneAboveTheHighest) {
    struct Case {
        Names types;
        int64_t next;
    };
    // Each case runs in its own new document so earlier cases' rows never count; "12.9" gives 13,
    // negative or non-numeric types give 1, and "1e400" is passed over for 7.
    const Case cases[] = {
        {{"101", "99", "ATM", ""}, 102},
        {{"12.9"}, 13},
        {{"-40"}, 1},
        {{"POS", " "}, 1},
        {{"1e400", "7"}, 8},
        {{"99999999999999999999999"}, 9000000000000000001},
    };
    for (const Case& c : cases) {
        V33Document fresh;
        auto account = fresh.account("Checking");
        for (const auto& type : c.types) {
            auto t = fresh.transaction(account, Date(2024, 6, 1), "1", "check");
            t->type = type;
            fresh.controller->UpdateTransaction(t);
        }
        EXPECT_EQ(fresh.controller->nextCheckNumberForAccount(account), c.next) << c.types.front();
    }
    // A transfer's type never counts.
    auto transfer = enter(Date(2024, 6, 1), "t", "5000");
    transfer->setTransferId(1);
    doc.controller->UpdateTransaction(transfer);
    EXPECT_EQ(doc.controller->nextCheckNumberForAccount(checking), 1);
}

TEST_F(V33Suggestions, TheLastAmountOfADescriptionTakenLiterally) {
    enter(Date(2024, 5, 1), "Baker's Shop", "", "-4");
    enter(Date(2024, 6, 1), "baker's shop", "", "-6");
    enter(Date(2024, 6, 1), "Baker's Shop", "", "-7");
    enter(Date(2024, 6, 3), "50% off", "", "-50");
    enter(Date(2024, 6, 4), "5000 off", "", "-5000");
    enter(Date(2024, 6, 4), "a_b", "", "-2");
    enter(Date(2024, 6, 5), "axb", "", "-3");
    struct Case {
        const char* description;
        const char* amount;
    };
    // Matching ignores letter case but not wildcards: "Baker's Shop" also matches "baker's shop",
    // whose June 1 row has the lower position and gives -6, while "50%", "%" and "" match no
    // description and give 0.
    const Case cases[] = {
        // The latest day first, the lowest position within it.
        {"Baker's Shop", "-6"},
        {"50% off", "-50"},
        {"50%", "0"},
        {"a_b", "-2"},
        {"%", "0"},
        {"", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.controller->lastAmountUsingDescription(checking, c.description).toString(), c.amount)
            << c.description;
    }
}

TEST_F(V33Suggestions, AccountIdZeroIsAnIdLikeAnyOther) {
    // Rows of account 0, written behind the controller's back, are listed as those of any account.
    auto db = doc.plainConnection();
    // Written on a plain connection, so the controller never sees the row until it reads the file;
    // its type "77" makes the next check number 78.
    ASSERT_TRUE(db->executeSQL("INSERT INTO trans_entry (account_id, description, trans_type, transfer_id, event_date, "
                               "amount) VALUES (0, 'zero', '77', 0, '2024-06-01', 3)"));
    auto zero = platform::make<Account>();
    zero->id = 0;
    EXPECT_EQ(doc.controller->transactionDescriptions(zero), (Names{"zero"}));
    EXPECT_EQ(doc.controller->nextCheckNumberForAccount(zero), 78);
}

}  // namespace
