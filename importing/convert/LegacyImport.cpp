/*
 * Reads a version-3 or version-3.3 document through its store controller into ImportedRecords and
 * leaves the write for later. readDocument walks the accounts, each account's schedules and then
 * its transactions, turning old row ids into places and passing transfer halves to
 * TransferPairing, which links them after all accounts. Next to the records it keeps each
 * account's old row ids (Records::rowIds), so the pending write made in convertDocument can turn a
 * BalanceBeyondRange from BulkWriter into a DocumentException naming the document's table and row.
 * checkV3 classifies the file and hands a 3.3 document to the 3.3 check through the registry.
 */
#include "importing/convert/LegacyImport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/Entry.h"
#include "domain/StorageEntities.h"
#include "importing/convert/BulkWriter.h"
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Object.h"

namespace ImportSupport {

namespace {

using LegacyDocument::ScheduleRecord;
using platform::Currency;
using platform::Date;

// Stored codes other than soon and someday, unknown ones included, read as dated.
int64_t eventTypeOf(int64_t stored) {
    switch (stored) {
        case ScheduleRecord::kEventSoon: return Storage::ScheduledTransaction::Soon;
        case ScheduleRecord::kEventSomeday: return Storage::ScheduledTransaction::Someday;
        default: return Storage::ScheduledTransaction::Dated;
    }
}

// Any repeat code outside the four known ones falls back to months.
int64_t repeatTypeOf(int64_t stored) {
    switch (stored) {
        case ScheduleRecord::kRepeatDays: return Storage::ScheduledTransaction::Days;
        case ScheduleRecord::kRepeatWeeks: return Storage::ScheduledTransaction::Weeks;
        case ScheduleRecord::kRepeatMonths: return Storage::ScheduledTransaction::Months;
        case ScheduleRecord::kRepeatYears: return Storage::ScheduledTransaction::Years;
        default: return Storage::ScheduledTransaction::Months;
    }
}

// The account's own fields; its stamps and due schedules are the writer's (stampDates, postDueSchedules).
ImportedAccount accountOf(const LegacyDocument::AccountRecord& record) {
    ImportedAccount account;
    account.title = record.label;
    account.initialBalance = record.initialBalance;
    account.stampDates = true;
    account.postDueSchedules = true;
    return account;
}

// The schedule as its own account's: a transfer schedule becomes a deposit or a withdrawal by its sign.
ImportedSchedule scheduleOf(const ScheduleRecord& record) {
    ImportedSchedule schedule;
    schedule.advanceRun = record.advancedRun;
    schedule.amount = record.amount;
    schedule.autoConfirm = record.autoConfirm;
    schedule.description = record.description;
    schedule.enabled = record.enabled;
    schedule.eventDate = record.eventDate;
    schedule.eventType = eventTypeOf(record.eventType);
    schedule.memo = record.memo;
    // The mode comes from the sign alone, so a transfer schedule becomes a plain deposit or
    // withdrawal of its own account.
    schedule.mode = Storage::modeForAmount(record.amount);
    schedule.posted = record.posted;
    schedule.repeatCount = record.repeatCount;
    schedule.repeatInterval = record.repeatInterval;
    schedule.repeatType = repeatTypeOf(record.repeatType);
    schedule.title = record.nickname;
    schedule.type = record.type;
    return schedule;
}

ImportedTransaction transactionOf(const LegacyDocument::TransactionRecord& record) {
    ImportedTransaction transaction;
    transaction.amount = record.amount;
    transaction.eventDate = record.eventDate;
    transaction.confirmDate = record.confirmDate;
    transaction.postedDate = record.postedDate;
    transaction.voidDate = record.voidDate;
    transaction.dateCreated = record.dateCreated;
    transaction.dateModified = record.dateModified;
    transaction.description = record.description;
    transaction.memo = record.memo;
    transaction.type = record.type;
    transaction.remoteID = record.syncid;
    // Only transfer rows get the Transfer mode; their links are set later by TransferPairing, not
    // here.
    transaction.mode =
        record.isTransfer() ? int64_t(Storage::Transaction::Transfer) : Storage::modeForAmount(record.amount);
    return transaction;
}

// The transfers' links as the objects would hold them after each half, in the order converted, set its own link
// to the other half: a deposit half its transferSource, any other its transferDestination. The two relationships
// are each other's inverse and one-to-one, so a link set drops the links it replaces on both sides, as the store's
// upkeep of the objects does. A half that names itself is left without links: a transaction that is its own
// counterpart would send every change of it back into itself.
class TransferPairing {
public:
    // A converted transfer half: where it is, its old row id and the old row id of its other half.
    void add(const ImportedTransactionPlace& place, int64_t id, int64_t otherId, bool deposit) {
        // When two halves share an old row id, insert_or_assign leaves the index on the later one,
        // so links resolve to it.
        halves_.push_back({place, otherId, deposit});
        index_.insert_or_assign(id, halves_.size() - 1);
    }

    // Each half sets one side of a link: a deposit its source, any other its destination. Example:
    // half 0, a withdrawal with other id 12, and half 1, a deposit with id 12 whose other id is
    // half 0's; half 0 sets destination[0]=1 and source[1]=0, half 1 sets the same again, giving
    // one transfer {to: half 1, from: half 0}.
    std::vector<ImportedTransfer> links(const ProgressHook& progress) {
        std::vector<std::optional<size_t>> source(halves_.size());
        std::vector<std::optional<size_t>> destination(halves_.size());
        for (size_t half = 0; half < halves_.size(); ++half) {
            auto found = index_.find(halves_[half].otherId);
            // A missing other half, or one that names itself, leaves this half without links.
            if (found != index_.end() && found->second != half) {
                if (halves_[half].deposit) {
                    link(source, destination, half, found->second);
                } else {
                    link(destination, source, half, found->second);
                }
            }
            reportProgress(progress);
        }
        std::vector<ImportedTransfer> transfers;
        // Only the source side is emitted because destination is its inverse, so each link comes
        // out once.
        for (size_t half = 0; half < halves_.size(); ++half) {
            if (source[half]) transfers.push_back({halves_[half].place, halves_[*source[half]].place});
        }
        return transfers;
    }

private:
    struct Half {
        ImportedTransactionPlace place;
        int64_t otherId;
        bool deposit;
    };

    // Sets side[from] = to and its inverse, inverse[to] = from, dropping what either replaces.
    static void link(std::vector<std::optional<size_t>>& side, std::vector<std::optional<size_t>>& inverse,
                     size_t from, size_t to) {
        // Clearing both old partners first keeps the link one-to-one: if side[from] was x,
        // inverse[x] is dropped, and if inverse[to] was y, side[y] is dropped.
        if (side[from]) inverse[*side[from]].reset();
        if (inverse[to]) side[*inverse[to]].reset();
        side[from] = to;
        inverse[to] = from;
    }

    // halves_ keeps the order of add; index_ maps an old row id to a place in halves_.
    std::vector<Half> halves_;
    std::unordered_map<int64_t, size_t> index_;
};

// One document read through its controller; both versions' records share their bases, so one reading serves both.
template <class Controller>
LegacyImport::Records readDocument(Controller& controller, const Date& now, const ProgressHook& progress) {
    LegacyImport::Records records;
    // The dates and amounts the loaders could not read, listed as they come.
    const LegacyDocument::ReadProblems& problems = controller.readProblems();
    // Counting from the messages already there keeps problems listed before this reading from
    // being copied again.
    size_t problemsListed = problems.messages().size();
    // Each call copies only the messages added since the last one, and it runs after each
    // controller read, so the messages stay in reading order.
    auto listProblems = [&] {
        for (; problemsListed < problems.messages().size(); ++problemsListed) {
            records.messages.push_back(problems.messages()[problemsListed]);
        }
    };

    TransferPairing transfers;
    const auto accounts = controller.accounts();
    listProblems();
    records.accounts.reserve(accounts.size());
    records.rowIds.reserve(accounts.size());
    for (const auto& account : accounts) {
        ImportedAccount imported = accountOf(*account);
        const size_t accountPlace = records.accounts.size();
        // ids grows in step with the schedules and transactions of this account, so entry i names
        // the old row of place i; the reserve above keeps this reference valid while the loop adds
        // to rowIds.
        LegacyImport::Records::RowIds& ids = records.rowIds.emplace_back();

        const auto schedules = controller.scheduledTransactions(account);
        listProblems();
        std::unordered_map<int64_t, size_t> scheduleIndex;
        imported.schedules.reserve(schedules.size());
        for (const auto& schedule : schedules) {
            // The index covers this account's schedules only, so a row naming another account's
            // schedule finds nothing and stays unlinked.
            scheduleIndex.insert_or_assign(schedule->id, imported.schedules.size());
            imported.schedules.push_back(scheduleOf(*schedule));
            ids.schedules.push_back(schedule->id);
            reportProgress(progress);
        }

        const auto rows = controller.transactions(account);
        listProblems();
        imported.transactions.reserve(rows.size());
        for (const auto& row : rows) {
            ImportedTransaction transaction = transactionOf(*row);
            // A missing event date gets the run's moment, and the message is listed once for each
            // such transaction.
            if (!transaction.eventDate) {
                transaction.eventDate = now;
                records.messages.emplace_back(LegacyImport::kMissingDateReset);
            }
            // A schedule id of 0 stands for none.
            if (row->scheduleId() != 0) {
                auto schedule = scheduleIndex.find(row->scheduleId());
                if (schedule != scheduleIndex.end()) transaction.schedule = schedule->second;
            }
            const ImportedTransactionPlace place{accountPlace, imported.transactions.size()};
            if (row->isTransfer()) {
                // A zero amount is not above zero, so such a half counts as the destination side.
                transfers.add(place, row->id, row->transferId(), transaction.amount > Currency());
            }
            imported.transactions.push_back(std::move(transaction));
            ids.transactions.push_back(row->id);
            reportProgress(progress);
        }
        records.accounts.push_back(std::move(imported));
        reportProgress(progress);
    }
    // Pairing waits until every account is read because a transfer's other half may be in a later
    // account.
    records.transfers = transfers.links(progress);
    return records;
}

template <class Controller>
void convertDocument(ImportSession& session, Controller& controller) {
    // The moment is read once, so every undated transaction of the run gets the same day.
    LegacyImport::Records records = LegacyImport::recordsOf(controller, Date::now(), session.progressHook());
    session.appendErrors(&records.messages);
    session.appendErrors(&controller.errors);
    // The document name is read now, while the controller is at hand, because the closure runs
    // later without it.
    session.setPendingWrite([accounts = std::move(records.accounts), transfers = std::move(records.transfers),
                             rowIds = std::move(records.rowIds), document = controller.readProblems().documentName()](
                                const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
        try {
            BulkWriter::write(context, accounts, transfers);
        } catch (const BalanceBeyondRange& beyond) {
            // An account place with no row ids recorded rethrows the writer's own failure
            // unchanged.
            if (beyond.account >= rowIds.size()) throw;
            throw LegacyImport::balanceBeyondRange(document, rowIds[beyond.account], beyond);
        }
    });
}

}  // namespace

LegacyDocument::DocumentException LegacyImport::balanceBeyondRange(const std::string& documentName,
                                                                   const Records::RowIds& rows,
                                                                   const BalanceBeyondRange& beyond) {
    using LegacyDocument::ReadProblems;
    // Out-of-range places fall through: the transaction row is tried first, then the schedule row,
    // and otherwise the writer's own message is kept.
    if (beyond.transaction && *beyond.transaction < rows.transactions.size()) {
        return {documentName,
                ReadProblems::rowMessage(documentName, "trans_entry", rows.transactions[*beyond.transaction],
                                         "The running balance after this row is beyond the range of amounts.")};
    }
    if (beyond.schedule && *beyond.schedule < rows.schedules.size()) {
        return {documentName,
                ReadProblems::rowMessage(documentName, "schedule", rows.schedules[*beyond.schedule],
                                         "The running balance after a posting of this schedule is beyond the range of "
                                         "amounts.")};
    }
    return {documentName, beyond.message()};
}

void LegacyImport::checkV3(ImportSession& session) {
    using FileFormatV3::StorageController;
    auto controller = platform::make<StorageController>();
    controller->initWithFile(session.file);
    const int64_t result = controller->checkOrUpdateVersion();
    // The version-3 controller is released before the 3.3 check opens the same file with its own;
    // without a registered check nothing more happens.
    if (result == StorageController::Version33Document) {
        controller.reset();
        const ImportFormat next = ImportFormats::format(FileKind::Version33);
        if (next.check) next.check(session);
        return;
    }
    // A version-3 document is taken when current or updated; the 3.3 check below takes current
    // only.
    if (result == StorageController::Current || result == StorageController::Updated) {
        session.appendErrors(&controller->errors);
        session.provider = std::move(controller);
        return;
    }
    // Any other code lists the text with the number and sets no provider.
    session.errors.push_back(kCannotVerifyVersion + std::to_string(result));
}

void LegacyImport::convertV3(ImportSession& session, FileFormatV3::StorageController& controller) {
    convertDocument(session, controller);
}

LegacyImport::Records LegacyImport::recordsOf(FileFormatV3::StorageController& controller, const Date& now,
                                              const ProgressHook& progress) {
    // Both versions share readDocument, since their records share their bases.
    return readDocument(controller, now, progress);
}

void LegacyImport::checkV33(ImportSession& session) {
    using FileFormatV33::StorageController;
    auto controller = platform::make<StorageController>();
    controller->initWithFile(session.file);
    const int64_t result = controller->checkOrUpdateVersion();
    if (result == StorageController::Current) {
        session.appendErrors(&controller->errors);
        session.provider = std::move(controller);
        return;
    }
    session.errors.push_back(kCannotVerifyVersion + std::to_string(result));
}

void LegacyImport::convertV33(ImportSession& session, FileFormatV33::StorageController& controller) {
    convertDocument(session, controller);
}

LegacyImport::Records LegacyImport::recordsOf(FileFormatV33::StorageController& controller, const Date& now,
                                              const ProgressHook& progress) {
    return readDocument(controller, now, progress);
}

ImportFormat LegacyImport::formatV3() {
    return ImportFormats::forReader<FileFormatV3::StorageController>(checkV3, convertV3);
}

ImportFormat LegacyImport::formatV33() {
    return ImportFormats::forReader<FileFormatV33::StorageController>(checkV33, convertV33);
}

}  // namespace ImportSupport
