#include "domain/Balances.h"

#include "domain/AttributeKeys.h"
#include "domain/FetchSupport.h"

namespace Storage {

using platform::Variant;

namespace {

// The store's sum of the amounts of the account's transactions under the clauses. Every clause but the
// account's compares a date with the empty text, which counts like NULL.
platform::Currency sumOfAmounts(const std::shared_ptr<Account>& account, std::initializer_list<const char*> clauses) {
    auto context = detail::contextOf(account);
    auto request = detail::requestFor(context, Transaction::kEntityName);
    detail::Conditions conditions;
    conditions.add("account  = ?", Variant(account));
    for (const char* clause : clauses) conditions.add(clause, Variant(""));
    request->predicate = conditions.predicate();
    return context->sumForFetchRequest(request, keys::kAmount).toCurrency();
}

}  // namespace

platform::Currency outstandingBalanceWithAccount(const std::shared_ptr<Account>& account) {
    return sumOfAmounts(account, {"( postedDate IS NULL OR postedDate = ?)", detail::kNotVoidClause,
                                  detail::kConfirmedClause});
}

platform::Currency reconciledBalanceWithAccount(const std::shared_ptr<Account>& account) {
    platform::Currency sum =
        sumOfAmounts(account, {"( postedDate IS NOT NULL AND postedDate <> ? )", detail::kNotVoidClause,
                               detail::kConfirmedClause});
    return account->initialBalance() + sum;
}

platform::Currency scheduledBalanceWithAccount(const std::shared_ptr<Account>& account) {
    return sumOfAmounts(account,
                        {detail::kNotVoidClause, "( confirmDate IS NULL OR confirmDate = ? )"});
}

}  // namespace Storage
