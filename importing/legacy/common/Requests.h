#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.h"
#include "platform/Object.h"

// The questions the register and the suggestion lists of an older document ask: plain records, read once by the
// query and never changed by it.
namespace LegacyDocument {

// A date limit of a register query.
class DateRange : public platform::Object {
public:
    // Kinds of specialType.
    static constexpr int64_t kFromTo = 0;    // fromDate to toDate, both days included, when both are there
    static constexpr int64_t kNoDates = 1;   // no transaction at all
    static constexpr int64_t kAllDates = 2;  // no limit, whatever dates the range holds

    std::optional<platform::Date> fromDate;
    int64_t specialType = kFromTo;
    std::optional<platform::Date> toDate;

    static std::shared_ptr<DateRange> dateRangeFromTo(std::optional<platform::Date> from,
                                                      std::optional<platform::Date> to);
    static std::shared_ptr<DateRange> dateRangeWithSpecialType(int64_t specialType);
};

// A register query: the account's transactions within a date range, of a posted state, holding a phrase, sorted.
class TransactionRequest : public platform::Object {
public:
    // Values of postedMode.
    static constexpr int64_t kAnyPostedState = 0;
    static constexpr int64_t kPostedOnly = 1;
    static constexpr int64_t kNotPostedOnly = 2;

    bool ascending = false;
    std::shared_ptr<DateRange> dateRange;  // none: all dates
    int64_t postedMode = kAnyPostedState;
    std::string searchPhrase;
    // Columns of trans_entry, in order of precedence; empty: sort_order.
    std::vector<std::string> sortBy;
};

// A text as the operand of LIKE ... ESCAPE '\' that matches only itself (letter case of ASCII letters aside):
// the backslash, "%" and "_" are escaped with a backslash.
std::string likeLiteral(std::string_view text);
inline constexpr std::string_view kLikeEscape = " ESCAPE '\\'";

}  // namespace LegacyDocument
