/*
 * Builds the SELECT for one account's rows of trans_entry from a TransactionRequest. The filters
 * are joined with AND, and query.values holds one value per placeholder in the order the
 * placeholders appear. ORDER BY uses only names taken from the given column list. A date range of
 * kNoDates, or a sort key that names no column, gives no query.
 */
#include "importing/legacy/common/RegisterQuery.h"

#include <algorithm>

#include "platform/Text.h"

namespace LegacyDocument {

namespace {

// The column of the list that the key names, or none.
const std::string* columnNamed(const std::vector<std::string>& columns, std::string_view key) {
    auto found = std::find_if(columns.begin(), columns.end(), [&](const std::string& c) {
        // Equal length plus a case-blind prefix match means the whole name matches: "Memo" finds
        // "memo", and "mem" finds nothing. The list's spelling is returned, so the caller's key
        // never reaches the statement text.
        return c.size() == key.size() && platform::text::startsWithIgnoringAsciiCase(c, key);
    });
    return found == columns.end() ? nullptr : &*found;
}

}  // namespace

std::optional<BoundQuery> registerQuery(int64_t accountId, const TransactionRequest& request,
                                        const std::vector<std::string>& columns) {
    BoundQuery query;
    // The account condition always comes first, so the account id is always values[0].
    std::vector<std::string> conditions{"account_id=?"};
    query.values.push_back(accountId);

    if (const DateRange* range = request.dateRange.get()) {
        if (range->specialType == DateRange::kNoDates) return std::nullopt;
        // kAllDates, or a range that lacks either end, adds no date condition.
        if (range->specialType != DateRange::kAllDates && range->fromDate && range->toDate) {
            // Only the day counts: a transaction late on the last day is inside.
            conditions.push_back("( date(event_date) BETWEEN ? AND ?)");
            query.values.push_back(range->fromDate->sqlDate());
            query.values.push_back(range->toDate->sqlDate());
        }
    }

    if (request.postedMode == TransactionRequest::kNotPostedOnly) {
        // An empty posted_date counts as not posted, the same as NULL.
        conditions.push_back("( posted_date IS NULL OR posted_date = ''  )");
    } else if (request.postedMode == TransactionRequest::kPostedOnly) {
        conditions.push_back("( posted_date IS NOT NULL AND posted_date <> ''  )");
    }

    if (!request.searchPhrase.empty()) {
        // The phrase is taken as typed, blanks included; its "%" and "_" stay wildcards.
        conditions.push_back("( description LIKE ? OR amount LIKE ? OR memo LIKE ? OR trans_type LIKE ? )");
        const std::string pattern = "%" + request.searchPhrase + "%";
        // There is one copy for each of the four LIKE placeholders; "rent" binds "%rent%" four
        // times.
        for (int i = 0; i < 4; ++i) query.values.push_back(pattern);
    }

    // One direction applies to every sort key.
    const char* direction = request.ascending ? " ASC" : " DESC";
    std::vector<std::string> order;
    if (request.sortBy.empty()) {
        order.push_back(std::string("sort_order") + direction);
    } else {
        for (const std::string& key : request.sortBy) {
            const std::string* column = columnNamed(columns, key);
            // A single unknown key voids the whole query.
            if (!column) return std::nullopt;
            order.push_back(*column + direction);
        }
    }

    query.sql = "SELECT " + platform::text::join(columns, ", ") + " FROM trans_entry WHERE " + platform::text::join(conditions, " AND ") +
                " ORDER BY " + platform::text::join(order, ", ");
    return query;
}

}  // namespace LegacyDocument
