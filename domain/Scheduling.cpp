#include "domain/Scheduling.h"

#include <algorithm>
#include <string>

#include "domain/AttributeKeys.h"
#include "domain/Entry.h"
#include "domain/FetchSupport.h"
#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace Storage {

using platform::Date;

namespace {

// A new date on the day of the given one, at midnight, for the field arithmetic below.
Date dayOf(const Date& date) {
    Date day;
    day.setSQLDate(date.sqlDate());
    return day;
}

// The farthest a schedule's due date may move in one step: about 10,000 years of days, more than the
// four-digit years of the SQL date text span.
constexpr int64_t kLongestReach = 3660000;
// The last year a due date may reach: beyond it the SQL date text that orders the dates gets a fifth digit.
constexpr int kLastYear = 9999;

// The longest advance, in days, either way: ten years. A longer one would enter a backlog of every occurrence
// up to the year 9999 of a daily schedule at once.
constexpr int64_t kLongestAdvance = 3660;

// True when the advance is within the longest; a schedule with any other advance is never due.
bool hasSoundAdvance(const std::shared_ptr<ScheduledTransaction>& schedule) {
    return schedule->advanceRun() >= -kLongestAdvance && schedule->advanceRun() <= kLongestAdvance;
}

// The day on which the occurrence is entered: the due date less advanceRun days, carried across months.
Date entryDate(const std::shared_ptr<ScheduledTransaction>& schedule) {
    Date entry = dayOf(*schedule->eventDate());
    entry.setDay(int(entry.day() - std::clamp<int64_t>(schedule->advanceRun(), -kLongestAdvance, kLongestAdvance)));
    return entry;
}

// A date field moved by steps times unit, or none when that goes beyond the reach (a stored interval can be
// any number; its product must never wrap).
std::optional<int> steppedField(int field, int64_t steps, int64_t unit) {
    int64_t offset = 0;
    if (__builtin_mul_overflow(steps, unit, &offset) || offset > kLongestReach || offset < -kLongestReach) {
        return std::nullopt;
    }
    return int(field + offset);
}

bool isDue(const std::shared_ptr<ScheduledTransaction>& schedule, const std::string& today) {
    if (!schedule->enabled()) return false;
    if (schedule->eventType() != ScheduledTransaction::Dated) return false;
    if (!schedule->eventDate() || !hasSoundAdvance(schedule)) return false;
    if (entryDate(schedule).sqlDate() > today) return false;
    // The counterpart of a transfer needs its account; a schedule whose transfer account was deleted stays
    // as it is until the user gives it another one.
    if (schedule->mode() == Transaction::Transfer && !schedule->transferAccount()) return false;
    return true;
}

// The due date after this one, or none when the schedule's step is not one of the four units, does not move
// the date forward (an interval of 0 or below would post the same occurrence in every pass), or moves it
// beyond the reach or past the last year.
std::optional<Date> nextDueDate(const std::shared_ptr<ScheduledTransaction>& schedule) {
    Date current = dayOf(*schedule->eventDate());
    Date next = current;
    int64_t interval = schedule->repeatInterval();
    std::optional<int> field;
    switch (schedule->repeatType()) {
        case ScheduledTransaction::Days:
            if ((field = steppedField(next.day(), interval, 1))) next.setDay(*field);
            break;
        case ScheduledTransaction::Weeks:
            if ((field = steppedField(next.day(), interval, 7))) next.setDay(*field);
            break;
        case ScheduledTransaction::Months:
            if ((field = steppedField(next.month(), interval, 1))) next.setMonth(*field);
            break;
        case ScheduledTransaction::Years:
            if ((field = steppedField(next.year(), interval, 1))) next.setYear(*field);
            break;
        default:
            return std::nullopt;
    }
    if (!field || next.year() > kLastYear || next.sqlDate() <= current.sqlDate()) return std::nullopt;
    return next;
}

// Enters the schedule's due occurrence: one transaction in the schedule's account or, for a transfer, both sides,
// the schedule's account's side first.
void enterOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule) {
    const Date due = atNoon(*schedule->eventDate());
    std::optional<Date> confirmed, posted;
    if (schedule->autoConfirm()) confirmed = entryDate(schedule);
    if (schedule->posted()) posted = due;
    const platform::Currency amount = schedule->amount();

    const TransactionValues values{.eventDate = due,
                                   .confirmDate = confirmed,
                                   .postedDate = posted,
                                   .amount = amount,
                                   .description = schedule->description(),
                                   .memo = schedule->memo(),
                                   .type = schedule->type(),
                                   .mode = schedule->mode(),
                                   .scheduledTransaction = schedule};
    if (schedule->mode() != Transaction::Transfer) {
        enterTransaction(schedule->account(), values);
        return;
    }
    // A schedule of a positive amount brings money into its account from the transfer account.
    const bool comesIn = amount > platform::Currency();
    TransferEntry transfer;
    transfer.from = comesIn ? schedule->transferAccount() : schedule->account();
    transfer.to = comesIn ? schedule->account() : schedule->transferAccount();
    transfer.amount = comesIn ? amount : -amount;
    transfer.shared = values;
    transfer.wording = TransferWording::Title;
    transfer.incomingFirst = comesIn;
    enterTransfer(transfer);
}

void postOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule) {
    enterOccurrence(schedule);

    // -1 repeats for ever; any other count below 1 (a stored count can be any number) allows this one posting.
    int64_t repeatCount = schedule->repeatCount();
    if (repeatCount != -1) {
        repeatCount = repeatCount > 0 ? repeatCount - 1 : 0;
        schedule->setRepeatCount(repeatCount);
    }
    schedule->setEventDate(repeatCount == 0 ? std::nullopt : nextDueDate(schedule));
    UpdateScheduledTransaction(schedule);
}

// Posts the due occurrence all or nothing. A posting whose figures cannot be computed (an amount that no balance
// can hold) leaves nothing of itself behind; the schedule is disabled instead, so that it is not tried again, and
// false is returned.
bool postOrDisable(const std::shared_ptr<ScheduledTransaction>& schedule) {
    auto context = platform::require(schedule->context(), "The schedule belongs to no object context.");
    try {
        context->performAllOrNothing([&] { postOccurrence(schedule); });
        return true;
    } catch (const platform::OutOfBoundsException&) {
        schedule->setEnabled(false);
        UpdateScheduledTransaction(schedule);
        return false;
    }
}

}  // namespace

std::vector<std::shared_ptr<ScheduledTransaction>> processScheduledTransactions(
    const std::shared_ptr<Account>& account) {
    std::vector<std::shared_ptr<ScheduledTransaction>> schedules =
        platform::require(account, "No account given.")->scheduledTransactions();
    std::vector<std::shared_ptr<ScheduledTransaction>> disabled;
    std::string today = Date::now().sqlDate();
    for (;;) {
        int posted = 0;
        for (const auto& schedule : schedules) {
            if (isDue(schedule, today)) {
                if (postOrDisable(schedule)) {
                    ++posted;
                } else {
                    disabled.push_back(schedule);
                }
            }
            platform::yieldToOthers();
        }
        if (posted == 0) break;
        platform::yieldToOthers();
    }
    return disabled;
}

std::string disabledScheduleMessage(const std::shared_ptr<ScheduledTransaction>& schedule) {
    platform::require(schedule, "No schedule given.");
    std::string name = schedule->description().empty() ? schedule->title() : schedule->description();
    std::string text =
        name.empty() ? "A scheduled entry without a description" : "The scheduled entry \"" + name + "\"";
    if (auto account = schedule->account()) text += " of the account \"" + account->title() + "\"";
    return text +
           " could not be entered: the account's balance cannot hold its amount. The schedule has been disabled and "
           "will not be entered again.";
}

std::vector<std::shared_ptr<ScheduledTransaction>> sortedScheduledTransactions(
    const std::shared_ptr<Account>& account) {
    auto context = detail::contextOf(account);
    auto request = detail::requestFor(context, ScheduledTransaction::kEntityName);
    request->predicate = OskeraStorage::Predicate::predicateWithFormat("account = ?", account);
    for (const std::string& key : {keys::kEventType, keys::kEventDate, keys::kTitle, keys::kDescription}) {
        request->sortDescriptors.push_back(
            OskeraStorage::SortDescriptor::sortDescriptorWithName(key, /*ascending=*/true));
    }
    return detail::objectsOf<ScheduledTransaction>(context->executeFetchRequest(request));
}

}  // namespace Storage
