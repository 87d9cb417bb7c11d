/*
 * Holds the version-3.3 controller's version check, its settings objects, the process-wide
 * update-confirmation hook and the schema of a new document. The schema is data: the table lists
 * feed createStatement. writeNewDocument runs the main tables, then each kind's meta table, then
 * the import tables, and only then seeds the settings and the root category. One hook function is
 * shared by every controller and guarded by its own mutex. Preferences are made once per
 * controller and kept, so the currency pattern they cache is built once.
 */
#include "importing/legacy/v33/StorageController.h"

#include <mutex>
#include <utility>

#include "platform/NumberFormat.h"

namespace FileFormatV33 {

using platform::Database;
using platform::Date;

namespace {

// Function-local statics are built on first use with thread-safe initialisation, so the hook and
// its mutex exist before any controller does.
std::mutex& confirmationMutex() {
    static std::mutex mutex;
    return mutex;
}

StorageController::UpdateConfirmation& confirmation() {
    static StorageController::UpdateConfirmation hook;
    return hook;
}

// The tables of a new document in the order they are made (the meta tables come after settings, import and
// import_item after them), each column with its declared type exactly as the older program wrote it.
struct TableDefinition {
    std::string_view name;
    std::vector<std::string_view> columns;
};

const std::vector<TableDefinition>& mainTables() {
    static const std::vector<TableDefinition> tables = {
        {"account",
         {"id integer primary key autoincrement", "date_created timestamp", "date_modified timestamp",
          "sync_id string", "sort_order integer", "label string", "root_category integer", "init_balance currency"}},
        {"trans_entry",
         {"id integer primary key autoincrement", "account_id integer", "date_created timestamp",
          "date_modified timestamp", "sync_id string", "import_id integer", "import_item_id integer", "mode integer",
          "amount currentcy", "category_id integer", "confirm_date date", "void_date date", "transfer_id integer",
          "description string", "event_date date", "sort_order integer", "scheduled_id integer", "memo string",
          "posted_date date", "balance currency", "trans_type string", "previous_id integer", "next_id integer"}},
        {"split",
         {"id integer primary key autoincrement", "sync_id string", "date_created timestamp",
          "date_modified timestamp", "transaction_id integer", "amount currency", "category_id integer",
          "description string"}},
        {"category",
         {"id integer primary key autoincrement", "sync_id string", "date_created timestamp",
          "date_modified timestamp", "label string", "parent_id integer", "tax_deduct boolean", "type integer"}},
        {"schedule",
         {"id integer primary key autoincrement", "sync_id string", "date_created timestamp",
          "date_modified timestamp", "transfer_account_id integer", "mode integer", "account_id integer",
          "adv_run integer", "amount currency", "confirm boolean", "category_id integer", "description string",
          "enabled boolean", "event_date date", "event_type integer", "memo string", "nickname string",
          "posted boolean", "repeat_count integer", "repeat_interval integer", "repeat_type integer", "type string"}},
        {"settings",
         {"id integer primary key autoincrement", "date_created date", "date_modified date", "syncid date",
          "key string", "value string"}},
    };
    return tables;
}

const std::vector<TableDefinition>& importTables() {
    static const std::vector<TableDefinition> tables = {
        {"import",
         {"id integer primary key autoincrement", "sync_id string", "date_created timestamp",
          "date_modified timestamp", "title string", "description string", "format_type string",
          "import_date timestamp"}},
        {"import_item",
         {"id integer primary key autoincrement", "sync_id string", "date_created timestamp",
          "date_modified timestamp", "raw_text string", "trans_type string", "ignore boolean", "out_text string"}},
    };
    return tables;
}

// The kinds with a meta table, in the order a new document makes them.
const std::vector<std::string>& metaKinds() {
    static const std::vector<std::string> kinds = {"account", "trans_entry", "schedule", "split", "category"};
    return kinds;
}

// Joins the columns with commas inside parentheses: {"t", {"a int", "b int"}} gives "CREATE TABLE
// t ( a int, b int )".
std::string createStatement(const TableDefinition& table) {
    std::string statement = "CREATE TABLE " + std::string(table.name) + " ( ";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0) statement += ", ";
        statement += table.columns[i];
    }
    return statement + " )";
}

}  // namespace

void StorageController::setUpdateConfirmation(UpdateConfirmation hook) {
    std::lock_guard lock(confirmationMutex());
    confirmation() = std::move(hook);
}

bool StorageController::confirmOkayToUpdateDocumentVersion() {
    // The hook is copied under the lock and called after the lock is released. A hook that sets a
    // new hook therefore does not deadlock on the non-recursive mutex, and a long dialog does not
    // block setters. When no hook is set, the update is declined.
    UpdateConfirmation hook;
    {
        std::lock_guard lock(confirmationMutex());
        hook = confirmation();
    }
    return hook && hook(kUpdateQuestion, kUpdateExplanation);
}

// Every controller registers the same meta kinds and reads dates with DateReading::Plain.
StorageController::StorageController() : ControllerBase(metaKinds(), LegacyDocument::DateReading::Plain) {}

// ---- version ----

int64_t StorageController::version(const Connection& db) {
    // A missing row reads as the default "-1", and the leading integer of the text becomes the
    // version.
    return LegacyDocument::leadingInteger(GetOption(kVersionKey, "-1", db));
}

int64_t StorageController::checkOrUpdateVersion(const Connection& db) {
    // Example: stored 3 gives Current, 4 gives NewerVersion, and 2 or -1 (no row) gives
    // OlderVersion. Nothing is written.
    const int64_t stored = version(db);
    if (stored == kDocumentVersion) return Current;
    if (stored > kDocumentVersion) return NewerVersion;
    return OlderVersion;
}

// ---- settings ----

std::shared_ptr<Preferences> StorageController::preferences() {
    // Made on the first call and kept, so every caller shares one object and its cached currency
    // pattern.
    if (!preferenceStorage_) {
        preferenceStorage_ = platform::make<Preferences>();
        preferenceStorage_->initWithStorageController(selfAs<StorageController>());
    }
    return preferenceStorage_;
}

std::shared_ptr<RemoteSettings> StorageController::remoteSettings() {
    // A new object on each call; nothing of it is kept here.
    auto settings = platform::make<RemoteSettings>();
    settings->initWithStorageController(selfAs<StorageController>());
    return settings;
}

std::string StorageController::formattedStringWithCurrency(platform::Currency amount) {
    return platform::formatNumber(amount, preferences()->currencyFormatString());
}

// ---- a new document ----

bool StorageController::writeNewDocument(Database& database) {
    // Any failed statement stops the write with false, and this method does not remove the tables
    // it already made.
    for (const TableDefinition& table : mainTables()) {
        if (!database.executeSQL(createStatement(table))) return false;
    }
    // The meta tables are made through the base on a connection to this same database.
    const Connection connection = database.selfAs<Database>();
    for (const std::string& kind : metaKinds()) {
        if (!createMetaPropertyTable(kind, connection)) return false;
    }
    for (const TableDefinition& table : importTables()) {
        if (!database.executeSQL(createStatement(table))) return false;
    }

    const Date now = Date::now();
    // The version row carries both stamps, so the stored version reads as kDocumentVersion from
    // the first check.
    platform::DatabaseRecord version;
    version.setText("key", std::string(kVersionKey));
    version.setInt64("value", kDocumentVersion);
    version.setDate("date_created", now);
    version.setDate("date_modified", now);
    if (!database.insertRecord("settings", version)) return false;

    platform::DatabaseRecord category;
    category.setInt64("type", Category::kRootType);
    category.setText("label", std::string(kDefaultCategoryLabel));
    category.setInt64("parent_id", 0);
    category.setBoolean("tax_deduct", false);
    if (!database.insertRecord("category", category)) return false;
    // Read right after the category insert, before any other insert changes the last row id, so
    // the setting names this root.
    const int64_t categoryId = database.lastRowID();

    platform::DatabaseRecord defaultRoot;
    defaultRoot.setText("key", std::string(kDefaultRootCategoryKey));
    defaultRoot.setInt64("value", categoryId);
    if (!database.insertRecord("settings", defaultRoot)) return false;

    platform::DatabaseRecord validateIndex;
    validateIndex.setText("key", std::string(kLastValidateIndexKey));
    // The result of the last insert is the method's result.
    validateIndex.setInt64("value", 1);
    return database.insertRecord("settings", validateIndex);
}

// ---- failures ----

void StorageController::raiseDamaged(std::string_view table, const Database& database) const {
    // Builds the exception from the file's name, the table and the failure the database reports,
    // and throws it, so the method never returns.
    throw LegacyDocument::DocumentException::fromDatabase(documentName(), table, database);
}

}  // namespace FileFormatV33
