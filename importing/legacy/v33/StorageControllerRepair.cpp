// The check and repair of the transaction chains of a version-3.3 document.
#include <algorithm>

#include "importing/legacy/common/WriteScope.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"

namespace FileFormatV33 {

using platform::Currency;

namespace {
Currency counted(const Transaction& transaction) {
    return transaction.affectsBalance() ? transaction.amount : Currency();
}
}  // namespace

bool StorageController::validateSortOrderForAccount(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to check.");
    const auto list = transactions(account);
    if (list.empty()) return true;
    const auto& first = list.front();
    if (!first || !first->eventDate) return false;
    Currency balance = account->initialBalance + counted(*first);
    if (first->balance != balance) return false;
    int64_t sortOrder = first->sortOrder;
    std::string day = first->eventDate->sqlDate();
    int64_t id = first->id;
    int64_t nextId = first->_nextTransactionId();
    for (size_t i = 1; i < list.size(); ++i) {
        const auto& transaction = list[i];
        if (!transaction || transaction->sortOrder != sortOrder + 1 || !transaction->eventDate) return false;
        const std::string transactionDay = transaction->eventDate->sqlDate();
        if (transactionDay < day) return false;
        balance = balance + counted(*transaction);
        if (transaction->balance != balance) return false;
        if (transaction->_previousTransactionId() != id || nextId != transaction->id) return false;
        sortOrder = transaction->sortOrder;
        day = transactionDay;
        id = transaction->id;
        nextId = transaction->_nextTransactionId();
    }
    return true;
}

bool StorageController::repairAccountSortOrder(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to repair.");
    const platform::Date now = platform::Date::now();
    auto list = transactions(account);
    std::erase(list, nullptr);
    LegacyDocument::WriteScope write(*this, nullptr);
    if (!write) return false;
    for (const auto& transaction : list) {
        touch(write, transaction);
        if (!transaction->eventDate) transaction->eventDate = now;
    }
    // By day; transactions of one day keep their stored order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->eventDate->sqlDate() < b->eventDate->sqlDate();
    });
    Currency balance = account->initialBalance;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& transaction = list[i];
        transaction->sortOrder = int64_t(i);
        transaction->_forceNextId(0);
        balance = balance + counted(*transaction);
        transaction->balance = balance;
        if (i > 0) {
            list[i - 1]->_forceNextId(transaction->id);
            transaction->_forcePreviousId(list[i - 1]->id);
        } else {
            transaction->_forcePreviousId(0);
        }
    }
    for (const auto& transaction : list) WriteExistingTransactionChanges(transaction, write.db());
    write.commit();
    return true;
}

bool StorageController::checkValidateIndexAndFix() {
    const std::string done = GetOption(kLastValidateIndexKey, "");
    if (platform::parseLeadingNumber(done) >= 1) return true;
    for (const auto& account : accounts()) {
        if (account && !validateSortOrderForAccount(account) && !repairAccountSortOrder(account)) return false;
    }
    SetOption(kLastValidateIndexKey, "1");
    return true;
}

}  // namespace FileFormatV33
