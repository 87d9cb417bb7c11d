#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "importing/version2/HTMLTag.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// One scheduled transaction of a version-2 document: a tag-markup element named "SHLD" whose attributes hold the
// schedule. The record keeps no copy of any value: every getter reads and converts its attribute at the call, and
// every setter writes it back as text through the element.
//
// Reading rules (a missing attribute, and for texts and dates an empty one, gives the default in brackets):
// - integers "advnc", "catg", "runsleft", "schint", "unit" (0): the leading decimal number, cut toward zero
//   ("2.9" is 2, "-1" is -1, text without a leading number 0);
// - the amount "amt" (0): C-locale decimal text first, then the user's locale's form ("1.234,56" in de_DE);
// - booleans "conf", "post" (false) and "enabled" (true): true exactly for "1";
// - dates "init", "next" (none): SQL date text "YYYY-MM-DD", the day at 00:00:00;
// - texts "desc", "memo", "type" (empty) and "nick" (the value of "desc").
// The getters never raise. A value that cannot be read gives the default, so a reader that keeps records checks
// them first with unreadableValue(), which names the first value of the schedule in no form these rules read.
//
// Stepping after a run (DoNextRun) ends a schedule instead of repeating a date: a step that does not move the next
// run date forward (interval 0 or below, or a unit that is none of the four) or that leaves the four-digit years
// makes the run just made the last one.
namespace FileFormatV2 {

class ScheduledTransaction {
public:
    // The units of "unit".
    static constexpr int64_t Days = 0;
    static constexpr int64_t Weeks = 1;
    static constexpr int64_t Months = 2;
    static constexpr int64_t Years = 3;
    // "runsleft" of a schedule without limit.
    static constexpr int64_t WithoutLimit = -1;

    // An element named "SHLD" with "unit" 2 and "schint" 1: monthly, enabled, no next run date.
    ScheduledTransaction();
    ScheduledTransaction(const ScheduledTransaction&) = delete;
    ScheduledTransaction& operator=(const ScheduledTransaction&) = delete;

    int64_t advancedRun() const;
    void setAdvancedRun(int64_t days);
    platform::Currency amount() const;
    void setAmount(platform::Currency amount);
    bool autoConfirm() const;
    void setAutoConfirm(bool value);
    int64_t categoryID() const;
    void setCategoryID(int64_t id);
    std::string description() const;
    void setDescription(std::string_view text);
    bool enabled() const;
    void setEnabled(bool value);
    std::optional<platform::Date> initialDate() const;
    void setInitialDate(const platform::Date& date);
    std::string memo() const;
    void setMemo(std::string_view text);
    // The next run date; with lessAdvance, moved back by advancedRun days (the day the occurrence is entered).
    std::optional<platform::Date> nextRunDate(bool lessAdvance) const;
    // Writes "next" ("" for none); the first date ever given to a record without "init" becomes its initial date.
    void setNextRunDate(const std::optional<platform::Date>& date);
    // "nick" when the element has it, even empty; else "desc".
    std::string nickname() const;
    void setNickname(std::string_view text);
    bool reconciled() const;
    void setReconciled(bool value);
    int64_t remainingRuns() const;
    void setRemainingRuns(int64_t runs);
    int64_t scheduleInterval() const;
    void setScheduleInterval(int64_t interval);
    int64_t scheduleUnit() const;
    void setScheduleUnit(int64_t unit);
    std::string type() const;
    void setType(std::string_view text);

    // The element as markup, and replacing the whole element by one parsed tag text (nothing of the
    // constructor's attributes survives).
    std::string stream() const;
    void setStream(std::string_view markup);

    // No next run date.
    bool isDone() const;
    // Sets the element's deletion mark; every attribute stays readable.
    void deleteRecord();
    bool isDeleted() const;

    // Advances an enabled schedule after one run: counts a limited schedule down (ending it at 0) and moves the
    // next run date on by the interval and unit. A disabled record or one without a next run date is left as it
    // is. A count of 0 or below -1 makes this run the last. A step that would not move the date forward, or
    // would move it past the year 9999 or by more than about 10,000 years, ends the schedule (no next run date).
    void DoNextRun();

    // "Schedule amount in unexpected format: x" or "Schedule date in unexpected format: x" for the first
    // non-empty "amt" or "next" that the getters cannot read; none when every value the import uses reads.
    std::optional<std::string> unreadableValue() const;

    // The element itself (owned by the record).
    const std::shared_ptr<HTMLTag>& element() const { return mStorage; }

private:
    int64_t integer(std::string_view name) const;
    void setInteger(std::string_view name, int64_t value);
    bool boolean(std::string_view name, bool whenMissing) const;
    void setBoolean(std::string_view name, bool value);
    std::optional<platform::Date> date(std::string_view name) const;

    std::shared_ptr<HTMLTag> mStorage;
};

}  // namespace FileFormatV2
