/*
 * Keeps each account's transactions as a doubly linked chain in trans_entry, ordered by day, with
 * a sort position and a running balance on every row. UpdateTransaction, DeleteTransaction and the
 * recalculation each run inside a WriteScope. A WriteScope either borrows the caller's connection
 * or opens its own database transaction, which it commits or rolls back, so nested calls share one
 * transaction. Placing walks back from the account's last transaction, and recalculation walks
 * forward from a start, rewriting each following row. ChainWalk stops a walk that meets an id
 * twice, and the WriteLog notes the stored rows reached so that a rolled-back write can forget
 * them.
 */
#include "importing/legacy/common/TransactionChain.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace LegacyDocument {

using platform::Currency;
using platform::NilObjectException;

namespace {

// The day part at the start of a stored date text, which UpdateTransaction compares with sqlDate()
// text.
constexpr size_t kDayTextLength = 10;

// The balance after a transaction that follows a balance.
Currency balanceAfter(Currency before, const TransactionRecord& transaction) {
    // Only a transaction for which affectsBalance() holds moves the balance; any other carries the
    // previous balance on unchanged.
    return transaction.affectsBalance() ? before + transaction.amount : before;
}

[[noreturn]] void writeFailed(std::string_view what) {
    // Every refused database step is raised as NilObjectException, the type DeleteTransaction
    // catches around its commit.
    throw NilObjectException("The document refused " + std::string(what) + ".");
}

}  // namespace

// ---- walks, days, scopes ----

bool ChainWalk::enter(int64_t id) {
    // The limit is computed once, and only after kStepsBeforeCounting steps, so short walks never
    // run the count query; with no countLimit_ the walk has no limit apart from repeats.
    if (!limit_ && countLimit_ && steps_ >= kStepsBeforeCounting) limit_ = countLimit_();
    // A walk ends at the limit or at an id already entered, which catches a chain that loops back;
    // a refused step is not counted.
    if ((limit_ && steps_ >= *limit_) || !met_.insert(id).second) return false;
    ++steps_;
    return true;
}

// A shorter text comes back whole, since substr stops at its end.
std::string dayText(std::string_view stored) { return std::string(stored.substr(0, kDayTextLength)); }

std::string requireDay(const std::optional<platform::Date>& date, std::string_view whose) {
    // A missing date raises rather than being compared, because placement orders transactions by
    // this text.
    if (!date) throw NilObjectException(std::string(whose) + " has no event date.");
    return date->sqlDate();
}

void WriteLog::beginWrites() {
    // Only the outermost begin empties the log, and depth_ counts the nested begins.
    if (depth_++ == 0) clear();
}

void WriteLog::endWrites(bool rolledBack) {
    if (rolledBack) {
        // On a rollback each noted row is handed to forget_ and each registered undo runs, and
        // then both lists are emptied.
        for (const auto& [table, id] : reached_) forget_(table, id);
        for (const auto& undo : undo_) undo();
        clear();
    }
    // The lists are emptied again when the outermost write ends, whether it was committed or not.
    if (--depth_ == 0) clear();
}

void WriteLog::note(WrittenTable table, int64_t id) {
    // Outside a write nothing is noted, so reads alone leave the log empty.
    if (depth_ > 0) reached_.emplace(table, id);
}

void WriteLog::onRollBack(std::function<void()> undo) {
    // An empty function is not kept, so a rollback never calls one.
    if (depth_ > 0 && undo) undo_.push_back(std::move(undo));
}

void WriteLog::clear() {
    reached_.clear();
    undo_.clear();
}

WriteScope::WriteScope(ControllerBase& controller, const Connection& given, WriteLog* log) : log_(log) {
    // A borrowed connection belongs to an outer scope: this scope neither begins, commits nor
    // rolls back, and it leaves the log alone.
    if (given) {
        database_ = given;
        return;
    }
    database_ = controller.openDB();
    // A connection that cannot be opened leaves the scope false, and the callers then return
    // without writing.
    if (!database_) return;
    own_ = true;
    // If the transaction fails to begin, this raises while open_ is still false, so the destructor
    // rolls nothing back.
    if (!database_->beginTransaction()) writeFailed("to begin a write");
    open_ = true;
    if (log_) log_->beginWrites();
}

WriteScope::~WriteScope() {
    if (!open_) return;
    // This is reached only when commit was not: an exception left the write or a caller returned
    // early, and the whole write is undone.
    database_->rollbackTransaction();
    if (log_) log_->endWrites(/*rolledBack=*/true);
}

void WriteScope::commit() {
    if (!open_) return;
    // A refused commit raises with open_ still true, so the destructor then rolls the transaction
    // back.
    if (!database_->commitTransaction()) writeFailed("the commit of a write");
    open_ = false;
    if (log_) log_->endWrites(/*rolledBack=*/false);
}

int64_t TransactionChain::accountRowCount(int64_t accountId, platform::Database& database) {
    auto rows =
        database.selectSQL("SELECT COUNT(*) FROM trans_entry WHERE account_id=?", {platform::Variant(accountId)});
    // No result, an error or an empty result raises instead of yielding a count.
    if (!rows || database.error() || rows->eof()) writeFailed("to count an account's transactions");
    return rows->valueAt(1).toInt64();
}

// ---- links ----

std::shared_ptr<TransactionRecord> TransactionChain::reached(std::shared_ptr<TransactionRecord> transaction) {
    // New transactions are not noted here; an insert is noted separately through noteInserted.
    if (transaction && !transaction->isNewTransaction()) {
        if (auto* log = host_.writeLog()) log->note(WrittenTable::Transaction, transaction->id);
    }
    return transaction;
}

std::shared_ptr<TransactionRecord> TransactionChain::transactionWithId(int64_t id, const Connection& db) {
    return reached(host_.chainTransaction(id, db));
}

std::shared_ptr<TransactionRecord> TransactionChain::next(const TransactionRecord& transaction, const Connection& db) {
    const int64_t id = transaction._nextTransactionId();
    // An id of 0 or below means there is no link, and the chain ends there.
    return id > 0 ? transactionWithId(id, db) : nullptr;
}

std::shared_ptr<TransactionRecord> TransactionChain::previous(const TransactionRecord& transaction,
                                                              const Connection& db) {
    const int64_t id = transaction._previousTransactionId();
    return id > 0 ? transactionWithId(id, db) : nullptr;
}

Currency TransactionChain::initialBalanceOf(const TransactionRecord& transaction) {
    auto account = host_.chainAccount(transaction);
    return platform::require(account, "A transaction of the chain has no account.")->initialBalance;
}

void TransactionChain::writeRow(TransactionRecord& transaction, platform::RecordSet& row,
                                platform::Database& database) {
    // The row is noted before it is edited, so a write that fails part way is still forgotten on
    // rollback.
    if (auto* log = host_.writeLog()) log->note(WrittenTable::Transaction, transaction.id);
    if (!row.edit()) writeFailed("to edit a transaction's row");
    host_.fillRow(transaction, row);
    if (!row.update() || database.error()) writeFailed("a transaction's row");
}

void TransactionChain::WriteExistingTransactionChanges(TransactionRecord& transaction, const Connection& db) {
    const auto& database = platform::require(db, "A transaction's row was written without a connection.");
    if (auto* log = host_.writeLog()) log->note(WrittenTable::Transaction, transaction.id);
    auto row = host_.storedRow(transaction, database);
    // A stored transaction without its row raises, which rolls back an owned write.
    if (!row) throw NilObjectException("The row of transaction " + transaction.id_to_s() + " is missing.");
    writeRow(transaction, *row, *database);
}

void TransactionChain::WriteExistingTransactionsWithoutProcessing(
    const std::vector<std::shared_ptr<TransactionRecord>>& list) {
    WriteScope scope(host_.controller(), nullptr, host_.writeLog());
    // An empty list or an unopenable connection writes nothing. Otherwise the rows are written as
    // given, without relinking or recalculating, and committed together.
    if (!scope || list.empty()) return;
    for (const auto& transaction : list) {
        // A null entry raises, and the scope's destructor then undoes the rows already written.
        WriteExistingTransactionChanges(*platform::require(transaction, "A list to write holds no transaction."),
                                        scope.get());
    }
    scope.commit();
}

// ---- UpdateTransaction ----

std::shared_ptr<TransactionRecord> TransactionChain::unlink(const std::shared_ptr<TransactionRecord>& transaction,
                                                            const Connection& db) {
    auto oldPrevious = previous(*transaction, db);
    auto oldNext = next(*transaction, db);
    // A transaction without neighbours is left as it is, nothing is written, and there is no start
    // to recalculate from.
    if (!oldPrevious && !oldNext) return nullptr;
    transaction->_forcePreviousId(0);
    transaction->_forceNextId(0);
    // The row is written while the record has no account, and the account is then restored in
    // memory so that place can still find the target chain.
    auto account = host_.chainAccount(*transaction);
    host_.setChainAccount(*transaction, nullptr);
    WriteExistingTransactionChanges(*transaction, db);
    host_.setChainAccount(*transaction, account);
    if (oldPrevious) {
        // The neighbours are joined over the gap: the old previous points on to the old next, and
        // the old next points back to the old previous.
        oldPrevious->_forceNextId(oldNext ? oldNext->id : 0);
        WriteExistingTransactionChanges(*oldPrevious, db);
    }
    if (oldNext) {
        oldNext->_forcePreviousId(oldPrevious ? oldPrevious->id : 0);
        if (!oldPrevious) {
            // An old next that becomes first restarts at position 0 with the initial balance,
            // because the recalculation returns without touching a transaction that has nothing
            // after it.
            oldNext->sortOrder = 0;
            oldNext->balance = balanceAfter(initialBalanceOf(*oldNext), *oldNext);
        }
        WriteExistingTransactionChanges(*oldNext, db);
    }
    // For example, unlinking B from A-B-C returns A, and unlinking B from B-C returns C, which is
    // now first.
    return oldPrevious ? oldPrevious : oldNext;
}

void TransactionChain::place(const std::shared_ptr<TransactionRecord>& transaction,
                             std::shared_ptr<TransactionRecord>& start, const std::shared_ptr<platform::RecordSet>& row,
                             const Connection& db) {
    auto target = host_.chainAccount(*transaction);
    const std::string day = requireDay(transaction->eventDate, "The transaction to place");

    // The place: back from the account's last transaction past every one of a later day.
    ChainWalk walk([&] { return accountRowCount(target->id, *db) + 1; });
    auto candidate = reached(host_.chainLastTransaction(target, db));
    // The transaction itself is skipped while it is still reachable in the account's chain, so it
    // is never placed next to itself.
    if (candidate == transaction) candidate = nullptr;
    std::shared_ptr<TransactionRecord> passed;
    while (candidate) {
        if (!walk.enter(candidate->id)) {
            // A chain that leads back into itself: the walk ends as at the chain's start.
            candidate = nullptr;
            break;
        }
        // The walk stops at the first transaction on or before the day, so a transaction goes
        // after others of the same day. For example, with days 1, 3 and 5, placing a day-3
        // transaction passes day 5 and stops at the day-3 one, and the new one goes between them.
        if (requireDay(candidate->eventDate, "A transaction of the chain") <= day) break;
        passed = candidate;
        candidate = previous(*candidate, db);
        if (candidate == transaction) candidate = nullptr;
        platform::yieldToOthers();
    }
    std::shared_ptr<TransactionRecord> newNext;
    if (candidate) {
        transaction->balance = balanceAfter(candidate->balance, *transaction);
        transaction->sortOrder = candidate->sortOrder + 1;
        newNext = next(*candidate, db);
        if (newNext == transaction) newNext = nullptr;
    } else {
        // With no transaction on or before the day, it becomes first, starting from the account's
        // initial balance, followed by the earliest later transaction passed.
        transaction->balance = balanceAfter(target->initialBalance, *transaction);
        transaction->sortOrder = 0;
        newNext = passed;
    }

    // The recalculation start moves back to this transaction when it now stands at or before the
    // start, so every row after it is rewritten.
    if (start && start->sortOrder >= transaction->sortOrder) start = transaction;
    transaction->_forcePreviousId(candidate ? candidate->id : 0);
    transaction->_forceNextId(newNext ? newNext->id : 0);
    if (transaction->isNewTransaction()) {
        host_.insertRow(*transaction, *db);
        if (auto* log = host_.writeLog()) log->noteInserted(WrittenTable::Transaction, transaction);
        // A new transaction always starts the recalculation, since the position and balance of
        // each later row shift.
        start = transaction;
    } else if (row) {
        writeRow(*transaction, *row, *db);
    } else {
        WriteExistingTransactionChanges(*transaction, db);
    }
    // The neighbours are relinked only after the transaction's own row is stored, and they take
    // its id at that point.
    if (candidate) candidate->_forceNextId(transaction->id);
    if (newNext) newNext->_forcePreviousId(transaction->id);
    if (candidate) WriteExistingTransactionChanges(*candidate, db);
    if (newNext) WriteExistingTransactionChanges(*newNext, db);
}

void TransactionChain::UpdateTransaction(const std::shared_ptr<TransactionRecord>& transaction, const Connection& db) {
    const auto& record = platform::require(transaction, "UpdateTransaction was given no transaction.");
    WriteScope scope(host_.controller(), db, host_.writeLog());
    if (!scope) return;
    host_.adoptTransaction(*record);
    reached(record);
    auto target = host_.chainAccount(*record);
    platform::require(target, "The transaction to write has no account.");

    std::shared_ptr<TransactionRecord> start;
    if (record->isNewTransaction()) {
        place(record, start, nullptr, scope.get());
    } else {
        auto row = host_.storedRow(*record, scope.get());
        // A stored transaction whose row is gone is skipped, and an owned scope rolls back on
        // return.
        if (!row) return;
        const std::string day = requireDay(record->eventDate, "The transaction to write");
        // A changed amount, void state or confirmation alters the balance, while a changed day or
        // link means the transaction must move.
        const bool balanceChange =
            readCurrency(row->field("amount").storedValue()).value_or(Currency()) != record->amount ||
            SafeDateValue(row->field("void_date").storedValue()).has_value() != record->isVoid() ||
            SafeDateValue(row->field("confirm_date").storedValue()).has_value() != record->isConfirmed();
        // Only the day part counts, so a change of time alone does not move the transaction.
        const bool dateChange = dayText(readText(row->field("event_date").storedValue())) != day;
        const bool accountChange = row->field("account_id").int64Value() != target->id;
        const bool linkChange = dateChange || row->field("next_id").int64Value() != record->_nextTransactionId() ||
                                row->field("previous_id").int64Value() != record->_previousTransactionId();

        if (accountChange) {
            // A move to another account: the old chain is closed and recalculated on its own, then the
            // transaction is placed in the new one and that chain is recalculated from it.
            auto oldStart = unlink(record, scope.get());
            if (oldStart) recalculateBalanceAndSortFromTransaction(oldStart, scope.get());
            place(record, start, nullptr, scope.get());
            start = record;
        } else if (linkChange) {
            // The row read above is released, and unlink and place write this transaction through
            // lookups of their own.
            row.reset();
            // unlink returns the neighbour where the closed gap is recalculated from, and place
            // may move that start back to the transaction's new spot.
            start = unlink(record, scope.get());
            place(record, start, nullptr, scope.get());
        } else if (balanceChange) {
            auto before = previous(*record, scope.get());
            // Only its own balance is recomputed, from the previous transaction or from the
            // initial balance when it is first; the rows after it follow in the recalculation.
            record->balance = balanceAfter(before ? before->balance : target->initialBalance, *record);
            writeRow(*record, *row, *scope.get());
            start = record;
        } else {
            // Nothing that affects other rows changed, so this row alone is written and nothing is
            // recalculated.
            writeRow(*record, *row, *scope.get());
        }
    }
    if (start) recalculateBalanceAndSortFromTransaction(start, scope.get());
    // afterStore runs inside the same write, before the commit.
    host_.afterStore(*record, scope.get());
    scope.commit();
}

// ---- recalculation ----

void TransactionChain::recalculateBalanceAndSortFromTransaction(const std::shared_ptr<TransactionRecord>& transaction,
                                                                const Connection& db) {
    const auto& first = platform::require(transaction, "The recalculation was given no transaction.");
    WriteScope scope(host_.controller(), db, host_.writeLog());
    if (!scope) return;
    reached(first);
    // A transaction with nothing after it leaves nothing to recalculate, and it is not rewritten
    // either.
    if (!next(*first, scope.get())) return;
    // A first transaction is reset to position 0 and the initial balance and written, since the
    // loop rewrites only the transactions after it.
    if (!previous(*first, scope.get())) {
        first->sortOrder = 0;
        first->balance = balanceAfter(initialBalanceOf(*first), *first);
        UpdateTransaction(first, scope.get());
    }
    auto account = host_.chainAccount(*first);
    ChainWalk walk([&] { return account ? accountRowCount(account->id, *scope.get()) : 0; });
    walk.enter(first->id);
    auto current = first;
    // The loop ends at the chain's end or at a transaction already met.
    for (auto following = next(*current, scope.get()); following && walk.enter(following->id);
         following = next(*current, scope.get())) {
        // For example, with an initial balance of 100, a first amount of 20 and a next amount of
        // -5, both affecting the balance, the balances are 120 at position 0 and then 115 at
        // position 1.
        following->balance = balanceAfter(current->balance, *following);
        following->sortOrder = current->sortOrder + 1;
        WriteExistingTransactionChanges(*following, scope.get());
        current = following;
        platform::yieldToOthers();
    }
    scope.commit();
}

// ---- DeleteTransaction ----

bool TransactionChain::DeleteTransaction(const std::shared_ptr<TransactionRecord>& transaction, const Connection& db) {
    const auto& record = platform::require(transaction, "DeleteTransaction was given no transaction.");
    // A transaction that was never stored has no row to delete.
    if (record->isNewTransaction()) return false;
    WriteScope scope(host_.controller(), db, host_.writeLog());
    if (!scope) return false;
    reached(record);
    // If the meta properties cannot be cleared, nothing is deleted, and an owned scope rolls back
    // on return.
    if (!host_.controller().clearObjectMetaPropreties(TransactionRecord::kMetaKind, record->id, scope.get()))
        return false;
    if (record->isTransfer()) {
        // A partner row that has gone leaves nothing to release.
        if (auto partner = transactionWithId(record->transferId(), scope.get())) {
            // The partner remains as an ordinary transaction, written within the same write.
            partner->setTransferId(0);
            UpdateTransaction(partner, scope.get());
        }
    }
    auto before = previous(*record, scope.get());
    auto after = next(*record, scope.get());
    // The neighbours are joined in memory before the row goes, and they are written only after the
    // delete succeeds.
    if (before) before->_forceNextId(after ? after->id : 0);
    if (after) after->_forcePreviousId(before ? before->id : 0);
    if (!host_.deleteRows(*record, *scope.get())) return false;
    // Only once its row is gone: a refused deletion leaves the transaction as it was, to be deleted again.
    record->_forcePreviousId(0);
    record->_forceNextId(0);
    // They are written through UpdateTransaction, which sees their changed links against the
    // stored rows.
    if (before) UpdateTransaction(before, scope.get());
    if (after) UpdateTransaction(after, scope.get());
    // The recalculation starts at the transaction before the gap, or at the one after it when the
    // deleted transaction was first.
    if (before) {
        recalculateBalanceAndSortFromTransaction(before, scope.get());
    } else if (after) {
        recalculateBalanceAndSortFromTransaction(after, scope.get());
    }
    // On a borrowed connection the caller commits.
    if (!scope.isOwn()) return true;
    try {
        scope.commit();
    } catch (const NilObjectException&) {
        // A refused commit is reported as false, and the scope's destructor then rolls the write
        // back.
        return false;
    }
    return true;
}

// ---- check and repair ----

bool TransactionChain::validateSortOrder(const std::vector<std::shared_ptr<TransactionRecord>>& list,
                                         Currency initialBalance) {
    // An empty list counts as in order.
    if (list.empty()) return true;
    const auto& first = list.front();
    if (!first || !first->eventDate) return false;
    Currency running = balanceAfter(initialBalance, *first);
    if (first->balance != running) return false;
    // The first transaction's own position is the starting point, whatever its value.
    int64_t position = first->sortOrder;
    std::string day = first->eventDate->sqlDate();
    int64_t id = first->id;
    int64_t nextId = first->_nextTransactionId();
    // The list is taken in chain order: each following transaction must have the next position, a
    // day no earlier, the running balance, and links that point to its neighbours in both
    // directions. For example, positions 4, 5 and 6 pass, while 4 and 6 fail.
    for (size_t i = 1; i < list.size(); ++i) {
        const auto& transaction = list[i];
        if (!transaction || transaction->sortOrder != position + 1 || !transaction->eventDate) return false;
        const std::string thisDay = transaction->eventDate->sqlDate();
        if (thisDay < day) return false;
        running = balanceAfter(running, *transaction);
        if (transaction->balance != running) return false;
        if (transaction->_previousTransactionId() != id || nextId != transaction->id) return false;
        position = transaction->sortOrder;
        day = thisDay;
        id = transaction->id;
        nextId = transaction->_nextTransactionId();
    }
    return true;
}

void TransactionChain::rebuildSortOrder(std::vector<std::shared_ptr<TransactionRecord>>& list,
                                        Currency initialBalance) {
    // Only the records change here; nothing is written to the database.
    const platform::Date now = platform::Date::now();
    for (const auto& transaction : list) {
        // Undated transactions take the current date and so sort among that day's transactions.
        if (!transaction->eventDate) transaction->eventDate = now;
    }
    // A stable sort keeps transactions of the same day in their given order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->eventDate->sqlDate() < b->eventDate->sqlDate(); });
    Currency running = initialBalance;
    for (size_t index = 0; index < list.size(); ++index) {
        auto& transaction = *list[index];
        transaction.sortOrder = static_cast<int64_t>(index);
        // Each next link is cleared and then set by the transaction that follows, so the last one
        // ends with 0.
        transaction._forceNextId(0);
        running = balanceAfter(running, transaction);
        // For example, with an initial balance of 50 and amounts of 10 and -20, both affecting the
        // balance, the balances are 60 and 40 at positions 0 and 1.
        transaction.balance = running;
        if (index > 0) {
            list[index - 1]->_forceNextId(transaction.id);
            transaction._forcePreviousId(list[index - 1]->id);
        } else {
            transaction._forcePreviousId(0);
        }
    }
}

}  // namespace LegacyDocument
