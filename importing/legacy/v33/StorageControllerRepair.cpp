// The check and repair of the transaction chains of a version-3.3 document, on the chain rules both versions share.
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"

namespace FileFormatV33 {

using LegacyDocument::TransactionChain;
using LegacyDocument::TransactionRecord;

// Loads every transaction of the account in sort order and checks the list against the shared
// chain rules, starting from the account's initial balance.
bool StorageController::validateSortOrderForAccount(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to check.");
    const auto list = transactions(account);
    return TransactionChain::validateSortOrder({list.begin(), list.end()}, account->initialBalance);
}

// The transactions are loaded before the write scope opens; if the scope cannot open, the result
// is false. The positions and balances are rebuilt in memory, and then every transaction is
// written on the scope's connection and committed together.
bool StorageController::repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to repair.");
    const auto loaded = transactions(account);
    std::vector<std::shared_ptr<TransactionRecord>> list(loaded.begin(), loaded.end());
    LegacyDocument::WriteScope write(*this, nullptr, writeLog());
    if (!write) return false;
    TransactionChain::rebuildSortOrder(list, account->initialBalance);
    auto writer = chain();
    for (const auto& transaction : list) writer.WriteExistingTransactionChanges(*transaction, write.get());
    write.commit();
    return true;
}

// The stored option marks a finished check, so later calls return at once. If an account fails
// both the check and its repair, the result is false and the marker is left unset, so the next
// call checks again.
bool StorageController::checkValidateIndexAndFix() {
    if (platform::parseLeadingNumber(GetOption(kLastValidateIndexKey, "")) >= 1) return true;
    for (const auto& account : accounts()) {
        if (account && !validateSortOrderForAccount(account) && !repairAccountSortOrder(account)) return false;
    }
    SetOption(kLastValidateIndexKey, "1");
    return true;
}

}  // namespace FileFormatV33
