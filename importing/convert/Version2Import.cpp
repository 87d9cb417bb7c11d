/*
 * Turns an opened version-2 document into one imported account with its transactions and
 * schedules. check opens the session's file with the version-2 reader and keeps the reader as the
 * provider. convert builds the account through recordsOf, which maps each row with transactionOf
 * and each scheduled record with scheduleOf. Every row and schedule is stamped with one moment,
 * and the result is left as a pending write for the bulk writer.
 */
#include "importing/convert/Version2Import.h"

#include <memory>
#include <utility>
#include <vector>

#include "domain/Entry.h"
#include "domain/StorageEntities.h"
#include "importing/convert/BulkWriter.h"

namespace ImportSupport {

namespace {

using FileFormatV2::ScheduledTransaction;

// A unit that is none of the four repeats monthly.
int64_t repeatTypeOf(int64_t unit) {
    // Each of the reader's four units maps to the storage unit of the same name; any other value
    // falls to months.
    switch (unit) {
        case ScheduledTransaction::Days:
            return Storage::ScheduledTransaction::Days;
        case ScheduledTransaction::Weeks:
            return Storage::ScheduledTransaction::Weeks;
        case ScheduledTransaction::Months:
            return Storage::ScheduledTransaction::Months;
        case ScheduledTransaction::Years:
            return Storage::ScheduledTransaction::Years;
        default:
            return Storage::ScheduledTransaction::Months;
    }
}

ImportedTransaction transactionOf(const FileFormatV2::Transaction& row, const platform::Date& now) {
    ImportedTransaction transaction;
    // The row's day is read once and reused, so the event, confirm and posted dates are equal
    // whenever the row's flags set them.
    const platform::Date day = row.GetDate();
    transaction.eventDate = day;
    if (row.confirmed) transaction.confirmDate = day;
    if (row.checked) transaction.postedDate = day;
    transaction.amount = row.amount;
    transaction.description = row.description;
    transaction.memo = row.memo;
    transaction.type = row.transID;
    transaction.mode = Storage::modeForAmount(row.amount);
    transaction.dateCreated = now;
    transaction.dateModified = now;
    return transaction;
}

ImportedSchedule scheduleOf(const ScheduledTransaction& record, const platform::Date& now) {
    ImportedSchedule schedule;
    schedule.advanceRun = record.advancedRun();
    schedule.amount = record.amount();
    schedule.autoConfirm = record.autoConfirm();
    schedule.enabled = record.enabled();
    schedule.posted = false;
    // false asks for the next run date itself, not moved back by the advance days.
    schedule.eventDate = record.nextRunDate(/*lessAdvance=*/false);
    schedule.eventType = Storage::ScheduledTransaction::Dated;
    schedule.description = record.description();
    schedule.memo = record.memo();
    schedule.title = record.nickname();
    schedule.type = record.type();
    schedule.mode = Storage::modeForAmount(schedule.amount);
    schedule.repeatCount = record.remainingRuns();
    schedule.repeatInterval = record.scheduleInterval();
    schedule.repeatType = repeatTypeOf(record.scheduleUnit());
    schedule.dateCreated = now;
    schedule.dateModified = now;
    return schedule;
}

}  // namespace

void Version2Import::check(ImportSession& session) {
    auto reader = std::make_shared<FileFormatV2::Account>();
    // For a refused document, the reader's own messages follow the format failure, and no provider
    // is kept.
    if (!reader->Open(session.file, session.progressHook())) {
        session.fail(std::string(kUnexpectedFileFormat));
        session.appendErrors(&reader->errors);
        return;
    }
    // The errors are taken before the move empties reader.
    session.appendErrors(&reader->errors);
    session.provider = std::move(reader);
}

void Version2Import::convert(ImportSession& session, FileFormatV2::Account& reader) {
    // One moment for the whole run, taken before the first row.
    std::vector<ImportedAccount> records{recordsOf(reader, platform::Date::now(), session.progressHook())};
    session.setPendingWrite(
        [records = std::move(records)](const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
            BulkWriter::write(context, records);
        });
}

ImportedAccount Version2Import::recordsOf(const FileFormatV2::Account& reader, const platform::Date& now,
                                          const ProgressHook& progress) {
    ImportedAccount account;
    account.title = reader.getAccountNickname();
    // The bulk writer reads both flags: it stamps the dates and posts the schedules already due
    // into the new register.
    account.stampDates = true;
    account.postDueSchedules = true;
    account.transactions.reserve(reader.transactions().size());
    for (const FileFormatV2::Transaction& row : reader.transactions()) {
        account.transactions.push_back(transactionOf(row, now));
        // Called after every row and every schedule; a stop raised by the hook leaves this
        // function before any account is returned.
        reportProgress(progress);
    }
    account.schedules.reserve(reader.scheduledTransactions().size());
    for (const auto& record : reader.scheduledTransactions()) {
        account.schedules.push_back(scheduleOf(*record, now));
        reportProgress(progress);
    }
    return account;
}

}  // namespace ImportSupport
