/*
 * Clears the remote-entry settings first, then each account's ids, stamping each account before
 * clearing its transactions' ids when asked.
 */
#include "domain/RemoteEntryLink.h"

#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"

namespace Storage {

void forgetRemoteEntry(const std::shared_ptr<PWKStorageController>& controller, bool transactions) {
    auto storage = platform::require(controller, "There is no storage controller whose remote entry to forget.");
    storage->syncEntrySettings()->clearSettings();
    // A failure inside this loop leaves the accounts already handled changed in the unsaved
    // context and the rest as they were.
    for (const auto& account : storage->accounts()) {
        account->setRemoteID("");
        account->setLocalID("");
        UpdateAccount(account);
        if (transactions) removeSyncEntryIdFromTransactionsForAccount(account);
    }
}

}  // namespace Storage
