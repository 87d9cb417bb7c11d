#include "domain/Register.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "domain/AttributeKeys.h"
#include "persistence/ObjectContext.h"
#include "persistence/StorageException.h"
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

// The transaction's event date; NilObjectException when it has none.
Date eventDateOf(const std::shared_ptr<Transaction>& transaction) {
    std::optional<Date> date = platform::require(transaction, kNoTransaction)->eventDate();
    return *platform::require(date, "A transaction of the register has no date.");
}

// The day of the transaction's event date as a number that orders like its day text.
int64_t eventDay(const std::shared_ptr<Transaction>& transaction) { return dayNumber(eventDateOf(transaction)); }

// ---- checked walks ----

// Raised inside this file when a walk along a chain meets a broken link; the public operations catch it,
// repair the account and go on from the repaired chain.
struct BrokenChain {};

// The account of a transaction that a link leads to; null for a missing row, whose object cannot load.
std::shared_ptr<Account> accountOfLinked(const std::shared_ptr<Transaction>& transaction) {
    try {
        return transaction->account();
    } catch (const OskeraStorage::StorageException&) {
        return nullptr;
    }
}

// True when the account's row can be read. A transaction can name an account whose row is gone (the store was
// changed behind the program's back); the object for that row is a fault that raises on every read.
bool isStoredAccount(const std::shared_ptr<Account>& account) {
    try {
        account->willAccessValue(kTitle);
        return true;
    } catch (const OskeraStorage::StorageException&) {
        return false;
    }
}

// Checks each step of one walk along an account's chain: a link must lead to a transaction of the account
// (not to a missing row, whose object has no account, nor to another account's transaction) that the walk
// has not met before. So a walk stops after at most as many steps as the account has transactions, without
// counting them first, which would make every step at the chain's end cost the whole list.
class ChainWalk {
public:
    explicit ChainWalk(std::shared_ptr<Account> account) : account_(std::move(account)) {}

    // The transaction a link leads to, or null at an end of the chain; BrokenChain for a broken link.
    const std::shared_ptr<Transaction>& step(const std::shared_ptr<Transaction>& to) {
        if (to && (!belongs(to) || !met_.insert(to.get()).second)) throw BrokenChain();
        return to;
    }

    // True when the transaction is the account's own; false for the object of a missing row too.
    bool belongs(const std::shared_ptr<Transaction>& transaction) const {
        return account_ && accountOfLinked(transaction) == account_;
    }

private:
    std::shared_ptr<Account> account_;
    std::unordered_set<const Transaction*> met_;
};

// Runs an operation that walks the account's chain; when the walk meets a broken link, the account is repaired
// (which places, numbers and balances every transaction of it) instead.
template <class Operation>
void withRepairOnBrokenChain(const std::shared_ptr<Account>& account, Operation operation) {
    try {
        operation();
    } catch (const BrokenChain&) {
        if (!account) {
            throw PWKStorageIntegrityException("A broken register chain leads to a transaction without account.");
        }
        repairAccountSortOrder(account);
    }
}

// The forward walk of recalculateBalanceAndSortFromTransaction, unguarded: the caller repairs.
void recalculateChainFrom(const std::shared_ptr<Transaction>& transaction);

// "Recalculate from X inclusive": X and everything after it get fresh values.
void recalculateUnguardedFrom(const std::shared_ptr<Transaction>& transaction) {
    if (auto previous = transaction->previousTransaction()) {
        recalculateChainFrom(previous);
    } else {
        recalculateChainFrom(transaction);
    }
}

// The only member of an empty chain.
void startChain(const std::shared_ptr<Account>& account, const std::shared_ptr<Transaction>& transaction) {
    account->setLastTransaction(transaction);
    account->setFirstTransaction(transaction);
    recalculateChainFrom(transaction);
}

// The other accounts whose transactions the account's ends or its transactions' links lead to. An account whose
// row is missing is left out: it has no chain to rebuild, and its transactions stay out of every chain.
std::vector<std::shared_ptr<Account>> linkedAccounts(const std::shared_ptr<Account>& account) {
    std::vector<std::shared_ptr<Account>> linked;
    auto note = [&](const std::shared_ptr<Transaction>& transaction) {
        if (!transaction) return;
        std::shared_ptr<Account> other = accountOfLinked(transaction);
        if (other && other != account && std::find(linked.begin(), linked.end(), other) == linked.end() &&
            isStoredAccount(other)) {
            linked.push_back(std::move(other));
        }
    };
    note(account->firstTransaction());
    note(account->lastTransaction());
    for (const auto& transaction : account->transactions()) {
        note(transaction->nextTransaction());
        note(transaction->previousTransaction());
    }
    return linked;
}

// repairAccountSortOrder for the account alone.
void repairOneAccount(const std::shared_ptr<Account>& account);

// The chain work of UpdateTransaction, unguarded.
void placeInChain(const std::shared_ptr<Account>& account, const std::shared_ptr<Transaction>& transaction);

}  // namespace

std::string eventDayText(const std::shared_ptr<Transaction>& transaction) { return eventDateOf(transaction).sqlDate(); }

int64_t dayNumber(const Date& date) {
    int64_t seconds = date.totalSeconds();
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

ChainLayout layOutChain(const std::vector<ChainRow>& rows, Currency initialBalance) {
    ChainLayout layout;
    layout.order.resize(rows.size());
    std::iota(layout.order.begin(), layout.order.end(), size_t(0));
    // Stable, so rows of one day keep their order.
    std::stable_sort(layout.order.begin(), layout.order.end(),
                     [&rows](size_t a, size_t b) { return rows[a].day < rows[b].day; });
    layout.balances.reserve(rows.size());
    Currency balance = initialBalance;
    for (size_t index : layout.order) {
        try {
            if (rows[index].affectsBalance) balance += rows[index].amount;
        } catch (const platform::OutOfBoundsException& sum) {
            throw BalanceOutOfRange(sum, index);
        }
        layout.balances.push_back(balance);
    }
    return layout;
}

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

namespace {

void recalculateChainFrom(const std::shared_ptr<Transaction>& transaction) {
    std::shared_ptr<Account> account = transaction->account();
    ChainWalk walk(account);
    walk.step(transaction);
    std::shared_ptr<Transaction> previous = transaction->previousTransaction();
    if (!previous) {
        platform::require(account, "The head of the chain has no account.");
        Currency balance = account->initialBalance();
        if (affectsBalance(transaction)) balance += transaction->amount();
        transaction->setSortOrder(0);
        transaction->setBalance(balance);
    } else if (!walk.belongs(previous)) {
        throw BrokenChain();
    }
    Currency balance = transaction->balance();
    int64_t sortOrder = transaction->sortOrder();
    for (auto current = walk.step(transaction->nextTransaction()); current;
         current = walk.step(current->nextTransaction())) {
        if (affectsBalance(current)) balance += current->amount();
        current->setBalance(balance);
        current->setSortOrder(++sortOrder);
        platform::yieldToOthers();
    }
}

}  // namespace

void recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& transaction) {
    platform::require(transaction, kNoTransaction);
    withRepairOnBrokenChain(transaction->account(), [&] { recalculateChainFrom(transaction); });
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
            withRepairOnBrokenChain(account, [&] { recalculateUnguardedFrom(transaction); });
            return;
        }
    }

    withRepairOnBrokenChain(account, [&] { placeInChain(account, transaction); });
}

namespace {

void placeInChain(const std::shared_ptr<Account>& account, const std::shared_ptr<Transaction>& transaction) {
    ChainWalk links(account);
    std::shared_ptr<Transaction> formerPrevious = transaction->previousTransaction();
    std::shared_ptr<Transaction> formerNext = transaction->nextTransaction();
    // Neighbours, ends and the links between them are checked before anything changes: relinking a foreign or
    // missing neighbour would break another chain.
    for (const auto& linked : {formerPrevious, formerNext, account->firstTransaction(), account->lastTransaction()}) {
        if (linked && !links.belongs(linked)) throw BrokenChain();
    }
    if ((formerPrevious && formerPrevious->nextTransaction() != transaction) ||
        (formerNext && formerNext->previousTransaction() != transaction)) {
        throw BrokenChain();
    }

    if (!account->lastTransaction()) {
        startChain(account, transaction);
        return;
    }

    // Take the transaction out of its place; the inverse upkeep leaves it without neighbours.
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
        ChainWalk walk(account);
        std::shared_ptr<Transaction> current = walk.step(last);
        for (;;) {
            std::shared_ptr<Transaction> previous = walk.step(current->previousTransaction());
            int64_t currentDay = eventDay(current);
            if (!previous || currentDay <= day) {
                if (currentDay > day) {
                    // Before the head.
                    transaction->setPreviousTransaction(previous);
                    transaction->setNextTransaction(current);
                    transaction->setSortOrder(current->sortOrder());
                } else {
                    std::shared_ptr<Transaction> after = current->nextTransaction();
                    if (after && !walk.belongs(after)) throw BrokenChain();
                    transaction->setNextTransaction(after);
                    current->setNextTransaction(transaction);
                }
                break;
            }
            current = previous;
            platform::yieldToOthers();
        }
    }

    if (formerPrevious && eventDay(formerPrevious) <= day) {
        recalculateUnguardedFrom(formerPrevious);
    } else if (formerNext && eventDay(formerNext) <= day) {
        recalculateUnguardedFrom(formerNext);
    } else if (auto previous = transaction->previousTransaction()) {
        recalculateUnguardedFrom(previous);
    } else {
        recalculateChainFrom(transaction);
    }

    ChainWalk backwards(account);
    for (auto first = backwards.step(account->firstTransaction()); first;) {
        auto before = backwards.step(first->previousTransaction());
        if (!before) break;
        account->setFirstTransaction(before);
        first = before;
        platform::yieldToOthers();
    }
    ChainWalk forwards(account);
    for (auto tail = forwards.step(account->lastTransaction()); tail;) {
        auto after = forwards.step(tail->nextTransaction());
        if (!after) break;
        account->setLastTransaction(after);
        tail = after;
        platform::yieldToOthers();
    }
}

}  // namespace

void DeleteTransaction(const std::shared_ptr<Transaction>& transaction) {
    // Checked before any link changes, so that a refused delete leaves the chain as it was.
    platform::require(transaction, kNoTransaction);
    std::shared_ptr<Account> account = platform::require(transaction->account(), "The transaction has no account.");
    std::shared_ptr<OskeraStorage::ObjectContext> context =
        platform::require(transaction->context(), "The transaction belongs to no object context.");

    std::shared_ptr<Transaction> previous = transaction->previousTransaction();
    std::shared_ptr<Transaction> next = transaction->nextTransaction();
    ChainWalk links(account);
    if ((previous && (!links.belongs(previous) || previous->nextTransaction() != transaction)) ||
        (next && (!links.belongs(next) || next->previousTransaction() != transaction))) {
        // A broken link: relinking around it could break another chain, so the account, and any account the
        // links lead into, is rebuilt without the transaction.
        std::vector<std::shared_ptr<Account>> linked = linkedAccounts(account);
        context->deleteObject(transaction);
        repairAccountSortOrder(account);
        for (const auto& other : linked) repairAccountSortOrder(other);
        return;
    }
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
        if (accountOfLinked(first) != account) {
            repairAccountSortOrder(account);
            return;
        }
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

std::shared_ptr<Transaction> lastInChainWhere(const std::shared_ptr<Account>& account,
                                              const std::function<bool(const std::shared_ptr<Transaction>&)>& matches) {
    platform::require(account, kNoAccount);
    for (bool repaired = false;; repaired = true) {
        try {
            ChainWalk walk(account);
            for (auto t = walk.step(account->lastTransaction()); t; t = walk.step(t->previousTransaction())) {
                if (matches(t)) return t;
            }
            return nullptr;
        } catch (const BrokenChain&) {
            if (repaired) throw PWKStorageIntegrityException("The register chain is broken even after its repair.");
            repairAccountSortOrder(account);
        }
    }
}

// ---- whole accounts ----

void repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    std::vector<std::shared_ptr<Account>> linked = linkedAccounts(platform::require(account, kNoAccount));
    repairOneAccount(account);
    // Cutting a link into another account's chain cut that chain too (the inverse upkeep clears the other
    // end), so those accounts are rebuilt as well; by then no link joins them to this one.
    for (const auto& other : linked) repairAccountSortOrder(other);
}

namespace {

void repairOneAccount(const std::shared_ptr<Account>& account) {
    for (const auto& schedule : account->scheduledTransactions()) {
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

    std::vector<ChainRow> rows;
    rows.reserve(transactions.size());
    for (const auto& transaction : transactions) {
        if (!transaction->eventDate()) transaction->setEventDate(Date::now());
        rows.push_back({eventDay(transaction), transaction->amount(), affectsBalance(transaction)});
        platform::yieldToOthers();
    }
    const ChainLayout layout = layOutChain(rows, account->initialBalance());

    // Every link is cut before any is made: cutting a link clears its other end, which may be one made already.
    for (const auto& transaction : transactions) {
        transaction->setNextTransaction(nullptr);
        transaction->setPreviousTransaction(nullptr);
    }
    std::shared_ptr<Transaction> previous;
    for (size_t i = 0; i < layout.order.size(); ++i) {
        const auto& transaction = transactions[layout.order[i]];
        transaction->setSortOrder(int64_t(i));
        transaction->setBalance(layout.balances[i]);
        transaction->setPreviousTransaction(previous);
        previous = transaction;
        platform::yieldToOthers();
    }
    account->setFirstTransaction(transactions[layout.order.front()]);
    account->setLastTransaction(transactions[layout.order.back()]);
}

}  // namespace

void removeSyncEntryIdFromTransactionsForAccount(const std::shared_ptr<Account>& account) {
    for (const auto& transaction : platform::require(account, kNoAccount)->transactions()) {
        transaction->setRemoteID("");
        transaction->setLocalID("");
        platform::yieldToOthers();
    }
}

}  // namespace Storage
