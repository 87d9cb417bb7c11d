// Covers: domain/Balances.cpp, domain/PWKStorageController.cpp (accountBalance).
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

// Fixture that binds a PWKStorageController to the test's object context; every balance below is
// read through it.
class Balances : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
    }

    // Reads the five kinds in the order current, as of today, outstanding, reconciled, scheduled,
    // so one list compares them all at once.
    std::vector<Currency> allKinds(const AccountPtr& account) {
        std::vector<Currency> out;
        for (int64_t kind = PWKStorageController::Current; kind <= PWKStorageController::Scheduled; ++kind) {
            out.push_back(controller->accountBalance(account, kind));
        }
        return out;
    }

    std::shared_ptr<PWKStorageController> controller;
};

}  // namespace

TEST_F(Balances, WorkedExample) {
    platform::ScopedNow now(Date(2023, 1, 10, 8, 0, 0));
    // From 100, current counts T1 +50 and T2 -20, giving 130, because T3 is unconfirmed and T4 is
    // void. Nothing is posted, so reconciled stays at 100 and outstanding is 50-20 = 30. Scheduled
    // holds T3's -5.
    auto account = workedExample();
    context->save();
    // current, as of today, outstanding, reconciled, scheduled
    EXPECT_EQ(allKinds(account), amounts({"130", "130", "30", "100", "-5"}));
}

TEST_F(Balances, EmptyAccount) {
    auto account = makeAccount("Empty", money("42"));
    context->save();
    // With no transactions, current, as of today and reconciled all equal the initial 42.
    EXPECT_EQ(allKinds(account), amounts({"42", "42", "0", "42", "0"}));
}

TEST_F(Balances, EachKindCountsItsOwnTransactions) {
    platform::ScopedNow now(Date(2023, 6, 15, 23, 0, 0));
    auto account = makeAccount("Checking", money("1000"));
    auto posted = enter(account, day(2023, 6, 1), "-100");
    posted->setPostedDate(day(2023, 6, 2));
    enter(account, day(2023, 6, 10), "-10");
    auto voidUnconfirmed = enter(account, day(2023, 6, 11), "-7", Unconfirmed);
    voidUnconfirmed->setVoidDate(day(2023, 6, 11));
    enter(account, day(2023, 6, 12), "-3", Unconfirmed);
    enter(account, day(2023, 6, 15, 0), "-1");  // today, early in the day
    enter(account, day(2023, 7, 1), "500");     // future and confirmed
    enter(account, day(2023, 7, 2), "-2", Unconfirmed);
    context->save();
    // From 1000, current counts -100, -10, -1 and +500, giving 1389. As of today drops the July
    // +500, giving 889. Outstanding is the unposted confirmed -10-1+500 = 489, and reconciled is
    // 1000-100 = 900. Scheduled is -3 + -2 = -5; the void -7 is not in it.
    EXPECT_EQ(allKinds(account), amounts({"1389", "889", "489", "900", "-5"}));
    // Current equals outstanding plus reconciled.
    EXPECT_EQ(controller->accountBalance(account, PWKStorageController::Current),
              controller->accountBalance(account, PWKStorageController::Outstanding) +
                  controller->accountBalance(account, PWKStorageController::Reconciled));

    // Posting a confirmed transaction moves it from outstanding to reconciled; current stays.
    auto chainNow = chain(account);
    // chainNow[1] is the -10 of 10 June. Posting it moves 10 from outstanding to reconciled,
    // giving 499 and 890.
    chainNow[1]->setPostedDate(day(2023, 6, 16));
    Storage::UpdateTransaction(chainNow[1]);
    context->save();
    EXPECT_EQ(allKinds(account), amounts({"1389", "889", "499", "890", "-5"}));
}

TEST_F(Balances, ChainKindsReadObjectsSumKindsReadTheStore) {
    platform::ScopedNow now(Date(2023, 6, 15));
    auto account = makeAccount("Checking", money("10"));
    enter(account, day(2023, 6, 1), "5");
    context->save();
    enter(account, day(2023, 6, 2), "7");  // unsaved
    // Current and as of today include the unsaved +7 (10+5+7 = 22). Outstanding includes only the
    // saved +5.
    EXPECT_EQ(allKinds(account), amounts({"22", "22", "5", "10", "0"}));
}

TEST_F(Balances, EveryTransactionAfterTodayOrNoneCounting) {
    platform::ScopedNow now(Date(2023, 1, 1));
    auto account = makeAccount("Checking", money("3"));
    enter(account, day(2023, 2, 1), "5");
    enter(account, day(2023, 2, 2), "5", Unconfirmed);
    // Nothing falls on or before 1 January, so as of today is the initial 3, while current adds
    // the confirmed February +5.
    EXPECT_EQ(controller->accountBalance(account, PWKStorageController::AsOfToday), money("3"));
    EXPECT_EQ(controller->accountBalance(account, PWKStorageController::Current), money("8"));
    auto unconfirmedOnly = makeAccount("Unconfirmed", money("4"));
    enter(unconfirmedOnly, day(2022, 2, 1), "5", Unconfirmed);
    EXPECT_EQ(controller->accountBalance(unconfirmedOnly, PWKStorageController::Current), money("4"));

    // Kind values 5 and -1 raise TypeMismatchException. A null account raises NilObjectException
    // even with kind 0.
    for (int64_t kind : {5, -1}) {
        EXPECT_THROW(controller->accountBalance(account, kind), platform::TypeMismatchException) << kind;
    }
    EXPECT_THROW(controller->accountBalance(nullptr, 0), platform::NilObjectException);
}
