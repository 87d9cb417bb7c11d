// Accounts and schedules of a version-3 document: their rows written and deleted with what hangs on them, and
// the posting of due schedules into the registers.

#include "domain/Scheduling.h"
#include "importing/legacy/common/SchedulePosting.h"
#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace FileFormatV3 {

using LegacyDocument::Connection;
using LegacyDocument::WriteScope;
using platform::Date;
using platform::Variant;

namespace {

// Being noreturn, a refused(...) call ends the method with a NilObjectException before the scope's
// commit is reached, so nothing written so far in that scope is committed.
[[noreturn]] void refused(std::string_view what) {
    throw platform::NilObjectException("The document refused " + std::string(what) + ".");
}

// Success needs both signals: executeSQL must report true and the connection must hold no error
// afterwards, since either one alone can mark a failed statement.
bool run(platform::Database& database, std::string_view statement, const platform::VariantArray& values) {
    return database.executeSQL(statement, values) && !database.error();
}

// The columns of a schedule row after date_created, in the table's order, each handed to set (a new record's
// column or the field of a row in edit mode).
template <class Set>
void writeScheduleColumns(const ScheduledTransaction& schedule, Set set) {
    using LegacyDocument::storedText;
    using platform::SqlValue;
    set("date_modified", schedule.dateModified ? SqlValue::text(schedule.dateModified->sqlDateTime()) : SqlValue());
    set("sync_id", storedText(schedule.syncid));
    set("transfer_account_id", SqlValue::integer(schedule.transferAccount ? schedule.transferAccount->id : 0));
    set("account_id", SqlValue::integer(schedule.account->id));
    set("adv_run", SqlValue::integer(schedule.advancedRun));
    set("amount", SqlValue::real(schedule.amount.toDouble()));
    set("confirm", SqlValue::integer(schedule.autoConfirm ? 1 : 0));
    set("description", storedText(schedule.description));
    set("enabled", SqlValue::integer(schedule.enabled ? 1 : 0));
    set("event_date", SqlValue::text(schedule.eventDate ? schedule.eventDate->sqlDate() : std::string()));
    set("event_type", SqlValue::integer(schedule.eventType));
    set("memo", storedText(schedule.memo));
    set("nickname", storedText(schedule.nickname));
    set("posted", SqlValue::integer(schedule.posted ? 1 : 0));
    set("repeat_count", SqlValue::integer(schedule.repeatCount));
    set("repeat_interval", SqlValue::integer(schedule.repeatInterval));
    set("repeat_type", SqlValue::integer(schedule.repeatType));
    set("type", storedText(schedule.type));
}

// Gives a row in edit mode the same storage type that setStored gives a new record, by picking the
// typed setter that matches each value's storage type.
void setField(platform::RecordSet& row, std::string_view column, const platform::SqlValue& value) {
    auto field = row.field(column);
    switch (value.type()) {
        case platform::StorageType::Integer:
            field.setInt64(value.toInt64());
            break;
        case platform::StorageType::Real:
            field.setDouble(value.toDouble());
            break;
        case platform::StorageType::Text:
            field.setText(value.bytes());
            break;
        case platform::StorageType::Blob:
            field.setBlob(value.bytes());
            break;
        case platform::StorageType::Null:
            field.setNull();
            break;
    }
}

}  // namespace

// ---- accounts ----

void StorageController::UpdateAccount(const std::shared_ptr<Account>& account) {
    const auto& record = platform::require(account, "UpdateAccount was given no account.");
    // A null connection makes the scope open its own; everything below runs inside it and is
    // committed only at the end, so a throw on the way leaves it uncommitted.
    WriteScope scope(*this, nullptr, writeLog());
    if (!scope) throw platform::NilObjectException("The document to write an account into cannot be opened.");
    // One moment serves as both dates, so a new row's date_created and date_modified are equal.
    const Date moment = Date::now();
    // An id of -1 marks an account that has no row yet, so it is inserted rather than updated.
    if (record->id == -1) {
        platform::DatabaseRecord values;
        values.setDate("date_created", moment);
        values.setDate("date_modified", moment);
        LegacyDocument::setStoredText(values, "sync_id", record->syncid);
        values.setInt64("sort_order", record->sortOrder);
        LegacyDocument::setStoredText(values, "label", record->label);
        values.setCurrency("init_balance", record->initialBalance);
        if (!scope->insertRecord("account", values) || scope->error()) refused("a new account's row");
        // The id is taken from the insert before caching, because the cache is keyed by it.
        record->id = scope->lastRowID();
        record->dateCreated = moment;
        record->dateModified = moment;
        accountCache_.putObject(record, record->id);
        noteInserted(record);
    } else {
        // Built once and kept for the life of the process, then reused on every call.
        static const std::string statement = selectByIdStatement(Account::db_fields(), Account::kTable);
        auto row = scope->selectSQL(statement, {Variant(record->id)});
        if (!row || scope->error()) refused("to read an account's row");
        if (row->eof()) throw platform::NilObjectException("The account " + record->id_to_s() + " has no row.");
        // Read before the row is overwritten, since afterwards the stored value is the new one; an
        // unreadable stored balance (an empty optional) also compares as changed.
        const bool balanceChanged =
            LegacyDocument::readCurrency(row->field("init_balance").storedValue()) != record->initialBalance;
        // Noted before anything in memory or in the row changes, so a failing write still leaves
        // the account recorded as written.
        noteWritten(Written::Account, record->id);
        record->dateModified = moment;
        if (!row->edit()) refused("to edit an account's row");
        row->field("date_modified").setDate(record->dateModified);
        LegacyDocument::setStoredText(row->field("sync_id"), record->syncid);
        row->field("sort_order").setInt64(record->sortOrder);
        LegacyDocument::setStoredText(row->field("label"), record->label);
        row->field("init_balance").setCurrency(record->initialBalance);
        if (!row->update() || scope->error()) refused("an account's row");
        // Releases the edited record set before the register writes below run on the same
        // connection.
        row.reset();
        if (balanceChanged) {
            // Only the first row's balance is derived from the initial balance. For example, with
            // an initial balance of 100 and a first amount of -30 that affects the balance, the
            // first row's balance becomes 70; a row that does not affect the balance keeps 100.
            if (auto first = firstTransactionInAccount(record, scope.get())) {
                noteWritten(Written::Transaction, first->id);
                first->balance =
                    first->affectsBalance() ? record->initialBalance + first->amount : record->initialBalance;
                WriteExistingTransactionChanges(first, scope.get());
                // Runs only after the first row is written, so the rows after it build on its new
                // balance.
                recalculateBalanceAndSortFromTransaction(first, scope.get());
            }
        }
    }
    scope.commit();
}

bool StorageController::DeleteAccount(const std::shared_ptr<Account>& account) {
    const auto& record = platform::require(account, "DeleteAccount was given no account.");
    // Ids below 1 (such as -1 for an unsaved account) have no row to delete; the call answers
    // false without opening a connection.
    if (record->id < 1) return false;
    // One connection and one transaction for everything: a failure half-way deletes nothing.
    WriteScope scope(*this, nullptr, writeLog());
    if (!scope) return false;
    noteWritten(Written::Account, record->id);
    const Variant id(record->id);
    try {
        // Each schedule is deleted on this scope's connection, so its deletion joins the one
        // transaction and is committed with everything else or not at all.
        for (const auto& schedule : scheduledTransactions(record, scope.get())) {
            if (!DeleteScheduledTransaction(schedule, scope.get())) return false;
            platform::yieldToOthers();
        }
        if (!clearObjectMetaPropreties(Account::kMetaKind, record->id, scope.get())) return false;
        // From the end of the register; a chain that no longer ends (damaged links) stops the loop after as many
        // deletions as the account had rows, and its remaining rows go below.
        int64_t left = LegacyDocument::TransactionChain::accountRowCount(record->id, *scope.get());
        // left is tested only when a last row exists. With 3 rows, at most 3 deletions run even if
        // the chain keeps answering. The last row is asked for again each time because every
        // deletion moves the end.
        for (auto last = lastTransactionInAccount(record, scope.get()); last && left-- > 0;
             last = lastTransactionInAccount(record, scope.get())) {
            if (!DeleteTransaction(last, scope.get())) return false;
            platform::yieldToOthers();
        }
        // Ids are collected in full and the record set is released before any statement changes
        // these same rows.
        auto stranded = scope->selectSQL("SELECT id FROM trans_entry WHERE account_id=?", {id});
        if (!stranded || scope->error()) return false;
        std::vector<int64_t> strandedIds;
        for (; !stranded->eof(); stranded->moveNext()) strandedIds.push_back(stranded->valueAt(1).toInt64());
        stranded.reset();
        // Any transfer link pointing at a row about to go is set to 0, so no other row is left
        // naming a deleted id.
        for (int64_t strandedId : strandedIds) {
            noteWritten(Written::Transaction, strandedId);
            if (!clearObjectMetaPropreties(Transaction::kMetaKind, strandedId, scope.get()) ||
                !run(*scope.get(), "UPDATE trans_entry SET transfer_id=0 WHERE transfer_id=?", {Variant(strandedId)}))
                return false;
        }
        // Order matters: the register rows go first, then the schedules' transfer links to this
        // account are set to 0, and only then the account row itself.
        if (!run(*scope.get(), "DELETE FROM trans_entry WHERE account_id=?", {id}) ||
            !run(*scope.get(), "UPDATE schedule SET transfer_account_id=0 WHERE transfer_account_id=?", {id}) ||
            !run(*scope.get(), "DELETE FROM account WHERE id=?", {id}))
            return false;
        // Inside the try, so a commit that throws also reads as false.
        scope.commit();
    } catch (const platform::RuntimeException&) {
        // Every failure of a step reads as false; the transaction rolls back with the scope.
        return false;
    }
    return true;
}

// ---- schedules ----

void StorageController::UpdateScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                   const Connection& db) {
    const auto& record = platform::require(schedule, "UpdateScheduledTransaction was given no schedule.");
    // writeScheduleColumns reads account->id directly, so a schedule without an account is refused
    // before any scope is opened.
    platform::require(record->account, "The schedule to write has no account.");
    // The caller's connection, when it gives one, is used, so the write can join a larger
    // operation such as posting.
    WriteScope scope(*this, db, writeLog());
    if (!scope) throw platform::NilObjectException("The document to write a schedule into cannot be opened.");
    const Date moment = Date::now();
    if (record->id == -1) {
        platform::DatabaseRecord values;
        values.setDate("date_created", moment);
        // Set before the columns are written, because date_modified is taken from the record;
        // date_created is set only here, as writeScheduleColumns starts after it.
        record->dateModified = moment;
        writeScheduleColumns(*record, [&](std::string_view column, const platform::SqlValue& value) {
            values.setStored(column, value);
        });
        if (!scope->insertRecord("schedule", values) || scope->error()) refused("a new schedule's row");
        record->id = scope->lastRowID();
        record->dateCreated = moment;
        record->dateModified = moment;
        scheduledTransactionCache_.putObject(record, record->id);
        noteInserted(record);
    } else {
        static const std::string statement =
            selectByIdStatement(ScheduledTransaction::db_fields(), ScheduledTransaction::kTable);
        auto row = scope->selectSQL(statement, {Variant(record->id)});
        if (!row || scope->error()) refused("to read a schedule's row");
        if (row->eof()) throw platform::NilObjectException("The schedule " + record->id_to_s() + " has no row.");
        // Noted before the in-memory date changes and before the row is written.
        noteWritten(Written::Schedule, record->id);
        record->dateModified = moment;
        if (!row->edit()) refused("to edit a schedule's row");
        // Each column goes through setField so the edited row's fields get the same storage types
        // as an inserted row.
        writeScheduleColumns(
            *record, [&](std::string_view column, const platform::SqlValue& value) { setField(*row, column, value); });
        if (!row->update() || scope->error()) refused("a schedule's row");
    }
    scope.commit();
}

bool StorageController::DeleteScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& schedule,
                                                   const Connection& db) {
    const auto& record = platform::require(schedule, "DeleteScheduledTransaction was given no schedule.");
    // Ids below 1 have no row, so the call answers false without opening anything.
    if (record->id < 1) return false;
    WriteScope scope(*this, db, writeLog());
    if (!scope) return false;
    noteWritten(Written::Schedule, record->id);
    const Variant id(record->id);
    // Steps in order: meta properties, then the scheduled_id of every transaction posted from this
    // schedule set to 0, then the schedule's row; any failure answers false with nothing
    // committed.
    if (!clearObjectMetaPropreties(ScheduledTransaction::kMetaKind, record->id, scope.get()) ||
        !run(*scope.get(), "UPDATE trans_entry SET scheduled_id=0 WHERE scheduled_id=?", {id}) ||
        !run(*scope.get(), "DELETE FROM schedule WHERE id=?", {id}))
        return false;
    // When the scope is not its own (for example inside DeleteAccount), the commit is left to
    // whoever opened the connection.
    if (!scope.isOwn()) return true;
    try {
        scope.commit();
    } catch (const platform::NilObjectException&) {
        return false;
    }
    return true;
}

// ---- posting ----

bool StorageController::processScheduledTransactions(const Connection& db) {
    // Returns false only when no scope can be opened; a run that posts nothing still answers true.
    WriteScope scope(*this, db, writeLog());
    if (!scope) return false;
    // Every schedule of every account is collected first, and only then does any posting start.
    std::vector<std::shared_ptr<ScheduledTransaction>> schedules;
    for (const auto& account : accounts(scope.get())) {
        for (auto& schedule : scheduledTransactions(account, scope.get())) {
            schedules.push_back(std::move(schedule));
            platform::yieldToOthers();
        }
        platform::yieldToOthers();
    }
    // Today's date as SQL text, taken once, so every schedule in the run is judged against the
    // same day.
    const std::string today = Date::now().sqlDate();
    int64_t posted = 0;
    // The callback answers true when it posted the schedule at that index and false when the
    // schedule is not due.
    Storage::runPostingPasses(schedules.size(), [&](size_t index) {
        const auto& schedule = schedules[index];
        if (!LegacyDocument::isDueOn(*schedule, today)) return false;
        const Date entry = *LegacyDocument::entryDay(*schedule);

        // The transaction is tied to this controller and to the schedule's id, gets the
        // occurrence's values for the entry day, and is written through the chain on the run's
        // connection.
        auto transaction = platform::make<Transaction>();
        transaction->account = schedule->account;
        transaction->setStorageController(selfAs<StorageController>());
        transaction->setScheduleId(schedule->id);
        LegacyDocument::copyOccurrenceValues(*schedule, entry, *transaction);
        UpdateTransaction(transaction, scope.get());
        ++posted;

        // Moved on in memory before its row is written: noted first, so that a failing write leaves it
        // to be read again.
        noteWritten(Written::Schedule, schedule->id);
        // The schedule is moved past the posted occurrence and its row rewritten on the same
        // connection, so the posting and the advance are committed together.
        LegacyDocument::advanceAfterPosting(*schedule);
        UpdateScheduledTransaction(schedule, scope.get());
        return true;
    });
    // The commit happens only when at least one transaction was posted; otherwise the scope ends
    // uncommitted.
    if (posted > 0) scope.commit();
    return true;
}

}  // namespace FileFormatV3
