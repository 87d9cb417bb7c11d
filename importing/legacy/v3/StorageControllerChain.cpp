// The register chain of a version-3 document: the controller's side of LegacyDocument::TransactionChain, the
// check and repair of an account's chain, the one-time validation and the clearing of remote-entry ids.

#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"
#include "platform/Threads.h"

namespace FileFormatV3 {

using LegacyDocument::Connection;
using LegacyDocument::TransactionChain;
using LegacyDocument::TransactionRecord;
using LegacyDocument::WriteScope;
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
        auto owner = record.storageController();
        if (owner && owner.get() != &controller_)
            throw platform::OutOfBoundsException("The transaction belongs to another document's controller.");
        if (!owner) record.setStorageController(controller_.selfAs<StorageController>());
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
        if (!database.insertRecord("trans_entry", *values) || database.error())
            throw platform::NilObjectException("The document refused a new transaction's row.");
        record.id = database.lastRowID();
        controller_.transactionCache_.putObject(record.selfAs<Transaction>(), record.id);
    }
    bool deleteRows(const TransactionRecord& transaction, platform::Database& database) override {
        return database.executeSQL("DELETE FROM trans_entry WHERE id=?", {Variant(transaction.id)}) &&
               !database.error();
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

// ---- the chain operations ----

void StorageController::UpdateTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    chain().UpdateTransaction(transaction, db);
}

bool StorageController::DeleteTransaction(const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    return chain().DeleteTransaction(transaction, db);
}

void StorageController::recalculateBalanceAndSortFromTransaction(const std::shared_ptr<Transaction>& transaction,
                                                                 const Connection& db) {
    chain().recalculateBalanceAndSortFromTransaction(transaction, db);
}

void StorageController::WriteExistingTransactionChanges(const std::shared_ptr<Transaction>& transaction,
                                                        const Connection& db) {
    chain().WriteExistingTransactionChanges(
        *platform::require(transaction, "WriteExistingTransactionChanges was given no transaction."), db);
}

void StorageController::WriteExistingTransactionsWithoutProcessing(
    const std::vector<std::shared_ptr<Transaction>>& list) {
    chain().WriteExistingTransactionsWithoutProcessing({list.begin(), list.end()});
}

// ---- check and repair ----

bool StorageController::validateSortOrderForAccount(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The chain check was given no account.");
    auto list = transactions(owner);
    return TransactionChain::validateSortOrder({list.begin(), list.end()}, owner->initialBalance);
}

bool StorageController::repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The chain repair was given no account.");
    auto loaded = transactions(owner);
    std::vector<std::shared_ptr<TransactionRecord>> list(loaded.begin(), loaded.end());
    TransactionChain::rebuildSortOrder(list, owner->initialBalance);
    chain().WriteExistingTransactionsWithoutProcessing(list);
    return true;
}

bool StorageController::checkValidateIndexAndFix() {
    const std::string recorded = GetOption(kLastValidateIndexKey, "");
    if (platform::parseLeadingNumber(recorded) >= 1) return true;
    for (const auto& account : accounts()) {
        if (!validateSortOrderForAccount(account) && !repairAccountSortOrder(account)) return false;
        platform::yieldToOthers();
    }
    SetOption(kLastValidateIndexKey, "1");
    return true;
}

// ---- remote-entry ids ----

void StorageController::removeSyncEntryIdFromTransactionsForAccount(const std::shared_ptr<Account>& account,
                                                                    const Connection& db) {
    const auto& owner = platform::require(account, "The remote-entry ids were cleared for no account.");
    WriteScope scope(*this, db, writeLog());
    if (!scope) return;
    if (!scope->executeSQL("UPDATE trans_entry SET sync_id='' WHERE account_id=?", {Variant(owner->id)}) ||
        scope->error())
        return;
    for (const auto& transaction : transactionCache_.objects()) {
        if (transaction->account != owner) continue;
        transaction->syncid.clear();
        UpdateTransaction(transaction, scope.get());
    }
    try {
        scope.commit();
    } catch (const platform::NilObjectException&) {
        // A failed commit of the operation's own connection is not reported; the write is rolled back.
    }
}

}  // namespace FileFormatV3
