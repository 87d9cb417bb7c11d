/*
 * Moves the columns that both versions share between a trans_entry row and a TransactionRecord.
 * initWithDatabaseRecord fills the record from a RowReader, fillInsertRecord builds the values of
 * a new row, and writeIntoRow rewrites the current row of a record set in edit mode. The two write
 * paths take the account id from the caller and stamp the modification time in the record itself,
 * so the object matches what was written.
 */
#include "importing/legacy/common/TransactionRecord.h"

namespace LegacyDocument {

using platform::Date;

void TransactionRecord::initWithDatabaseRecord(RowReader& row) {
    id = row.int64("id");
    amount = row.currency("amount");
    balance = row.currency("balance");
    // confirm_date always uses DateReading::Safe; the stamps and the event, posted and void dates
    // use the version's own reading.
    confirmDate = row.date("confirm_date", DateReading::Safe);
    dateCreated = row.date("date_created", stampReading_);
    dateModified = row.date("date_modified", stampReading_);
    description = row.text("description");
    eventDate = row.date("event_date", stampReading_);
    memo = row.text("memo");
    nextId_ = row.int64("next_id");
    // When the raw text is empty, the optional is not touched, so it keeps whatever value it held
    // before the read.
    if (isPresent(row.raw("posted_date"))) postedDate = row.date("posted_date", stampReading_);
    previousId_ = row.int64("previous_id");
    scheduleId_ = row.int64("scheduled_id");
    sortOrder = row.int64("sort_order");
    transferId_ = row.int64("transfer_id");
    type = row.text("trans_type");
    if (isPresent(row.raw("void_date"))) voidDate = row.date("void_date", stampReading_);
    syncid = row.text("sync_id");
}

void TransactionRecord::fillInsertRecord(platform::DatabaseRecord& record, int64_t accountId) {
    setStoredText(record, "sync_id", syncid);
    record.setInt64("account_id", accountId);
    record.setCurrency("amount", amount);
    record.setCurrency("balance", balance);
    // Unset optional dates are left out of the insert record altogether, not written as NULL.
    if (confirmDate) record.setDate("confirm_date", confirmDate);
    // One moment for both stamps: a new row is created and modified at once.
    dateCreated = dateModified = Date::now();
    record.setDate("date_created", dateCreated);
    record.setDate("date_modified", dateModified);
    setStoredText(record, "description", description);
    // The day alone, so that the chain's day test reads back what was written.
    if (eventDate) record.setText("event_date", eventDate->sqlDate());
    setStoredText(record, "memo", memo);
    record.setInt64("next_id", nextId_);
    if (postedDate) record.setText("posted_date", postedDate->sqlDate());
    record.setInt64("previous_id", previousId_);
    record.setInt64("sort_order", sortOrder);
    record.setInt64("transfer_id", transferId_);
    setStoredText(record, "trans_type", type);
    if (voidDate) record.setDate("void_date", voidDate);
    record.setInt64("scheduled_id", scheduleId_);
}

void TransactionRecord::writeIntoRow(platform::RecordSet& row, int64_t accountId) {
    dateModified = Date::now();
    setStoredText(row.field("sync_id"), syncid);
    row.field("account_id").setInt64(accountId);
    row.field("amount").setCurrency(amount);
    row.field("balance").setCurrency(balance);
    row.field("confirm_date").setDate(confirmDate);
    // dateCreated is written back as it is and never restamped, unlike dateModified.
    row.field("date_created").setDate(dateCreated);
    row.field("date_modified").setDate(dateModified);
    setStoredText(row.field("description"), description);
    // On update the event day is always written, either as the day text or as an explicit NULL.
    // This way a cleared event date also clears the stored column.
    if (eventDate) {
        row.field("event_date").setText(eventDate->sqlDate());
    } else {
        row.field("event_date").setNull();
    }
    setStoredText(row.field("memo"), memo);
    row.field("next_id").setInt64(nextId_);
    row.field("posted_date").setDate(postedDate);
    row.field("previous_id").setInt64(previousId_);
    row.field("scheduled_id").setInt64(scheduleId_);
    row.field("sort_order").setInt64(sortOrder);
    row.field("transfer_id").setInt64(transferId_);
    setStoredText(row.field("trans_type"), type);
    row.field("void_date").setDate(voidDate);
}

}  // namespace LegacyDocument
