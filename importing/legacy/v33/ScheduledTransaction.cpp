/*
 * Lists the version-3.3 schedule columns and reads a schedule row by adding the mode column to
 * what the shared schedule record reads.
 */
#include "importing/legacy/v33/ScheduledTransaction.h"

namespace FileFormatV33 {

const std::vector<std::string>& ScheduledTransaction::db_fields() {
    static const std::vector<std::string> fields = {
        "id",          "sync_id",   "date_created", "date_modified", "transfer_account_id", "mode",
        "account_id",  "adv_run",   "amount",       "confirm",       "category_id",         "description",
        "enabled",     "event_date", "event_type",  "memo",          "nickname",            "posted",
        "repeat_count", "repeat_interval", "repeat_type", "type"};
    return fields;
}

void ScheduledTransaction::initWithDatabaseRecord(LegacyDocument::RowReader& row) {
    // The shared columns come first, then mode, the one extra column this record reads itself.
    ScheduleRecord::initWithDatabaseRecord(row);
    mode = row.int64("mode");
}

}  // namespace FileFormatV33
