#include "importing/legacy/common/SchedulePosting.h"

#include <algorithm>

namespace LegacyDocument {

using platform::Date;

namespace {

// The longest advance, in days, either way: ten years. A longer one would enter a backlog of every occurrence up
// to the year 9999 at once.
constexpr int64_t kLongestAdvance = 3660;
// The farthest one repeat step may move a date, in days and in months: about ten thousand years.
constexpr int64_t kLongestStepDays = 3660000;
constexpr int64_t kLongestStepMonths = 120000;
constexpr int kLastYear = 9999;

}  // namespace

std::optional<Date> entryDay(const ScheduleRecord& schedule) {
    if (!schedule.eventDate) return std::nullopt;
    if (schedule.advancedRun < -kLongestAdvance || schedule.advancedRun > kLongestAdvance) return std::nullopt;
    return schedule.eventDate->startOfDay().addingDays(-schedule.advancedRun);
}

bool isDueOn(const ScheduleRecord& schedule, const std::string& today) {
    if (!schedule.enabled || schedule.eventType != ScheduleRecord::kEventPosted) return false;
    auto entry = entryDay(schedule);
    return entry && entry->sqlDate() <= today;
}

std::optional<Date> nextRepeatDate(const Date& day, int64_t repeatType, int64_t interval) {
    const Date current = day.startOfDay();
    int64_t steps = 0;
    Date next;
    switch (repeatType) {
        case ScheduleRecord::kRepeatDays:
        case ScheduleRecord::kRepeatWeeks: {
            const int64_t unit = repeatType == ScheduleRecord::kRepeatWeeks ? 7 : 1;
            if (__builtin_mul_overflow(interval, unit, &steps) || steps <= 0 || steps > kLongestStepDays)
                return std::nullopt;
            next = current.addingDays(steps);
            break;
        }
        case ScheduleRecord::kRepeatMonths:
        case ScheduleRecord::kRepeatYears: {
            const int64_t unit = repeatType == ScheduleRecord::kRepeatYears ? 12 : 1;
            if (__builtin_mul_overflow(interval, unit, &steps) || steps <= 0 || steps > kLongestStepMonths)
                return std::nullopt;
            next = current.addingMonths(steps);
            break;
        }
        default:
            return std::nullopt;
    }
    if (next.year() > kLastYear || next.sqlDate() <= current.sqlDate()) return std::nullopt;
    return next;
}

void advanceAfterPosting(ScheduleRecord& schedule) {
    if (schedule.repeatCount != -1) schedule.repeatCount = std::max<int64_t>(schedule.repeatCount - 1, 0);
    if (schedule.repeatCount != -1 && schedule.repeatCount < 1) {
        schedule.eventDate.reset();
    } else if (schedule.eventDate) {
        schedule.eventDate = nextRepeatDate(*schedule.eventDate, schedule.repeatType, schedule.repeatInterval);
    }
}

}  // namespace LegacyDocument
