#pragma once

#include <optional>
#include <string>

#include "importing/legacy/common/ScheduleRecord.h"
#include "importing/legacy/common/TransactionRecord.h"
#include "platform/Date.h"

// The posting rules of an older document's schedules, the same in both versions: the domain's rules
// (domain/Scheduling.h) on the schedule's values, so that an older document's schedule is due, steps and ends as
// the program's own do (an advance of more than ten years either way is never due; a step that does not move the
// date forward, or moves it beyond the year 9999, ends the schedule after the posting). The day it is entered is
// the one thing the domain does not hand out.
namespace LegacyDocument {

// The day the schedule's next occurrence is entered: its date less the advance; none without a date or with an
// advance beyond ten years.
std::optional<platform::Date> entryDay(const ScheduleRecord& schedule);
// Enabled, of event type kEventPosted, dated, and entered on or before the day whose SQL date text is `today`.
bool isDueOn(const ScheduleRecord& schedule, const std::string& today);
// After a posting: the count lowered (unless -1; never below 0) and the date moved on, or none when the schedule
// has ended (a limited count used up, or no next date).
void advanceAfterPosting(ScheduleRecord& schedule);
// The values an occurrence takes from its schedule, entered on `entry`: amount, description, memo, type and date;
// confirmed on the entry day when the schedule confirms itself, posted on its date when the schedule is posted.
void copyOccurrenceValues(const ScheduleRecord& schedule, const platform::Date& entry, TransactionRecord& occurrence);

}  // namespace LegacyDocument
