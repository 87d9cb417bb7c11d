// Covers: importing/legacy/v33/StorageControllerPosting.cpp.
//
// Posting the due occurrences of a version-3.3 document's schedules, with today fixed through the clock: which
// occurrences are entered and in what order, how each schedule moves on or ends, transfers, and the chain after
// every run.

#include <gtest/gtest.h>

#include <limits>

#include "tests/importing/legacy/V33TestSupport.h"

using namespace v33test;

namespace {

using Names = std::vector<std::string>;
using LegacyDocument::ScheduleRecord;

// A schedule of the account, not stored yet: monthly without limit unless told otherwise.
std::shared_ptr<ScheduledTransaction> newSchedule(V33Document& doc, const std::shared_ptr<Account>& account,
                                                  const std::string& description, const Date& eventDate,
                                                  int64_t repeatType = ScheduleRecord::kRepeatMonths,
                                                  int64_t interval = 1, int64_t count = -1,
                                                  const char* amount = "-10") {
    // The schedule is built in memory only, with the no-category object as category; callers store
    // it themselves.
    auto s = platform::make<ScheduledTransaction>();
    s->account = account;
    s->category = doc.controller->noCategory();
    s->description = description;
    s->eventDate = eventDate;
    s->repeatType = repeatType;
    s->repeatInterval = interval;
    s->repeatCount = count;
    s->amount = money(amount);
    return s;
}

// The entered transactions in the order they were stored: "description day".
Names enteredInto(const V33Document& doc) {
    Names rows;
    auto db = doc.plainConnection();
    // Rows come back ordered by id, so in the order they were entered. valueAt counts from 1.
    auto set = db->selectSQL("SELECT description, event_date FROM trans_entry ORDER BY id");
    // A null result set leaves the list empty.
    for (; set && !set->eof(); set->moveNext()) {
        // substr keeps only the day part of a date-time text.
        rows.push_back(set->valueAt(1).toText() + " " + set->valueAt(2).toText().substr(0, 10));
    }
    return rows;
}

class V33Posting : public ::testing::Test {
protected:
    // Members initialize in declaration order, so today is fixed at 15 March 2024, 09:30, before
    // the document and account are made.
    platform::ScopedNow today{Date(2024, 3, 15, 9, 30, 0)};
    V33Document doc;
    std::shared_ptr<Account> checking = doc.account("Checking", "100");

    std::shared_ptr<ScheduledTransaction> schedule(const std::string& description, const Date& eventDate,
                                                   int64_t repeatType = ScheduleRecord::kRepeatMonths,
                                                   int64_t interval = 1, int64_t count = -1,
                                                   const char* amount = "-10") {
        auto s = newSchedule(doc, checking, description, eventDate, repeatType, interval, count, amount);
        // The schedule is stored at once, so it has an id before the test changes it.
        doc.controller->UpdateScheduledTransaction(s);
        return s;
    }

    Names entered() const { return enteredInto(doc); }
    // No date prints as "none", which lets the cases compare ended schedules as text.
    static std::string day(const std::optional<Date>& date) { return date ? date->sqlDate() : "none"; }
};

TEST_F(V33Posting, AMonthlyScheduleCatchesUpOneOccurrencePerPass) {
    struct Case {
        int64_t advance;
        Names entered;
        const char* next;
    };
    // With advance 30, 10 May would be entered on 10 April, after today, so it stays next.
    const Case cases[] = {
        {0, {"rent 2024-01-10", "rent 2024-02-10", "rent 2024-03-10"}, "2024-04-10"},
        // 10 April is entered on 11 March, not after today.
        {30, {"rent 2024-01-10", "rent 2024-02-10", "rent 2024-03-10", "rent 2024-04-10"}, "2024-05-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        // Each case uses a fresh document, so no rows carry over between cases.
        V33Document fresh;
        auto account = fresh.account("Checking", "100");
        auto rent = newSchedule(fresh, account, "rent", Date(2024, 1, 10));
        // The advance is set before storing, so the run reads it from the stored schedule.
        rent->advancedRun = c.advance;
        fresh.controller->UpdateScheduledTransaction(rent);
        EXPECT_TRUE(fresh.controller->processScheduledTransactions());
        EXPECT_EQ(enteredInto(fresh), c.entered);
        EXPECT_EQ(day(rent->eventDate), c.next);
        // One balance is expected per entered row.
        EXPECT_EQ(fresh.balances(account->id).size(), c.entered.size());
        auto db = fresh.plainConnection();
        auto stored = db->selectSQL("SELECT event_date FROM schedule WHERE id=?", {rent->id});
        // The next date is written back to the schedule row as well as kept in memory.
        EXPECT_EQ(stored->valueAt(1).toText().substr(0, 10), c.next);
    }
}

TEST_F(V33Posting, BackloggedSchedulesAreEnteredInterleavedInListOrder) {
    // A is daily from the 14th and B monthly from the 15th, so A is due twice and B once.
    schedule("A", Date(2024, 3, 14), ScheduleRecord::kRepeatDays);
    schedule("B", Date(2024, 3, 15));
    ASSERT_TRUE(doc.controller->processScheduledTransactions());
    EXPECT_EQ(entered(), (Names{"A 2024-03-14", "B 2024-03-15", "A 2024-03-15"}));
    // B was entered first on the 15th, so A's second occurrence goes behind it; nothing was confirmed.
    EXPECT_EQ(doc.order(checking->id), (Names{"A", "B", "A"}));
    // Every row keeps the opening balance of 100.
    EXPECT_EQ(doc.balances(checking->id), (Names{"100", "100", "100"}));
}

TEST_F(V33Posting, EachScheduleMovesOnOrEnds) {
    struct Case {
        const char* name;
        // Each case gives the repeat type, interval and count, then the rows posted, the count
        // afterwards and the next date.
        int64_t repeatType, interval, count;
        size_t posted;
        int64_t countAfter;
        const char* next;
    };
    const Case cases[] = {
        {"two left, both due", ScheduleRecord::kRepeatDays, 1, 2, 2, 0, "none"},
        {"none left: one more", ScheduleRecord::kRepeatMonths, 1, 0, 1, 0, "none"},
        {"below -1: one more", ScheduleRecord::kRepeatMonths, 1, -5, 1, 0, "none"},
        {"without limit", ScheduleRecord::kRepeatMonths, 1, -1, 1, -1, "2024-04-15"},
        {"every two weeks", ScheduleRecord::kRepeatWeeks, 2, -1, 1, -1, "2024-03-29"},
        {"yearly", ScheduleRecord::kRepeatYears, 1, -1, 1, -1, "2025-03-15"},
        // A step that does not move the date would post the same day for ever: once, then the schedule ends.
        {"interval 0", ScheduleRecord::kRepeatMonths, 0, -1, 1, -1, "none"},
        {"negative interval", ScheduleRecord::kRepeatDays, -3, -1, 1, -1, "none"},
        {"unknown repeat type", 7, 1, -1, 1, -1, "none"},
        {"a step beyond the calendar", ScheduleRecord::kRepeatYears, int64_t(1) << 62, -1, 1, -1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V33Document fresh;
        auto account = fresh.account("Checking", "100");
        // The daily case with two left starts on the 14th, so both its occurrences (14th and 15th)
        // are due. Every other case starts on the 15th and posts once.
        const Date start(2024, 3, c.repeatType == ScheduleRecord::kRepeatDays && c.count == 2 ? 14 : 15);
        auto s = newSchedule(fresh, account, "", start, c.repeatType, c.interval, c.count, "-1");
        fresh.controller->UpdateScheduledTransaction(s);
        ASSERT_TRUE(fresh.controller->processScheduledTransactions());
        EXPECT_EQ(fresh.chain(account->id).size(), c.posted);
        // A count of 2 ends at 0 after two posts. Counts of 0 or below -1 post one more and end at
        // 0, while -1 stays -1, meaning no limit.
        EXPECT_EQ(s->repeatCount, c.countAfter);
        // Every two weeks moves 15 March to the 29th; yearly moves it to 15 March 2025.
        EXPECT_EQ(day(s->eventDate), c.next);
        EXPECT_TRUE(s->enabled);
        // An ended schedule stays enabled and stored; only its next date is cleared.
        EXPECT_EQ(fresh.count("schedule"), 1);
    }
}

TEST_F(V33Posting, SchedulesThatAreNotDueAreNeitherPostedNorWritten) {
    auto disabled = schedule("disabled", Date(2024, 3, 1));
    disabled->enabled = false;
    auto someday = schedule("someday", Date(2024, 3, 1));
    someday->eventType = ScheduleRecord::kEventSomeday;
    auto undated = schedule("undated", Date(2024, 3, 1));
    undated->eventDate.reset();
    auto future = schedule("future", Date(2024, 3, 16));
    // An advance beyond ten years either way would enter centuries at once, or overflow the calendar.
    auto farAhead = schedule("far ahead", Date(2030, 3, 1));
    farAhead->advancedRun = std::numeric_limits<int64_t>::max();
    auto farBehind = schedule("far behind", Date(2024, 3, 1));
    farBehind->advancedRun = std::numeric_limits<int64_t>::min();
    for (const auto& s : {disabled, someday, undated, future, farAhead, farBehind}) {
        // Each schedule is stored again with its change, and only then is the memo changed in
        // memory.
        doc.controller->UpdateScheduledTransaction(s);
        // Held, not written: a run that wrote the schedule would store it.
        s->memo = "unsaved";
    }
    EXPECT_TRUE(doc.controller->processScheduledTransactions());
    EXPECT_EQ(doc.count("trans_entry"), 0);
    // No schedule was written back by the run.
    EXPECT_EQ(doc.count("schedule", "memo='unsaved'"), 0);
    // The future schedule keeps its date: it was not due, so it did not move on.
    EXPECT_EQ(day(future->eventDate), "2024-03-16");
}

TEST_F(V33Posting, ATransferPostsBothSidesNamingEachOther) {
    auto savings = doc.account("Savings", "0");
    struct Case {
        const char* amount;
        const char* checkingSide;
        const char* savingsSide;
    };
    const Case cases[] = {
        {"-50", "Transfer To Savings", "Transfer From Checking"},
        {"50", "Transfer From Savings", "Transfer To Checking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // With a count of 1, each case's schedule posts once and then ends.
        auto s = schedule("move", Date(2024, 3, 15), ScheduleRecord::kRepeatMonths, 1, 1, c.amount);
        s->mode = ScheduledTransaction::kTransferMode;
        s->transferAccount = savings;
        // The schedule is stored again, so the run sees its transfer mode and account.
        doc.controller->UpdateScheduledTransaction(s);
        ASSERT_TRUE(doc.controller->processScheduledTransactions());
        auto mine = doc.controller->lastTransactionInAccount(checking);
        auto other = doc.controller->lastTransactionInAccount(savings);
        ASSERT_TRUE(mine && other);
        EXPECT_EQ(mine->description, c.checkingSide);
        EXPECT_EQ(other->description, c.savingsSide);
        // The checking side keeps the schedule's amount and the savings side gets its negation:
        // -50 goes out to Savings and +50 comes in there.
        EXPECT_EQ(mine->amount, money(c.amount));
        EXPECT_EQ(other->amount, money(c.amount) * -1);
        // Each side's transfer id names the other side's row.
        EXPECT_EQ(mine->transferId(), other->id);
        EXPECT_EQ(other->transferId(), mine->id);
        EXPECT_EQ(mine->scheduleId(), s->id);
        // The chains of both accounts are walked after every run; the results are not compared
        // here.
        doc.chain(checking->id);
        doc.chain(savings->id);
    }
    auto db = doc.plainConnection();
    // After both runs, four rows point at each other pairwise, which means two transfer pairs.
    EXPECT_EQ(db->selectSQL("SELECT COUNT(*) FROM trans_entry a JOIN trans_entry b ON a.transfer_id=b.id AND "
                            "b.transfer_id=a.id")->valueAt(1).toInt64(),
              4);
}

TEST_F(V33Posting, ATransferWhoseOtherAccountIsGoneWaitsWithoutStoppingTheOthers) {
    // A transfer-mode schedule without a transfer account.
    auto orphan = schedule("orphan", Date(2024, 3, 1));
    orphan->mode = ScheduledTransaction::kTransferMode;
    doc.controller->UpdateScheduledTransaction(orphan);
    schedule("plain", Date(2024, 3, 15));
    ASSERT_TRUE(doc.controller->processScheduledTransactions());
    // Only "plain" is entered; the orphan transfer does not stop the run.
    EXPECT_EQ(entered(), (Names{"plain 2024-03-15"}));
    // Its date stays put, so it is still due on the next run.
    EXPECT_EQ(day(orphan->eventDate), "2024-03-01");
}

TEST_F(V33Posting, ConfirmedOnItsEntryDayAndPostedOnItsDate) {
    auto s = schedule("paid", Date(2024, 3, 10), ScheduleRecord::kRepeatMonths, 1, 1);
    s->autoConfirm = true;
    s->posted = true;
    // With an advance of 3, the occurrence of 10 March is entered on the 7th.
    s->advancedRun = 3;
    doc.controller->UpdateScheduledTransaction(s);
    ASSERT_TRUE(doc.controller->processScheduledTransactions());
    auto t = doc.controller->lastTransactionInAccount(checking);
    ASSERT_TRUE(t);
    // The confirm date is the entry day, 10 − 3 = 7 March.
    EXPECT_EQ(day(t->confirmDate), "2024-03-07");
    // The posted date is the occurrence's own date.
    EXPECT_EQ(day(t->postedDate), "2024-03-10");
    EXPECT_EQ(day(t->eventDate), "2024-03-10");
}

TEST_F(V33Posting, OnTheCallersConnectionNothingIsCommitted) {
    schedule("later", Date(2024, 3, 15));
    auto own = doc.controller->databaseReference();
    // The test opens a transaction on the controller's connection itself.
    ASSERT_TRUE(own && own->beginTransaction());
    ASSERT_TRUE(doc.controller->processScheduledTransactions(own));
    // doc.count sees no rows while the caller's transaction is open, so the run did not commit it.
    EXPECT_EQ(doc.count("trans_entry"), 0);
    ASSERT_TRUE(own->rollbackTransaction());
    // After the rollback there are still no rows: all the run's writes lay inside the caller's
    // transaction.
    EXPECT_EQ(doc.count("trans_entry"), 0);
}

}  // namespace
