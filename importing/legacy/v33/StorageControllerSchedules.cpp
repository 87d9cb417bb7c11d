// The version-3.3 controller's writes of scheduled transactions.

#include "importing/legacy/v33/StorageController.h"

#include "importing/legacy/v33/WriteTransaction.h"
#include "platform/Text.h"

namespace FileFormatV33 {

using platform::Variant;

namespace {

// The columns a schedule's write sets besides the stamps, from the schedule's fields: through a record for an
// insert, through the fields of the row for an update. event_date is the day's SQL date text, or the empty text.
template <class SetInt, class SetText, class SetCurrency, class SetBoolean>
void writeScheduleColumns(const ScheduledTransaction& schedule, int64_t accountId, int64_t categoryId,
                          SetInt setInt, SetText setText, SetCurrency setCurrency, SetBoolean setBoolean) {
    setText("sync_id", schedule.syncid);
    // Writes 0 when there is no transfer account; scheduleFromRow reads 0 back as none.
    setInt("transfer_account_id", schedule.transferAccount ? schedule.transferAccount->id : 0);
    setInt("account_id", accountId);
    setInt("adv_run", schedule.advancedRun);
    setCurrency("amount", schedule.amount);
    setBoolean("confirm", schedule.autoConfirm);
    setInt("category_id", categoryId);
    setText("description", schedule.description);
    setBoolean("enabled", schedule.enabled);
    // A schedule without an event date stores the empty text.
    setText("event_date", schedule.eventDate ? schedule.eventDate->sqlDate() : std::string());
    setInt("event_type", schedule.eventType);
    setText("memo", schedule.memo);
    setText("nickname", schedule.nickname);
    setBoolean("posted", schedule.posted);
    setInt("repeat_count", schedule.repeatCount);
    setInt("repeat_interval", schedule.repeatInterval);
    setInt("repeat_type", schedule.repeatType);
    setText("type", schedule.type);
    setInt("mode", schedule.mode);
}

}  // namespace

// Account and category are required before anything is written, and requiring them throws when
// either is missing. An id of -1 marks a new schedule, which is inserted; any other id edits its
// existing row.
void StorageController::UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                   const Connection& db) {
    platform::require(schedule, "No schedule was given to write.");
    WriteTransaction write(*this, db, writeLog(), "a schedule");
    const int64_t accountId = platform::require(schedule->account, "The schedule has no account.")->id;
    const int64_t categoryId = platform::require(schedule->category, "The schedule has no category.")->id;
    const platform::Date now = platform::Date::now();

    // Both stamps take the same instant. The row id becomes the schedule's id, and the schedule is
    // cached and noted as inserted in the write log before the commit.
    if (schedule->id == -1) {
        platform::DatabaseRecord record;
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        writeScheduleColumns(
            *schedule, accountId, categoryId,
            [&](std::string_view column, int64_t value) { record.setInt64(column, value); },
            [&](std::string_view column, const std::string& text) {
                LegacyDocument::setStoredText(record, column, text);
            },
            [&](std::string_view column, platform::Currency value) { record.setCurrency(column, value); },
            [&](std::string_view column, bool value) { record.setBoolean(column, value); });
        if (!write->insertRecord(ScheduledTransaction::kTable, record)) write.fail("the insert");
        schedule->id = write->lastRowID();
        schedule->dateCreated = now;
        schedule->dateModified = now;
        scheduledTransactionCache_.putObject(schedule, schedule->id);
        noteInserted(schedule);
        write.commit();
        return;
    }

    // The id is noted in the write log before the lookup. A missing row throws instead of
    // inserting; date_created is left as stored.
    noteWritten(Written::Schedule, schedule->id);
    static const std::string selectById = "SELECT " + platform::text::join(ScheduledTransaction::db_fields(), ", ") +
                                          " FROM schedule WHERE id = ? LIMIT 1";
    auto rows = write->selectSQL(selectById, {Variant(schedule->id)});
    if (!rows || write->error()) write.fail("the lookup");
    if (rows->eof()) throw platform::NilObjectException("The schedule's row is missing.");
    schedule->dateModified = now;
    if (!rows->edit()) write.fail("the edit");
    rows->field("date_modified").setDate(now);
    writeScheduleColumns(
        *schedule, accountId, categoryId,
        [&](std::string_view column, int64_t value) { rows->field(column).setInt64(value); },
        [&](std::string_view column, const std::string& text) {
            LegacyDocument::setStoredText(rows->field(column), text);
        },
        [&](std::string_view column, platform::Currency value) { rows->field(column).setCurrency(value); },
        [&](std::string_view column, bool value) { rows->field(column).setBoolean(value); });
    // Each failed step calls write.fail with the name of that step, so the commit is reached only
    // after the update.
    if (!rows->update()) write.fail("the update");
    write.commit();
}

bool StorageController::DeleteScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                   const Connection& db) {
    // A new schedule (-1) or an id of 0 has no row, so the result is false with no database work.
    if (!schedule || schedule->id < 1) return false;
    const int64_t id = schedule->id;
    try {
        WriteTransaction write(*this, db, writeLog(), "a schedule's deletion");
        // The steps run in order: metadata, then unlinking the transactions that name the
        // schedule, then the row. A step that fails returns false before the commit.
        if (!clearObjectMetaPropreties(ScheduledTransaction::kMetaKind, id, write.get())) return false;
        if (!write->executeSQL("UPDATE trans_entry SET scheduled_id=? WHERE scheduled_id=?",
                               {Variant(int64_t(0)), Variant(id)}))
            return false;
        if (!write->executeSQL("DELETE FROM schedule WHERE id=?", {Variant(id)})) return false;
        write.commit();
    } catch (const platform::NilObjectException&) {
        return false;
    }
    // The rows of the schedule's transactions no longer name it; neither do their live objects.
    for (const auto& transaction : transactionCache_.objects()) {
        if (transaction->scheduleId() == id) transaction->setScheduleId(0);
    }
    return true;
}

}  // namespace FileFormatV33
