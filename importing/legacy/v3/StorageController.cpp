/*
 * Creates new version-3 documents, checks and upgrades their stored version, and loads accounts,
 * transactions and schedules into the controller's caches by id. Every loader first asks its
 * cache, then opens a ScopedConnection on the caller's connection or the controller's own. It runs
 * a fixed SELECT and reads the rows through RowReader, listing bad dates and amounts in the
 * controller's readProblems. Transactions and schedules fetch their accounts through
 * accountWithAccountID on the same connection, so an account is loaded once and shared. An upgrade
 * works on a private copy: it writes the new version there, checks it, and swaps the copy in for
 * the document, keeping the old file under the application data folder.
 */
#include "importing/legacy/v3/StorageController.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace FileFormatV3 {

using LegacyDocument::Connection;
using LegacyDocument::DocumentException;
using LegacyDocument::RowReader;
using LegacyDocument::ScopedConnection;
using platform::Variant;
namespace files = platform::files;
namespace fs = std::filesystem;

namespace {

// The tables of a new document, written exactly so ("currentcy" included: documents of this version have it).
constexpr std::string_view kCreateAccount =
    "CREATE TABLE account ( id integer primary key autoincrement, date_created timestamp, date_modified timestamp, "
    "sync_id string, sort_order integer, label string, init_balance currency )";
constexpr std::string_view kCreateTransactions =
    "CREATE TABLE trans_entry ( id integer primary key autoincrement, account_id integer, date_created timestamp, "
    "date_modified timestamp, sync_id string, amount currentcy, confirm_date date, void_date date, transfer_id "
    "integer, description string, event_date date, sort_order integer, scheduled_id integer, memo string, "
    "posted_date date, balance currency, trans_type string, previous_id integer, next_id integer )";
constexpr std::string_view kCreateSchedules =
    "CREATE TABLE schedule ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
    "date_modified timestamp, transfer_account_id integer, account_id integer, adv_run integer, amount currency, "
    "confirm boolean, description string, enabled boolean, event_date date, event_type integer, memo string, "
    "nickname string, posted boolean, repeat_count integer, repeat_interval integer, repeat_type integer, "
    "type string )";
constexpr std::string_view kCreateSettings =
    "CREATE TABLE settings ( id integer primary key autoincrement, date_created date, date_modified date, "
    "syncid date, key string, value string )";

// Each name serves as the table in SQL and as the table named in DocumentException and problem
// messages; the constructor hands all three to ControllerBase.
constexpr std::string_view kTableAccount = "account";
constexpr std::string_view kTableTransactions = "trans_entry";
constexpr std::string_view kTableSchedules = "schedule";

// A single function-local confirmation for the whole process, shared by every controller; until
// setUpdateConfirmation sets it, it is empty and every upgrade is cancelled.
StorageController::UpdateConfirmation& updateConfirmation() {
    static StorageController::UpdateConfirmation confirmation;
    return confirmation;
}

}  // namespace

// ---- BackupInfo ----

std::optional<fs::path> BackupInfo::getBackupReference() const {
    // An empty path gives none, and prepareBackupSwap refuses an info with either path empty.
    if (backupPath.empty()) return std::nullopt;
    return fs::path(backupPath);
}

std::optional<fs::path> BackupInfo::getDocumentReference() const {
    if (documentPath.empty()) return std::nullopt;
    return fs::path(documentPath);
}

// ---- the controller ----

StorageController::StorageController()
    : ControllerBase({std::string(kTableAccount), std::string(kTableTransactions), std::string(kTableSchedules)},
                     LegacyDocument::DateReading::Safe) {}

void StorageController::setUpdateConfirmation(UpdateConfirmation confirmation) {
    updateConfirmation() = std::move(confirmation);
}

bool StorageController::writeNewDocument(platform::Database& database) {
    // The four tables are made in order, and the first failing statement stops the write with
    // false; nothing made before it is undone here.
    for (std::string_view statement : {kCreateAccount, kCreateTransactions, kCreateSchedules, kCreateSettings}) {
        if (!database.executeSQL(statement)) return false;
    }
    // The database is handed on as a Connection so that createMetaPropertyTable can use it like
    // any other connection.
    const Connection connection = database.selfAs<platform::Database>();
    for (std::string_view kind : {kTableAccount, kTableTransactions, kTableSchedules}) {
        if (!createMetaPropertyTable(kind, connection)) return false;
    }
    // One timestamp serves both dates of the version row; the validation row is written without
    // dates.
    const platform::Date now = platform::Date::now();
    platform::DatabaseRecord versionRow;
    versionRow.setText("key", std::string(kVersionKey));
    versionRow.setInt64("value", kDocumentVersion);
    versionRow.setDate("date_created", now);
    versionRow.setDate("date_modified", now);
    if (!database.insertRecord("settings", versionRow)) return false;
    platform::DatabaseRecord validatedRow;
    validatedRow.setText("key", std::string(kLastValidateIndexKey));
    validatedRow.setInt64("value", 1);
    return database.insertRecord("settings", validatedRow);
}

// ---- version ----

int64_t StorageController::version(const Connection& db) {
    // A missing version option reads as "-1", and leadingInteger takes only the leading number, so
    // "3abc" reads 3 and a text without a number reads 0.
    return LegacyDocument::leadingInteger(GetOption(kVersionKey, "-1", db));
}

// Exact matches come first: kDocumentVersion and kVersion33Document are recognized before the
// range tests, so the latter is never reported as NewerVersion. A stored 1 is OlderVersion,
// anything below 1 is InvalidVersion, and only the rest below kDocumentVersion is upgraded.
int64_t StorageController::checkOrUpdateVersion(const Connection& db) {
    const int64_t stored = version(db);
    if (stored == kDocumentVersion) return Current;
    if (stored == kVersion33Document) return Version33Document;
    if (stored > kDocumentVersion) return NewerVersion;
    if (stored == 1) return OlderVersion;
    if (stored < 1) return InvalidVersion;
    return updateDocumentVersion(db);
}

int64_t StorageController::updateDocumentVersion(const Connection& db) {
    // Without a confirmation that returns true, nothing is copied or changed.
    if (!confirmOkayToUpdateDocumentVersion()) return UpdateCancelled;
    // The document's path and access are saved before initWithFile points the controller at the
    // copy, so they can be restored after the swap.
    const fs::path document = databaseFile();
    const Access documentAccess = access();
    std::optional<BackupInfo> info = prepareBackupSwap();
    if (!info) return BackupFailed;
    // The copy is private, so it is opened for writing whatever the document's access.
    initWithFile(*info->getBackupReference(), Access::ReadWrite);
    ScopedConnection database(*this, db);
    if (!database) {
        abortBackupSwap(*info);
        return OpenFailed;
    }
    // The version is written into the copy and read back; a copy that does not return the new
    // version is dropped.
    SetOption(kVersionKey, std::to_string(kDocumentVersion), database.get());
    if (version(database.get()) != kDocumentVersion) {
        abortBackupSwap(*info);
        return VersionNotWritten;
    }
    // Only an own connection's transaction is committed here; on the caller's connection, the
    // caller commits.
    if (database.isOwn() && !database->commitTransaction()) return CommitFailed;
    // The connection is closed before the file it reads is moved.
    database->close();
    const bool swapped = completeBackupSwap(*info);
    // Only a successful swap reopens the original path with its original access.
    if (swapped) initWithFile(document, documentAccess);
    return swapped ? Updated : SwapFailed;
}

bool StorageController::confirmOkayToUpdateDocumentVersion() {
    const UpdateConfirmation& confirm = updateConfirmation();
    // An empty confirmation counts as a refusal.
    return confirm && confirm();
}

std::optional<BackupInfo> StorageController::prepareBackupSwap() {
    BackupInfo info;
    try {
        // The private folder is made once per controller and reused by later upgrades.
        if (updateFolder_.empty()) updateFolder_ = files::makeTemporaryFolder("penwick-update");
        info.backupPath = (updateFolder_ / databaseFile().filename()).string();
        info.documentPath = databaseFile().string();
        if (info.backupPath.empty() || info.documentPath.empty()) return std::nullopt;
        const fs::path backup = *info.getBackupReference();
        // A leftover copy from an earlier attempt is removed, so the copy below starts fresh; the
        // copy's existence is then checked, not assumed.
        if (files::exists(backup)) files::remove(backup);
        files::copyFile(*info.getDocumentReference(), backup);
        if (!files::exists(backup)) return std::nullopt;
    } catch (const platform::IOException&) {
        // A file error at any step gives none, which the upgrade reports as BackupFailed.
        return std::nullopt;
    }
    return info;
}

bool StorageController::completeBackupSwap(const BackupInfo& info) {
    std::optional<fs::path> document = info.getDocumentReference();
    std::optional<fs::path> backup = info.getBackupReference();
    if (!document || !backup) return false;
    try {
        // The old document is moved, not deleted, into Trash/files under the application data
        // folder.
        const fs::path trash = files::applicationDataFolder() / "Trash" / "files";
        files::createFolders(trash);
        // Appending the current count of seconds gives each moved copy a name of its own, one per
        // second.
        const std::string stamp = std::to_string(platform::Date::now().totalSeconds());
        files::move(*document, trash / (files::name(*document) + stamp));
        // Each move is checked by the files it leaves behind: first the document gone, then the
        // copy in its place; a failure stops the swap with false.
        if (files::exists(*document)) return false;
        files::move(*backup, *document);
        if (!files::exists(*document)) return false;
        if (files::exists(*backup)) files::remove(*backup);
    } catch (const platform::IOException&) {
        return false;
    }
    return true;
}

void StorageController::abortBackupSwap(const BackupInfo& info) {
    if (std::optional<fs::path> backup = info.getBackupReference()) {
        try {
            files::remove(*backup);
        } catch (const platform::IOException&) {
            // The private folder goes with the controller.
        }
    }
}

// ---- records ----

std::shared_ptr<Account> StorageController::accountFromRow(RowReader& row, const Connection&) {
    const int64_t id = row.int64("id");
    // A cached account is returned without reading the rest of the row, so every read of an id
    // gives the same object.
    if (auto cached = accountCache_.objectForID(id)) return cached;
    auto account = platform::make<Account>();
    account->initWithDatabaseRecord(row);
    // Unlike transactions and schedules, an account is filled before its controller is set.
    account->setStorageController(selfAs<StorageController>());
    return accountCache_.putObject(account, id);
}

std::shared_ptr<Transaction> StorageController::transactionFromRow(RowReader& row, const Connection& db) {
    const int64_t id = row.int64("id");
    if (auto cached = transactionCache_.objectForID(id)) return cached;
    auto transaction = platform::make<Transaction>();
    transaction->setStorageController(selfAs<StorageController>());
    // The account is resolved on the same connection while this row's result is still open; a
    // missing account row gives a null account.
    transaction->account = accountWithAccountID(row.int64("account_id"), db);
    transaction->initWithDatabaseRecord(row);
    return transactionCache_.putObject(transaction, id);
}

std::shared_ptr<ScheduledTransaction> StorageController::scheduleFromRow(RowReader& row, const Connection& db) {
    const int64_t id = row.int64("id");
    if (auto cached = scheduledTransactionCache_.objectForID(id)) return cached;
    auto schedule = platform::make<ScheduledTransaction>();
    schedule->setStorageController(selfAs<StorageController>());
    schedule->account = accountWithAccountID(row.int64("account_id"), db);
    // A transfer_account_id of 0 means no transfer, so no account is looked up for it.
    if (const int64_t transferAccountId = row.int64("transfer_account_id"); transferAccountId != 0)
        schedule->transferAccount = accountWithAccountID(transferAccountId, db);
    schedule->initWithDatabaseRecord(row);
    return scheduledTransactionCache_.putObject(schedule, id);
}

namespace {

// Runs a statement of the import road; a failure is the document's damage.
std::shared_ptr<platform::RecordSet> selectOrRaise(const ScopedConnection& database, std::string_view documentName,
                                                   std::string_view table, const std::string& statement,
                                                   const platform::VariantArray& values) {
    // A null result and a set error flag both raise, so callers always get rows to read.
    auto rows = database->selectSQL(statement, values);
    if (!rows || database->error()) throw DocumentException::fromDatabase(documentName, table, *database);
    return rows;
}

// Every row of a list statement through make, giving other cooperative threads a turn after each; a read that
// fails midway is the document's damage.
template <class Record, class Make>
std::vector<std::shared_ptr<Record>> readList(const ScopedConnection& database, std::string_view documentName,
                                              std::string_view table, std::shared_ptr<platform::RecordSet> rows,
                                              LegacyDocument::ReadProblems& problems, Make make) {
    std::vector<std::shared_ptr<Record>> list;
    // A single reader serves the whole set, so column positions are looked up on the first row
    // only.
    RowReader reader(*rows, std::string(table), problems);
    while (!rows->eof()) {
        list.push_back(make(reader));
        // moveNext returning false without an error marks the end; with an error it raises, and
        // the rows read so far are dropped.
        if (!rows->moveNext() && database->error())
            throw DocumentException::fromDatabase(documentName, table, *database);
        platform::yieldToOthers();
    }
    return list;
}

}  // namespace

std::shared_ptr<Account> StorageController::accountWithAccountID(int64_t id, const Connection& db) {
    // A cached account is returned before any connection is opened, so a cache hit works even when
    // no connection could be opened.
    if (auto cached = accountCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    // The statement is built once per process and reused by every controller.
    static const std::string statement = selectByIdStatement(Account::db_fields(), kTableAccount);
    auto rows = selectOrRaise(database, documentName(), kTableAccount, statement, {Variant(id)});
    // No row with this id gives a null account, not an exception.
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(kTableAccount), readProblems());
    return accountFromRow(reader, database.get());
}

std::shared_ptr<Transaction> StorageController::transactionWithTransactionID(int64_t id, const Connection& db) {
    if (auto cached = transactionCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    static const std::string statement = selectByIdStatement(Transaction::db_fields(), kTableTransactions);
    auto rows = selectOrRaise(database, documentName(), kTableTransactions, statement, {Variant(id)});
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(kTableTransactions), readProblems());
    return transactionFromRow(reader, database.get());
}

std::shared_ptr<ScheduledTransaction> StorageController::scheduledTransactionWithScheduledTransactionID(
    int64_t id, const Connection& db) {
    if (auto cached = scheduledTransactionCache_.objectForID(id)) return cached;
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    static const std::string statement = selectByIdStatement(ScheduledTransaction::db_fields(), kTableSchedules);
    auto rows = selectOrRaise(database, documentName(), kTableSchedules, statement, {Variant(id)});
    if (rows->eof()) return nullptr;
    RowReader reader(*rows, std::string(kTableSchedules), readProblems());
    return scheduleFromRow(reader, database.get());
}

std::vector<std::shared_ptr<Account>> StorageController::accounts(const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    static const std::string statement =
        "SELECT " + platform::text::join(Account::db_fields(), ", ") + " FROM account ORDER BY label ASC";
    auto rows = selectOrRaise(database, documentName(), kTableAccount, statement, {});
    return readList<Account>(database, documentName(), kTableAccount, rows, readProblems(),
                             [&](RowReader& row) { return accountFromRow(row, database.get()); });
}

std::vector<std::shared_ptr<Transaction>> StorageController::transactions(const std::shared_ptr<Account>& account,
                                                                          const Connection& db) {
    const auto& owner = platform::require(account, "The transactions were asked for no account.");
    // The account's id goes in with the pattern "#", which writes nothing for 0: no account has that id.
    if (owner->id == 0) return {};
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    static const std::string statement = "SELECT " + platform::text::join(Transaction::db_fields(), ", ") +
                                         " FROM trans_entry WHERE account_id=? ORDER BY sort_order ASC";
    // The id is bound as a parameter, not written into the statement text.
    auto rows = selectOrRaise(database, documentName(), kTableTransactions, statement, {Variant(owner->id)});
    return readList<Transaction>(database, documentName(), kTableTransactions, rows, readProblems(),
                                 [&](RowReader& row) { return transactionFromRow(row, database.get()); });
}

std::vector<std::shared_ptr<ScheduledTransaction>> StorageController::scheduledTransactions(
    const std::shared_ptr<Account>& account, const Connection& db) {
    const auto& owner = platform::require(account, "The schedules were asked for no account.");
    if (owner->id == 0) return {};
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    static const std::string statement =
        "SELECT " + platform::text::join(ScheduledTransaction::db_fields(), ", ") +
        " FROM schedule WHERE account_id=? ORDER BY event_type ASC, event_date ASC, nickname, description ASC";
    auto rows = selectOrRaise(database, documentName(), kTableSchedules, statement, {Variant(owner->id)});
    return readList<ScheduledTransaction>(database, documentName(), kTableSchedules, rows, readProblems(),
                                          [&](RowReader& row) { return scheduleFromRow(row, database.get()); });
}

// Returns the transaction's row as a record set for updating. Unlike the loaders, it needs a given
// connection, raises nothing for a database error, and gives null for a failed select or a missing
// row.
std::shared_ptr<platform::RecordSet> StorageController::databaseRecordForTransaction(
    const std::shared_ptr<Transaction>& transaction, const Connection& db) {
    const auto& database = platform::require(db, "The transaction's row was asked for without a connection.");
    const auto& record = platform::require(transaction, "The transaction's row was asked for no transaction.");
    static const std::string statement = selectByIdStatement(Transaction::db_fields(), kTableTransactions);
    auto rows = database->selectSQL(statement, {Variant(record->id)});
    if (!rows || database->error() || rows->eof()) return nullptr;
    return rows;
}

std::shared_ptr<Transaction> StorageController::chainEnd(const std::shared_ptr<Account>& account,
                                                         std::string_view endColumn, const Connection& db) {
    const auto& owner = platform::require(account, "A chain end was asked for no account.");
    ScopedConnection database(*this, db);
    if (!database) throw DocumentException::notOpened(documentName(), "");
    // endColumn is placed into the statement text, and both callers here pass a fixed column name.
    // A 0 in previous_id marks the first transaction of the account's chain and a 0 in next_id the
    // last; LIMIT 1 takes one row if several match.
    const std::string statement =
        "SELECT id FROM trans_entry WHERE " + std::string(endColumn) + "=0 AND account_id=? LIMIT 1";
    auto rows = selectOrRaise(database, documentName(), kTableTransactions, statement, {Variant(owner->id)});
    if (rows->eof()) return nullptr;
    const int64_t id = rows->valueAt(1).toInt64();
    // The id is copied out and the result released before the lookup, which runs its own select on
    // the same connection.
    rows.reset();
    return transactionWithTransactionID(id, database.get());
}

std::shared_ptr<Transaction> StorageController::firstTransactionInAccount(const std::shared_ptr<Account>& account,
                                                                          const Connection& db) {
    return chainEnd(account, "previous_id", db);
}

std::shared_ptr<Transaction> StorageController::lastTransactionInAccount(const std::shared_ptr<Account>& account,
                                                                         const Connection& db) {
    return chainEnd(account, "next_id", db);
}

std::shared_ptr<Preferences> StorageController::preferences() {
    // Made on the first call and kept, so every caller shares one preferences object.
    if (!cachedPreferences_) {
        cachedPreferences_ = platform::make<Preferences>();
        cachedPreferences_->initWithStorageController(selfAs<StorageController>());
    }
    return cachedPreferences_;
}

std::shared_ptr<RemoteSettings> StorageController::syncEntrySettings() {
    // A new object is made on every call; nothing is kept here.
    auto settings = platform::make<RemoteSettings>();
    settings->initWithStorageController(selfAs<StorageController>());
    return settings;
}

}  // namespace FileFormatV3
