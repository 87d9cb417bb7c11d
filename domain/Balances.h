#pragma once

#include <memory>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"

// The three balances that the store sums over an account's saved transactions. The current balance and the
// balance as of today read the running balances of the chain instead (PWKStorageController::accountBalance).
namespace Storage {

// Confirmed, not void, not posted; without the initial balance.
platform::Currency outstandingBalanceWithAccount(const std::shared_ptr<Account>& account);
// The initial balance plus the confirmed, not void, posted transactions.
platform::Currency reconciledBalanceWithAccount(const std::shared_ptr<Account>& account);
// Not confirmed and not void; without the initial balance.
platform::Currency scheduledBalanceWithAccount(const std::shared_ptr<Account>& account);

}  // namespace Storage
