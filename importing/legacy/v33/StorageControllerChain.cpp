// The transaction writes of a version-3.3 document and the chain that orders each account's transactions: the
// links (previous_id, next_id), the positions (sort_order from 0) and the running balances.
#include <unordered_set>

#include "importing/legacy/common/WriteScope.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::WriteScope;
using platform::Currency;

namespace {

// The day of a date as the chain compares it: its SQL date text.
std::string dayText(const std::optional<platform::Date>& date, const Transaction& owner) {
    if (!date) platform::raiseNilObject("Transaction " + owner.id_to_s() + " has no date.");
    return date->sqlDate();
}

Currency counted(const Transaction& transaction) {
    return transaction.affectsBalance() ? transaction.amount : Currency();
}

}  // namespace

// ---- reading the chain ----

std::shared_ptr<Transaction> StorageController::chainNeighbour(const std::shared_ptr<Transaction>& transaction,
                                                               int64_t id, const Connection& db) {
    if (id <= 0) return nullptr;
    if (!transaction->storage()) platform::raiseNilObject("Transaction " + transaction->id_to_s() + " has no document.");
    return transactionWithTransactionID(id, db);
}

int64_t StorageController::chainLength(const std::shared_ptr<Account>& account, const Connection& db) {
    auto rows = db->selectSQL("SELECT COUNT(*) FROM trans_entry WHERE account_id=?", {account->id});
    if (!rows || db->error()) raiseWriteFailure("trans_entry", *db);
    return rows->eof() ? 0 : rows->valueAt(1).toInt64();
}

void StorageController::touch(WriteScope& write, const std::shared_ptr<Transaction>& transaction) {
    write.onRollback([this, transaction, id = transaction->id] {
        if (transactionCache_.objectForID(transaction->id) == transaction) transactionCache_.removeObject(transaction->id);
        transaction->id = id;
    });
}

[[noreturn]] void StorageController::raiseWriteFailure(std::string_view table, const platform::Database& database) {
    throw platform::NilObjectException("The document \"" + documentName() + "\" refused a change of table \"" +
                                       std::string(table) + "\" (" + database.errorMessage() + ").");
}

// ---- writing one row ----

void StorageController::WriteExistingTransactionChanges(const std::shared_ptr<Transaction>& transaction,
                                                        const Connection& db) {
    platform::require(db, "No connection to write a transaction on.");
    auto row = databaseRecordForTransaction(transaction, db);
    if (!row) {
        if (db->error()) raiseWriteFailure("trans_entry", *db);
        platform::raiseNilObject("Transaction " + transaction->id_to_s() + " has no row to write.");
    }
    rewriteRow(transaction, *row, db);
}

void StorageController::rewriteRow(const std::shared_ptr<Transaction>& transaction, platform::RecordSet& row,
                                   const Connection& db) {
    if (!row.edit()) raiseWriteFailure("trans_entry", *db);
    transaction->updateDatabaseRecord(row);
    if (!row.update()) raiseWriteFailure("trans_entry", *db);
}

void StorageController::WriteExistingTransactionsWithoutProcessing(
    const std::vector<std::shared_ptr<Transaction>>& transactions) {
    if (transactions.empty()) return;
    WriteScope write(*this, nullptr);
    if (!write) return;
    for (const auto& transaction : transactions) {
        platform::require(transaction, "No transaction to write.");
        touch(write, transaction);
        WriteExistingTransactionChanges(transaction, write.db());
    }
    write.commit();
}

// ---- UpdateTransaction ----

void StorageController::UpdateTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& given) {
    platform::require(transaction, "No transaction to write.");
    WriteScope write(*this, given);
    if (!write) return;
    updateTransaction(write, transaction);
    write.commit();
}

void StorageController::updateTransaction(WriteScope& write, const std::shared_ptr<Transaction>& transaction) {
    const Connection& db = write.db();
    if (auto owner = transaction->storage(); owner && owner.get() != this) {
        throw platform::OutOfBoundsException("Transaction " + transaction->id_to_s() +
                                             " belongs to another document.");
    } else if (!owner) {
        transaction->setStorage(selfAs<StorageController>());
    }
    const std::shared_ptr<Account> account = platform::require(transaction->account, "The transaction has no account.");
    touch(write, transaction);

    if (transaction->id == -1) {
        place(write, transaction, 0);
    } else {
        auto row = databaseRecordForTransaction(transaction, db);
        if (!row) {
            if (db->error()) raiseWriteFailure("trans_entry", *db);
            return;  // the row is gone: nothing to write
        }
        const auto& amount = row->field("amount").storedValue();
        const bool balanceChanged =
            LegacyDocument::readCurrency(amount).value_or(Currency()) != transaction->amount ||
            SafeDateValue(row->field("void_date").storedValue()).has_value() != transaction->voidDate.has_value() ||
            SafeDateValue(row->field("confirm_date").storedValue()).has_value() !=
                transaction->confirmDate.has_value();
        // Days compare, whatever time of day the row's text carries.
        const auto storedDay = SafeDateValue(row->field("event_date").storedValue());
        const bool dateChanged =
            !storedDay || storedDay->sqlDate() != dayText(transaction->eventDate, *transaction);
        const int64_t storedAccount = row->field("account_id").int64Value();
        const bool accountChanged = storedAccount != account->id;
        const bool linksChanged = dateChanged ||
                                  row->field("next_id").int64Value() != transaction->_nextTransactionId() ||
                                  row->field("previous_id").int64Value() != transaction->_previousTransactionId();

        if (!balanceChanged && !dateChanged && !accountChanged && !linksChanged) {
            rewriteRow(transaction, *row, db);
            return;
        }
        row.reset();
        if (dateChanged || linksChanged || accountChanged) {
            // A move to another account leaves the old chain and joins the new one; both are recalculated.
            place(write, transaction, accountChanged ? storedAccount : 0);
        } else {
            auto previous = chainNeighbour(transaction, transaction->_previousTransactionId(), db);
            transaction->balance = (previous ? previous->balance : account->initialBalance) + counted(*transaction);
            WriteExistingTransactionChanges(transaction, db);
            recalculateFrom(write, transaction);
        }
    }
    storePendingSplits(transaction, db);
}

void StorageController::place(WriteScope& write, const std::shared_ptr<Transaction>& transaction,
                              int64_t formerAccountId) {
    const Connection& db = write.db();
    const std::shared_ptr<Account> account = transaction->account;
    std::shared_ptr<Transaction> start;

    // Detach from the present neighbours (a new transaction has none).
    if (transaction->id != -1) {
        auto previous = chainNeighbour(transaction, transaction->_previousTransactionId(), db);
        auto next = chainNeighbour(transaction, transaction->_nextTransactionId(), db);
        if (previous || next) {
            transaction->_forcePreviousId(0);
            transaction->_forceNextId(0);
            transaction->account = nullptr;  // the row holds account_id 0 until it is linked again
            WriteExistingTransactionChanges(transaction, db);
            transaction->account = account;
            if (previous) {
                touch(write, previous);
                previous->setNextTransaction(next.get());
                WriteExistingTransactionChanges(previous, db);
            }
            if (next) {
                touch(write, next);
                next->setPreviousTransaction(previous.get());
                if (!previous) {
                    const auto& nextAccount = platform::require(next->account, "The transaction has no account.");
                    next->sortOrder = 0;
                    next->balance = nextAccount->initialBalance + counted(*next);
                }
                WriteExistingTransactionChanges(next, db);
            }
            start = previous ? previous : next;
        }
    } else {
        transaction->_forcePreviousId(0);
        transaction->_forceNextId(0);
    }
    // A transaction leaving another account recalculates that account's chain on its own.
    std::shared_ptr<Transaction> formerChainStart;
    if (formerAccountId != 0 && formerAccountId != account->id) std::swap(start, formerChainStart);

    // Find the place: behind the last transaction of a day not after this one's, searched from the end.
    const std::string day = dayText(transaction->eventDate, *transaction);
    auto candidate = lastTransactionInAccount(account, db);
    if (candidate == transaction) candidate = nullptr;
    std::shared_ptr<Transaction> passed;
    std::unordered_set<int64_t> met;
    const int64_t limit = chainLength(account, db);
    while (candidate && dayText(candidate->eventDate, *candidate) > day) {
        if (!met.insert(candidate->id).second || int64_t(met.size()) > limit) {
            throw platform::NilObjectException("The transactions of account " + account->id_to_s() +
                                               " do not form a chain.");
        }
        passed = candidate;
        candidate = chainNeighbour(candidate, candidate->_previousTransactionId(), db);
        if (candidate == transaction) candidate = nullptr;
    }

    if (candidate) {
        transaction->balance = candidate->balance + counted(*transaction);
        transaction->sortOrder = candidate->sortOrder + 1;
    } else {
        transaction->balance = account->initialBalance + counted(*transaction);
        transaction->sortOrder = 0;
    }
    if (start && start->sortOrder >= transaction->sortOrder) start = transaction;
    std::shared_ptr<Transaction> following =
        candidate ? chainNeighbour(candidate, candidate->_nextTransactionId(), db) : passed;
    if (following == transaction) following = nullptr;

    transaction->setPreviousTransaction(candidate.get());
    transaction->setNextTransaction(following.get());
    if (transaction->id == -1) {
        auto record = transaction->databaseRecordForInsert();
        if (!db->insertRecord("trans_entry", *record)) raiseWriteFailure("trans_entry", *db);
        transaction->id = db->lastRowID();
        transactionCache_.putObject(transaction, transaction->id);
        start = transaction;
    } else {
        WriteExistingTransactionChanges(transaction, db);
    }
    if (candidate) {
        touch(write, candidate);
        candidate->setNextTransaction(transaction.get());
        WriteExistingTransactionChanges(candidate, db);
    }
    if (following) {
        touch(write, following);
        following->setPreviousTransaction(transaction.get());
        WriteExistingTransactionChanges(following, db);
    }

    if (formerChainStart) recalculateFrom(write, formerChainStart);
    if (formerAccountId != 0 && formerAccountId != account->id) start = transaction;
    if (start) recalculateFrom(write, start);
}

void StorageController::storePendingSplits(const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    for (const auto& split : transaction->splits(/*unsavedOnly=*/true)) {
        split->transaction = transaction;
        UpdateSplitInfo(split, db);
    }
    transaction->clearSavedSplitsCache();
}

// ---- recalculation ----

void StorageController::recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& start,
                                                                 const Connection& given) {
    platform::require(start, "No transaction to recalculate from.");
    WriteScope write(*this, given);
    if (!write) return;
    recalculateFrom(write, start);
    write.commit();
}

void StorageController::recalculateFrom(WriteScope& write, const std::shared_ptr<Transaction>& start) {
    const Connection& db = write.db();
    auto next = chainNeighbour(start, start->_nextTransactionId(), db);
    if (!next) return;
    if (start->_previousTransactionId() <= 0) {
        const auto& account = platform::require(start->account, "The transaction has no account.");
        touch(write, start);
        start->sortOrder = 0;
        start->balance = account->initialBalance + counted(*start);
        WriteExistingTransactionChanges(start, db);
    }
    // Every walk ends at a transaction it has met: a damaged chain that loops is not followed round again.
    std::unordered_set<int64_t> met{start->id};
    auto before = start;
    for (auto current = next; current && met.insert(current->id).second;
         current = chainNeighbour(current, current->_nextTransactionId(), db)) {
        touch(write, current);
        current->balance = before->balance + counted(*current);
        current->sortOrder = before->sortOrder + 1;
        WriteExistingTransactionChanges(current, db);
        before = current;
    }
}

// ---- DeleteTransaction ----

bool StorageController::DeleteTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& given) {
    platform::require(transaction, "No transaction to delete.");
    if (transaction->id == -1) return false;
    WriteScope write(*this, given);
    if (!write) return false;
    if (!deleteTransaction(write, transaction)) return false;
    write.commit();
    return true;
}

bool StorageController::deleteTransaction(WriteScope& write, const std::shared_ptr<Transaction>& transaction) {
    const Connection& db = write.db();
    const std::string kind(Transaction::kMetaKind);
    if (!clearObjectMetaPropreties(kind, transaction->id, db)) return false;
    touch(write, transaction);

    if (transaction->isTransfer()) {
        // The other side stays, no longer a transfer. A partner that is already gone holds nothing to release.
        if (auto partner = transactionWithTransactionID(transaction->transferId(), db)) {
            touch(write, partner);
            partner->setTransferId(0);
            updateTransaction(write, partner);
        }
    }

    auto previous = chainNeighbour(transaction, transaction->_previousTransactionId(), db);
    auto next = chainNeighbour(transaction, transaction->_nextTransactionId(), db);
    if (previous) {
        touch(write, previous);
        previous->setNextTransaction(next.get());
    }
    if (next) {
        touch(write, next);
        next->setPreviousTransaction(previous.get());
    }
    transaction->_forceNextId(0);
    transaction->_forcePreviousId(0);

    if (!db->executeSQL("DELETE FROM trans_entry WHERE id=?", {transaction->id})) return false;
    if (!db->executeSQL("DELETE FROM split WHERE transaction_id=?", {transaction->id})) return false;

    if (previous) updateTransaction(write, previous);
    if (next) updateTransaction(write, next);
    if (previous) {
        recalculateFrom(write, previous);
    } else if (next) {
        recalculateFrom(write, next);
    }
    return true;
}

}  // namespace FileFormatV33
