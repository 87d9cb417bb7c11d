/*
 * Gives the version-3 records their column lists and their link to the storage controller. Each
 * column list is built once, on first call, and names what the controller's SELECTs read, so every
 * name must be a column of its table. Accounts, preferences and remote settings keep the
 * controller through the base's setController; transactions and schedules hold a shared pointer of
 * their own.
 */
#include "importing/legacy/v3/Account.h"
#include "importing/legacy/v3/Preferences.h"
#include "importing/legacy/v3/RemoteSettings.h"
#include "importing/legacy/v3/ScheduledTransaction.h"
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v3/Transaction.h"

namespace FileFormatV3 {

// ---- Account ----

const std::vector<std::string>& Account::db_fields() {
    // Same names and order as the CREATE TABLE account statement the controller writes.
    static const std::vector<std::string> fields = {"id",         "date_created", "date_modified", "sync_id",
                                                    "sort_order", "label",        "init_balance"};
    return fields;
}

std::shared_ptr<StorageController> Account::storageController() const {
    // Downcast without a check: it relies on the controller having been set through
    // setStorageController.
    return std::static_pointer_cast<StorageController>(controller());
}

void Account::setStorageController(const std::shared_ptr<StorageController>& controller) { setController(controller); }

// ---- Transaction ----

const std::vector<std::string>& Transaction::db_fields() {
    // The same 19 columns as trans_entry, but not in its definition order; RowReader finds columns
    // by name, so this order only decides the SELECT's column order.
    static const std::vector<std::string> fields = {
        "account_id", "amount",  "balance",     "confirm_date", "date_created", "date_modified", "description",
        "event_date", "id",      "sync_id",     "memo",         "next_id",      "posted_date",   "previous_id",
        "scheduled_id", "sort_order", "transfer_id", "trans_type", "void_date"};
    return fields;
}

std::shared_ptr<StorageController> Transaction::storageController() const { return storageController_; }

void Transaction::setStorageController(const std::shared_ptr<StorageController>& controller) {
    storageController_ = controller;
}

std::shared_ptr<platform::DatabaseRecord> Transaction::databaseRecordForInsert() {
    // The owner's id goes into the insert record; require is given the message for a transaction
    // without an account.
    const auto& owner = platform::require(account, "The transaction to insert has no account.");
    auto record = platform::make<platform::DatabaseRecord>();
    fillInsertRecord(*record, owner->id);
    return record;
}

// An update on a transaction without an account writes account id 0.
void Transaction::updateDatabaseRecord(platform::RecordSet& row) { writeIntoRow(row, account ? account->id : 0); }

// ---- ScheduledTransaction ----

const std::vector<std::string>& ScheduledTransaction::db_fields() {
    static const std::vector<std::string> fields = {
        "id",          "sync_id",   "date_created", "date_modified", "transfer_account_id", "account_id",
        "adv_run",     "amount",    "confirm",      "description",   "enabled",             "event_date",
        "event_type",  "memo",      "nickname",     "posted",        "repeat_count",        "repeat_interval",
        "repeat_type", "type"};
    return fields;
}

// ---- Preferences and RemoteSettings ----

void Preferences::initWithStorageController(const std::shared_ptr<StorageController>& controller) {
    setController(controller);
}

std::shared_ptr<StorageController> Preferences::storageController() const {
    // Goes through requireController, where Account's getter uses controller().
    return std::static_pointer_cast<StorageController>(requireController());
}

void RemoteSettings::initWithStorageController(const std::shared_ptr<StorageController>& controller) {
    setController(controller);
}

}  // namespace FileFormatV3
