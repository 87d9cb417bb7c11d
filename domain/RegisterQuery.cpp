#include "domain/RegisterQuery.h"

#include "domain/AttributeKeys.h"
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

namespace Storage {

namespace {

// The fetch of the request's rows, or null for the range of no dates (no rows at all).
std::shared_ptr<OskeraStorage::FetchRequest> fetchForAccountWithRequest(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::shared_ptr<Account>& account,
    const std::shared_ptr<PWKTransactionRequest>& request) {
    platform::require(request, "No transaction request given.");
    auto fetch = detail::requestFor(context, Transaction::kEntityName);

    detail::Conditions conditions;
    conditions.add("account = ?", Variant(account));

    if (const auto& range = request->dateRange) {
        if (range->specialType == PWKDateRange::NoDates) return nullptr;
        if (range->specialType != PWKDateRange::AllDates && range->fromDate && range->toDate) {
            conditions.add("( date(eventDate) BETWEEN ? AND ? )");
            conditions.addValue(Variant(range->fromDate->sqlDate()));
            conditions.addValue(Variant(range->toDate->sqlDate()));
        }
    }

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
        std::string pattern = "%" + phrase + "%";
        bool asPattern = pattern.size() <= detail::kLongestLikePattern && detail::likeReadsAsWritten(phrase);
        auto contains = [&](const std::string& column) {
            conditions.addValue(Variant(asPattern ? pattern : phrase));
            return asPattern ? column + " LIKE ?" : detail::containsIgnoringCase(column);
        };
        std::string clause = "( " + contains(keys::kDescription);
        if (platform::parseNumberStrict(phrase)) {
            clause += " OR " + contains("printf('%.2f', amount)") + " OR amount = CAST(? as real)";
            conditions.addValue(Variant(phrase));
        }
        clause += " OR " + contains(keys::kMemo) + " OR " + contains(keys::kType) + " )";
        conditions.add(std::move(clause));
    }

    if (request->sortBy.empty()) {
        fetch->sortDescriptors.push_back(
            OskeraStorage::SortDescriptor::sortDescriptorWithName(keys::kSortOrder, request->ascending));
    } else {
        for (const auto& name : request->sortBy) {
            fetch->sortDescriptors.push_back(
                OskeraStorage::SortDescriptor::sortDescriptorWithName(name, request->ascending));
        }
    }
    fetch->predicate = conditions.predicate();
    return fetch;
}

}  // namespace

std::vector<std::shared_ptr<Transaction>> transactionsForAccountWithRequest(
    const std::shared_ptr<Account>& account, const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    return detail::objectsOf<Transaction>(context->executeFetchRequest(fetch));
}

std::vector<int64_t> transactionIDsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    return context->objectIDsForFetchRequest(fetch);
}

platform::Currency amountSumForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                  const std::shared_ptr<PWKTransactionRequest>& request) {
    auto context = detail::contextOf(account);
    auto fetch = fetchForAccountWithRequest(context, account, request);
    if (!fetch) return {};
    fetch->sortDescriptors.clear();
    return context->sumForFetchRequest(fetch, keys::kAmount).toCurrency();
}

}  // namespace Storage
