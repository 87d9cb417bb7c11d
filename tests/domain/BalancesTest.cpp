#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

class Balances : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
    }

    std::vector<Currency> allKinds(const AccountPtr& account) {
        std::vector<Currency> out;
        for (int64_t kind = 0; kind <= 4; ++kind) out.push_back(controller->accountBalance(account, kind));
        return out;
    }

    std::shared_ptr<PWKStorageController> controller;
};

}  // namespace

TEST_F(Balances, WorkedExample) {
    platform::ScopedNow now(Date(2023, 1, 10, 8, 0, 0));
    auto account = makeAccount("Checking", money("100.00"));
    enter(account, day(2023, 1, 10), "50.00", true, "T1");
    enter(account, day(2023, 1, 5), "-20.00", true, "T2");
    enter(account, day(2023, 1, 10), "-5.00", false, "T3");
    auto t4 = enter(account, day(2023, 1, 7), "10.00", true, "T4");
    t4->setVoidDate(day(2023, 1, 8));
    Storage::UpdateTransaction(t4);
    context->save();
    // current, as of today, outstanding, reconciled, scheduled
    EXPECT_EQ(allKinds(account),
              (std::vector<Currency>{money("130"), money("130"), money("30"), money("100"), money("-5")}));
}

TEST_F(Balances, EmptyAccount) {
    auto account = makeAccount("Empty", money("42"));
    context->save();
    EXPECT_EQ(allKinds(account),
              (std::vector<Currency>{money("42"), money("42"), money("0"), money("42"), money("0")}));
}

TEST_F(Balances, EachKindCountsItsOwnTransactions) {
    platform::ScopedNow now(Date(2023, 6, 15, 23, 0, 0));
    auto account = makeAccount("Checking", money("1000"));
    auto posted = enter(account, day(2023, 6, 1), "-100");
    posted->setPostedDate(day(2023, 6, 2));
    enter(account, day(2023, 6, 10), "-10");
    auto voidUnconfirmed = enter(account, day(2023, 6, 11), "-7", false);
    voidUnconfirmed->setVoidDate(day(2023, 6, 11));
    enter(account, day(2023, 6, 12), "-3", false);
    enter(account, day(2023, 6, 15, 0), "-1");  // today, early in the day
    enter(account, day(2023, 7, 1), "500");     // future and confirmed
    enter(account, day(2023, 7, 2), "-2", false);
    context->save();
    EXPECT_EQ(allKinds(account),
              (std::vector<Currency>{money("1389"), money("889"), money("489"), money("900"), money("-5")}));
    // Current equals outstanding plus reconciled.
    EXPECT_EQ(controller->accountBalance(account, 0),
              controller->accountBalance(account, 2) + controller->accountBalance(account, 3));

    // Posting a confirmed transaction moves it from outstanding to reconciled; current stays.
    auto chainNow = chain(account);
    chainNow[1]->setPostedDate(day(2023, 6, 16));
    Storage::UpdateTransaction(chainNow[1]);
    context->save();
    EXPECT_EQ(allKinds(account),
              (std::vector<Currency>{money("1389"), money("889"), money("499"), money("890"), money("-5")}));
}

TEST_F(Balances, ChainKindsReadObjectsSumKindsReadTheStore) {
    platform::ScopedNow now(Date(2023, 6, 15));
    auto account = makeAccount("Checking", money("10"));
    enter(account, day(2023, 6, 1), "5");
    context->save();
    enter(account, day(2023, 6, 2), "7");  // unsaved
    EXPECT_EQ(allKinds(account),
              (std::vector<Currency>{money("22"), money("22"), money("5"), money("10"), money("0")}));
}

TEST_F(Balances, EveryTransactionAfterTodayOrNoneCounting) {
    platform::ScopedNow now(Date(2023, 1, 1));
    auto account = makeAccount("Checking", money("3"));
    enter(account, day(2023, 2, 1), "5");
    enter(account, day(2023, 2, 2), "5", false);
    EXPECT_EQ(controller->accountBalance(account, PWKStorageController::AsOfToday), money("3"));
    EXPECT_EQ(controller->accountBalance(account, PWKStorageController::Current), money("8"));
    auto unconfirmedOnly = makeAccount("Unconfirmed", money("4"));
    enter(unconfirmedOnly, day(2022, 2, 1), "5", false);
    EXPECT_EQ(controller->accountBalance(unconfirmedOnly, PWKStorageController::Current), money("4"));

    for (int64_t kind : {5, -1}) {
        EXPECT_THROW(controller->accountBalance(account, kind), platform::TypeMismatchException) << kind;
    }
    EXPECT_THROW(controller->accountBalance(nullptr, 0), platform::NilObjectException);
}
