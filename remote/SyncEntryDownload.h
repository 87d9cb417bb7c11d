#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "domain/StorageEntities.h"
#include "remote/answers/SEPWKTransaction.h"

class PWKStorageController;

// What the download of remotely entered transactions does with the data, below its view: which accounts it asks
// and how one account's records enter its register.
//
// Rules for entering one account's records (those whose accountId equals the account's remoteID, ASCII case
// ignored; others are passed over):
// - a record without a date is skipped: the register places transactions by date;
// - a record whose transactionId is already the remoteID of a transaction of the account, or that came earlier in
//   the same answer, is skipped, so a repeated download adds nothing;
// - every other record becomes one transaction through the domain's entry (Storage::enterTransaction): the event
//   date at noon of the record's date, the amount as given for a deposit (type id 1), negated for a withdrawal
//   (type id 2), left unset for any other type id; description, memo, type and remoteID = transactionId as given;
//   confirmed on its date, and posted on its date when the record says posted;
// - the account's object context is saved after its records were entered (when anything changed), so what one
//   account brought is stored before the next account is asked; a long answer is saved in batches on the way.
//
// Failures: an account in no object context raises platform::NilObjectException; a failing save raises what the
// store raises.
namespace SyncEntryDownload {

// The accounts with a remote id, in the storage controller's order (by title).
std::vector<std::shared_ptr<Storage::Account>> registeredAccounts(PWKStorageController& storageController);

struct Outcome {
    size_t entered = 0;
    size_t otherAccount = 0;
    size_t undated = 0;
    size_t alreadyKnown = 0;
};

Outcome enterTransactions(const std::shared_ptr<Storage::Account>& account,
                          const std::vector<std::shared_ptr<SEPWKTransaction>>& records);

}  // namespace SyncEntryDownload
