/*
 * Tests a scheduled record that keeps its values as the attributes of one SHLD tag. They cover its
 * defaults, how each attribute is read, amounts written in the user's locale, the text naming a
 * value it cannot read, setters that read back what they wrote, and how DoNextRun steps the next
 * run date. Every record except the default ones is built through setStream from literal markup.
 * nextOf turns the stored next run date into text so that a missing date can be listed as an
 * expected value.
 */
#include "importing/version2/ScheduledTransaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"

using FileFormatV2::ScheduledTransaction;
using platform::Currency;
using platform::Date;

namespace {

// A record read from one "SCHD" line's markup, as the document reader makes it.
std::unique_ptr<ScheduledTransaction> recordFrom(std::string_view markup) {
    // setStream replaces every attribute, so the record holds only what the markup lists.
    auto record = std::make_unique<ScheduledTransaction>();
    record->setStream(markup);
    return record;
}

std::string nextOf(const ScheduledTransaction& record) {
    // false gives the stored next run date, without moving it earlier by the advance.
    auto next = record.nextRunDate(false);
    return next ? next->sqlDate() : "none";
}

}  // namespace

TEST(V2ScheduledTransaction, ANewRecordIsMonthlyEnabledAndDone) {
    ScheduledTransaction record;
    // Monthly with interval 1, no runs left, so a new record is already done.
    EXPECT_EQ(record.scheduleUnit(), ScheduledTransaction::Months);
    EXPECT_EQ(record.scheduleInterval(), 1);
    EXPECT_TRUE(record.enabled());
    EXPECT_EQ(record.remainingRuns(), 0);
    EXPECT_TRUE(record.isDone());
    EXPECT_FALSE(record.isDeleted());
    // The markup written for a new record lists only the unit and the interval.
    EXPECT_EQ(record.stream(), "<SHLD unit=\"2\" schint=\"1\">");
    // A stream without "unit" replaces everything: the constructor's "2" does not survive.
    record.setStream("<SHLD desc=\"Rent\">");
    // Unit 0 is Days, and a missing schint reads as 0.
    EXPECT_EQ(record.scheduleUnit(), ScheduledTransaction::Days);
    EXPECT_EQ(record.scheduleInterval(), 0);
}

TEST(V2ScheduledTransaction, ReadsEveryAttributeByItsRule) {
    // Whole-number fields take a leading numeric prefix ("12abc" gives 12) or are truncated ("2.9"
    // gives 2). Unit 7 is kept although it names no known unit, and the memo's escapes are
    // decoded.
    auto record = recordFrom(
        "<SHLD advnc=\"3\" amt=\"-25.50\" conf=\"1\" catg=\"2.9\" desc=\"Rent\" enabled=\"yes\" init=\"2009-12-01\" "
        "memo=\"flat %60 3%62\" next=\"2010-03-01\" post=\"1\" runsleft=\"-1\" schint=\"12abc\" unit=\"7\" "
        "type=\"EFT\">");
    EXPECT_EQ(record->advancedRun(), 3);
    // -25.50 becomes raw -255000, so one currency unit is 10000 raw units.
    EXPECT_EQ(record->amount(), Currency::fromRaw(-255000));
    EXPECT_TRUE(record->autoConfirm());
    EXPECT_EQ(record->categoryID(), 2);
    EXPECT_EQ(record->description(), "Rent");
    EXPECT_FALSE(record->enabled());  // only "1" is true
    EXPECT_EQ(record->initialDate()->sqlDate(), "2009-12-01");
    EXPECT_EQ(record->memo(), "flat < 3>");
    EXPECT_EQ(record->nextRunDate(false)->sqlDateTime(), "2010-03-01 00:00:00");
    // true moves the date earlier by the advance: 2010-03-01 less three days is 2010-02-26, since
    // February 2010 has 28 days.
    EXPECT_EQ(record->nextRunDate(true)->sqlDate(), "2010-02-26");
    EXPECT_EQ(record->nickname(), "Rent");  // no "nick": the description
    EXPECT_TRUE(record->reconciled());
    EXPECT_EQ(record->remainingRuns(), -1);
    EXPECT_EQ(record->scheduleInterval(), 12);
    EXPECT_EQ(record->scheduleUnit(), 7);
    EXPECT_EQ(record->type(), "EFT");
    EXPECT_EQ(record->unreadableValue(), std::nullopt);

    // Missing and empty values.
    auto bare = recordFrom("<SHLD nick=\"\" desc=\"Rent\" next=\"\" amt=\"\">");
    EXPECT_EQ(bare->nickname(), "");  // present though empty
    EXPECT_TRUE(bare->enabled());
    EXPECT_FALSE(bare->autoConfirm());
    EXPECT_EQ(bare->amount(), Currency());
    EXPECT_EQ(bare->remainingRuns(), 0);
    // No runs left and no next run date make the record done.
    EXPECT_TRUE(bare->isDone());
    EXPECT_EQ(bare->initialDate(), std::nullopt);
    EXPECT_EQ(bare->unreadableValue(), std::nullopt);
}

TEST(V2ScheduledTransaction, ReadsTheAmountInTheUsersFormAfterThePlainOne) {
    const std::shared_ptr<const platform::Locale> german = platform::Locale::named("de_DE.UTF-8");
    // Locale::named gives null when the locale is missing, and then the test is skipped.
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    platform::ScopedLocale scoped(german);
    // The plain form with a dot decimal is tried first, so it still reads under a German locale.
    EXPECT_EQ(recordFrom("<SHLD amt=\"-25.50\">")->amount(), Currency::fromRaw(-255000));
    // "1.234,56" in the German form is 1234.56, which is raw 12345600.
    EXPECT_EQ(recordFrom("<SHLD amt=\"1.234,56\">")->amount(), Currency::fromRaw(12345600));
}

TEST(V2ScheduledTransaction, NamesTheValuesItCannotRead) {
    // Only the amount and the date produce these texts here; the last case shows that a unit "x"
    // and an enabled "no" report nothing.
    const struct {
        const char* markup;
        std::optional<std::string> problem;
    } cases[] = {
        {"<SHLD amt=\"ten\">", "Schedule amount in unexpected format: ten"},
        {"<SHLD amt=\"1.2.3\">", "Schedule amount in unexpected format: 1.2.3"},
        {"<SHLD next=\"2010-02-30\">", "Schedule date in unexpected format: 2010-02-30"},
        {"<SHLD next=\"03/01/2010\">", "Schedule date in unexpected format: 03/01/2010"},
        {"<SHLD amt=\"5\" next=\"2010-03-01\" unit=\"x\" enabled=\"no\">", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(recordFrom(c.markup)->unreadableValue(), c.problem);
    }
}

TEST(V2ScheduledTransaction, WritesWhatItReadsBack) {
    // Each setter's value reads back through its getter.
    ScheduledTransaction record;
    record.setAmount(Currency::fromRaw(-12345));
    record.setAdvancedRun(-1);
    record.setAutoConfirm(true);
    record.setEnabled(false);
    record.setNickname("Car \"loan\"");
    // WithoutLimit reads back as -1.
    record.setRemainingRuns(ScheduledTransaction::WithoutLimit);
    EXPECT_EQ(record.amount(), Currency::fromRaw(-12345));
    EXPECT_EQ(record.advancedRun(), -1);
    EXPECT_TRUE(record.autoConfirm());
    EXPECT_FALSE(record.enabled());
    EXPECT_EQ(record.nickname(), "Car \"loan\"");
    EXPECT_EQ(record.remainingRuns(), -1);

    // The first next run date of a record without "init" becomes its initial date, later ones do not.
    record.setNextRunDate(Date(2010, 6, 5));
    record.setNextRunDate(Date(2010, 7, 5));
    EXPECT_EQ(record.initialDate()->sqlDate(), "2010-06-05");
    EXPECT_EQ(nextOf(record), "2010-07-05");
    // Clearing the date writes an empty next attribute instead of dropping it.
    record.setNextRunDate(std::nullopt);
    EXPECT_TRUE(record.isDone());
    EXPECT_NE(record.stream().find("next=\"\""), std::string::npos);

    record.deleteRecord();
    EXPECT_TRUE(record.isDeleted());
    // Deleting marks the record but keeps its values.
    EXPECT_EQ(record.nickname(), "Car \"loan\"");
}

TEST(V2ScheduledTransaction, StepsTheNextRunDateByUnitAndInterval) {
    // Unit 0 steps days, 1 weeks, 2 months and 3 years, each times schint. For example 2010-03-01
    // plus two weeks is 2010-03-15. A run still uses up one count when the step does not move the
    // date, so a count of 5 becomes 4.
    const struct {
        const char* markup;
        std::vector<std::string> nextDates;  // after each DoNextRun
        int64_t runsLeft;                    // after the last
    } cases[] = {
        {"<SHLD next=\"2010-03-01\" unit=\"1\" schint=\"2\" runsleft=\"-1\">", {"2010-03-15"}, -1},
        {"<SHLD next=\"2010-03-25\" unit=\"0\" schint=\"10\" runsleft=\"-1\">", {"2010-04-04"}, -1},
        {"<SHLD next=\"2010-05-10\" unit=\"3\" schint=\"1\" runsleft=\"-1\">", {"2011-05-10"}, -1},
        // Months carry: 31 January plus a month is 3 March.
        {"<SHLD next=\"2010-01-31\" unit=\"2\" schint=\"1\" runsleft=\"-1\">", {"2010-03-03"}, -1},
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\" runsleft=\"-1\">",
         {"2024-02-15", "2024-03-15", "2024-04-15"},
         -1},
        // A limited schedule counts down and ends at 0.
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\" runsleft=\"2\">", {"2024-02-15", "none"}, 0},
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\" runsleft=\"1\">", {"none"}, 0},
        // A step that does not move the date ends the schedule after this run instead of repeating it.
        {"<SHLD next=\"2024-01-15\" unit=\"2\" runsleft=\"-1\">", {"none"}, -1},
        {"<SHLD next=\"2024-01-15\" unit=\"7\" schint=\"1\" runsleft=\"5\">", {"none"}, 4},
        {"<SHLD next=\"2024-01-15\" unit=\"0\" schint=\"-3\" runsleft=\"-1\">", {"none"}, -1},
        // Past the four-digit years, or a step far beyond them, ends it too.
        {"<SHLD next=\"9999-06-01\" unit=\"3\" schint=\"1\" runsleft=\"-1\">", {"none"}, -1},
        {"<SHLD next=\"2024-01-15\" unit=\"1\" schint=\"9223372036854775807\" runsleft=\"-1\">", {"none"}, -1},
        // A count that no schedule is stored with allows this one run.
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\">", {"none"}, 0},
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\" runsleft=\"-4\">", {"none"}, 0},
        // Disabled, or without a next run date: nothing changes, not even the count.
        {"<SHLD next=\"2024-01-15\" unit=\"2\" schint=\"1\" runsleft=\"3\" enabled=\"0\">", {"2024-01-15"}, 3},
        {"<SHLD unit=\"2\" schint=\"1\" runsleft=\"3\">", {"none"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        auto record = recordFrom(c.markup);
        for (const std::string& expected : c.nextDates) {
            // Each DoNextRun moves the stored date once, and nextOf reads it back.
            record->DoNextRun();
            EXPECT_EQ(nextOf(*record), expected);
        }
        // The count is checked once, after the last run.
        EXPECT_EQ(record->remainingRuns(), c.runsLeft);
    }
}

TEST(V2ScheduledTransaction, AFarAdvanceDoesNotOverflow) {
    // A negative advance moves the entry date later, here by nearly the whole int64 range of days.
    // The test requires a year past 9999, not a date that wrapped around to an earlier one.
    auto record = recordFrom("<SHLD next=\"2010-03-01\" advnc=\"-9223372036854775807\">");
    auto entered = record->nextRunDate(true);
    ASSERT_TRUE(entered);
    EXPECT_GT(entered->year(), 9999);
}
