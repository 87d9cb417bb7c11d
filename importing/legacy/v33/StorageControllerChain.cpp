// The transaction writes of a version-3.3 document: the controller's side of LegacyDocument::TransactionChain,
// which keeps each account's chain (links, positions, running balances) for both versions. Version 3.3 adds the
// splits: those still waiting in a new transaction are stored with it, and a deleted transaction takes its split
// rows along.

#include <vector>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::TransactionChain;
using LegacyDocument::TransactionRecord;
using platform::Variant;

// ---- the chain's view of the controller ----

class StorageController::ChainAdapter : public LegacyDocument::ChainHost {
public:
    explicit ChainAdapter(StorageController& controller) : controller_(controller) {}

    std::shared_ptr<TransactionRecord> chainTransaction(int64_t id, const Connection& db) override {
        return controller_.transactionWithTransactionID(id, db);
    }
    std::shared_ptr<TransactionRecord> chainLastTransaction(
        const std::shared_ptr<LegacyDocument::AccountRecord>& account, const Connection& db) override {
        return controller_.lastTransactionInAccount(std::dynamic_pointer_cast<Account>(account), db);
    }
    std::shared_ptr<LegacyDocument::AccountRecord> chainAccount(const TransactionRecord& transaction) override {
        return static_cast<const Transaction&>(transaction).account;
    }
    void setChainAccount(TransactionRecord& transaction,
                         const std::shared_ptr<LegacyDocument::AccountRecord>& account) override {
        static_cast<Transaction&>(transaction).account = std::dynamic_pointer_cast<Account>(account);
    }
    void adoptTransaction(TransactionRecord& transaction) override {
        auto& record = static_cast<Transaction&>(transaction);
        auto owner = record.storage();
        if (owner && owner.get() != &controller_) {
            throw platform::OutOfBoundsException("The transaction belongs to another document's controller.");
        }
        if (!owner) record.setStorage(controller_.selfAs<StorageController>());
    }
    std::shared_ptr<platform::RecordSet> storedRow(const TransactionRecord& transaction,
                                                   const Connection& db) override {
        static const std::string statement = [] {
            std::string columns;
            for (const auto& name : Transaction::db_fields()) columns += (columns.empty() ? "" : ", ") + name;
            return "SELECT " + columns + " FROM trans_entry WHERE id = ? LIMIT 1";
        }();
        auto rows = db->selectSQL(statement, {Variant(transaction.id)});
        if (!rows || db->error() || rows->eof()) return nullptr;
        return rows;
    }
    void fillRow(TransactionRecord& transaction, platform::RecordSet& row) override {
        static_cast<Transaction&>(transaction).updateDatabaseRecord(row);
    }
    void insertRow(TransactionRecord& transaction, platform::Database& database) override {
        auto& record = static_cast<Transaction&>(transaction);
        auto values = record.databaseRecordForInsert();
        if (!database.insertRecord("trans_entry", *values) || database.error()) {
            throw platform::NilObjectException("The document refused a new transaction's row (" +
                                               database.errorMessage() + ").");
        }
        record.id = database.lastRowID();
        controller_.transactionCache_.putObject(record.selfAs<Transaction>(), record.id);
    }
    bool deleteRows(const TransactionRecord& transaction, platform::Database& database) override {
        return database.executeSQL("DELETE FROM trans_entry WHERE id=?", {Variant(transaction.id)}) &&
               database.executeSQL("DELETE FROM split WHERE transaction_id=?", {Variant(transaction.id)});
    }
    void afterStore(TransactionRecord& transaction, const Connection& db) override {
        // The splits that waited for the transaction's id; a stored transaction writes its splits at once.
        auto record = std::static_pointer_cast<Transaction>(transaction.selfAs<TransactionRecord>());
        for (const auto& split : record->splits(/*unsavedOnly=*/true)) {
            split->transaction = record;
            controller_.UpdateSplitInfo(split, db);
        }
        record->clearSavedSplitsCache();
    }
    LegacyDocument::ControllerBase& controller() override { return controller_; }
    LegacyDocument::WriteLog* writeLog() override { return controller_.writeLog(); }

private:
    StorageController& controller_;
};

TransactionChain StorageController::chain() {
    if (!chainAdapter_) chainAdapter_ = std::make_shared<ChainAdapter>(*this);
    return TransactionChain(*chainAdapter_);
}

LegacyDocument::WriteLog* StorageController::writeLog() {
    if (!writes_) {
        writes_ = std::make_shared<LegacyDocument::WriteLog>([this](Written table, int64_t id) {
            switch (table) {
                case Written::Account:
                    accountCache_.removeObject(id);
                    break;
                case Written::Transaction:
                    transactionCache_.removeObject(id);
                    break;
                case Written::Schedule:
                    scheduledTransactionCache_.removeObject(id);
                    break;
            }
        });
    }
    return writes_.get();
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
