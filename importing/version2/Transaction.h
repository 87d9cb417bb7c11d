#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"

// One transaction row of a version-2 document: up to ten tab-separated fields, no quoting, no escapes:
//
//   1 type or check-number text   2 date "YYYY-MM-DD"   3 description   4 amount   5 posted mark "1"/"0"
//   6 memo   7 confirmed mark "1"/"0"   8 category number   9 split ID (0: no split)   10 split-parent mark "1"/"0"
//
// A row may stop after any field from the second on; the missing ones keep the defaults (amount 0, marks false but
// confirmed true, numbers 0, texts empty). Reading never raises: a field that does not fit makes the row invalid
// (Valid false) and the reading goes on with the next field; only an eleventh field stops it. problem() names the
// first field that did not fit, so that a reader can say why it dropped the row.
//
// Numbers are C-locale decimal text (blanks around allowed, an exponent accepted); the amount is kept to four
// decimals, and one beyond the currency's range does not fit. The two integer fields are cut toward zero. A date
// must be exactly ten characters in three parts around "-" and name a real day ("2004-02-30" does not fit).
namespace FileFormatV2 {

class Transaction {
public:
    // A record without a row: not valid, confirmed, dated now.
    Transaction();
    // Reads one row's fields.
    explicit Transaction(const std::vector<std::string_view>& fields);

    platform::Currency amount;
    int64_t category = 0;
    bool checked = false;  // posted (reconciled)
    bool confirmed = true;
    std::string description;
    bool Imported = false;
    std::string memo;
    int64_t splitID = 0;
    std::string transID;  // the type or check-number text
    bool Valid = false;

    // The date; raises NilObjectException for a record that has none (a record a reader keeps always has one).
    platform::Date GetDate() const;
    void SetDate(const platform::Date& date);
    bool hasDate() const { return mDate.has_value(); }

    int64_t GetRefNum() const { return mRefNum; }
    std::string GetRefNumAsText() const;
    // Numbers the record and makes it valid.
    void SetRefNum(int64_t number);

    // A part of a split: a nonzero split ID without the split-parent mark.
    bool isSplitPart() const { return splitID != 0 && !mSplitParent; }
    bool isSplitParent() const { return mSplitParent; }

    // Why reading the row made it invalid ("Amount in unexpected format: 1,5", "Date missing"); empty when it read
    // well.
    const std::string& problem() const { return problem_; }

    // The most fields a row has.
    static constexpr size_t kFieldCount = 10;

private:
    void invalidate(std::string reason);

    std::optional<platform::Date> mDate;
    int64_t mRefNum = 0;
    bool mSplitParent = false;
    std::string problem_;
};

}  // namespace FileFormatV2
