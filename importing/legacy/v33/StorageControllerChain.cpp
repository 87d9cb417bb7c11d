// The transaction writes of a version-3.3 document: the controller's side of LegacyDocument::TransactionChain,
// which keeps each account's chain (links, positions, running balances) for both versions. Version 3.3 adds the
// splits: those still waiting in a new transaction are stored with it, and a deleted transaction takes its split
// rows along.

#include <utility>
#include <vector>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::TransactionChain;
using LegacyDocument::TransactionRecord;
using platform::Variant;

// ---- the chain's view of the controller ----

class StorageController::ChainAdapter
    : public LegacyDocument::ControllerChainHost<StorageController, Transaction, Account> {
public:
    using Host = ControllerChainHost<StorageController, Transaction, Account>;
    explicit ChainAdapter(StorageController& controller) : Host(controller, controller.writes_) {}

    void adoptTransaction(TransactionRecord& transaction) override {
        auto& record = static_cast<Transaction&>(transaction);
        adoptUnlessOwned(record.storage(), [&](const auto& controller) { record.setStorage(controller); });
    }
    bool deleteRows(const TransactionRecord& transaction, platform::Database& database) override {
        return Host::deleteRows(transaction, database) &&
               database.executeSQL("DELETE FROM split WHERE transaction_id=?", {Variant(transaction.id)});
    }
    void afterStore(TransactionRecord& transaction, const Connection& db) override {
        // The splits that waited for the transaction's id; a stored transaction writes its splits at once.
        auto record = std::static_pointer_cast<Transaction>(transaction.selfAs<TransactionRecord>());
        auto waiting = record->splits(/*unsavedOnly=*/true);
        if (!waiting.empty()) keepWaitingOnRollBack(record, waiting);
        for (const auto& split : waiting) {
            split->transaction = record;
            controller_.UpdateSplitInfo(split, db);
        }
        record->clearSavedSplitsCache();
    }

private:
    // Should the write be rolled back, the splits wait in the transaction again as they did: the rows the write
    // inserted are gone, so each split gets back the id it had (-1 for a new one) and holds its transaction weakly
    // again, in the list as it was, for the next store.
    void keepWaitingOnRollBack(const std::shared_ptr<Transaction>& record,
                               const std::vector<std::shared_ptr<SplitInfo>>& waiting) {
        std::vector<std::pair<std::shared_ptr<SplitInfo>, int64_t>> ids;
        for (const auto& split : waiting) ids.emplace_back(split, split->id);
        log_.onRollBack([weak = std::weak_ptr<Transaction>(record), waiting, ids] {
            auto held = weak.lock();
            for (const auto& [split, id] : ids) {
                split->id = id;
                split->transaction = held ? SplitInfo::TransactionLink::weak(held) : nullptr;
            }
            if (held) held->restoreWaitingSplits(waiting);
        });
    }
};

TransactionChain StorageController::chain() {
    if (!chainAdapter_) chainAdapter_ = std::make_shared<ChainAdapter>(*this);
    return TransactionChain(*chainAdapter_);
}

void StorageController::noteWritten(Written table, int64_t id) { writeLog()->note(table, id); }

void StorageController::noteInserted(const std::shared_ptr<Account>& account) {
    writeLog()->noteInserted(Written::Account, account);
}

void StorageController::noteInserted(const std::shared_ptr<ScheduledTransaction>& schedule) {
    writeLog()->noteInserted(Written::Schedule, schedule);
}

// ---- the operations ----

void StorageController::UpdateTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    chain().UpdateTransaction(transaction, db);
}

bool StorageController::DeleteTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    return chain().DeleteTransaction(transaction, db);
}

void StorageController::recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& start,
                                                                 const Connection& db) {
    chain().recalculateBalanceAndSortFromTransaction(start, db);
}

void StorageController::WriteExistingTransactionChanges(const std::shared_ptr<Transaction>& transaction,
                                                        const Connection& db) {
    chain().WriteExistingTransactionChanges(
        *platform::require(transaction, "WriteExistingTransactionChanges was given no transaction."), db);
}

void StorageController::WriteExistingTransactionsWithoutProcessing(
    const std::vector<std::shared_ptr<Transaction>>& transactions) {
    chain().WriteExistingTransactionsWithoutProcessing({transactions.begin(), transactions.end()});
}

}  // namespace FileFormatV33
