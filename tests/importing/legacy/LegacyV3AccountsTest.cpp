// Covers: importing/legacy/v3/StorageControllerAccounts.cpp (accounts, schedules, posting),
// importing/legacy/common/SchedulePosting.cpp.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "tests/importing/legacy/LegacyWrites.h"

using namespace legacytest;
using FileFormatV3::Account;
using FileFormatV3::ScheduledTransaction;
using FileFormatV3::StorageController;
using FileFormatV3::Transaction;
using platform::Currency;
using Rows = std::vector<std::string>;

namespace {

// Two accounts whose opening balances, 100 and 10, are the base the balance tests work from;
// Checking (id 1) sorts first and carries every register below.
const char* const kAccounts =
    "INSERT INTO account (id, label, init_balance, sort_order) VALUES (1, 'Checking', 100, 0), (2, 'Savings', 10, 1);";

// Checking with a confirmed first +20, an unconfirmed +5 and a confirmed -7.
const char* const kRegister =
    "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, sort_order, previous_id, "
    "next_id, description) VALUES "
    "(1, 1, 20, 120, '2014-01-10', '2014-01-10', 0, 0, 2, 'A'),"
    "(2, 1, 5, 120, '2014-01-11', NULL, 1, 1, 3, 'B'),"
    "(3, 1, -7, 113, '2014-01-12', '2014-01-12', 2, 2, 0, 'C');";

// Builds a schedule with no id, so its first UpdateScheduledTransaction inserts it; the repeat
// values pass through as given, which lets tests store extreme or meaningless steps, and a null
// account is accepted here so the controller's refusal can be tested.
std::shared_ptr<ScheduledTransaction> newSchedule(const std::shared_ptr<Account>& account, const std::string& date,
                                                  int64_t repeatType, int64_t interval, int64_t count) {
    auto schedule = platform::make<ScheduledTransaction>();
    schedule->account = account;
    schedule->description = "Rent";
    schedule->amount = Currency::fromInteger(-10);
    schedule->eventDate = day(date);
    schedule->repeatType = repeatType;
    schedule->repeatInterval = interval;
    schedule->repeatCount = count;
    return schedule;
}

}  // namespace

// An account with no id is inserted by UpdateAccount: it comes back with a positive id and equal
// created and modified dates, and looking that id up returns the very same shared object, not a
// second one read from the row.
TEST(LegacyV3Accounts, ANewAccountGetsItsRowAndStaysTheCachedObject) {
    testsupport::TempDir dir;
    const auto file = v3Document(dir);
    auto controller = writer(file);
    auto account = platform::make<Account>();
    account->label = "Cash";
    account->initialBalance = Currency::fromInteger(25);
    controller->UpdateAccount(account);
    ASSERT_GT(account->id, 0);
    EXPECT_EQ(account->dateCreated, account->dateModified);
    EXPECT_EQ(controller->accountWithAccountID(account->id), account);
    EXPECT_EQ(rowsOf(file, "SELECT label, init_balance FROM account"), Rows{"Cash|25"});
}

// Raising Checking's opening balance from 100 to 150 reworks every stored balance, and only
// confirmed amounts count: with A confirmed, A is 150 + 20 = 170, unconfirmed B stays 170 and C is
// 170 - 7 = 163; with A unconfirmed, A and B both stay 150 and C is 143.
TEST(LegacyV3Accounts, ANewOpeningBalanceRunsDownTheChain) {
    struct Case {
        const char* what;
        const char* firstConfirm;  // of the first transaction
        Rows balances;
    };
    const std::vector<Case> cases = {
        {"confirmed first", "'2014-01-10'", {"170", "170", "163"}},
        {"unconfirmed first", "NULL", {"150", "150", "143"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // Each case starts from the same register and changes only whether A is confirmed.
        const auto file =
            v3Document(dir, std::string(kAccounts) + kRegister +
                                "UPDATE trans_entry SET confirm_date = " + c.firstConfirm + " WHERE id = 1;");
        auto controller = writer(file);
        auto account = controller->accountWithAccountID(1);
        account->initialBalance = Currency::fromInteger(150);
        controller->UpdateAccount(account);
        // CAST gives whole numbers, so the expected texts do not depend on how the balance column
        // stores its values.
        EXPECT_EQ(rowsOf(file, "SELECT CAST(balance AS INTEGER) FROM trans_entry ORDER BY sort_order"), c.balances);
        // Reworking the balances leaves the links alone: the chain still reads A, B, C.
        EXPECT_EQ(chainOf(file, 1), "A B C");
    }
}

// Changing the label while the opening balance stays 100 writes the account row only: every column
// of every trans_entry row reads back as before.
TEST(LegacyV3Accounts, AStoredAccountWithItsOpeningBalanceRewritesItsRowAlone) {
    testsupport::TempDir dir;
    const auto file = v3Document(dir, std::string(kAccounts) + kRegister);
    auto controller = writer(file);
    const auto register_ = rowsOf(file, "SELECT * FROM trans_entry ORDER BY id");
    auto account = controller->accountWithAccountID(1);
    account->label = "Everyday";
    controller->UpdateAccount(account);
    EXPECT_EQ(rowsOf(file, "SELECT * FROM trans_entry ORDER BY id"), register_);
    EXPECT_EQ(rowsOf(file, "SELECT label FROM account WHERE id = 1"), Rows{"Everyday"});

    // An id with no row behind it is not turned into an insert: UpdateAccount throws
    // NilObjectException and the account count stays 2.
    auto missing = platform::make<Account>();
    missing->id = 99;
    EXPECT_THROW(controller->UpdateAccount(missing), platform::NilObjectException);
    EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM account"), Rows{"2"});
}

TEST(LegacyV3Accounts, DeletingAnAccountTakesWhatHangsOnItAndLeavesTheOthersWhole) {
    testsupport::TempDir dir;
    // Entry 3 of Checking and entry 4 of Savings form a transfer pair, schedule 2 of Savings
    // transfers to Checking, and one meta row hangs on Checking, on its entry 2 and on its
    // schedule 1.
    const auto file = v3Document(
        dir, std::string(kAccounts) + kRegister +
                 "INSERT INTO trans_entry (id, account_id, amount, balance, event_date, confirm_date, sort_order, "
                 "previous_id, next_id, transfer_id, description) VALUES "
                 "(4, 2, 7, 17, '2014-01-12', '2014-01-12', 0, 0, 0, 3, 'From checking');"
                 "UPDATE trans_entry SET transfer_id = 4 WHERE id = 3;"
                 "INSERT INTO schedule (id, account_id, transfer_account_id, event_date) VALUES "
                 "(1, 1, 0, '2014-02-01'), (2, 2, 1, '2014-02-01');"
                 "INSERT INTO account_meta (object_id, key, value_type, value) VALUES (1, 'service_hash', 0, 'x');"
                 "INSERT INTO trans_entry_meta (object_id, key, value_type, value) VALUES (2, 'k', 0, 'v');"
                 "INSERT INTO schedule_meta (object_id, key, value_type, value) VALUES (1, 'k', 0, 'v');");
    auto controller = writer(file);
    auto account = controller->accountWithAccountID(1);
    // An account that was never stored has no id to delete, so DeleteAccount returns false.
    EXPECT_FALSE(controller->DeleteAccount(platform::make<Account>()));
    EXPECT_TRUE(controller->DeleteAccount(account));
    EXPECT_EQ(rowsOf(file, "SELECT id FROM account"), Rows{"2"});
    // Checking's entries 1 to 3 go; Savings' entry 4 stays with its transfer link set to 0 instead
    // of naming the deleted entry 3.
    EXPECT_EQ(rowsOf(file, "SELECT id, transfer_id FROM trans_entry"), Rows{"4|0"});
    // Schedule 1 of Checking goes; schedule 2 of Savings stays with its transfer account reset to
    // 0.
    EXPECT_EQ(rowsOf(file, "SELECT id, transfer_account_id FROM schedule"), Rows{"2|0"});
    // The three meta tables together hold 0 rows: the meta of the account, its entries and its
    // schedule is removed with them.
    EXPECT_EQ(rowsOf(file,
                     "SELECT (SELECT count(*) FROM account_meta) + (SELECT count(*) FROM trans_entry_meta) + "
                     "(SELECT count(*) FROM schedule_meta)"),
              Rows{"0"});
    EXPECT_EQ(chainOf(file, 2), "From checking");
}

// Links that never reach an end leave rows no walk from the end meets: they go with the account all the same.
TEST(LegacyV3Accounts, DeletingAnAccountWithACyclicChainLeavesNoRow) {
    // Entries 1 and 2 name each other as both previous and next, so neither is an end, and entry 3
    // of Savings refers to entry 2 by transfer_id; afterwards only entry 3 remains, with its
    // transfer link set to 0.
    testsupport::TempDir dir;
    const auto file = v3Document(dir, std::string(kAccounts) +
                                          "INSERT INTO trans_entry (id, account_id, event_date, sort_order, "
                                          "previous_id, next_id, transfer_id) VALUES "
                                          "(1, 1, '2014-01-10', 0, 2, 2, 0), (2, 1, '2014-01-11', 1, 1, 1, 3),"
                                          "(3, 2, '2014-01-11', 0, 0, 0, 2);");
    auto controller = writer(file);
    EXPECT_TRUE(controller->DeleteAccount(controller->accountWithAccountID(1)));
    EXPECT_EQ(rowsOf(file, "SELECT id, account_id, transfer_id FROM trans_entry"), Rows{"3|2|0"});
}

// One connection, one transaction: a step the document refuses leaves everything in place.
TEST(LegacyV3Accounts, ARefusedDeletionDeletesNothing) {
    // A trigger aborts every delete on the account table; the counts of 3 entries, 1 schedule and
    // 2 accounts and the whole A B C chain show Checking's entries and schedule were kept too, and
    // DeleteAccount reports false rather than throwing.
    testsupport::TempDir dir;
    const auto file = v3Document(dir, std::string(kAccounts) + kRegister +
                                          "INSERT INTO schedule (id, account_id, event_date) VALUES (1, 1, '');"
                                          "CREATE TRIGGER keep BEFORE DELETE ON account BEGIN "
                                          "SELECT RAISE(ABORT, 'kept'); END;");
    auto controller = writer(file);
    const std::string everything =
        "SELECT (SELECT count(*) FROM trans_entry) || ' ' || (SELECT count(*) FROM schedule) || ' ' || "
        "(SELECT count(*) FROM account)";
    EXPECT_FALSE(controller->DeleteAccount(controller->accountWithAccountID(1)));
    EXPECT_EQ(rowsOf(file, everything), Rows{"3 1 2"});
    EXPECT_EQ(chainOf(file, 1), "A B C");
}

TEST(LegacyV3Accounts, SchedulesAreWrittenAndDeleted) {
    testsupport::TempDir dir;
    // Every entry starts out pointing at schedule id 1, so the delete further down can be seen
    // clearing the link.
    const auto file = v3Document(dir, std::string(kAccounts) + kRegister + "UPDATE trans_entry SET scheduled_id = 1;");
    auto controller = writer(file);
    auto account = controller->accountWithAccountID(1);
    auto schedule = newSchedule(account, "2014-02-01", ScheduledTransaction::kRepeatMonths, 1, -1);
    // A schedule without an event date is stored with an empty event_date, and with no transfer
    // account its transfer_account_id is 0.
    schedule->eventDate.reset();
    controller->UpdateScheduledTransaction(schedule);
    ASSERT_GT(schedule->id, 0);
    EXPECT_EQ(rowsOf(file, "SELECT event_date, transfer_account_id, account_id, description FROM schedule"),
              Rows{"|0|1|Rent"});
    // A second update of the stored schedule rewrites its single row: the new date and transfer
    // account 2 read back and no second row appears.
    schedule->transferAccount = controller->accountWithAccountID(2);
    schedule->eventDate = day("2014-03-01");
    controller->UpdateScheduledTransaction(schedule);
    EXPECT_EQ(rowsOf(file, "SELECT event_date, transfer_account_id FROM schedule"), Rows{"2014-03-01|2"});

    // A schedule without an account is refused with NilObjectException.
    auto unowned = newSchedule(nullptr, "2014-02-01", 0, 1, -1);
    EXPECT_THROW(controller->UpdateScheduledTransaction(unowned), platform::NilObjectException);

    // With every entry pointing at the new schedule, deleting it sets their scheduled_id to 0
    // while the entries themselves remain; a schedule never stored returns false.
    runSQL(file, "UPDATE trans_entry SET scheduled_id = " + schedule->id_to_s() + ";");
    EXPECT_TRUE(controller->DeleteScheduledTransaction(schedule));
    EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM schedule"), Rows{"0"});
    EXPECT_EQ(rowsOf(file, "SELECT DISTINCT scheduled_id FROM trans_entry"), Rows{"0"});
    EXPECT_FALSE(controller->DeleteScheduledTransaction(newSchedule(account, "2014-02-01", 0, 1, -1)));
}

// ---- posting ----

namespace {

// One posting scenario; in these cases repeatType 1, 2 and 3 step by weeks, months and years, a
// count of -1 stays -1 however many occurrences post, and an empty nextEvent shows a schedule that
// has ended.
struct PostingCase {
    const char* what;
    const char* today;
    // The schedule: event date, repeat unit and interval, count, advance days, confirm, posted, enabled, kind.
    const char* eventDate;
    int64_t repeatType;
    int64_t interval;
    int64_t count;
    int64_t advance;
    bool confirm;
    bool posted;
    bool enabled;
    int64_t eventType;
    // What the register gains (event date, confirm date, posted date) and where the schedule ends.
    Rows posted_;
    const char* nextEvent;
    int64_t countLeft;
};

}  // namespace

// Due means the date minus the advance days is not after today: monthly from 2014-01-15 on
// 2014-03-20 posts January, February and March 15 and stops at 04-15; with advance 5, 03-25 is due
// on 03-20 and confirmed with that day, but not on 03-19; weekly with count 2 posts 03-06 and
// 03-13, then ends though 03-20 would be due.
TEST(LegacyV3Accounts, PostingEntersEveryDueOccurrenceAndMovesTheScheduleOn) {
    // A count of 0, the unit 7, a zero step and a negative step each post the current occurrence
    // once and then clear the event date with the count unchanged; a disabled schedule or
    // eventType 10 posts nothing and keeps its date, even one from 2010.
    const std::vector<PostingCase> cases = {
        {"monthly, three behind",
         "2014-03-20",
         "2014-01-15",
         2,
         1,
         -1,
         0,
         false,
         false,
         true,
         0,
         {"2014-01-15||", "2014-02-15||", "2014-03-15||"},
         "2014-04-15",
         -1},
        {"due through its advance, confirmed on the due day",
         "2014-03-20",
         "2014-03-25",
         2,
         1,
         -1,
         5,
         true,
         false,
         true,
         0,
         {"2014-03-25|2014-03-20|"},
         "2014-04-25",
         -1},
        {"not yet due the day before",
         "2014-03-19",
         "2014-03-25",
         2,
         1,
         -1,
         5,
         true,
         false,
         true,
         0,
         {},
         "2014-03-25",
         -1},
        {"weekly with two left",
         "2014-03-20",
         "2014-03-06",
         1,
         1,
         2,
         0,
         false,
         false,
         true,
         0,
         {"2014-03-06||", "2014-03-13||"},
         "",
         0},
        {"no posting left", "2014-03-20", "2014-03-01", 2, 1, 0, 0, false, false, true, 0, {"2014-03-01||"}, "", 0},
        {"an unknown repeat unit",
         "2014-03-20",
         "2014-03-01",
         7,
         1,
         -1,
         0,
         false,
         false,
         true,
         0,
         {"2014-03-01||"},
         "",
         -1},
        {"a step that does not move",
         "2014-03-20",
         "2014-03-01",
         0,
         0,
         -1,
         0,
         false,
         false,
         true,
         0,
         {"2014-03-01||"},
         "",
         -1},
        {"a step backwards", "2014-03-20", "2014-03-01", 2, -1, -1, 0, false, false, true, 0, {"2014-03-01||"}, "", -1},
        {"posted on its event day",
         "2014-03-20",
         "2014-03-01",
         3,
         1,
         -1,
         0,
         false,
         true,
         true,
         0,
         {"2014-03-01||2014-03-01"},
         "2015-03-01",
         -1},
        {"disabled", "2014-03-20", "2010-03-01", 2, 1, -1, 0, false, false, false, 0, {}, "2010-03-01", -1},
        {"of another kind", "2014-03-20", "2010-03-01", 2, 1, -1, 0, false, false, true, 10, {}, "2010-03-01", -1},
    };
    for (const PostingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fixes the clock, so due dates and the confirm date follow the case's day.
        platform::ScopedNow now(day(std::string(c.today) + " 09:00:00"));
        testsupport::TempDir dir;
        const auto file = v3Document(dir, kAccounts);
        auto controller = writer(file);
        auto schedule =
            newSchedule(controller->accountWithAccountID(1), c.eventDate, c.repeatType, c.interval, c.count);
        schedule->advancedRun = c.advance;
        schedule->autoConfirm = c.confirm;
        schedule->posted = c.posted;
        schedule->enabled = c.enabled;
        schedule->eventType = c.eventType;
        // The schedule is stored first so it has an id for the entries' scheduled_id.
        controller->UpdateScheduledTransaction(schedule);

        EXPECT_TRUE(controller->processScheduledTransactions());
        EXPECT_EQ(rowsOf(file,
                         "SELECT event_date, substr(ifnull(confirm_date, ''), 1, 10), ifnull(posted_date, '') "
                         "FROM trans_entry ORDER BY sort_order"),
                  c.posted_);
        EXPECT_EQ(rowsOf(file, "SELECT event_date, repeat_count FROM schedule"),
                  Rows{std::string(c.nextEvent) + "|" + std::to_string(c.countLeft)});
        // The in-memory schedule is moved on too, matching the event date in its row.
        EXPECT_EQ(schedule->eventDate ? schedule->eventDate->sqlDate() : "", c.nextEvent);
        if (!c.posted_.empty()) {
            // Every posted entry carries the id of the schedule that made it.
            EXPECT_EQ(rowsOf(file, "SELECT DISTINCT scheduled_id FROM trans_entry"), Rows{schedule->id_to_s()});
        }
        chainOf(file, 1);
    }
}

TEST(LegacyV3Accounts, PostingOnAGivenConnectionLeavesTheCommitToTheCaller) {
    platform::ScopedNow now(day("2014-03-20 09:00:00"));
    testsupport::TempDir dir;
    // Two monthly schedules written straight into the table: Rent from 2014-03-01 and Gas from
    // 2014-02-20.
    const auto file =
        v3Document(dir, std::string(kAccounts) +
                            "INSERT INTO schedule (id, account_id, transfer_account_id, amount, enabled, "
                            "event_type, event_date, repeat_type, repeat_interval, repeat_count, description) VALUES "
                            "(1, 1, 0, -10, 1, 0, '2014-03-01', 2, 1, -1, 'Rent'),"
                            "(2, 1, 0, -4, 1, 0, '2014-02-20', 2, 1, -1, 'Gas');");
    auto controller = writer(file);
    auto connection = controller->openDB();
    // The test owns the transaction on this connection, and the posting is handed that connection
    // to write through.
    ASSERT_TRUE(connection && connection->beginTransaction());
    EXPECT_TRUE(controller->processScheduledTransactions(connection));
    // Read through a separate connection before the commit, the table is still empty, so the call
    // left the caller's transaction open.
    EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM trans_entry"), Rows{"0"});
    ASSERT_TRUE(connection->commitTransaction());
    connection.reset();
    // Two schedules of one account, in list order per pass, and the register by day.
    EXPECT_EQ(rowsOf(file, "SELECT event_date, amount FROM trans_entry ORDER BY sort_order"),
              (Rows{"2014-02-20|-4", "2014-03-01|-10", "2014-03-20|-4"}));
    EXPECT_EQ(chainOf(file, 1), "Gas Rent Gas");
}

// Stored numbers can be anything: an advance beyond ten years is never due, and a step that overflows or leaves
// the calendar ends the schedule after one posting instead of posting a wrong day.
TEST(LegacyV3Accounts, PostingBoundsExtremeStoredValues) {
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* what;
        int64_t repeatType;
        int64_t interval;
        int64_t advance;
        const char* postedCount;
        const char* nextEvent;
    };
    // With today at 2014-03-20, an advance of 3660 days reaches late March 2024, so yearly
    // occurrences 2014-03-01 through 2024-03-01 post, 11 in all, and the schedule stops at
    // 2025-03-01; 3661 and both int64 extremes post nothing although 2014-03-01 is past; a year
    // step of 8000 from 2014 lands on 10014.
    const std::vector<Case> cases = {
        {"ten years ahead posts the decade", ScheduledTransaction::kRepeatYears, 1, 3660, "11", "2025-03-01"},
        {"an advance beyond ten years", ScheduledTransaction::kRepeatMonths, 1, 3661, "0", "2014-03-01"},
        {"the largest advance", ScheduledTransaction::kRepeatMonths, 1, kMost, "0", "2014-03-01"},
        {"the most negative advance", ScheduledTransaction::kRepeatMonths, 1, kLeast, "0", "2014-03-01"},
        {"a day step beyond the calendar", ScheduledTransaction::kRepeatDays, kMost, 0, "1", ""},
        {"a week step that overflows", ScheduledTransaction::kRepeatWeeks, kMost / 2, 0, "1", ""},
        {"a month step beyond the calendar", ScheduledTransaction::kRepeatMonths, kMost, 0, "1", ""},
        {"a year step past 9999", ScheduledTransaction::kRepeatYears, 8000, 0, "1", ""},
        {"the most negative step", ScheduledTransaction::kRepeatMonths, kLeast, 0, "1", ""},
    };
    platform::ScopedNow now(day("2014-03-20 09:00:00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const auto file = v3Document(dir, kAccounts);
        auto controller = writer(file);
        auto schedule = newSchedule(controller->accountWithAccountID(1), "2014-03-01", c.repeatType, c.interval, -1);
        schedule->advancedRun = c.advance;
        controller->UpdateScheduledTransaction(schedule);
        EXPECT_TRUE(controller->processScheduledTransactions());
        EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM trans_entry"), Rows{c.postedCount});
        // Posting never rewrites the stored interval or advance, however extreme, and the count
        // stays -1; only event_date moves on or is cleared.
        EXPECT_EQ(
            rowsOf(file, "SELECT event_date, repeat_count, repeat_interval, adv_run FROM schedule"),
            Rows{std::string(c.nextEvent) + "|-1|" + std::to_string(c.interval) + "|" + std::to_string(c.advance)});
    }
}

// A posting the document refuses half-way writes nothing, and the schedules it had moved on in memory are read
// again: the next run posts every occurrence that is due.
TEST(LegacyV3Accounts, ARefusedPostingWritesNothingAndTheNextRunPostsEveryOccurrence) {
    platform::ScopedNow now(day("2014-03-20 09:00:00"));
    testsupport::TempDir dir;
    const auto file = v3Document(dir, kAccounts);
    auto controller = writer(file);
    auto schedule = newSchedule(controller->accountWithAccountID(1), "2014-01-15", 2, 1, -1);
    controller->UpdateScheduledTransaction(schedule);
    // The trigger refuses every update of a schedule row, so the posting fails at the step that
    // stores the moved-on schedule.
    runSQL(file, "CREATE TRIGGER refuse BEFORE UPDATE ON schedule BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    // The failure surfaces as NilObjectException, and none of the entries posted in the same run
    // remain in the table.
    EXPECT_THROW(controller->processScheduledTransactions(), platform::NilObjectException);
    EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM trans_entry"), Rows{"0"});
    // Looking the schedule up again yields a new object read from its row, still at 2014-01-15, so
    // the cached object that had been moved on in memory is no longer handed out.
    auto reloaded = controller->scheduledTransactionWithScheduledTransactionID(schedule->id);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, schedule);
    EXPECT_EQ(show(reloaded->eventDate), "2014-01-15 00:00:00");

    runSQL(file, "DROP TRIGGER refuse;");
    // With the trigger gone, the next run posts all three due months and moves the schedule to
    // 2014-04-15.
    EXPECT_TRUE(controller->processScheduledTransactions());
    EXPECT_EQ(rowsOf(file, "SELECT event_date FROM trans_entry ORDER BY sort_order"),
              (Rows{"2014-01-15", "2014-02-15", "2014-03-15"}));
    EXPECT_EQ(rowsOf(file, "SELECT event_date FROM schedule"), Rows{"2014-04-15"});
    EXPECT_EQ(chainOf(file, 1), "Rent Rent Rent");
}
