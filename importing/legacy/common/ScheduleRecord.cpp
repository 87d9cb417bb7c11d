/*
 * Fills a schedule from the current row of its table, reading each shared column by name into the
 * matching field.
 */
#include "importing/legacy/common/ScheduleRecord.h"

namespace LegacyDocument {

void ScheduleRecord::initWithDatabaseRecord(RowReader& row) {
    advancedRun = row.int64("adv_run");
    amount = row.currency("amount");
    autoConfirm = row.boolean("confirm");
    description = row.text("description");
    enabled = row.boolean("enabled");
    // The event date always uses DateReading::Safe, while the creation and modification stamps
    // below use the reading the subclass passed to the constructor.
    eventDate = row.date("event_date", DateReading::Safe);
    eventType = row.int64("event_type");
    id = row.int64("id");
    memo = row.text("memo");
    nickname = row.text("nickname");
    posted = row.boolean("posted");
    repeatCount = row.int64("repeat_count");
    repeatInterval = row.int64("repeat_interval");
    repeatType = row.int64("repeat_type");
    type = row.text("type");
    syncid = row.text("sync_id");
    dateCreated = row.date("date_created", stampReading_);
    dateModified = row.date("date_modified", stampReading_);
}

}  // namespace LegacyDocument
