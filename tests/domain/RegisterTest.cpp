/*
 * Checks the per-account chain that Storage keeps: transactions linked from the account's first to
 * its last transaction, ordered by event day, each carrying a running balance that starts from the
 * account's initial balance and counts only transactions that affect the balance. RegisterChain
 * reads the chain through the chain() helper and turns it into descriptions or stored balances, so
 * a test can compare whole sequences. Tests build a chain with enter or with raw inserts, save the
 * context, then call Storage's update, delete or repair and compare order and balances again.
 * Several reopen the store to show that the same chain comes back from the file.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

class RegisterChain : public DomainTest {
protected:
    // Descriptions along the chain from the first transaction, so an expected order reads as the
    // names given to enter.
    std::vector<std::string> order(const AccountPtr& account) { return descriptions(chain(account)); }

    std::vector<Currency> balances(const AccountPtr& account) {
        std::vector<Currency> out;
        // Reads each transaction's stored balance rather than summing amounts, so a test sees what
        // the chain work wrote and a stale value stays visible.
        for (const auto& t : chain(account)) out.push_back(t->balance());
        return out;
    }
};

}  // namespace

TEST_F(RegisterChain, WorkedExampleOrdersByDayAndRunsBalances) {
    auto account = workedExample();
    EXPECT_EQ(order(account), (std::vector<std::string>{"T2", "T4", "T1", "T3"}));
    // Two balances repeat, so T4 and T3 leave the running balance where it was.
    EXPECT_EQ(balances(account), amounts({"80", "80", "130", "130"}));
    expectConsistentChain(account);

    // The same after a save and a fresh start that reads everything back from the file.
    context->save();
    // Reopens the store so the second check reads links and order from the file instead of the
    // objects already in memory.
    openStore();
    auto reread = storedAccounts().at(0);
    ASSERT_TRUE(reread);
    EXPECT_EQ(order(reread), (std::vector<std::string>{"T2", "T4", "T1", "T3"}));
    expectConsistentChain(reread);
}

TEST_F(RegisterChain, NewTransactionsTakeTheirPlaceByDay) {
    auto account = makeAccount("Checking", money("10"));
    auto only = enter(account, day(2023, 3, 1), "5", "only");
    EXPECT_EQ(account->firstTransaction(), only);
    EXPECT_EQ(account->lastTransaction(), only);
    // A single transaction is both ends of the chain and takes sortOrder 0; its balance is the
    // initial 10 plus its 5.
    EXPECT_EQ(only->sortOrder(), 0);
    EXPECT_EQ(only->balance(), money("15"));

    enter(account, day(2023, 3, 1, 8), "1", "same day as the tail");
    enter(account, day(2023, 3, 5), "1", "later");
    enter(account, day(2023, 3, 1, 23), "1", "same day in the middle");
    auto head = enter(account, day(2023, 2, 1), "100", "before all");
    // The tail-day entry lands after "only", the second 1 March entry lands after both, and the
    // February one lands before all of them.
    EXPECT_EQ(order(account), (std::vector<std::string>{"before all", "only", "same day as the tail",
                                                        "same day in the middle", "later"}));
    EXPECT_EQ(account->firstTransaction(), head);
    // The new head takes sortOrder 0, as the first transaction did.
    EXPECT_EQ(head->sortOrder(), 0);
    // The new head affects the balance, so every later balance moved by its amount.
    EXPECT_EQ(balances(account), amounts({"110", "115", "116", "117", "118"}));
    // Worked through: 10 + 100 = 110, then the 5 and three 1s give 115, 116, 117 and 118.
    expectConsistentChain(account);
}

TEST_F(RegisterChain, EditsOfStoredTransactions) {
    auto account = makeAccount("Checking", money("0"));
    // Descriptions are a to d, one day each from 1 May; with an initial balance of 0 the balances
    // start as 10, 30, 60, 100.
    auto [a, b, c, d] = enterOnePerDay(account, day(2023, 5, 1), {"10", "20", "30", "40"});
    context->save();

    // Description, memo, type and posted mark: no chain work at all.
    b->setDescription("b2");
    b->setMemo("memo");
    b->setType("ATM");
    b->setPostedDate(day(2023, 5, 9));
    b->setBalance(money("999"));  // a stale value that only chain work would overwrite
    Storage::UpdateTransaction(b);
    // The 999 survives, so these four setters cause no balance recomputation.
    EXPECT_EQ(b->balance(), money("999"));
    // Set back to the true 10 + 20 so that the later checks start from correct values.
    b->setBalance(money("30"));
    context->save();

    // An amount change moves this and every later balance, no sortOrder.
    b->setAmount(money("25"));
    Storage::UpdateTransaction(b);
    // 20 becomes 25, so b is 10 + 25 = 35, and c and d move up by 5 to 65 and 105.
    EXPECT_EQ(balances(account), amounts({"10", "35", "65", "105"}));
    context->save();

    // Voiding (or unconfirming) takes the amount out.
    c->setVoidDate(day(2023, 5, 10));
    Storage::UpdateTransaction(c);
    // The voided c adds nothing, so c keeps b's 35 and d is 35 + 40 = 75.
    EXPECT_EQ(balances(account), amounts({"10", "35", "35", "75"}));
    d->setConfirmDate(std::nullopt);
    Storage::UpdateTransaction(d);
    // An unconfirmed d adds nothing either, so its balance equals c's 35.
    EXPECT_EQ(d->balance(), money("35"));
    context->save();

    // Moving a transaction later joins its former neighbours and places it after the others of its new day.
    a->setEventDate(day(2023, 5, 3));
    Storage::UpdateTransaction(a);
    // a, now on c's day, follows c, and b2 becomes the head.
    EXPECT_EQ(order(account), (std::vector<std::string>{"b2", "c", "a", "d"}));
    expectConsistentChain(account);
    context->save();

    // And earlier again, before the head.
    d->setEventDate(day(2023, 4, 1));
    Storage::UpdateTransaction(d);
    EXPECT_EQ(order(account), (std::vector<std::string>{"d", "b2", "c", "a"}));
    EXPECT_EQ(account->firstTransaction(), d);
    expectConsistentChain(account);
    context->save();
    // Checked again after the save, so the links still hold once they are stored.
    expectConsistentChain(account);
}

TEST_F(RegisterChain, SpecialCasesOfTheUpdate) {
    auto account = makeAccount("Checking", money("1"));
    auto only = enter(account, day(2023, 6, 1), "2");
    context->save();
    only->setEventDate(day(2023, 7, 1));
    // Moving the only transaction keeps it as both ends, and its balance stays 1 + 2 = 3.
    Storage::UpdateTransaction(only);
    EXPECT_EQ(account->firstTransaction(), only);
    EXPECT_EQ(account->lastTransaction(), only);
    EXPECT_EQ(only->balance(), money("3"));

    // Two updates of one new transaction before a save leave it in one place.
    auto twice = insert<Transaction>();
    twice->setAccount(account);
    twice->setEventDate(day(2023, 6, 15));
    twice->setAmount(money("4"));
    twice->setConfirmDate(day(2023, 6, 15));
    Storage::UpdateTransaction(twice);
    // A second update of the same unsaved transaction must not link it in again; it appears once,
    // ahead of the 1 July one.
    Storage::UpdateTransaction(twice);
    EXPECT_EQ(chain(account), (std::vector<TransactionPtr>{twice, only}));
    expectConsistentChain(account);

    // Without an account: the exact message, and nothing changed.
    auto orphan = insert<Transaction>();
    orphan->setEventDate(day(2023, 6, 20));
    try {
        // The orphan has a date but no account, so the update throws the integrity exception; the
        // unchanged chain checked afterwards shows nothing was linked.
        Storage::UpdateTransaction(orphan);
        FAIL() << "no exception";
    } catch (const PWKStorageIntegrityException& e) {
        EXPECT_EQ(e.message(), "Unable to update transaction because it does not have associated account.");
    }
    EXPECT_EQ(chain(account), (std::vector<TransactionPtr>{twice, only}));
    EXPECT_THROW(Storage::UpdateTransaction(nullptr), platform::NilObjectException);
}

TEST_F(RegisterChain, Deletion) {
    auto account = makeAccount("Checking", money("100"));
    // An initial 100 with amounts 1, 2, 4 and 8 gives 101, 103, 107 and 115 before any deletion.
    auto [a, b, c, d] = enterOnePerDay(account, day(2023, 1, 1), {"1", "2", "4", "8"});
    context->save();

    Storage::DeleteTransaction(b);  // from the middle
    EXPECT_EQ(order(account), (std::vector<std::string>{"a", "c", "d"}));
    // Without b's 2, c and d drop to 105 and 113.
    EXPECT_EQ(balances(account), amounts({"101", "105", "113"}));
    Storage::DeleteTransaction(a);  // the head: the next one starts from the initial balance
    EXPECT_EQ(account->firstTransaction(), c);
    EXPECT_EQ(c->sortOrder(), 0);
    // 100 + 4 = 104, because c now counts from the initial balance alone.
    EXPECT_EQ(c->balance(), money("104"));
    Storage::DeleteTransaction(d);  // the tail
    EXPECT_EQ(account->lastTransaction(), c);
    context->save();
    expectConsistentChain(account);
    Storage::DeleteTransaction(c);  // the only one
    EXPECT_FALSE(account->firstTransaction());
    EXPECT_FALSE(account->lastTransaction());
    context->save();
    EXPECT_TRUE(account->transactions().empty());
}

TEST_F(RegisterChain, DeletingOneSideOfATransferLeavesTheOther) {
    auto checking = makeAccount("Checking", money("0"));
    auto savings = makeAccount("Savings", money("0"));
    auto out = enter(checking, day(2023, 2, 1), "-50", "Transfer To Savings");
    auto in = enter(savings, day(2023, 2, 1), "50", "Transfer From Checking");
    // Setting the destination on one side is enough: the other side reports the source, and each
    // side finds the other through transferredTransaction.
    out->setTransferDestination(in);
    EXPECT_EQ(in->transferSource(), out);
    EXPECT_TRUE(Storage::isTransfer(in));
    EXPECT_EQ(Storage::transferredTransaction(out), in);
    EXPECT_EQ(Storage::transferredTransaction(in), out);
    context->save();

    Storage::DeleteTransaction(out);
    context->save();
    // The surviving side loses its transfer link but keeps its balance and its place in its own
    // account.
    EXPECT_FALSE(Storage::isTransfer(in));
    EXPECT_FALSE(Storage::transferredTransaction(in));
    EXPECT_EQ(in->balance(), money("50"));
    EXPECT_EQ(chain(savings), (std::vector<TransactionPtr>{in}));
    EXPECT_TRUE(chain(checking).empty());
}

TEST_F(RegisterChain, AccountAndScheduleStamps) {
    // ScopedNow fixes the clock for its scope, so the stamps can be compared exactly.
    platform::ScopedNow now(Date(2023, 4, 1, 9, 30, 15));
    auto account = makeAccount("Checking", money("10"));
    EXPECT_EQ(account->dateCreated(), Date(2023, 4, 1, 9, 30, 15));
    EXPECT_EQ(account->dateModified(), account->dateCreated());
    enter(account, day(2023, 3, 1), "1");
    enter(account, day(2023, 3, 2), "2");
    context->save();

    platform::ScopedNow later(Date(2023, 4, 2, 18, 0, 0));
    // UpdateAccount restamps dateModified even when nothing else changed, and leaves dateCreated
    // as it was.
    Storage::UpdateAccount(account);  // nothing changed but the stamp
    EXPECT_EQ(account->dateModified(), Date(2023, 4, 2, 18, 0, 0));
    EXPECT_EQ(account->dateCreated(), Date(2023, 4, 1, 9, 30, 15));
    account->setInitialBalance(money("15"));
    Storage::UpdateAccount(account);
    // Raising the initial balance by 5 reruns the chain: 15 + 1 = 16, then + 2 = 18.
    EXPECT_EQ(balances(account), amounts({"16", "18"}));

    auto schedule = makeSchedule(account, day(2023, 5, 1), "5");
    EXPECT_EQ(schedule->dateCreated(), Date(2023, 4, 2, 18, 0, 0));
    context->save();
    platform::ScopedNow evenLater(Date(2023, 4, 3, 7, 0, 0));
    // The schedule gets the same stamping: the new modification time and the old creation time.
    Storage::UpdateScheduledTransaction(schedule);
    EXPECT_EQ(schedule->dateCreated(), Date(2023, 4, 2, 18, 0, 0));
    EXPECT_EQ(schedule->dateModified(), Date(2023, 4, 3, 7, 0, 0));
}

TEST_F(RegisterChain, Predicates) {
    auto account = makeAccount("Checking");
    struct Case {
        int64_t mode;
        const char* amount;
        bool deposit;
    };
    constexpr int64_t noMode = 0;
    // In these cases the Deposit mode counts whatever the sign, and otherwise only an amount above
    // zero does, so Withdrawal with 5 is a deposit and any zero amount is not.
    for (auto [mode, amount, deposit] :
         {Case{Transaction::Withdrawal, "5", true}, Case{Transaction::Deposit, "-5", true},
          Case{Transaction::Transfer, "-5", false}, Case{noMode, "0", false}, Case{Transaction::Withdrawal, "0", false},
          Case{noMode, "0.01", true}}) {
        auto t = enter(account, day(2023, 1, 1), amount);
        t->setMode(mode);
        EXPECT_EQ(Storage::IsDeposit(t), deposit) << mode << " " << amount;
    }
    auto t = enter(account, day(2023, 1, 1), "1", Unconfirmed);
    EXPECT_FALSE(Storage::isConfirmed(t));
    EXPECT_FALSE(Storage::affectsBalance(t));
    t->setConfirmDate(day(2023, 1, 1));
    EXPECT_TRUE(Storage::affectsBalance(t));
    // A void date leaves the transaction confirmed but takes it out of the balance.
    t->setVoidDate(day(2023, 1, 1));
    EXPECT_TRUE(Storage::isConfirmed(t));
    EXPECT_FALSE(Storage::affectsBalance(t));
    EXPECT_FALSE(Storage::isPosted(t));
    t->setPostedDate(day(2023, 1, 1));
    EXPECT_TRUE(Storage::isPosted(t));

    // atNoon keeps the day and sets 12:00:00 from either end of it, here on a leap day.
    EXPECT_EQ(Storage::atNoon(Date(2024, 2, 29, 23, 59, 59)), Date(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(Storage::atNoon(Date(2024, 2, 29, 0, 0, 0)), Date(2024, 2, 29, 12, 0, 0));
    // FormattedString puts the minus before the dollar sign, groups thousands and shows two
    // decimals.
    EXPECT_EQ(Storage::FormattedString(money("-1234.5")), "-$1,234.50");
}

// ---- repair ----

TEST_F(RegisterChain, RepairBuildsTheChainFromUnlinkedTransactions) {
    // The fixed clock matters because repair dates the undated transaction at noon of this day.
    platform::ScopedNow now(Date(2023, 8, 15, 17, 45, 0));
    auto account = makeAccount("Imported", money("10"));
    auto schedule = makeSchedule(account, day(2023, 9, 1), "1");
    // This schedule keeps its Soon, while the one with no stored event type gets one written, as
    // the changedValues check shows.
    schedule->setEventType(ScheduledTransaction::Soon);
    auto dated = insert<ScheduledTransaction>();  // no event type stored at all
    dated->setAccount(account);
    // Inserted as an importer inserts them: no links, no sortOrder, some without a date.
    std::vector<TransactionPtr> inserted;
    for (auto [date, amount, confirmed] :
         {std::tuple{Date(2023, 3, 2), "1", true}, std::tuple{Date(2023, 1, 9), "2", true},
          std::tuple{Date(2023, 3, 1), "4", false}}) {
        auto t = insert<Transaction>();
        t->setAccount(account);
        t->setEventDate(date);
        t->setAmount(money(amount));
        if (confirmed) t->setConfirmDate(date);
        inserted.push_back(t);
    }
    auto undated = insert<Transaction>();
    undated->setAccount(account);
    undated->setAmount(money("8"));
    undated->setConfirmDate(day(2023, 1, 1));
    undated->setRemoteID("r1");
    undated->setLocalID("l1");

    // Repair orders by day: 9 Jan (2), 1 Mar (4, unconfirmed), 2 Mar (1), then the undated one at
    // noon on 15 Aug (8), giving balances 12, 12, 13 and 21 from the initial 10.
    Storage::repairAccountSortOrder(account);
    EXPECT_EQ(undated->eventDate(), Date(2023, 8, 15, 12, 0, 0));
    EXPECT_EQ(chain(account), (std::vector<TransactionPtr>{inserted[1], inserted[2], inserted[0], undated}));
    EXPECT_EQ(balances(account), amounts({"12", "12", "13", "21"}));
    expectConsistentChain(account);
    EXPECT_EQ(schedule->eventType(), ScheduledTransaction::Soon);
    ASSERT_TRUE(dated->changedValues->contains("eventType"));

    // Clears the remote and local sync IDs of the account's transactions to empty strings.
    Storage::removeSyncEntryIdFromTransactionsForAccount(account);
    EXPECT_EQ(undated->remoteID(), "");
    EXPECT_EQ(undated->localID(), "");
    context->save();
    expectConsistentChain(account);
}

TEST_F(RegisterChain, RepairMendsBrokenLinksAndKeepsTheOrderOfOneDay) {
    auto account = makeAccount("Checking", money("0"));
    // Many transactions over three days, so that an unstable sort would have room to reorder a day.
    std::vector<TransactionPtr> inserted;
    for (int i = 0; i < 120; ++i) {
        auto t = insert<Transaction>();
        t->setAccount(account);
        // i % 3 picks the day: i = 0 goes on 3 Jan, 1 on 2 Jan and 2 on 1 Jan, so each day gets 40
        // transactions interleaved with the others.
        t->setEventDate(day(2023, 1, 3 - i % 3));
        t->setAmount(Currency::fromInteger(1));
        t->setConfirmDate(day(2023, 1, 1));
        t->setDescription(std::to_string(i));
        inserted.push_back(t);
    }
    // Stale ends and a cycle.
    inserted[5]->setNextTransaction(inserted[9]);
    inserted[9]->setNextTransaction(inserted[7]);
    inserted[7]->setNextTransaction(inserted[5]);
    account->setLastTransaction(inserted[9]);
    account->setFirstTransaction(inserted[7]);
    context->save();

    Storage::repairAccountSortOrder(account);
    expectConsistentChain(account);
    // Within each day, the order of the account's list, which is the order of insertion.
    std::vector<std::string> expected;
    // Earliest day first: 1 Jan holds 2, 5, 8 and so on, then 2 Jan holds 1, 4 and so on, then 3
    // Jan holds 0, 3 and so on.
    for (int dayOffset : {2, 1, 0}) {
        for (int i = dayOffset; i < 120; i += 3) expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(order(account), expected);
    context->save();
    // The repaired order survives a reopen, so it is in the store and not only in the objects.
    openStore();
    auto reread = storedAccounts().at(0);
    EXPECT_EQ(order(reread), expected);
}

TEST_F(RegisterChain, RepairOfAnAccountWithoutTransactions) {
    auto account = makeAccount("Empty");
    // With no transactions, repair leaves both ends empty, and a null account throws instead.
    Storage::repairAccountSortOrder(account);
    EXPECT_FALSE(account->firstTransaction());
    EXPECT_FALSE(account->lastTransaction());
    EXPECT_THROW(Storage::repairAccountSortOrder(nullptr), platform::NilObjectException);
}
