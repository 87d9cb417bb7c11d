/*
 * Enters one account's downloaded records into its register and words what was left out.
 * enterTransactions first splits off the account's own records and gathers their ids, then asks
 * the store once which of those ids are already saved. It filters each record in turn, enters the
 * survivors and saves in batches and once at the end. enterAnswer wraps it for a whole answer and
 * adds the answer-level failures; notEnteredText turns the resulting Outcome counts into the
 * single sentence the user sees.
 */
#include "remote/SyncEntryDownload.h"

#include <set>
#include <utility>

#include "domain/Entry.h"
#include "domain/PWKStorageController.h"
#include "domain/RegisterQuery.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "remote/answers/SEResponse.h"

namespace SyncEntryDownload {

namespace {

// Records entered between two saves. The object store keeps up to 1,024 new members of an account's register without
// reading the whole register; saving in batches below that number keeps a long register unread, and an ordinary
// download is one save.
constexpr size_t kRecordsPerSave = 1000;

// Equal length plus a case-insensitive prefix match means whole-string equality ignoring ASCII
// case, so "AB12" matches "ab12".
bool sameIdentifier(const std::string& a, const std::string& b) {
    return a.size() == b.size() && platform::text::startsWithIgnoringAsciiCase(a, b);
}

}  // namespace

std::vector<std::shared_ptr<Storage::Account>> registeredAccounts(PWKStorageController& storageController) {
    std::vector<std::shared_ptr<Storage::Account>> accounts;
    for (const auto& account : storageController.accounts()) {
        // Accounts without a remote id were never linked to the service and are never asked.
        if (!account->remoteID().empty()) accounts.push_back(account);
    }
    return accounts;
}

Outcome enterTransactions(const std::shared_ptr<Storage::Account>& account,
                          const std::vector<std::shared_ptr<SEPWKTransaction>>& records) {
    // The context is needed up front for the batch saves; a null account or context raises here,
    // before any record is looked at.
    auto context = platform::require(platform::require(account, "No account given.")->context(),
                                     "The account belongs to no object context.");
    const std::string accountRemoteID = account->remoteID();
    Outcome outcome;
    std::vector<const SEPWKTransaction*> ours;
    // Only the account's own ids are gathered, so savedRemoteIDs checks them in a single call.
    std::set<std::string> asked;
    for (const auto& record : records) {
        if (!record) continue;
        if (!sameIdentifier(record->accountId, accountRemoteID)) {
            ++outcome.otherAccount;
            continue;
        }
        ours.push_back(record.get());
        asked.insert(record->transactionId);
    }
    std::set<std::string> known = Storage::savedRemoteIDs(account, asked);
    for (const SEPWKTransaction* record : ours) {
        if (!record->eventDate) {
            ++outcome.undated;
            continue;
        }
        if (!record->hasReadableNumbers()) {
            ++outcome.unreadableNumbers;
            continue;
        }
        const bool deposit = record->typeId == SEPWKTransaction::kDepositTypeId;
        if (!deposit && record->typeId != SEPWKTransaction::kWithdrawalTypeId) {
            ++outcome.unknownKind;
            continue;
        }
        // The same set holds stored ids and ids entered earlier in this answer; an id is added
        // only once its record has passed every earlier check. Empty ids are never treated as
        // duplicates.
        if (!record->transactionId.empty() && !known.insert(record->transactionId).second) {
            ++outcome.alreadyKnown;
            continue;
        }
        Storage::TransactionValues values;
        values.eventDate = record->eventDate;
        // The record's amount is stored unsigned; the sign comes from the kind.
        values.amount = deposit ? record->amount : -record->amount;
        values.description = record->description;
        values.type = record->type;
        values.memo = record->memo;
        values.remoteID = record->transactionId;
        values.confirmDate = record->eventDate;
        if (record->posted) values.postedDate = record->eventDate;
        Storage::enterTransaction(account, values);
        // With 2,500 records entered, saves happen at 1,000 and 2,000, and the last 500 are saved
        // below.
        if (++outcome.entered % kRecordsPerSave == 0) context->save();
    }
    // Nothing is saved when no record was entered and nothing else changed.
    if (context->hasChanges()) context->save();
    return outcome;
}

Outcome enterAnswer(const std::shared_ptr<Storage::Account>& account, const SEGetTransactionListResponse& answer) {
    Outcome outcome;
    // An unreadable body returns every count as 0, with only the flag set.
    if (answer.unreadableBody) {
        outcome.unreadableAnswer = true;
        return outcome;
    }
    outcome = enterTransactions(account, answer.transactions);
    // The answer's incomplete count is set after entering and does not count toward entered.
    outcome.incomplete = answer.incompleteItems;
    return outcome;
}

std::string notEnteredText(const std::string& title, const Outcome& outcome) {
    if (outcome.unreadableAnswer) {
        return "Could not read the server's answer for account " + title + ". Nothing was entered.";
    }
    // alreadyKnown and otherAccount are not in notEntered, so a repeated download or records of
    // another account produce no text.
    const size_t skipped = outcome.notEntered();
    if (skipped == 0) return "";
    const std::pair<size_t, const char*> reasons[] = {
        {outcome.undated, "without a date"},
        {outcome.unreadableNumbers, "with an amount or type that is not a number"},
        {outcome.unknownKind, "of an unknown kind"},
        {outcome.incomplete, "with missing details"},
    };
    std::string why;
    for (const auto& [count, reason] : reasons) {
        if (count == 0) continue;
        // With two undated records and one of an unknown kind, the text is "3 downloaded
        // transactions for account X were not entered: 2 without a date, 1 of an unknown kind."
        why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
    }
    return std::to_string(skipped) + (skipped == 1 ? " downloaded transaction" : " downloaded transactions") +
           " for account " + title + (skipped == 1 ? " was" : " were") + " not entered: " + why + ".";
}

}  // namespace SyncEntryDownload
