#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/Entry.h"
#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Date.h"

namespace Storage {

// Enters every due occurrence of the account's schedules into the registers, both sides of a transfer, and
// moves each posted schedule on to its next due date or ends it. A schedule is due when it is enabled, of
// event type Dated, has a due date, and its entry date (the due date less advanceRun days) is today or
// earlier. Runs passes over the schedule list, one occurrence per due schedule and pass, until a pass posts
// nothing, so backlogs are entered interleaved. Dates step by carrying, never clamping (31 January plus a
// month is 3 March, or 2 March in a leap year). repeatCount counts the postings still allowed: -1 without
// limit, N of 1 or more N postings, and 0 (or any count below -1, which the program never stores) one.
//
// Two cases are bounded: a schedule whose step does not move its due date forward, or would move it by more
// than about 10,000 years or past the year 9999, is posted once and ended, and a transfer schedule whose
// transfer account is gone is left alone. A schedule whose advanceRun is longer than ten years either way is never due.
//
// Each occurrence is posted all or nothing (ObjectContext::performAllOrNothing, so never inside a save or another
// such call). A posting whose figures cannot be computed, because an amount does not fit a balance
// (OutOfBoundsException), leaves nothing of itself in the context: the schedule is disabled instead, and returned.
// Any other failure is raised. Nothing is saved.
std::vector<std::shared_ptr<ScheduledTransaction>> processScheduledTransactions(
    const std::shared_ptr<Account>& account);

// The posting rules on plain values, for schedules that are no objects yet (an import's, see
// importing/convert/BulkWriter.h); processScheduledTransactions posts through the same rules.
struct ScheduleTerms {
    bool enabled = true;
    int64_t eventType = ScheduledTransaction::Dated;
    std::optional<platform::Date> eventDate;
    int64_t advanceRun = 0;
    int64_t repeatCount = -1;
    int64_t repeatInterval = 1;
    int64_t repeatType = ScheduledTransaction::Months;
    int64_t mode = Transaction::Withdrawal;
    // A transfer schedule is due only with its transfer account.
    bool hasTransferAccount = false;
    bool autoConfirm = false;
    bool posted = false;
    platform::Currency amount;
    std::string description;
    std::string memo;
    std::string type;
};
// Due as of the day whose SQL date text is `today`.
bool isDue(const ScheduleTerms& terms, const std::string& today);
// The values of the due occurrence's transaction in the schedule's account (without the schedule link).
TransactionValues occurrenceValues(const ScheduleTerms& terms);
// The terms after one posting: repeatCount counted down (unless -1) and the next due date, or none when the
// schedule has ended.
void advanceAfterPosting(ScheduleTerms& terms);
// The passes of the posting: each pass gives every schedule (0 ... count - 1) to postIfDue once, which answers
// whether it posted; the passes end after one in which nothing was posted.
void runPostingPasses(size_t count, const std::function<bool(size_t)>& postIfDue);
// One posted occurrence: the schedule's index and the transaction's values.
struct PostedOccurrence {
    size_t schedule = 0;
    TransactionValues values;
};
// Every occurrence due as of `today`, in the order processScheduledTransactions enters them, each schedule's
// terms moved on after its postings. Transfer schedules are left alone (their two sides are objects' work).
std::vector<PostedOccurrence> postDueOccurrences(std::vector<ScheduleTerms>& schedules, const std::string& today);

// What the user is told of a schedule that processScheduledTransactions disabled: which schedule (by its
// description, else its title) of which account, and that it will not be entered again.
std::string disabledScheduleMessage(const std::shared_ptr<ScheduledTransaction>& schedule);

// The account's saved schedules in display order: event type, due date (finished ones first), title,
// description, all ascending.
std::vector<std::shared_ptr<ScheduledTransaction>> sortedScheduledTransactions(const std::shared_ptr<Account>& account);

}  // namespace Storage
