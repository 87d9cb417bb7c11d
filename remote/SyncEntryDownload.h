#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "remote/answers/SEPWKTransaction.h"

class PWKStorageController;
class SEGetTransactionListResponse;

// What the download of remotely entered transactions does with the data, below its view: which accounts it asks
// and how one account's records enter its register.
//
// Rules for entering one account's records (those whose accountId equals the account's remoteID, ASCII case
// ignored). Records of another account are passed over without a word and their transactionIds are not taken as
// seen: the service may send them with any account's answer, and they are entered when their own account is
// downloaded. Of the account's own records:
// - a record without a date is skipped: the register places transactions by date;
// - a record whose "amount" or "type_id" is no number is skipped (it is not entered as 0.00);
// - a record of an unknown kind (a type id other than 1, a deposit, and 2, a withdrawal) is skipped: its amount has
//   no sign to enter it with;
// - a record whose transactionId is already the remoteID of a transaction of the account, or that came earlier in
//   the same answer, is skipped, so a repeated download adds nothing. A skipped record's transactionId is not taken
//   as seen: a corrected record sent again, later in the answer or in a later download, is entered;
// - every other record becomes one transaction through the domain's entry (Storage::enterTransaction): the event
//   date at noon of the record's date, the amount as given for a deposit, negated for a withdrawal; description,
//   memo, type and remoteID = transactionId as given; confirmed on its date, and posted on its date when the record
//   says posted;
// - the account's object context is saved after its records were entered (when anything changed), so what one
//   account brought is stored before the next account is asked; a long answer is saved in batches on the way.
//
// What the user is told (notEnteredText): nothing when every record of the account was entered or had been
// entered before, or passed over as another account's; else one sentence: that the answer could not be read and
// nothing was entered, or how many records were not entered and why (no date, a value that is no number, an unknown
// kind, an incomplete record).
//
// Failures: an account in no object context raises platform::NilObjectException; a failing save raises what the
// store raises.
namespace SyncEntryDownload {

// The accounts with a remote id, in the storage controller's order (by title).
std::vector<std::shared_ptr<Storage::Account>> registeredAccounts(PWKStorageController& storageController);

struct Outcome {
    size_t entered = 0;
    // Records of another account, passed over and not told.
    size_t otherAccount = 0;
    size_t undated = 0;
    size_t alreadyKnown = 0;
    // "amount" or "type_id" was no number.
    size_t unreadableNumbers = 0;
    // The type id was neither a deposit's nor a withdrawal's.
    size_t unknownKind = 0;
    // Items the answer could not keep because an element was missing.
    size_t incomplete = 0;
    // The answer's body could not be read: nothing of it was entered.
    bool unreadableAnswer = false;

    // The account's records that were sent but not entered, not counting those entered before.
    size_t notEntered() const { return undated + unreadableNumbers + unknownKind + incomplete; }
};

Outcome enterTransactions(const std::shared_ptr<Storage::Account>& account,
                          const std::vector<std::shared_ptr<SEPWKTransaction>>& records);
// Enters the records of a status-200 answer and adds what the answer itself could not read.
Outcome enterAnswer(const std::shared_ptr<Storage::Account>& account, const SEGetTransactionListResponse& answer);

// What to tell the user of the download of the account titled so; empty when there is nothing to tell.
std::string notEnteredText(const std::string& title, const Outcome& outcome);

}  // namespace SyncEntryDownload
