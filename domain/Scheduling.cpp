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
bool hasSoundAdvance(const ScheduleTerms& terms) {
    return terms.advanceRun >= -kLongestAdvance && terms.advanceRun <= kLongestAdvance;
}

// The day on which the occurrence is entered: the due date less advanceRun days, carried across months.
Date entryDate(const ScheduleTerms& terms) {
    Date entry = dayOf(*terms.eventDate);
    entry.setDay(int(entry.day() - std::clamp<int64_t>(terms.advanceRun, -kLongestAdvance, kLongestAdvance)));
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

// The due date after this one, or none when the schedule's step is not one of the four units, does not move
// the date forward (an interval of 0 or below would post the same occurrence in every pass), or moves it
// beyond the reach or past the last year.
std::optional<Date> nextDueDate(const ScheduleTerms& terms) {
    Date current = dayOf(*terms.eventDate);
    Date next = current;
    int64_t interval = terms.repeatInterval;
    std::optional<int> field;
    switch (terms.repeatType) {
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

// The schedule's terms as it holds them; its transfer account is read only for a transfer.
ScheduleTerms termsOf(const std::shared_ptr<ScheduledTransaction>& schedule) {
    ScheduleTerms terms;
    terms.enabled = schedule->enabled();
    terms.eventType = schedule->eventType();
    terms.eventDate = schedule->eventDate();
    terms.advanceRun = schedule->advanceRun();
    terms.repeatCount = schedule->repeatCount();
    terms.repeatInterval = schedule->repeatInterval();
    terms.repeatType = schedule->repeatType();
    terms.mode = schedule->mode();
    terms.hasTransferAccount = terms.mode == Transaction::Transfer && schedule->transferAccount() != nullptr;
    terms.autoConfirm = schedule->autoConfirm();
    terms.posted = schedule->posted();
    terms.amount = schedule->amount();
    terms.description = schedule->description();
    terms.memo = schedule->memo();
    terms.type = schedule->type();
    return terms;
}

// Enters the schedule's due occurrence: one transaction in the schedule's account or, for a transfer, both sides,
// the schedule's account's side first.
void enterOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule, const ScheduleTerms& terms) {
    TransactionValues values = occurrenceValues(terms);
    values.scheduledTransaction = schedule;
    if (terms.mode != Transaction::Transfer) {
        enterTransaction(schedule->account(), values);
        return;
    }
    // A schedule of a positive amount brings money into its account from the transfer account.
    const platform::Currency amount = terms.amount;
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
    ScheduleTerms terms = termsOf(schedule);
    enterOccurrence(schedule, terms);
    const int64_t repeatCount = terms.repeatCount;
    advanceAfterPosting(terms);
    if (repeatCount != -1) schedule->setRepeatCount(terms.repeatCount);
    schedule->setEventDate(terms.eventDate);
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

bool isDue(const ScheduleTerms& terms, const std::string& today) {
    if (!terms.enabled) return false;
    if (terms.eventType != ScheduledTransaction::Dated) return false;
    if (!terms.eventDate || !hasSoundAdvance(terms)) return false;
    if (entryDate(terms).sqlDate() > today) return false;
    // The counterpart of a transfer needs its account; a schedule whose transfer account was deleted stays
    // as it is until the user gives it another one.
    if (terms.mode == Transaction::Transfer && !terms.hasTransferAccount) return false;
    return true;
}

TransactionValues occurrenceValues(const ScheduleTerms& terms) {
    const Date due = atNoon(*platform::require(terms.eventDate, "The schedule has no due date."));
    std::optional<Date> confirmed, posted;
    if (terms.autoConfirm) confirmed = entryDate(terms);
    if (terms.posted) posted = due;
    return TransactionValues{.eventDate = due,
                             .confirmDate = confirmed,
                             .postedDate = posted,
                             .amount = terms.amount,
                             .description = terms.description,
                             .memo = terms.memo,
                             .type = terms.type,
                             .mode = terms.mode};
}

void advanceAfterPosting(ScheduleTerms& terms) {
    // -1 repeats for ever; any other count below 1 (a stored count can be any number) allows this one posting.
    if (terms.repeatCount != -1) terms.repeatCount = terms.repeatCount > 0 ? terms.repeatCount - 1 : 0;
    std::optional<Date> next = terms.repeatCount == 0 ? std::nullopt : nextDueDate(terms);
    // Held as the entity holds a due date: at noon of its day.
    terms.eventDate = next ? std::optional<Date>(atNoon(*next)) : std::nullopt;
}

void runPostingPasses(size_t count, const std::function<bool(size_t)>& postIfDue) {
    for (;;) {
        int posted = 0;
        for (size_t i = 0; i < count; ++i) {
            if (postIfDue(i)) ++posted;
            platform::yieldToOthers();
        }
        if (posted == 0) break;
        platform::yieldToOthers();
    }
}

std::vector<PostedOccurrence> postDueOccurrences(std::vector<ScheduleTerms>& schedules, const std::string& today) {
    std::vector<PostedOccurrence> posted;
    runPostingPasses(schedules.size(), [&](size_t i) {
        ScheduleTerms& terms = schedules[i];
        if (terms.mode == Transaction::Transfer || !isDue(terms, today)) return false;
        posted.push_back({i, occurrenceValues(terms)});
        advanceAfterPosting(terms);
        return true;
    });
    return posted;
}

std::vector<std::shared_ptr<ScheduledTransaction>> processScheduledTransactions(
    const std::shared_ptr<Account>& account) {
    std::vector<std::shared_ptr<ScheduledTransaction>> schedules =
        platform::require(account, "No account given.")->scheduledTransactions();
    std::vector<std::shared_ptr<ScheduledTransaction>> disabled;
    std::string today = Date::now().sqlDate();
    runPostingPasses(schedules.size(), [&](size_t i) {
        const auto& schedule = schedules[i];
        if (!isDue(termsOf(schedule), today)) return false;
        if (postOrDisable(schedule)) return true;
        disabled.push_back(schedule);
        return false;
    });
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
