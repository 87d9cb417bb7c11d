#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "importing/legacy/common/Requests.h"
#include "platform/Variant.h"

// The statement of the register query of an older document, the same in both versions: the transactions of one
// account limited by a date range, a posted state and a search phrase, in the order of given columns.
//
// Every value is bound (the account id, the two days, the phrase). A sort key is a column name and cannot be
// bound: only the columns of the version's trans_entry are accepted, and a request naming any other key selects
// nothing (the empty list), as the document itself refuses such a statement. The search phrase keeps its LIKE
// wildcards ("%" and "_" widen the match), as the register's search field always offered.
namespace LegacyDocument {

// One statement and the values bound to its "?" placeholders in order.
struct BoundQuery {
    std::string sql;
    platform::VariantArray values;
};

// The SELECT of the request over the given columns of trans_entry (the version's column list, which is also the
// list of accepted sort keys). None when the request selects nothing: a range of DateRange::kNoDates, or a sort
// key that is not one of the columns (compared ignoring ASCII letter case, as SQLite compares names).
std::optional<BoundQuery> registerQuery(int64_t accountId, const TransactionRequest& request,
                                        const std::vector<std::string>& columns);

}  // namespace LegacyDocument
