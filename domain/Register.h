#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"

// The program's failure for a store whose data breaks the register's rules (a transaction without an account).
class PWKStorageIntegrityException : public platform::RuntimeException {
public:
    explicit PWKStorageIntegrityException(const std::string& message) : RuntimeException(message) {}
};

// The register chain of an account and the operations that keep it.
//
// An account's transactions are linked one to the next in date order (previousTransaction/nextTransaction);
// the account points at the first and the last one; every transaction carries its position (sortOrder, from
// 0) and the running balance after it (the initial balance plus the amounts of the transactions up to it that
// are confirmed and not void). Dates are compared by their day number (whole days since 1904-01-01, earlier days
// negative), so only the day counts, and a transaction placed on a day goes after those already there.
//
// Every walk along the links is checked: it takes no more steps than the account has transactions, and a
// link must lead to a transaction of the account that the walk has not met. A link to a missing row, to another
// account's transaction or back into the walk, or a walk too long, is a broken chain: the account is rebuilt
// by repairAccountSortOrder and the operation ends on the repaired chain, which keeps every transaction. A
// transaction whose account row is missing belongs to no account's chain: a walk that meets it is broken, and
// the repair leaves it out of every chain (it stays in the store, unlinked).
//
// None of these operations saves: the caller changes fields, calls the update, and saves the object context
// (or rolls it back). The walks yield to the cooperative scheduler at every step and take no lock; a caller
// on a worker thread keeps everyone else off the context while they run.
namespace Storage {

// Places a transaction in its account's chain after its fields changed, and computes sortOrder and the
// balances again from where they may have changed. Works from the keys changed since the last save: an edit
// of description, memo, type or posted mark changes nothing here. Raises PWKStorageIntegrityException,
// before changing anything, when the transaction has no account. Never touches the other side of a transfer.
void UpdateTransaction(const std::shared_ptr<Transaction>& transaction);
// Takes the transaction out of its chain, deletes it in its context and computes the chain after the gap.
void DeleteTransaction(const std::shared_ptr<Transaction>& transaction);
// Computes sortOrder and balance of every transaction after this one, to the tail; the head itself starts
// from the account's initial balance, any other transaction is the base and keeps its values.
void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& transaction);
// Stamps dateCreated (new accounts) and dateModified; a changed initial balance recomputes the chain.
void UpdateAccount(const std::shared_ptr<Account>& account);
// Stamps dateCreated (new schedules) and dateModified.
void UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule);

// Rebuilds the account's chain from its transactions alone, whatever links they had: sorted by day (a stable
// sort, so transactions of one day keep the order of the account's list), linked, numbered and balanced.
// Gives undated transactions today's date and writes eventType 0 where a schedule's reads 0. Every other
// account that a link of the account led into is rebuilt as well, since cutting the link cuts its chain; an
// account whose row is missing is skipped.
void repairAccountSortOrder(const std::shared_ptr<Account>& account);
// The chain's rules on plain values, for rows that are no objects yet (an import's rows, see
// importing/convert/BulkWriter.h); repairAccountSortOrder lays every chain out through them.
struct ChainRow {
    // dayNumber of the event date.
    int64_t day = 0;
    platform::Currency amount;
    // Confirmed and not void.
    bool affectsBalance = false;
};
struct ChainLayout {
    // The index of the row at each position: by day, the rows of one day in the order given.
    std::vector<size_t> order;
    // The running balance after the row at each position.
    std::vector<platform::Currency> balances;
};
// A running balance that leaves the currency's range: the row (its index in the rows given) whose amount took it
// there. The message is the sum's own.
class BalanceOutOfRange : public platform::OutOfBoundsException {
public:
    BalanceOutOfRange(const platform::OutOfBoundsException& sum, size_t row)
        : OutOfBoundsException(sum.message()), row(row) {}
    size_t row;
};
// Lays the rows out from the initial balance. BalanceOutOfRange when a balance leaves the currency's range.
ChainLayout layOutChain(const std::vector<ChainRow>& rows, platform::Currency initialBalance);
// Whole days since 1904-01-01 of the date's day, earlier days negative: orders like the date's SQL day text.
int64_t dayNumber(const platform::Date& date);

// The transaction nearest the end of the account's chain, walking back from the last one, for which matches
// answers true; null when none does. A broken chain is repaired and walked again.
std::shared_ptr<Transaction> lastInChainWhere(const std::shared_ptr<Account>& account,
                                              const std::function<bool(const std::shared_ptr<Transaction>&)>& matches);
// Clears remoteID and localID of every transaction of the account.
void removeSyncEntryIdFromTransactionsForAccount(const std::shared_ptr<Account>& account);

// Counts in balances: confirmed and not void.
bool affectsBalance(const std::shared_ptr<Transaction>& transaction);
bool isConfirmed(const std::shared_ptr<Transaction>& transaction);
// Posted means reconciled with the bank.
bool isPosted(const std::shared_ptr<Transaction>& transaction);
// Mode 1, or any other mode with an amount above 0.
bool IsDeposit(const std::shared_ptr<Transaction>& transaction);
// Decided by the transfer links, never by the mode.
bool isTransfer(const std::shared_ptr<Transaction>& transaction);
// The other side of a transfer, or null.
std::shared_ptr<Transaction> transferredTransaction(const std::shared_ptr<Transaction>& transaction);

// 12:00:00 of the date's day, as a new date.
platform::Date atNoon(const platform::Date& date);
// The user's locale's currency text of an amount.
std::string FormattedString(platform::Currency value);

// The SQL date text ("2024-05-01") of a transaction's event date; NilObjectException when it has none.
std::string eventDayText(const std::shared_ptr<Transaction>& transaction);

}  // namespace Storage
