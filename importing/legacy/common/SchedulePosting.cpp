#include "importing/legacy/common/SchedulePosting.h"

#include "domain/Scheduling.h"

namespace LegacyDocument {

using platform::Date;

namespace {

// The document stores the domain's codes.
using Storage::ScheduledTransaction;
static_assert(ScheduleRecord::kEventPosted == ScheduledTransaction::Dated);
static_assert(ScheduleRecord::kRepeatDays == ScheduledTransaction::Days &&
              ScheduleRecord::kRepeatWeeks == ScheduledTransaction::Weeks &&
              ScheduleRecord::kRepeatMonths == ScheduledTransaction::Months &&
              ScheduleRecord::kRepeatYears == ScheduledTransaction::Years);

// The longest advance, in days, either way, as the domain's rules take it: ten years.
constexpr int64_t kLongestAdvance = 3660;

// The schedule's posting terms, for the domain's rules. An older document's schedule has no transfer mode of
// its own here: its controller decides the transfer side.
Storage::ScheduleTerms termsOf(const ScheduleRecord& schedule) {
    Storage::ScheduleTerms terms;
    terms.enabled = schedule.enabled;
    terms.eventType = schedule.eventType;
    terms.eventDate = schedule.eventDate;
    terms.advanceRun = schedule.advancedRun;
    terms.repeatCount = schedule.repeatCount;
    terms.repeatInterval = schedule.repeatInterval;
    terms.repeatType = schedule.repeatType;
    return terms;
}

}  // namespace

std::optional<Date> entryDay(const ScheduleRecord& schedule) {
    if (!schedule.eventDate) return std::nullopt;
    if (schedule.advancedRun < -kLongestAdvance || schedule.advancedRun > kLongestAdvance) return std::nullopt;
    return schedule.eventDate->startOfDay().addingDays(-schedule.advancedRun);
}

bool isDueOn(const ScheduleRecord& schedule, const std::string& today) {
    return Storage::isDue(termsOf(schedule), today);
}

void advanceAfterPosting(ScheduleRecord& schedule) {
    Storage::ScheduleTerms terms = termsOf(schedule);
    Storage::advanceAfterPosting(terms);
    schedule.repeatCount = terms.repeatCount;
    // The document keeps the day alone.
    schedule.eventDate = terms.eventDate ? std::optional<Date>(terms.eventDate->startOfDay()) : std::nullopt;
}

void copyOccurrenceValues(const ScheduleRecord& schedule, const platform::Date& entry, TransactionRecord& occurrence) {
    occurrence.amount = schedule.amount;
    if (schedule.autoConfirm) occurrence.confirmDate = entry;
    occurrence.description = schedule.description;
    occurrence.eventDate = schedule.eventDate;
    occurrence.memo = schedule.memo;
    if (schedule.posted) occurrence.postedDate = schedule.eventDate;
    occurrence.type = schedule.type;
}

}  // namespace LegacyDocument
