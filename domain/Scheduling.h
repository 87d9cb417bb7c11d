#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"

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

// What the user is told of a schedule that processScheduledTransactions disabled: which schedule (by its
// description, else its title) of which account, and that it will not be entered again.
std::string disabledScheduleMessage(const std::shared_ptr<ScheduledTransaction>& schedule);

// The account's saved schedules in display order: event type, due date (finished ones first), title,
// description, all ascending.
std::vector<std::shared_ptr<ScheduledTransaction>> sortedScheduledTransactions(const std::shared_ptr<Account>& account);

}  // namespace Storage
