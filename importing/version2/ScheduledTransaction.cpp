/*
 * Wraps one tag-markup element named "SHLD" and reads and writes a scheduled transaction's fields
 * as its attributes. Every getter converts the attribute's text at the call and every setter
 * writes text back, so the element is the only state. DoNextRun uses those accessors to count down
 * the remaining runs and step the next run date by the interval and unit, clearing the date when
 * the schedule ends. unreadableValue applies the same amount and date parsers as the getters, so a
 * value it passes is one the getters read.
 */
#include "importing/version2/ScheduledTransaction.h"

#include <algorithm>

#include "platform/NumberFormat.h"
#include "platform/NumberParse.h"

namespace FileFormatV2 {

namespace {

using platform::Currency;
using platform::Date;

// Attribute names.
constexpr std::string_view kAdvance = "advnc";
constexpr std::string_view kAmount = "amt";
constexpr std::string_view kAutoConfirm = "conf";
constexpr std::string_view kCategory = "catg";
constexpr std::string_view kDescription = "desc";
constexpr std::string_view kEnabled = "enabled";
constexpr std::string_view kInitialDate = "init";
constexpr std::string_view kMemo = "memo";
constexpr std::string_view kNextRun = "next";
constexpr std::string_view kNickname = "nick";
constexpr std::string_view kReconciled = "post";
constexpr std::string_view kRunsLeft = "runsleft";
constexpr std::string_view kInterval = "schint";
constexpr std::string_view kUnit = "unit";
constexpr std::string_view kType = "type";

constexpr std::string_view kElementName = "SHLD";

// The farthest a date moves in one step or by the advance, in days or months or years: about 10,000 years of days,
// more than four-digit years span. Keeps every step's arithmetic far from overflowing.
constexpr int64_t kLongestReach = 3660000;
// The last year a next run date may reach; its SQL text has four digits.
constexpr int kLastYear = 9999;

// Tries the C-locale form first and the user's locale only when that fails, so plain decimal text
// always reads the same whatever the locale.
std::optional<Currency> readAmount(std::string_view text) {
    if (auto amount = Currency::parse(text)) return amount;
    return platform::parseLocaleCurrency(text);
}

// The time of day is dropped, so two dates on the same day compare equal when DoNextRun checks for
// a forward step.
std::optional<Date> readDate(std::string_view text) {
    auto date = Date::fromSQL(text);
    if (!date) return std::nullopt;
    return date->startOfDay();
}

// A field moved by steps of the unit's size, or none beyond the reach.
std::optional<int> stepped(int field, int64_t steps, int64_t size) {
    int64_t offset = 0;
    // The offset is refused on 64-bit overflow or beyond the reach, e.g. 1,000,000 weeks is
    // 7,000,000 days and gives none, which DoNextRun treats as the end of the schedule.
    if (__builtin_mul_overflow(steps, size, &offset) || offset > kLongestReach || offset < -kLongestReach) {
        return std::nullopt;
    }
    return int(field + offset);
}

}  // namespace

// The element is created before any setter runs, because every setter writes through mStorage.
ScheduledTransaction::ScheduledTransaction() : mStorage(platform::make<HTMLTag>()) {
    mStorage->SetTagName(kElementName);
    setScheduleUnit(Months);
    setScheduleInterval(1);
}

// ---- attribute access ----

int64_t ScheduledTransaction::integer(std::string_view name) const {
    // A missing attribute comes back as "", which gives 0 as text with no leading number.
    return platform::parseLeadingInteger(mStorage->GetValue(name, ""));
}

void ScheduledTransaction::setInteger(std::string_view name, int64_t value) {
    mStorage->SetValue(name, std::to_string(value));
}

bool ScheduledTransaction::boolean(std::string_view name, bool whenMissing) const {
    // A present attribute with any text but "1", including "true" or "", reads false; only a
    // missing one takes whenMissing.
    if (!mStorage->AttributeFound(name)) return whenMissing;
    return mStorage->GetValue(name, "") == "1";
}

void ScheduledTransaction::setBoolean(std::string_view name, bool value) {
    mStorage->SetValue(name, value ? "1" : "0");
}

std::optional<Date> ScheduledTransaction::date(std::string_view name) const {
    const std::string text = mStorage->GetValue(name, "");
    // An empty value counts as no date without reaching the parser, which is how setNextRunDate's
    // "" stores none.
    if (text.empty()) return std::nullopt;
    return readDate(text);
}

int64_t ScheduledTransaction::advancedRun() const { return integer(kAdvance); }
void ScheduledTransaction::setAdvancedRun(int64_t days) { setInteger(kAdvance, days); }

Currency ScheduledTransaction::amount() const {
    // Text that neither parser reads falls back to a zero Currency; unreadableValue reports that
    // case.
    return readAmount(mStorage->GetValue(kAmount, "")).value_or(Currency());
}
void ScheduledTransaction::setAmount(Currency amount) { mStorage->SetValue(kAmount, amount.toString()); }

bool ScheduledTransaction::autoConfirm() const { return boolean(kAutoConfirm, false); }
void ScheduledTransaction::setAutoConfirm(bool value) { setBoolean(kAutoConfirm, value); }

int64_t ScheduledTransaction::categoryID() const { return integer(kCategory); }
void ScheduledTransaction::setCategoryID(int64_t id) { setInteger(kCategory, id); }

std::string ScheduledTransaction::description() const { return mStorage->GetValue(kDescription, ""); }
void ScheduledTransaction::setDescription(std::string_view text) { mStorage->SetValue(kDescription, text); }

bool ScheduledTransaction::enabled() const { return boolean(kEnabled, true); }
void ScheduledTransaction::setEnabled(bool value) { setBoolean(kEnabled, value); }

std::optional<Date> ScheduledTransaction::initialDate() const { return date(kInitialDate); }
void ScheduledTransaction::setInitialDate(const Date& date) { mStorage->SetValue(kInitialDate, date.sqlDate()); }

std::string ScheduledTransaction::memo() const { return mStorage->GetValue(kMemo, ""); }
void ScheduledTransaction::setMemo(std::string_view text) { mStorage->SetValue(kMemo, text); }

std::optional<Date> ScheduledTransaction::nextRunDate(bool lessAdvance) const {
    auto next = date(kNextRun);
    if (!next || !lessAdvance) return next;
    // The advance is clamped before it is negated so that addingDays always gets a bounded count;
    // with next on the 10th and an advance of 3, the result is the 7th.
    return next->addingDays(-std::clamp<int64_t>(advancedRun(), -kLongestReach, kLongestReach));
}

void ScheduledTransaction::setNextRunDate(const std::optional<Date>& date) {
    // Only the first date given to a record without "init" becomes its initial date; clearing the
    // next run date leaves "init" as it is.
    if (date && !initialDate()) setInitialDate(*date);
    mStorage->SetValue(kNextRun, date ? date->sqlDate() : std::string());
}

std::string ScheduledTransaction::nickname() const {
    // A present "nick" wins even when empty, so a cleared nickname does not fall back to the
    // description.
    if (mStorage->AttributeFound(kNickname)) return mStorage->GetValue(kNickname, "");
    return description();
}
void ScheduledTransaction::setNickname(std::string_view text) { mStorage->SetValue(kNickname, text); }

bool ScheduledTransaction::reconciled() const { return boolean(kReconciled, false); }
void ScheduledTransaction::setReconciled(bool value) { setBoolean(kReconciled, value); }

int64_t ScheduledTransaction::remainingRuns() const { return integer(kRunsLeft); }
void ScheduledTransaction::setRemainingRuns(int64_t runs) { setInteger(kRunsLeft, runs); }

int64_t ScheduledTransaction::scheduleInterval() const { return integer(kInterval); }
void ScheduledTransaction::setScheduleInterval(int64_t interval) { setInteger(kInterval, interval); }

int64_t ScheduledTransaction::scheduleUnit() const { return integer(kUnit); }
void ScheduledTransaction::setScheduleUnit(int64_t unit) { setInteger(kUnit, unit); }

std::string ScheduledTransaction::type() const { return mStorage->GetValue(kType, ""); }
void ScheduledTransaction::setType(std::string_view text) { mStorage->SetValue(kType, text); }

std::string ScheduledTransaction::stream() const { return mStorage->GetStream(); }
void ScheduledTransaction::setStream(std::string_view markup) { mStorage->SetStream(markup); }

bool ScheduledTransaction::isDone() const { return !nextRunDate(false); }

// Only the mark changes; the attributes stay in the element.
void ScheduledTransaction::deleteRecord() { mStorage->MarkAsDeleted = true; }
bool ScheduledTransaction::isDeleted() const { return mStorage->MarkAsDeleted; }

// ---- after a run ----

void ScheduledTransaction::DoNextRun() {
    // A disabled schedule keeps both its count and its date.
    if (!enabled()) return;
    const auto current = nextRunDate(false);
    if (!current) return;
    const int64_t runs = remainingRuns();
    if (runs != WithoutLimit) {
        // A count of 0 or below -1 is not one a schedule is stored with; it allows this one run, as the
        // register's posting of schedules reads it, rather than counting down into "without limit" or for ever.
        const int64_t left = runs > 0 ? runs - 1 : 0;
        setRemainingRuns(left);
        if (left == 0) {
            // The count is written before the date is cleared, so a finished schedule stores
            // "runsleft" 0 and no next run date.
            setNextRunDate(std::nullopt);
            return;
        }
    }
    // The step works on a copy so the old date stays available for the forward-step test below.
    Date next = *current;
    const int64_t interval = scheduleInterval();
    std::optional<int> field;
    switch (scheduleUnit()) {
        case Days:
            if ((field = stepped(next.day(), interval, 1))) next.setDay(*field);
            break;
        case Weeks:
            // Weeks step the day field by seven per interval, e.g. an interval of 2 adds 14 to the
            // day.
            if ((field = stepped(next.day(), interval, 7))) next.setDay(*field);
            break;
        case Months:
            if ((field = stepped(next.month(), interval, 1))) next.setMonth(*field);
            break;
        case Years:
            if ((field = stepped(next.year(), interval, 1))) next.setYear(*field);
            break;
        // An unknown unit leaves field empty, which the test below turns into the end of the
        // schedule.
        default:
            break;
    }
    // A date that did not move forward would be run again and again on the same day: the schedule ends.
    if (!field || next <= *current || next.year() > kLastYear) {
        setNextRunDate(std::nullopt);
        return;
    }
    setNextRunDate(next);
}

std::optional<std::string> ScheduledTransaction::unreadableValue() const {
    const std::string amountText = mStorage->GetValue(kAmount, "");
    // The amount is checked before the date, so only the first problem is named.
    if (!amountText.empty() && !readAmount(amountText)) return "Schedule amount in unexpected format: " + amountText;
    const std::string nextText = mStorage->GetValue(kNextRun, "");
    if (!nextText.empty() && !readDate(nextText)) return "Schedule date in unexpected format: " + nextText;
    return std::nullopt;
}

}  // namespace FileFormatV2
