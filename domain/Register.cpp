#include "domain/Register.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "domain/AttributeKeys.h"
#include "persistence/ObjectContext.h"
#include "platform/NumberFormat.h"
#include "platform/Threads.h"

namespace Storage {

using platform::Currency;
using platform::Date;

namespace {

using namespace keys;

constexpr std::string_view kNoTransaction = "No transaction given.";
constexpr std::string_view kNoAccount = "No account given.";
const std::string kStorageIntegrityMessage =
    "Unable to update transaction because it does not have associated account.";

bool hasChangedKey(const OskeraStorage::StorageObject& object, const std::string& key) {
    return object.changedValues && object.changedValues->contains(key);
}

// "Recalculate from X inclusive": X and everything after it get fresh values.
void recalculateFrom(const std::shared_ptr<Transaction>& transaction) {
    if (auto previous = transaction->previousTransaction()) {
        recalculateBalanceAndSortFromTransaction(previous);
    } else {
        recalculateBalanceAndSortFromTransaction(transaction);
    }
}

// The only member of an empty chain.
void startChain(const std::shared_ptr<Account>& account, const std::shared_ptr<Transaction>& transaction) {
    account->setLastTransaction(transaction);
    account->setFirstTransaction(transaction);
    recalculateBalanceAndSortFromTransaction(transaction);
}

// The transaction's event date; NilObjectException when it has none.
Date eventDateOf(const std::shared_ptr<Transaction>& transaction) {
    std::optional<Date> date = platform::require(transaction, kNoTransaction)->eventDate();
    return *platform::require(date, "A transaction of the register has no date.");
}

// The day of the transaction's event date as a number that orders like its day text.
int64_t eventDay(const std::shared_ptr<Transaction>& transaction) {
    int64_t seconds = eventDateOf(transaction).totalSeconds();
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

}  // namespace

std::string eventDayText(const std::shared_ptr<Transaction>& transaction) { return eventDateOf(transaction).sqlDate(); }

// ---- predicates ----

bool affectsBalance(const std::shared_ptr<Transaction>& transaction) {
    return !platform::require(transaction, kNoTransaction)->voidDate() && transaction->confirmDate();
}

bool isConfirmed(const std::shared_ptr<Transaction>& transaction) {
    return platform::require(transaction, kNoTransaction)->confirmDate().has_value();
}

bool isPosted(const std::shared_ptr<Transaction>& transaction) {
    return platform::require(transaction, kNoTransaction)->postedDate().has_value();
}

bool IsDeposit(const std::shared_ptr<Transaction>& transaction) {
    if (platform::require(transaction, kNoTransaction)->mode() == Transaction::Deposit) return true;
    return transaction->amount() > Currency();
}

bool isTransfer(const std::shared_ptr<Transaction>& transaction) {
    return platform::require(transaction, kNoTransaction)->transferSource() || transaction->transferDestination();
}

std::shared_ptr<Transaction> transferredTransaction(const std::shared_ptr<Transaction>& transaction) {
    if (!isTransfer(transaction)) return nullptr;
    if (auto destination = transaction->transferDestination()) return destination;
    return transaction->transferSource();
}

Date atNoon(const Date& date) { return date.noon(); }

std::string FormattedString(Currency value) { return platform::formatCurrency(value); }

// ---- the chain ----

void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& transaction) {
    std::shared_ptr<Transaction> next = platform::require(transaction, kNoTransaction)->nextTransaction();
    if (!transaction->previousTransaction()) {
        auto account = platform::require(transaction->account(), "The head of the chain has no account.");
        Currency balance = account->initialBalance();
        if (affectsBalance(transaction)) balance += transaction->amount();
        transaction->setSortOrder(0);
        transaction->setBalance(balance);
    }
    Currency balance = transaction->balance();
    int64_t sortOrder = transaction->sortOrder();
    for (auto current = next; current; current = current->nextTransaction()) {
        if (affectsBalance(current)) balance += current->amount();
        current->setBalance(balance);
        current->setSortOrder(++sortOrder);
        platform::yieldToOthers();
    }
}

void UpdateTransaction(const std::shared_ptr<Transaction>& transaction) {
    std::shared_ptr<Account> account = platform::require(transaction, kNoTransaction)->account();
    if (!account) throw PWKStorageIntegrityException(kStorageIntegrityMessage);

    bool balanceKeysChanged = hasChangedKey(*transaction, kAmount) || hasChangedKey(*transaction, kVoidDate) ||
                              hasChangedKey(*transaction, kConfirmDate);
    bool orderKeysChanged = hasChangedKey(*transaction, kEventDate) || hasChangedKey(*transaction, kNextTransaction) ||
                            hasChangedKey(*transaction, kPreviousTransaction);
    if (!transaction->hasTemporaryID()) {
        if (!balanceKeysChanged && !orderKeysChanged) return;
        if (!orderKeysChanged) {
            recalculateFrom(transaction);
            return;
        }
    }

    if (!account->lastTransaction()) {
        startChain(account, transaction);
        return;
    }

    // Take the transaction out of its place; the inverse upkeep leaves it without neighbours.
    std::shared_ptr<Transaction> formerPrevious = transaction->previousTransaction();
    std::shared_ptr<Transaction> formerNext = transaction->nextTransaction();
    if (formerPrevious) formerPrevious->setNextTransaction(formerNext);
    if (formerNext) formerNext->setPreviousTransaction(formerPrevious);
    if (account->lastTransaction() == transaction) account->setLastTransaction(formerPrevious);
    if (account->firstTransaction() == transaction) account->setFirstTransaction(formerNext);

    std::shared_ptr<Transaction> last = account->lastTransaction();
    if (!last) {
        startChain(account, transaction);
        return;
    }

    // Placed after the last transaction whose day is not later than its own, so it goes behind the others of
    // its day; the walk starts at the tail, where new entries usually belong.
    int64_t day = eventDay(transaction);
    if (day >= eventDay(last)) {
        last->setNextTransaction(transaction);
        account->setLastTransaction(transaction);
    } else {
        std::shared_ptr<Transaction> current = last;
        for (;;) {
            std::shared_ptr<Transaction> previous = current->previousTransaction();
            int64_t currentDay = eventDay(current);
            if (!previous || currentDay <= day) {
                if (currentDay > day) {
                    // Before the head.
                    transaction->setPreviousTransaction(previous);
                    transaction->setNextTransaction(current);
                    transaction->setSortOrder(current->sortOrder());
                } else {
                    transaction->setNextTransaction(current->nextTransaction());
                    current->setNextTransaction(transaction);
                }
                break;
            }
            current = previous;
            platform::yieldToOthers();
        }
    }

    if (formerPrevious && eventDay(formerPrevious) <= day) {
        recalculateFrom(formerPrevious);
    } else if (formerNext && eventDay(formerNext) <= day) {
        recalculateFrom(formerNext);
    } else if (auto previous = transaction->previousTransaction()) {
        recalculateFrom(previous);
    } else {
        recalculateBalanceAndSortFromTransaction(transaction);
    }

    for (auto first = account->firstTransaction(); first;) {
        auto before = first->previousTransaction();
        if (!before) break;
        account->setFirstTransaction(before);
        first = before;
        platform::yieldToOthers();
    }
    for (auto tail = account->lastTransaction(); tail;) {
        auto after = tail->nextTransaction();
        if (!after) break;
        account->setLastTransaction(after);
        tail = after;
        platform::yieldToOthers();
    }
}

void DeleteTransaction(const std::shared_ptr<Transaction>& transaction) {
    // Checked before any link changes, so that a refused delete leaves the chain as it was.
    platform::require(transaction, kNoTransaction);
    std::shared_ptr<Account> account = platform::require(transaction->account(), "The transaction has no account.");
    std::shared_ptr<OskeraStorage::ObjectContext> context =
        platform::require(transaction->context(), "The transaction belongs to no object context.");

    std::shared_ptr<Transaction> previous = transaction->previousTransaction();
    std::shared_ptr<Transaction> next = transaction->nextTransaction();
    transaction->setNextTransaction(nullptr);
    transaction->setPreviousTransaction(nullptr);
    if (previous) previous->setNextTransaction(next);
    if (next) next->setPreviousTransaction(previous);
    if (account->firstTransaction() == transaction) account->setFirstTransaction(next);
    if (account->lastTransaction() == transaction) account->setLastTransaction(previous);

    // The delete rules clear the other side's transfer link and the account's and schedule's lists.
    context->deleteObject(transaction);

    if (previous) {
        recalculateBalanceAndSortFromTransaction(previous);
    } else if (next) {
        recalculateBalanceAndSortFromTransaction(next);
    }
}

void UpdateAccount(const std::shared_ptr<Account>& account) {
    Date now = Date::now();
    if (platform::require(account, kNoAccount)->hasTemporaryID()) {
        account->setDateCreated(now);
        account->setDateModified(now);
        return;
    }
    bool initialBalanceChanged = hasChangedKey(*account, kInitialBalance);
    account->setDateModified(now);
    if (!initialBalanceChanged) return;
    if (auto first = account->firstTransaction()) {
        Currency balance = account->initialBalance();
        if (affectsBalance(first)) balance += first->amount();
        first->setBalance(balance);
        recalculateBalanceAndSortFromTransaction(first);
    }
}

void UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule) {
    Date now = Date::now();
    if (platform::require(schedule, "No schedule given.")->hasTemporaryID()) schedule->setDateCreated(now);
    schedule->setDateModified(now);
}

// ---- whole accounts ----

void repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    for (const auto& schedule : platform::require(account, kNoAccount)->scheduledTransactions()) {
        // Gives a schedule without a stored event type an explicit 0.
        if (schedule->eventType() == ScheduledTransaction::Dated) schedule->setEventType(ScheduledTransaction::Dated);
        platform::yieldToOthers();
    }

    std::vector<std::shared_ptr<Transaction>> transactions = account->transactions();
    if (transactions.empty()) {
        account->setFirstTransaction(nullptr);
        account->setLastTransaction(nullptr);
        return;
    }

    std::vector<int64_t> days;
    days.reserve(transactions.size());
    for (const auto& transaction : transactions) {
        if (!transaction->eventDate()) transaction->setEventDate(Date::now());
        days.push_back(eventDay(transaction));
        platform::yieldToOthers();
    }
    // Stable, so transactions of one day keep the order of the account's list.
    std::vector<size_t> order(transactions.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&days](size_t a, size_t b) { return days[a] < days[b]; });

    Currency balance = account->initialBalance();
    std::shared_ptr<Transaction> previous;
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& transaction = transactions[order[i]];
        transaction->setSortOrder(int64_t(i));
        transaction->setNextTransaction(nullptr);
        if (affectsBalance(transaction)) balance += transaction->amount();
        transaction->setBalance(balance);
        transaction->setPreviousTransaction(previous);
        previous = transaction;
        platform::yieldToOthers();
    }
    account->setFirstTransaction(transactions[order.front()]);
    account->setLastTransaction(transactions[order.back()]);
}

void removeSyncEntryIdFromTransactionsForAccount(const std::shared_ptr<Account>& account) {
    for (const auto& transaction : platform::require(account, kNoAccount)->transactions()) {
        transaction->setRemoteID("");
        transaction->setLocalID("");
        platform::yieldToOthers();
    }
}

}  // namespace Storage
