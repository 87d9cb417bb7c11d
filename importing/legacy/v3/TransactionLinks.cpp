/*
 * Resolves a version-3 transaction's chain neighbours. The record keeps only their ids, so each
 * lookup goes through the record's controller on the given connection, while the setters store
 * just the neighbour's id.
 */
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v3/Transaction.h"

namespace FileFormatV3 {

namespace {

std::shared_ptr<Transaction> neighbour(const Transaction& transaction, int64_t id,
                                       const LegacyDocument::Connection& db) {
    // An id of 0 or below marks the chain's end, so none is answered before the controller is even
    // needed.
    if (id <= 0) return nullptr;
    auto controller = transaction.storageController();
    return platform::require(controller, "A transaction's neighbour was asked for without its controller.")
        ->transactionWithTransactionID(id, db);
}

}  // namespace

std::shared_ptr<Transaction> Transaction::nextTransaction(const LegacyDocument::Connection& db) const {
    return neighbour(*this, _nextTransactionId(), db);
}

std::shared_ptr<Transaction> Transaction::previousTransaction(const LegacyDocument::Connection& db) const {
    return neighbour(*this, _previousTransactionId(), db);
}

void Transaction::setNextTransaction(const std::shared_ptr<Transaction>& transaction) {
    // With no transaction it stores 0, which ends the chain on that side.
    _forceNextId(transaction ? transaction->id : 0);
}

void Transaction::setPreviousTransaction(const std::shared_ptr<Transaction>& transaction) {
    _forcePreviousId(transaction ? transaction->id : 0);
}

}  // namespace FileFormatV3
