#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/RegisterQuery.h"
#include "domain/StorageEntities.h"
#include "platform/Currency.h"

// The quick report's summary: an account's transactions of a date range that count in the balance, grouped by
// description and totalled.
//
// Rules:
// - only transactions that affect the balance (confirmed, not void) are in an item; the mode plays no part, so a
//   transfer counts in its own account under its own description with its own sign;
// - two descriptions share an item when they are equal with letter case ignored (platform::text::fold); nothing is
//   trimmed, so "Rent" and "Rent " are two items; an item's description is written as in its newest transaction in
//   register order;
// - items are ordered by description in the same case-insensitive order, so no two compare equal;
// - an item's sums are computed from its transactions on every call: deposits add the amounts above zero,
//   withdrawals those below zero (so zero or negative), and an amount of zero is in neither but in the net amount;
// - a range of no dates, or none at all, gives no items.
// Failures: store errors of the query propagate; an item list is built afresh on every call and shares nothing with
// an earlier one.

class PWKQuickSummaryItem {
public:
    PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description);

    void addTransaction(const std::shared_ptr<Storage::Transaction>& transaction);
    // The net amount of every transaction of the item; zero for none.
    platform::Currency amount() const;
    platform::Currency depositAmount() const;
    platform::Currency withdrawalAmount() const;

    const std::shared_ptr<Storage::Account> account;
    const std::string description;
    // The item's counted transactions in the order they were added (newest first).
    std::vector<std::shared_ptr<Storage::Transaction>> transactions;
};

// The three totals over a summary's items; balance is deposits plus withdrawals.
struct PWKQuickSummaryTotals {
    platform::Currency balance;
    platform::Currency deposits;
    platform::Currency withdrawals;
};

namespace Storage {

// The summary items of the account's transactions within the range, ordered by description.
std::vector<std::shared_ptr<PWKQuickSummaryItem>> quickSummaryItems(const std::shared_ptr<Account>& account,
                                                                    const std::shared_ptr<PWKDateRange>& range);
PWKQuickSummaryTotals quickSummaryTotals(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items);

}  // namespace Storage
