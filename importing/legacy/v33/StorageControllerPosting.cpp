// The posting of due scheduled transactions of a version-3.3 document.
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::ScheduleRecord;
using LegacyDocument::WriteScope;
using platform::Date;

namespace {

// The longest advance, in days, either way: ten years. A longer one (a stored number can be anything) would enter
// a backlog of every occurrence up to the year 9999 at once; such a schedule is never due.
constexpr int64_t kLongestAdvance = 3660;
// The farthest one repeat step may move a date: about ten thousand years, in each unit.
constexpr int64_t kLongestStepDays = 3660000;
constexpr int64_t kLongestStepMonths = 120000;
constexpr int64_t kLastYear = 9999;

Date dayOf(const Date& date) { return date.startOfDay(); }

// The day the occurrence is entered: its date less the advance.
std::optional<Date> entryDate(const ScheduledTransaction& schedule) {
    if (schedule.advancedRun < -kLongestAdvance || schedule.advancedRun > kLongestAdvance) return std::nullopt;
    return dayOf(*schedule.eventDate).addingDays(-schedule.advancedRun);
}

bool isDue(const ScheduledTransaction& schedule, const std::string& today) {
    if (!schedule.enabled || schedule.eventType != ScheduleRecord::kEventPosted || !schedule.eventDate) return false;
    if (!schedule.account || !schedule.category) return false;
    // The other side of a transfer needs its account: a schedule whose transfer account is gone waits.
    if (schedule.mode == ScheduledTransaction::kTransferMode && !schedule.transferAccount) return false;
    auto entry = entryDate(schedule);
    return entry && entry->sqlDate() <= today;
}

// The date one repeat step after this one, or none: the repeat type is none of the four units, or the step does not
// move the date forward (an interval of 0 or below would post the same day in every pass for ever), or it moves it
// beyond the reach of the calendar. Month and year steps carry as the calendar does (31 January and a month is
// 3 March, or 2 March in a leap year), as the program's own schedules step.
std::optional<Date> nextDate(const ScheduledTransaction& schedule) {
    const Date current = dayOf(*schedule.eventDate);
    int64_t steps = 0;
    Date next;
    switch (schedule.repeatType) {
        case ScheduleRecord::kRepeatDays:
        case ScheduleRecord::kRepeatWeeks: {
            const int64_t unit = schedule.repeatType == ScheduleRecord::kRepeatWeeks ? 7 : 1;
            if (__builtin_mul_overflow(schedule.repeatInterval, unit, &steps) || steps > kLongestStepDays) {
                return std::nullopt;
            }
            next = current.addingDays(steps);
            break;
        }
        case ScheduleRecord::kRepeatMonths:
        case ScheduleRecord::kRepeatYears: {
            const int64_t unit = schedule.repeatType == ScheduleRecord::kRepeatYears ? 12 : 1;
            if (__builtin_mul_overflow(schedule.repeatInterval, unit, &steps) || steps > kLongestStepMonths) {
                return std::nullopt;
            }
            next = current.addingMonths(steps);
            break;
        }
        default:
            return std::nullopt;
    }
    if (steps <= 0 || next.year() > kLastYear || next.sqlDate() <= current.sqlDate()) return std::nullopt;
    return next;
}

}  // namespace

std::shared_ptr<Transaction> StorageController::occurrence(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                           const std::shared_ptr<Account>& account,
                                                           platform::Currency amount, const Date& entry) {
    auto transaction = platform::make<Transaction>();
    transaction->account = account;
    transaction->setStorage(schedule->storage() ? schedule->storage() : selfAs<StorageController>());
    transaction->setScheduleId(schedule->id);
    transaction->amount = amount;
    transaction->category = schedule->category;
    if (schedule->autoConfirm) transaction->confirmDate = entry;
    transaction->description = schedule->description;
    transaction->eventDate = schedule->eventDate;
    transaction->memo = schedule->memo;
    if (schedule->posted) transaction->postedDate = schedule->eventDate;
    transaction->type = schedule->type;
    transaction->mode = schedule->mode;
    return transaction;
}

bool StorageController::processScheduledTransactions(const Connection& given) {
    WriteScope write(*this, given, writeLog());
    if (!write) return false;
    const Connection& db = write.get();

    std::vector<std::shared_ptr<ScheduledTransaction>> schedules;
    for (const auto& account : accounts(db)) {
        for (auto& schedule : scheduledTransactions(account, db)) {
            if (schedule) schedules.push_back(std::move(schedule));
        }
    }
    const std::string today = Date::now().sqlDate();

    // Passes: each enters at most one occurrence per schedule, so backlogs come interleaved in list order; the run
    // ends after a pass that entered nothing.
    int64_t posted = 0;
    for (int64_t pass = 1; pass > 0;) {
        pass = 0;
        for (const auto& schedule : schedules) {
            if (!isDue(*schedule, today)) continue;
            noteWritten(Written::Schedule, schedule->id);
            postOccurrence(schedule, *entryDate(*schedule), db);
            ++posted;
            ++pass;
            if (schedule->repeatCount != -1) schedule->repeatCount = std::max<int64_t>(schedule->repeatCount - 1, 0);
            schedule->eventDate = schedule->repeatCount != -1 && schedule->repeatCount < 1 ? std::nullopt
                                                                                           : nextDate(*schedule);
            UpdateScheduledTransaction(schedule, db);
        }
    }
    if (posted > 0) write.commit();
    return true;
}

void StorageController::postOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule, const Date& entry,
                                       const Connection& db) {
    auto transaction = occurrence(schedule, schedule->account, schedule->amount, entry);
    std::shared_ptr<Transaction> partner;
    if (schedule->mode == ScheduledTransaction::kTransferMode) {
        partner = occurrence(schedule, schedule->transferAccount, schedule->amount * -1, entry);
        if (partner->amount.isNegative()) {
            partner->description = "Transfer To " + schedule->account->label;
            transaction->description = "Transfer From " + schedule->transferAccount->label;
        } else {
            partner->description = "Transfer From " + schedule->account->label;
            transaction->description = "Transfer To " + schedule->transferAccount->label;
        }
    }
    UpdateTransaction(transaction, db);
    if (!partner) return;
    UpdateTransaction(partner, db);
    transaction->setTransferId(partner->id);
    partner->setTransferId(transaction->id);
    WriteExistingTransactionChanges(transaction, db);
    WriteExistingTransactionChanges(partner, db);
}

}  // namespace FileFormatV33
