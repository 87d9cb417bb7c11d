#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
// - deposits add the amounts above zero, withdrawals those below zero (so zero or negative), and an amount of zero is
//   in neither but in the net amount;
// - a range of no dates, or none at all, gives no items.
// One query reads only the description and the amount of the counted rows of the range, newest first, without making
// an object of them; a description is folded once and its rows are added up here, as the transactions would read. An
// item reads its transactions only when they are asked for (one query through the store's description index); from
// then on its figures are computed from them on every call, so they follow the transactions' current amounts. Until
// then they are those of the saved rows at the summary's query.
// Failures: store errors of the queries propagate; an item list is built afresh on every call and shares nothing with
// an earlier one.

class PWKQuickSummaryItem {
public:
    // What the summary's query found of an item's transactions.
    struct Figures {
        int64_t count = 0;
        platform::Currency amount;
        platform::Currency deposits;
        platform::Currency withdrawals;
    };
    // Reads an item's transactions from the store, newest first.
    using Loader = std::function<std::vector<std::shared_ptr<Storage::Transaction>>()>;

    // An item with no transactions yet; addTransaction gives it its transactions.
    PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description);
    // An item whose figures are known and whose transactions the loader reads when they are first asked for.
    PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description, Figures figures,
                        Loader load);

    // Appends the transaction after the item's transactions (read first if they have not been).
    void addTransaction(const std::shared_ptr<Storage::Transaction>& transaction);
    // The item's counted transactions in the order they were added (newest first); read on the first call.
    const std::vector<std::shared_ptr<Storage::Transaction>>& transactions() const;
    // How many transactions the item has.
    int64_t count() const;
    // The net amount of every transaction of the item; zero for none.
    platform::Currency amount() const;
    platform::Currency depositAmount() const;
    platform::Currency withdrawalAmount() const;

    const std::shared_ptr<Storage::Account> account;
    const std::string description;

private:
    // The query's figures and the loader, until the transactions are read.
    struct Pending {
        Figures figures;
        Loader load;
    };
    // Reads the transactions if they are still pending.
    void loadTransactions() const;

    mutable std::optional<Pending> pending_;
    mutable std::vector<std::shared_ptr<Storage::Transaction>> transactions_;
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
