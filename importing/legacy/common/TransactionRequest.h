#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.h"
#include "platform/Variant.h"

// The register query of an older document, the same in both versions: the transactions of one account limited
// by a date range, a posted state and a search phrase, in the order of given columns.
//
// The statement binds every value (the account id, the two dates, the phrase). A sort key is a column name and
// so cannot be bound: only the columns of the version's trans_entry are accepted, and a request naming any other
// key selects nothing (the empty list), as the document itself refuses such a statement. The search phrase keeps
// its LIKE wildcards ("%" and "_" widen the match), as the register's search box always offered.
namespace LegacyDocument {

// A date restriction for the register query.
struct DateRange {
    // specialType codes.
    static constexpr int64_t kBetween = 0;  // fromDate to toDate, both inclusive, when both are set
    static constexpr int64_t kNothing = 1;  // selects nothing
    static constexpr int64_t kAllDates = 2; // no restriction

    std::optional<platform::Date> fromDate;
    std::optional<platform::Date> toDate;
    int64_t specialType = kBetween;

    static std::shared_ptr<DateRange> dateRangeFromTo(std::optional<platform::Date> fromDate,
                                                      std::optional<platform::Date> toDate);
    static std::shared_ptr<DateRange> dateRangeWithSpecialType(int64_t specialType);
};

// The parameters of one register query; a new request lists the whole register, last transaction first.
struct TransactionRequest {
    // postedMode codes; any other value keeps every row.
    static constexpr int64_t kPostedOnly = 1;
    static constexpr int64_t kUnpostedOnly = 2;

    bool ascending = false;
    std::shared_ptr<DateRange> dateRange;
    int64_t postedMode = 0;
    std::string searchPhrase;
    // Columns of trans_entry, most significant first; all share the direction of `ascending`. Empty: sort_order.
    std::vector<std::string> sortBy;
};

// One statement and the values bound to its "?" placeholders in order.
struct BoundQuery {
    std::string sql;
    platform::VariantArray values;
};

// The SELECT of the request over the given columns of trans_entry (the version's column list, which is also the
// list of accepted sort keys). None when the request selects nothing: a range of kNothing, or a sort key that is
// not one of the columns (compared ignoring ASCII letter case, as SQLite compares names).
std::optional<BoundQuery> registerQuery(int64_t accountId, const TransactionRequest& request,
                                        const std::vector<std::string>& columns);

}  // namespace LegacyDocument
