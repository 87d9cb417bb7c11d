#pragma once

#include <optional>
#include <string>

#include "importing/legacy/common/ScheduleRecord.h"
#include "platform/Date.h"

// The posting rules of an older document's schedules, the same in both versions: when an occurrence is due, the
// day it is entered, and how a schedule moves on after a posting. Stored numbers can be anything, so every step is
// bounded: an advance of more than ten years either way is never due, and a step that does not move the date
// forward, or moves it beyond the year 9999, ends the schedule after the posting instead of posting the same day
// for ever. Month and year steps carry as the calendar does (31 January and a month is 3 March, or 2 March in a
// leap year), as the program's own schedules step.
namespace LegacyDocument {

// The day the schedule's next occurrence is entered: its date less the advance; none without a date or with an
// advance beyond ten years.
std::optional<platform::Date> entryDay(const ScheduleRecord& schedule);
// Enabled, of event type kEventPosted, dated, and entered on or before the day whose SQL date text is `today`.
bool isDueOn(const ScheduleRecord& schedule, const std::string& today);
// The date one repeat step after the day, or none (an unknown unit, a step that does not move the date forward or
// goes beyond the calendar's reach).
std::optional<platform::Date> nextRepeatDate(const platform::Date& day, int64_t repeatType, int64_t interval);
// After a posting: the count lowered (unless -1; never below 0) and the date moved on, or none when the schedule
// has ended (a limited count used up, or no next date).
void advanceAfterPosting(ScheduleRecord& schedule);

}  // namespace LegacyDocument
