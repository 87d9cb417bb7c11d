#include "domain/QuickSummary.h"

#include <algorithm>
#include <unordered_map>

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/Threads.h"

PWKQuickSummaryItem::PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description)
    : account(std::move(account)), description(std::move(description)) {}

void PWKQuickSummaryItem::addTransaction(const std::shared_ptr<Storage::Transaction>& transaction) {
    transactions.push_back(platform::require(transaction, "No transaction was given to the summary item."));
}

platform::Currency PWKQuickSummaryItem::amount() const {
    platform::Currency sum;
    for (const auto& transaction : transactions) sum += transaction->amount();
    return sum;
}

platform::Currency PWKQuickSummaryItem::depositAmount() const {
    platform::Currency sum;
    for (const auto& transaction : transactions) {
        const platform::Currency value = transaction->amount();
        if (!value.isNegative() && !value.isZero()) sum += value;
    }
    return sum;
}

platform::Currency PWKQuickSummaryItem::withdrawalAmount() const {
    platform::Currency sum;
    for (const auto& transaction : transactions) {
        const platform::Currency value = transaction->amount();
        if (value.isNegative()) sum += value;
    }
    return sum;
}

namespace Storage {

std::vector<std::shared_ptr<PWKQuickSummaryItem>> quickSummaryItems(const std::shared_ptr<Account>& account,
                                                                    const std::shared_ptr<PWKDateRange>& range) {
    if (!range) return {};
    auto request = std::make_shared<PWKTransactionRequest>();
    request->dateRange = range;

    // Items by folded description; the fold is also the sort key, so grouping and order never disagree.
    std::vector<std::pair<std::string, std::shared_ptr<PWKQuickSummaryItem>>> keyed;
    std::unordered_map<std::string, size_t> indexByKey;
    for (const auto& transaction : transactionsForAccountWithRequest(account, request)) {
        if (!affectsBalance(transaction)) continue;
        const std::string description = transaction->description();
        std::string key = platform::text::fold(description);
        auto [found, inserted] = indexByKey.try_emplace(key, keyed.size());
        if (inserted) keyed.emplace_back(std::move(key), std::make_shared<PWKQuickSummaryItem>(account, description));
        keyed[found->second].second->addTransaction(transaction);
        platform::yieldToOthers();
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::shared_ptr<PWKQuickSummaryItem>> items;
    items.reserve(keyed.size());
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
    return items;
}

PWKQuickSummaryTotals quickSummaryTotals(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items) {
    PWKQuickSummaryTotals totals;
    for (const auto& item : items) {
        totals.balance += item->amount();
        totals.deposits += item->depositAmount();
        totals.withdrawals += item->withdrawalAmount();
    }
    return totals;
}

}  // namespace Storage
