/*
 * Builds and runs register queries for one account. The shared builder turns a
 * PWKTransactionRequest (date range, posted filter, search phrase, sort keys), plus optional extra
 * conditions and an ID list, into a fetch request. The public queries run that fetch for objects,
 * object IDs or an amount sum. The builder returns null when the range asks for no dates, and
 * every caller here then answers empty without touching the store. savedRemoteIDs separately
 * reports which remote IDs the account already stores, in batches of at most kMostRestrictedIDs
 * bound values.
 */
#include "domain/RegisterQuery.h"

#include <algorithm>

#include "domain/AttributeKeys.h"
#include "domain/Model.h"
#include "domain/FetchSupport.h"
#include "platform/NumberParse.h"

using platform::Variant;

std::shared_ptr<PWKDateRange> PWKDateRange::dateRangeFromTo(const std::optional<platform::Date>& fromDate,
                                                            const std::optional<platform::Date>& toDate) {
    auto range = platform::make<PWKDateRange>();
    range->fromDate = fromDate;
    range->toDate = toDate;
    return range;
}

std::shared_ptr<PWKDateRange> PWKDateRange::dateRangeWithSpecialType(int64_t specialType) {
    auto range = platform::make<PWKDateRange>();
    range->specialType = specialType;
    return range;
}

// Dates are compared by their SQL day text only, so two requests whose dates differ only in time
// of day count as the same. Two null ranges match; a null range and a set one do not.
bool PWKTransactionRequest::asksSameAs(const PWKTransactionRequest& other) const {
    auto sameDay = [](const std::optional<platform::Date>& a, const std::optional<platform::Date>& b) {
        return a.has_value() == b.has_value() && (!a || a->sqlDate() == b->sqlDate());
    };
    auto sameRange = [&](const std::shared_ptr<PWKDateRange>& a, const std::shared_ptr<PWKDateRange>& b) {
        if (!a || !b) return !a && !b;
        return a->specialType == b->specialType && sameDay(a->fromDate, b->fromDate) && sameDay(a->toDate, b->toDate);
    };
    return ascending == other.ascending && sameRange(dateRange, other.dateRange) &&
           searchPhrase == other.searchPhrase && sortBy == other.sortBy && viewFilter == other.viewFilter;
}

namespace Storage {

namespace {

// The most object IDs one restricted query binds; older SQLite builds take at most 999 values in a statement.
constexpr size_t kMostRestrictedIDs = 500;

}  // namespace

// Conditions are added in a fixed order: account, ID list, date range, posted filter, search
// phrase, and the caller's narrowing last. Each value is bound as its placeholder is written, so
// the values follow the placeholders in order. The request must not be null.
std::shared_ptr<OskeraStorage::FetchRequest> detail::fetchForAccountWithRequest(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::shared_ptr<Account>& account,
    const std::shared_ptr<PWKTransactionRequest>& request, const Conditions& narrowing,
    const std::vector<int64_t>* onlyIDs) {
    platform::require(request, "No transaction request given.");
    auto fetch = detail::requestFor(context, Transaction::kEntityName);

    detail::Conditions conditions;
    conditions.add("account = ?", Variant(account));
    if (onlyIDs) {
        // A list of 501 IDs raises instead of being cut down, so a larger set has to be split
        // before it reaches this builder.
        if (onlyIDs->size() > kMostRestrictedIDs) {
            throw platform::OutOfBoundsException("Too many object IDs for one restricted register query.");
        }
        const auto& idAttribute = platform::require(fetch->entity->objectIDAttribute, "The entity has no object ID.");
        conditions.addIn(idAttribute->name, onlyIDs->begin(), onlyIDs->end());
    }

    if (const auto& range = request->dateRange) {
        if (range->specialType == PWKDateRange::NoDates) return nullptr;
        // Both ends are needed: a range with only a from date adds no date condition and matches
        // every date. Comparing date(eventDate) makes both ends inclusive whole days, so a range
        // that starts and ends on one day matches all of that day.
        if (range->specialType != PWKDateRange::AllDates && range->fromDate && range->toDate) {
            conditions.add("( date(eventDate) BETWEEN ? AND ? )");
            conditions.addValue(Variant(range->fromDate->sqlDate()));
            conditions.addValue(Variant(range->toDate->sqlDate()));
        }
    }

    // A stored empty string counts as not posted, the same as NULL.
    if (request->viewFilter == Account::OutstandingOnly) {
        conditions.add("( postedDate IS NULL OR postedDate = ''  )");
    } else if (request->viewFilter == Account::ReconciledOnly) {
        conditions.add("( postedDate IS NOT NULL AND postedDate <> '' )");
    }

    if (!request->searchPhrase.empty()) {
        // The phrase is only ever a bound value; "%" and "_" typed in it work as LIKE wildcards. A phrase whose
        // pattern SQLite would refuse as too long, or that LIKE would not read as its bytes (a NUL byte, invalid
        // UTF-8), is found literally instead.
        const std::string& phrase = request->searchPhrase;
        // For example, "coffee" becomes "%coffee%". If that pattern is longer than
        // kLongestLikePattern, or LIKE would not read the phrase as written, every column is
        // matched with containsIgnoringCase on the raw phrase instead.
        std::string pattern = "%" + phrase + "%";
        bool asPattern = pattern.size() <= detail::kLongestLikePattern && detail::likeReadsAsWritten(phrase);
        auto contains = [&](const std::string& column) {
            conditions.addValue(Variant(asPattern ? pattern : phrase));
            return asPattern ? column + " LIKE ?" : detail::containsIgnoringCase(column);
        };
        std::string clause = "( " + contains(keys::kDescription);
        // A strictly numeric phrase also matches the amount, both as two-decimal text and as an
        // exact value. Under LIKE, "12" matches 12.00 and 112.30 through the text, while "12.5"
        // matches 12.50 through the CAST.
        if (platform::parseNumberStrict(phrase)) {
            clause += " OR " + contains("printf('%.2f', amount)") + " OR amount = CAST(? as real)";
            conditions.addValue(Variant(phrase));
        }
        // Both calls bind the same value, so the order in which they run does not change the
        // bindings.
        clause += " OR " + contains(keys::kMemo) + " OR " + contains(keys::kType) + " )";
        conditions.add(std::move(clause));
    }

    // Without sort keys the register's own sortOrder is used. The single ascending flag applies to
    // every key.
    if (request->sortBy.empty()) {
        fetch->sortDescriptors.push_back(
            OskeraStorage::SortDescriptor::sortDescriptorWithName(keys::kSortOrder, request->ascending));
    } else {
        for (const auto& name : request->sortBy) {
            fetch->sortDescriptors.push_back(
                OskeraStorage::SortDescriptor::sortDescriptorWithName(name, request->ascending));
        }
    }
    conditions.add(narrowing);
    fetch->predicate = conditions.predicate();
    return fetch;
}

std::vector<std::shared_ptr<Transaction>> transactionsForAccountWithRequest(
    const std::shared_ptr<Account>& account, const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = detail::fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    return detail::objectsOf<Transaction>(context->executeFetchRequest(fetch));
}

std::vector<int64_t> transactionIDsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = detail::fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    return context->objectIDsForFetchRequest(fetch);
}

std::vector<int64_t> transactionIDsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request,
                                                         const std::vector<int64_t>& onlyIDs) {
    // An empty ID list answers empty without building a query.
    if (onlyIDs.empty()) return {};
    auto context = detail::contextOf(account);
    auto fetch = detail::fetchForAccountWithRequest(context, account, request, {}, &onlyIDs);
    if (!fetch) return {};
    return context->objectIDsForFetchRequest(fetch);
}

platform::Currency amountSumForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                  const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = detail::fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    // The sum does not depend on row order, so the sort is dropped.
    fetch->sortDescriptors.clear();
    return context->sumForFetchRequest(fetch, keys::kAmount).toCurrency();
}

std::set<std::string> savedRemoteIDs(const std::shared_ptr<Account>& account, const std::set<std::string>& remoteIDs) {
    auto context = detail::contextOf(account);
    std::set<std::string> found;
    std::vector<std::string> asked;
    // Empty IDs are never asked for. Taking a set means each remaining ID is bound only once.
    for (const std::string& id : remoteIDs) {
        if (!id.empty()) asked.push_back(id);
    }
    // Through the partial index of downloaded transactions: the rest of the register is never read.
    for (size_t start = 0; start < asked.size(); start += kMostRestrictedIDs) {
        size_t end = std::min(asked.size(), start + kMostRestrictedIDs);
        auto fetch = detail::requestFor(context, Transaction::kEntityName);
        detail::Conditions conditions;
        conditions.add("account = ?", Variant(account));
        conditions.add(kRemoteEntryCondition);
        conditions.addIn(keys::kRemoteID, asked.begin() + ptrdiff_t(start), asked.begin() + ptrdiff_t(end));
        fetch->predicate = conditions.predicate();
        // The saved values only: nothing is read into objects.
        for (const Variant& id : context->storedValuesForFetchRequest(fetch, {keys::kRemoteID})) {
            // The result is a set, so an ID stored on several rows is reported once.
            found.insert(id.toText());
        }
    }
    return found;
}

}  // namespace Storage
