// The posting of due scheduled transactions of a version-3.3 document.
#include "domain/Entry.h"
#include "domain/Scheduling.h"
#include "importing/legacy/common/SchedulePosting.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using LegacyDocument::ScheduleRecord;
using LegacyDocument::WriteScope;
using platform::Date;

namespace {

// Due, and able to post both of its sides: a schedule whose account, category or (for a transfer) transfer account
// is gone waits, without stopping the others.
bool isDue(const ScheduledTransaction& schedule, const std::string& today) {
    if (!LegacyDocument::isDueOn(schedule, today)) return false;
    if (!schedule.account || !schedule.category) return false;
    return schedule.mode != ScheduledTransaction::kTransferMode || schedule.transferAccount;
}

}  // namespace

std::shared_ptr<Transaction> StorageController::occurrence(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                           const std::shared_ptr<Account>& account,
                                                           platform::Currency amount, const Date& entry) {
    auto transaction = platform::make<Transaction>();
    transaction->account = account;
    transaction->setStorage(schedule->storage() ? schedule->storage() : selfAs<StorageController>());
    transaction->setScheduleId(schedule->id);
    LegacyDocument::copyOccurrenceValues(*schedule, entry, *transaction);
    transaction->amount = amount;
    transaction->category = schedule->category;
    transaction->mode = schedule->mode;
    return transaction;
}

bool StorageController::processScheduledTransactions(const Connection& given) {
    WriteScope write(*this, given, writeLog());
    if (!write) return false;
    const Connection& db = write.get();

    std::vector<std::shared_ptr<ScheduledTransaction>> schedules;
    for (const auto& account : accounts(db)) {
        for (auto& schedule : scheduledTransactions(account, db)) {
            if (schedule) schedules.push_back(std::move(schedule));
        }
    }
    const std::string today = Date::now().sqlDate();

    // Passes: each enters at most one occurrence per schedule, so backlogs come interleaved in list order; the run
    // ends after a pass that entered nothing.
    int64_t posted = 0;
    Storage::runPostingPasses(schedules.size(), [&](size_t index) {
        const auto& schedule = schedules[index];
        if (!isDue(*schedule, today)) return false;
        noteWritten(Written::Schedule, schedule->id);
        postOccurrence(schedule, *LegacyDocument::entryDay(*schedule), db);
        ++posted;
        LegacyDocument::advanceAfterPosting(*schedule);
        UpdateScheduledTransaction(schedule, db);
        return true;
    });
    if (posted > 0) write.commit();
    return true;
}

void StorageController::postOccurrence(const std::shared_ptr<ScheduledTransaction>& schedule, const Date& entry,
                                       const Connection& db) {
    auto transaction = occurrence(schedule, schedule->account, schedule->amount, entry);
    std::shared_ptr<Transaction> partner;
    if (schedule->mode == ScheduledTransaction::kTransferMode) {
        partner = occurrence(schedule, schedule->transferAccount, schedule->amount * -1, entry);
        // The side whose amount is negative is the outgoing one; each names the other's account.
        const bool partnerOutgoing = partner->amount.isNegative();
        partner->description =
            Storage::transferDescription(Storage::TransferWording::Title, partnerOutgoing, schedule->account->label);
        transaction->description = Storage::transferDescription(Storage::TransferWording::Title, !partnerOutgoing,
                                                                schedule->transferAccount->label);
    }
    UpdateTransaction(transaction, db);
    if (!partner) return;
    UpdateTransaction(partner, db);
    transaction->setTransferId(partner->id);
    partner->setTransferId(transaction->id);
    WriteExistingTransactionChanges(transaction, db);
    WriteExistingTransactionChanges(partner, db);
}

}  // namespace FileFormatV33
