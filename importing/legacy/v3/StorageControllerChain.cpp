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

class StorageController::ChainAdapter
    : public LegacyDocument::ControllerChainHost<StorageController, Transaction, Account> {
public:
    using Host = ControllerChainHost<StorageController, Transaction, Account>;
    // Hands the chain this controller together with its writes_ log, so that chain writes are
    // noted in the same log the controller uses.
    explicit ChainAdapter(StorageController& controller) : Host(controller, controller.writes_) {}

    // A transaction the chain reads or writes is given this controller as its owner unless it
    // already has one.
    void adoptTransaction(TransactionRecord& transaction) override {
        auto& record = static_cast<Transaction&>(transaction);
        adoptUnlessOwned(record.storageController(),
                         [&](const auto& controller) { record.setStorageController(controller); });
    }
};

TransactionChain StorageController::chain() {
    // The adapter is made on first use and kept; every chain() call returns a new TransactionChain
    // over this same adapter.
    if (!chainAdapter_) chainAdapter_ = std::make_shared<ChainAdapter>(*this);
    return TransactionChain(*chainAdapter_);
}

void StorageController::noteWritten(Written table, int64_t id) { writeLog()->note(table, id); }

// New objects are noted by the object itself rather than by id.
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
    // Widens the list of Transaction pointers into the chain's own TransactionRecord pointers.
    chain().WriteExistingTransactionsWithoutProcessing({list.begin(), list.end()});
}

// ---- check and repair ----

bool StorageController::validateSortOrderForAccount(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The chain check was given no account.");
    auto list = transactions(owner);
    // Checks the account's loaded transactions against its initial balance without writing
    // anything.
    return TransactionChain::validateSortOrder({list.begin(), list.end()}, owner->initialBalance);
}

bool StorageController::repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The chain repair was given no account.");
    auto loaded = transactions(owner);
    std::vector<std::shared_ptr<TransactionRecord>> list(loaded.begin(), loaded.end());
    // The rebuilt order and balances are written back without running the chain's processing; this
    // method always answers true once it returns.
    TransactionChain::rebuildSortOrder(list, owner->initialBalance);
    chain().WriteExistingTransactionsWithoutProcessing(list);
    return true;
}

bool StorageController::checkValidateIndexAndFix() {
    // The option holds the mark of a completed check. For example, "1" (or any text starting with
    // a number of 1 or more) skips the whole pass, while "" runs it.
    const std::string recorded = GetOption(kLastValidateIndexKey, "");
    if (platform::parseLeadingNumber(recorded) >= 1) return true;
    for (const auto& account : accounts()) {
        // An account is repaired only when its validation fails. The mark is written only after
        // every account has been handled, so a pass that stops early runs again the next time.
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
    // Clears every row of the account in one statement, including rows that are not loaded; if it
    // fails, nothing else runs.
    if (!scope->executeSQL("UPDATE trans_entry SET sync_id='' WHERE account_id=?", {Variant(owner->id)}) ||
        scope->error())
        return;
    // Only transactions already in the cache are cleared in memory and written back; rows that are
    // not loaded are covered by the statement above.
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
