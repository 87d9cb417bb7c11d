/*
 * Tests how Storage::processScheduledTransactions turns the due schedules of one account into
 * register entries, with the clock fixed for each run through platform::ScopedNow. Each test
 * builds an account and its schedules with the shared DomainTest helpers and runs the posting on a
 * chosen day. It then checks the entries in the account's chain, each schedule's next due day and
 * remaining count, and whether untouched objects stayed free of changes. The cases cover month-end
 * carry, leap years, advance runs, repeat counts, transfers, steps and amounts that overflow, the
 * message for a disabled schedule, and the order in which schedules are listed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

// Each test starts with one account, Checking, at a zero opening balance. The helpers below turn
// results into plain strings so that expectations can list dates.
class Posting : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        account = makeAccount("Checking", money("0"));
    }

    // The current time is fixed only for the length of the call, so whether a schedule is due is
    // judged against that moment; the ScopedNow ends before the next run.
    void runOn(const Date& today) {
        platform::ScopedNow now(today);
        Storage::processScheduledTransactions(account);
    }

    static std::vector<std::string> days(const std::vector<TransactionPtr>& transactions) {
        std::vector<std::string> out;
        for (const auto& t : transactions) out.push_back(t->eventDate()->sqlDate());
        return out;
    }

    // A schedule whose due date is unset has ended. It reads as "finished" so that each
    // expectation compares a single string.
    static std::string dueDay(const SchedulePtr& schedule) {
        return schedule->eventDate() ? schedule->eventDate()->sqlDate() : "finished";
    }

    AccountPtr account;
};

}  // namespace

// February 2023 has 28 days, so one month after 31 January falls on a nonexistent 31 February,
// which carries three days on to 3 March. The run on 5 March posts 31 January and 3 March. 3 April
// lies after the run, so it becomes the due day, held at noon.
TEST_F(Posting, MonthlyFromTheEndOfAMonthCarriesAndNeverClamps) {
    auto schedule = makeSchedule(account, day(2023, 1, 31), "-10");
    runOn(Date(2023, 3, 5, 9, 0, 0));
    EXPECT_EQ(days(chain(account)), (std::vector<std::string>{"2023-01-31", "2023-03-03"}));
    EXPECT_EQ(dueDay(schedule), "2023-04-03");
    EXPECT_EQ(schedule->eventDate()->hour(), 12);
    expectConsistentChain(account);
    for (const auto& t : chain(account)) {
        EXPECT_EQ(t->scheduledTransaction(), schedule);
        EXPECT_EQ(t->description(), "Scheduled entry");
        EXPECT_EQ(t->mode(), Transaction::Withdrawal);
        // Neither auto-confirm nor posted is set, so the entries carry no confirm date and no
        // posted date.
        EXPECT_FALSE(t->confirmDate());
        EXPECT_FALSE(t->postedDate());
    }
    EXPECT_EQ(schedule->transactions().size(), 2u);
    context->save();
    // The shifted day stays: the next run goes on from 3 April.
    runOn(Date(2023, 5, 10));
    // This run posts 3 April and 3 May; one month after 3 May gives 3 June, with no return to the
    // 31st of the start date.
    EXPECT_EQ(dueDay(schedule), "2023-06-03");
}

// February 2024 has 29 days. 31 January plus a month carries two days to 2 March, 29 February 2025
// does not exist and carries to 1 March, and 20 February plus 14 days gives 5 March. The daily
// schedule with a count of 2 posts 28 and 29 February and ends, so the chain holds 1 + 1 + 1 + 2 =
// 5 entries.
TEST_F(Posting, LeapYears) {
    auto monthly = makeSchedule(account, day(2024, 1, 31), "1");
    auto yearly = makeSchedule(account, day(2024, 2, 29), "2", ScheduledTransaction::Years);
    auto fortnightly = makeSchedule(account, day(2024, 2, 20), "3", ScheduledTransaction::Weeks, 2);
    auto daily = makeSchedule(account, day(2024, 2, 28), "4", ScheduledTransaction::Days, 1, 2);
    runOn(Date(2024, 2, 29));
    EXPECT_EQ(dueDay(monthly), "2024-03-02");
    EXPECT_EQ(dueDay(yearly), "2025-03-01");
    EXPECT_EQ(dueDay(fortnightly), "2024-03-05");
    EXPECT_EQ(dueDay(daily), "finished");  // two postings, 28 and 29 February
    EXPECT_EQ(daily->repeatCount(), 0);
    EXPECT_EQ(chain(account).size(), 5u);
}

// By 21 May the weekly schedule owes 1, 8 and 15 May and the monthly one owes 11 May. All four
// entries post, and each due day moves past the run day: weekly to 22 May, monthly to 11 June.
TEST_F(Posting, BacklogsAreInterleavedOnePerPass) {
    auto weekly = makeSchedule(account, day(2023, 5, 1), "-1", ScheduledTransaction::Weeks);
    weekly->setDescription("weekly");
    auto monthly = makeSchedule(account, day(2023, 5, 11), "-2");
    monthly->setDescription("monthly");
    // Linked in the order of entry, so same-day entries show the passes.
    runOn(Date(2023, 5, 21));
    EXPECT_EQ(days(chain(account)), (std::vector<std::string>{"2023-05-01", "2023-05-08", "2023-05-11", "2023-05-15"}));
    EXPECT_EQ(dueDay(weekly), "2023-05-22");
    EXPECT_EQ(dueDay(monthly), "2023-06-11");
}

// An advance run of 3 days makes the schedule due on its entry day, 10 March minus 3 = 7 March,
// rather than on the due date itself.
TEST_F(Posting, AdvanceRunAndAutomaticConfirmation) {
    auto schedule = makeSchedule(account, day(2023, 3, 10), "5");
    schedule->setAdvanceRun(3);
    schedule->setAutoConfirm(true);
    schedule->setPosted(true);
    context->save();
    runOn(Date(2023, 3, 6));  // the entry day is 7 March: not yet
    EXPECT_TRUE(chain(account).empty());
    EXPECT_FALSE(schedule->hasChanges());  // untouched, not even stamped

    runOn(Date(2023, 3, 12));  // five days after the entry day
    auto posted = chain(account);
    // Only the 10 March entry posts, because the next due date, 10 April, has its entry day on 7
    // April, after the run.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->eventDate(), Date(2023, 3, 10, 12, 0, 0));
    EXPECT_EQ(posted[0]->confirmDate(), Date(2023, 3, 7, 12, 0, 0));  // the entry date, not the day of the run
    // With posted set, the posted date is the due date at noon, not the day of the run.
    EXPECT_EQ(posted[0]->postedDate(), Date(2023, 3, 10, 12, 0, 0));
    EXPECT_EQ(posted[0]->balance(), money("5"));
    // Posting stamps the schedule with the run's current time.
    EXPECT_EQ(schedule->dateModified(), Date(2023, 3, 12));

    // An entry date that carries back across a month and a leap day.
    auto early = makeSchedule(account, day(2024, 3, 2), "1");
    early->setAdvanceRun(5);
    // Counting five days back from 2 March 2024 passes 1 March, 29, 28 and 27 February and reaches
    // 26 February. A run on that day is therefore due and posts once.
    runOn(Date(2024, 2, 26));
    EXPECT_EQ(early->transactions().size(), 1u);
}

// Each case starts on 1 January with a monthly step and runs on 1 February, so at most two entries
// can be due.
TEST_F(Posting, RepeatCountsAndUnknownUnits) {
    struct Case {
        int64_t count;
        int64_t repeatType;
        size_t postings;
        int64_t countAfter;
        const char* dueAfter;
    };
    // A positive count allows that many postings and drops by one with each: 3 posts both due
    // entries and leaves 1, while 2 posts both and ends at 0. A count of 0 still posts the due
    // entry before it ends, and -1 posts without being lowered. The unknown unit 7 posts once and
    // ends.
    for (auto [count, repeatType, postings, countAfter, dueAfter] : {
             Case{0, ScheduledTransaction::Months, 1, 0, "finished"},
             Case{1, ScheduledTransaction::Months, 1, 0, "finished"},
             Case{2, ScheduledTransaction::Months, 2, 0, "finished"},
             Case{3, ScheduledTransaction::Months, 2, 1, "2023-03-01"},
             Case{-1, ScheduledTransaction::Months, 2, -1, "2023-03-01"},
             Case{-1, 7, 1, -1, "finished"},
             // Only -1 is without limit: a count below it ends the schedule as 0 does.
             Case{-2, ScheduledTransaction::Months, 1, 0, "finished"},
             Case{std::numeric_limits<int64_t>::min(), ScheduledTransaction::Months, 1, 0, "finished"},
             Case{std::numeric_limits<int64_t>::max(), ScheduledTransaction::Months, 2,
                  std::numeric_limits<int64_t>::max() - 2, "2023-03-01"},
         }) {
        auto schedule = makeSchedule(account, day(2023, 1, 1), "1", repeatType, 1, count);
        runOn(Date(2023, 2, 1));
        EXPECT_EQ(schedule->transactions().size(), postings) << count << " " << repeatType;
        EXPECT_EQ(schedule->repeatCount(), countAfter) << count << " " << repeatType;
        EXPECT_EQ(dueDay(schedule), dueAfter) << count << " " << repeatType;
        // Deleting each schedule keeps it out of the runs of the later cases.
        context->deleteObject(schedule);
    }
}

// Four schedules must be skipped: one disabled, one of the Soon event type, one without a due
// date, and one due the day after the run.
TEST_F(Posting, SchedulesThatAreNotDueStayUntouched) {
    auto disabled = makeSchedule(account, day(2023, 1, 1), "1");
    disabled->setEnabled(false);
    auto soon = makeSchedule(account, day(2023, 1, 1), "1");
    soon->setEventType(ScheduledTransaction::Soon);
    auto finished = makeSchedule(account, day(2023, 1, 1), "1");
    finished->setEventDate(std::nullopt);
    auto tomorrow = makeSchedule(account, day(2023, 2, 2), "1");
    auto today = makeSchedule(account, day(2023, 2, 1), "1", ScheduledTransaction::Months, 1, 5);
    context->save();
    // A run at the last second of 1 February still leaves the 2 February schedule not yet due. The
    // schedule due that day posts, and its count of 5 drops to 4.
    runOn(Date(2023, 2, 1, 23, 59, 59));
    EXPECT_EQ(today->transactions().size(), 1u);
    EXPECT_EQ(today->repeatCount(), 4);
    for (const auto& schedule : {disabled, soon, finished, tomorrow}) {
        EXPECT_TRUE(schedule->transactions().empty());
        // The earlier save cleared all changes, so a false hasChanges shows the skipped schedules
        // were not modified at all.
        EXPECT_FALSE(schedule->hasChanges());
    }
}

// A positive amount comes into Checking from Savings, so Checking's entry names the Savings entry
// as its transfer source. A negative or zero amount goes out, and the links run the other way. The
// counterpart carries the negated amount and a description worded from the other account.
TEST_F(Posting, TransferSchedulesPostBothSides) {
    auto savings = makeAccount("Savings", money("0"));
    struct Case {
        const char* amount;
        const char* here;
        const char* there;
        const char* descriptionHere;
        const char* descriptionThere;
        bool comesIn;
    };
    for (auto [amount, here, there, descriptionHere, descriptionThere, comesIn] : {
             Case{"100.00", "100", "-100", "Transfer From Savings", "Transfer To Checking", true},
             Case{"-100.00", "-100", "100", "Transfer To Savings", "Transfer From Checking", false},
             Case{"0.00", "0", "0", "Transfer To Savings", "Transfer From Checking", false},
         }) {
        // A count of 0 posts one pair and ends the schedule, so each case adds exactly two
        // entries.
        auto schedule = makeSchedule(account, day(2023, 1, 1), amount, ScheduledTransaction::Months, 1, 0);
        schedule->setMode(Transaction::Transfer);
        schedule->setTransferAccount(savings);
        schedule->setPosted(true);
        runOn(Date(2023, 1, 1));
        auto posted = account->lastTransaction();
        auto counterpart = savings->lastTransaction();
        ASSERT_TRUE(posted && counterpart);
        EXPECT_EQ(posted->amount(), money(here));
        EXPECT_EQ(counterpart->amount(), money(there));
        EXPECT_EQ(posted->description(), descriptionHere);
        EXPECT_EQ(counterpart->description(), descriptionThere);
        EXPECT_EQ(comesIn ? posted->transferSource() : posted->transferDestination(), counterpart);
        EXPECT_EQ(comesIn ? counterpart->transferDestination() : counterpart->transferSource(), posted);
        for (const auto& t : {posted, counterpart}) {
            EXPECT_EQ(t->mode(), Transaction::Transfer);
            EXPECT_EQ(t->scheduledTransaction(), schedule);
            EXPECT_EQ(t->postedDate(), Date(2023, 1, 1, 12, 0, 0));
        }
        EXPECT_EQ(schedule->transactions().size(), 2u);
    }
    // The save comes before the chain checks of both accounts, and those checks cover the links
    // each case made across the two accounts.
    context->save();
    expectConsistentChain(account);
    expectConsistentChain(savings);
}

// A step that does not move the due date forward would keep the schedule due in every pass.
TEST_F(Posting, AStepThatDoesNotMoveForwardPostsOnceAndEnds) {
    // An interval of zero, or a negative one in any unit, does not move the due date forward. Even
    // with the unlimited count -1, the schedule posts once and ends.
    for (auto [repeatType, interval] :
         {std::pair{ScheduledTransaction::Days, 0}, std::pair{ScheduledTransaction::Weeks, -1},
          std::pair{ScheduledTransaction::Months, 0}, std::pair{ScheduledTransaction::Years, -2}}) {
        auto schedule = makeSchedule(account, day(2023, 1, 1), "1", repeatType, interval, -1);
        runOn(Date(2023, 6, 1));
        EXPECT_EQ(schedule->transactions().size(), 1u) << repeatType << " " << interval;
        EXPECT_EQ(dueDay(schedule), "finished");
        context->deleteObject(schedule);
    }
}

// Stored intervals and advances can be any number: a step whose arithmetic would overflow, or that goes
// beyond the dates the register orders, ends the schedule as a step that does not move forward does.
TEST_F(Posting, AbsurdStepsAndAdvancesNeverWrap) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // The first nine cases step once from 1 January 2023 by an amount that overflows int64 once
    // scaled (for example, weeks times 7) or lands past year 9999. 2023 + 7976 years = 9999 still
    // holds, while 7977 reaches 10000 and ends the schedule. The last four cases vary the advance:
    // 3660 days is honoured, while 3661 days or either extreme leaves the schedule never due, with
    // its date unchanged.
    struct Case {
        int64_t repeatType, interval, advanceRun;
        size_t postings;
        const char* dueAfter;
    } cases[] = {
        {ScheduledTransaction::Days, kMax, 0, 1, "finished"},
        {ScheduledTransaction::Days, kMin, 0, 1, "finished"},
        {ScheduledTransaction::Weeks, kMax / 7 + 1, 0, 1, "finished"},
        {ScheduledTransaction::Weeks, kMin / 2, 0, 1, "finished"},
        {ScheduledTransaction::Months, kMax, 0, 1, "finished"},
        {ScheduledTransaction::Months, int64_t(1) << 40, 0, 1, "finished"},
        {ScheduledTransaction::Years, kMax, 0, 1, "finished"},
        {ScheduledTransaction::Years, 7977, 0, 1, "finished"},
        {ScheduledTransaction::Years, 7976, 0, 1, "9999-01-01"},
        {ScheduledTransaction::Days, 1, kMax, 0, "2023-01-01"},  // never due, rather than every day till 9999
        {ScheduledTransaction::Days, 1, kMin, 0, "2023-01-01"},
        {ScheduledTransaction::Days, 1, 3661, 0, "2023-01-01"},
        {ScheduledTransaction::Years, 1, 3660, 11, "2034-01-01"},  // ten years ahead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeatType << " " << c.interval << " " << c.advanceRun);
        // With a yearly step and a 3660-day advance, the 2033 due date is 3653 days after the run,
        // so its entry day falls seven days before the run and it posts. The 2034 entry day falls
        // 358 days after the run, which gives eleven postings.
        auto schedule = makeSchedule(account, day(2023, 1, 1), "1", c.repeatType, c.interval, -1);
        schedule->setAdvanceRun(c.advanceRun);
        runOn(Date(2023, 1, 1));
        EXPECT_EQ(schedule->transactions().size(), c.postings);
        EXPECT_EQ(dueDay(schedule), c.dueAfter);
        // Each case removes its entries through Storage::DeleteTransaction and then its schedule,
        // so the final chain check sees only what remains after all cases.
        for (const auto& t : schedule->transactions()) Storage::DeleteTransaction(t);
        context->deleteObject(schedule);
    }
    expectConsistentChain(account);
}

// A stored amount that no balance can hold: the posting fails halfway (a balance after the new entry, or the
// other side of a transfer). Nothing of it is left, in the context or in the store saved after; the schedule is
// disabled and handed back, while a sound schedule due on the same days posts as usual, before and after it.
TEST_F(Posting, AnAmountNoBalanceCanHoldDisablesTheScheduleAndLeavesNothingOfIt) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        Currency amount;
        bool transfer;
    } cases[] = {
        // -4 + max fits, the +5 after it does not.
        {"deposit overflowing a later balance", Currency::fromRaw(kMax), false},
        {"withdrawal overflowing its own balance", Currency::fromRaw(std::numeric_limits<int64_t>::min()), false},
        // Checking's side fits; Savings' (20 + the amount) does not.
        {"transfer overflowing the other side", Currency::fromRaw(-(kMax - 10 * Currency::kScale)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over from an empty store file and a fresh context, so an earlier case's
        // failed posting cannot affect this one.
        std::filesystem::remove(storePath());
        context.reset();
        openStore();
        account = makeAccount("Checking", money("0"));
        auto savings = makeAccount("Savings", money("20"));
        enter(account, day(2023, 1, 1), "-1", "a");
        enter(account, day(2023, 1, 5), "5", "b");
        // The sound schedule is due every two days from 2 January. It posts on 2, 4 and 6 January,
        // so it falls both before and after the absurd schedule's 3 January.
        auto sound = makeSchedule(account, day(2023, 1, 2), "-3", ScheduledTransaction::Days, 2);
        sound->setAutoConfirm(true);
        auto absurd = makeSchedule(account, day(2023, 1, 3), "0");
        absurd->setDescription("Absurd");
        absurd->setAmount(c.amount);
        absurd->setAutoConfirm(true);
        if (c.transfer) {
            absurd->setMode(Transaction::Transfer);
            absurd->setTransferAccount(savings);
        }
        context->save();

        platform::ScopedNow now(Date(2023, 1, 6));
        // The returned list names the schedules this run disabled, here only the absurd one.
        EXPECT_EQ(Storage::processScheduledTransactions(account), std::vector<SchedulePtr>{absurd});
        auto expectNothingOfTheFailedPosting = [&] {
            EXPECT_FALSE(absurd->enabled());
            EXPECT_EQ(dueDay(absurd), "2023-01-03");
            EXPECT_EQ(absurd->repeatCount(), -1);
            EXPECT_TRUE(absurd->transactions().empty());
            EXPECT_EQ(descriptions(chain(account)),
                      (std::vector<std::string>{"a", "Scheduled entry", "Scheduled entry", "b", "Scheduled entry"}));
            // -1 - 3 - 3 + 5 - 3 = -5: the two entered amounts and the three sound postings, with
            // nothing of the absurd amount.
            EXPECT_EQ(account->lastTransaction()->balance(), money("-5"));
            EXPECT_TRUE(savings->transactions().empty());
            expectConsistentChain(account);
            expectConsistentChain(savings);
        };
        expectNothingOfTheFailedPosting();
        EXPECT_EQ(sound->transactions().size(), 3u);

        // Saving and reopening the store shows that the failed posting left nothing in the file
        // either; the accounts are found again by title.
        context->save();
        openStore();
        for (const auto& stored : storedAccounts()) (stored->title() == "Checking" ? account : savings) = stored;
        absurd = account->scheduledTransactions().at(1);
        // The order of the reloaded schedules is not relied on: the second one is taken unless its
        // description shows it is the sound one.
        if (absurd->description() != "Absurd") absurd = account->scheduledTransactions().at(0);
        expectNothingOfTheFailedPosting();

        // The next start posts nothing and tells of nothing.
        EXPECT_TRUE(Storage::processScheduledTransactions(account).empty());
        // The disabled schedule is skipped, and the sound one's next date, 6 + 2 = 8 January, lies
        // after the run, so nothing changes.
        EXPECT_FALSE(context->hasChanges());
    }
}

// The schedule is named by its description when it has one and by its title otherwise. When both
// are empty, a fixed phrase is used. The account is named by its title in every case.
TEST_F(Posting, TheMessageOfADisabledScheduleNamesItAndItsAccount) {
    const std::string tail =
        " could not be entered: the account's balance cannot hold its amount. The schedule has been disabled and "
        "will not be entered again.";
    struct Case {
        const char* title;
        const char* description;
        std::string message;
    } cases[] = {
        {"Monthly", "Rent", "The scheduled entry \"Rent\" of the account \"Checking\"" + tail},
        {"Monthly", "", "The scheduled entry \"Monthly\" of the account \"Checking\"" + tail},
        {"", "", "A scheduled entry without a description of the account \"Checking\"" + tail},
    };
    auto schedule = makeSchedule(account, day(2023, 1, 1), "1");
    for (const auto& c : cases) {
        schedule->setTitle(c.title);
        schedule->setDescription(c.description);
        EXPECT_EQ(Storage::disabledScheduleMessage(schedule), c.message);
    }
}

// The transfer account of a schedule can be deleted; the schedule waits instead of failing every start.
TEST_F(Posting, ATransferWhoseAccountIsGoneIsLeftAsItIs) {
    auto savings = makeAccount("Savings");
    auto orphaned = makeSchedule(account, day(2023, 1, 1), "-5");
    orphaned->setMode(Transaction::Transfer);
    orphaned->setTransferAccount(savings);
    auto ordinary = makeSchedule(account, day(2023, 1, 1), "-7", ScheduledTransaction::Months, 1, 0);
    context->save();
    context->deleteObject(savings);
    context->save();
    // Deleting the account clears the schedule's link to it.
    EXPECT_FALSE(orphaned->transferAccount());

    // Although the orphaned schedule has been due since 1 January, it keeps that due date for a
    // later run. The ordinary schedule, with a count of 0, posts once and ends.
    runOn(Date(2023, 3, 1));
    EXPECT_TRUE(orphaned->transactions().empty());
    EXPECT_FALSE(orphaned->hasChanges());
    EXPECT_EQ(dueDay(orphaned), "2023-01-01");
    EXPECT_EQ(ordinary->transactions().size(), 1u);
    context->save();
    expectConsistentChain(account);
}

TEST_F(Posting, AnAccountWithoutDueSchedulesChangesNothing) {
    context->save();
    runOn(Date(2023, 1, 1));
    // With no schedules at all, a run after a save leaves the context without changes.
    EXPECT_FALSE(context->hasChanges());
}

// Schedules without a due date come first, then the rest by due date. Ties are broken by title and
// then by description, in an order where "Z" comes before "b". Soon schedules come last despite
// their early date, and only saved schedules are listed.
TEST_F(Posting, DisplayOrder) {
    auto soon = makeSchedule(account, day(2023, 1, 1), "1");
    soon->setEventType(ScheduledTransaction::Soon);
    auto later = makeSchedule(account, day(2023, 5, 1), "1");
    auto titledB = makeSchedule(account, day(2023, 2, 1), "1");
    titledB->setTitle("b");
    auto titledUpperZ = makeSchedule(account, day(2023, 2, 1), "1");
    titledUpperZ->setTitle("Z");
    auto descriptionB = makeSchedule(account, day(2023, 2, 1), "1");
    descriptionB->setTitle("b");
    descriptionB->setDescription("B");
    auto finished = makeSchedule(account, day(2023, 1, 1), "1");
    finished->setEventDate(std::nullopt);
    context->save();
    makeSchedule(account, day(2023, 1, 1), "1");  // not saved: not listed
    EXPECT_EQ(Storage::sortedScheduledTransactions(account),
              (std::vector<SchedulePtr>{finished, titledUpperZ, descriptionB, titledB, later, soon}));
}
