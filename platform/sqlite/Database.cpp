/*
 * Wraps one SQLite connection and records failures as an error code and message instead of
 * throwing; most calls clear them on success and set them on failure. open does all connecting,
 * and connect, connectReadOnly, createDatabaseFile and connectOrCreate only choose its flags.
 * compile prepares exactly one statement, which prepare wraps in a PreparedStatement. executeSQL
 * with values, selectSQL and insertRecord run through such statements. The schema helpers and
 * transaction calls build on executeSQL and selectSQL.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <climits>

#include "platform/Files.h"

namespace platform {

// ---- DatabaseException ----

DatabaseException::DatabaseException(const Database& database)
    : RuntimeException(database.errorMessage(), database.errorCode()) {}

// ---- Database ----

Database::Database(std::filesystem::path file) : file_(std::move(file)) {}

Database::~Database() { close(); }

void Database::clearError() {
    errorCode_ = 0;
    errorMessage_.clear();
}

void Database::setError(int code, std::string message) {
    errorCode_ = code;
    errorMessage_ = std::move(message);
}

void Database::setErrorFrom(sqlite3* handle, int resultCode) {
    // The mask keeps the primary result code, so an extended code such as SQLITE_IOERR_READ is
    // reported as SQLITE_IOERR.
    int code = resultCode & 0xFF;
    if (code == SQLITE_OK) code = SQLITE_ERROR;  // a failure must never read as success
    // Without a handle there is no connection message to read, so the generic text for the code is
    // used instead.
    setError(code, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
}

// Sets SQLITE_MISUSE when nothing is open, so each caller can return its own failure value at
// once.
bool Database::requireConnection() {
    if (db_) return true;
    setError(SQLITE_MISUSE, "The database is not connected.");
    return false;
}

bool Database::open(int flags, bool mustExist) {
    // Closing first drops any earlier connection and clears its error, so a failed open leaves the
    // object disconnected with only the new error set.
    close();
    if (file_.empty()) {
        setError(SQLITE_MISUSE, "No database file is set.");
        return false;
    }
    std::error_code ec;
    // With an error_code, a path that cannot be examined reads as missing instead of throwing.
    if (mustExist && !std::filesystem::exists(file_, ec)) {
        setError(SQLITE_CANTOPEN, "The database file does not exist: " + file_.string());
        return false;
    }
    if (flags & SQLITE_OPEN_CREATE) {
        // SQLite would create the file readable by everyone; one made here first is private. When it cannot be
        // made, SQLite's own attempt reports why.
        try {
            files::createPrivateFile(file_);
        } catch (const IOException&) {}
    }
    sqlite3* handle = nullptr;
    // Multi-thread mode: the application lock already lets only one thread at a time use a connection.
    int rc = sqlite3_open_v2(file_.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Another connection's lock is waited on for up to kBusyTimeoutMilliseconds before SQLITE_BUSY
    // is returned.
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
    // SQLite opens lazily; reading the schema makes a file that is not a database fail here.
    if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read from the handle before it is closed on the next line.
        setErrorFrom(handle, rc);
        sqlite3_close_v2(handle);
        return false;
    }
    db_ = handle;
    readOnly_ = (flags & SQLITE_OPEN_READONLY) != 0;
    clearError();
    return true;
}

bool Database::connect() { return open(SQLITE_OPEN_READWRITE, /*mustExist=*/true); }

bool Database::connectReadOnly() { return open(SQLITE_OPEN_READONLY, /*mustExist=*/true); }

bool Database::createDatabaseFile() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, /*mustExist=*/false); }

// An existing file is opened read-write and a missing one is created. With no file set,
// createDatabaseFile fails with "No database file is set." and the result is Failed.
Database::OpenResult Database::connectOrCreate() {
    std::error_code ec;
    if (!file_.empty() && std::filesystem::exists(file_, ec))
        return connect() ? OpenResult::Connected : OpenResult::Failed;
    return createDatabaseFile() ? OpenResult::Created : OpenResult::Failed;
}

void Database::close() {
    if (db_) {
        // close_v2 defers the real close until the last statement still held somewhere is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Resetting the error here is why open calls close before its checks, so that a later setError
    // survives.
    readOnly_ = false;
    clearError();
}

std::shared_ptr<detail::StatementHandle> Database::compile(std::string_view sql) {
    if (!requireConnection()) return nullptr;
    // sqlite3_prepare_v2 takes the length as an int, so longer text cannot be passed.
    if (sql.size() > size_t(INT_MAX)) {
        setError(SQLITE_TOOBIG, "The statement text is too long.");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        setErrorFrom(db_, rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // Text that is empty or holds only whitespace or comments prepares without error but yields no
    // statement.
    if (!stmt) {
        setError(SQLITE_MISUSE, "The statement text holds no statement.");
        return nullptr;
    }
    auto handle = std::make_shared<detail::StatementHandle>(stmt);
    // Only one statement is prepared; a second one in the text would silently never run.
    size_t used = size_t(tail - sql.data());
    if (used < sql.size()) {
        sqlite3_stmt* next = nullptr;
        rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(sql.size() - used), &next, nullptr);
        // Only the probe is finalized here; the first statement is owned by handle and is
        // finalized when it is released.
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            setError(SQLITE_MISUSE, "The statement text holds more than one statement.");
            return nullptr;
        }
    }
    clearError();
    return handle;
}

std::shared_ptr<PreparedStatement> Database::prepare(std::string_view sql) {
    auto handle = compile(sql);
    if (!handle) return nullptr;
    return make<PreparedStatement>(selfAs<Database>(), std::move(handle), std::string(sql));
}

bool Database::executeSQL(std::string_view sql) {
    if (!requireConnection()) return false;
    // sqlite3_exec needs NUL-terminated text, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    // Unlike compile, sqlite3_exec runs every statement in the text.
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(rc & 0xFF, message ? message : sqlite3_errmsg(db_));
        // The message from sqlite3_exec belongs to SQLite and is freed with sqlite3_free once it
        // has been copied.
        sqlite3_free(message);
        return false;
    }
    clearError();
    return true;
}

bool Database::executeSQL(std::string_view sql, const VariantArray& values) {
    // Without values the text may hold several statements; with values, prepare accepts only one.
    if (values.empty()) return executeSQL(sql);
    auto statement = prepare(sql);
    if (!statement) return false;
    statement->bindValues(values);
    // bindValues reports failure only through the database's error, so it is checked before
    // running.
    if (error()) return false;
    return statement->execute();
}

std::shared_ptr<RecordSet> Database::selectSQL(std::string_view sql, const VariantArray& values) {
    auto statement = prepare(sql);
    if (!statement) return nullptr;
    statement->bindValues(values);
    if (error()) return nullptr;
    return statement->select();
}

std::vector<std::string> Database::firstColumnTexts(const std::shared_ptr<RecordSet>& rows) {
    std::vector<std::string> texts;
    if (!rows) return texts;
    // Reads column 1 of each row until eof; a null record set gives an empty list.
    for (; !rows->eof(); rows->moveNext()) texts.push_back(rows->idxField(1).textValue());
    return texts;
}

std::shared_ptr<RecordSet> Database::tableSchema() {
    return selectSQL("SELECT name AS TableName FROM sqlite_master WHERE type = 'table'");
}

std::shared_ptr<RecordSet> Database::fieldSchema(std::string_view table) {
    return selectSQL("SELECT name AS ColumnName, type AS FieldType, pk > 0 AS IsPrimary, \"notnull\" AS \"NotNull\", "
                     "dflt_value AS DefaultValue FROM pragma_table_info(?)",
                     {std::string(table)});
}

std::vector<std::string> Database::tableNames() { return firstColumnTexts(tableSchema()); }

std::vector<std::string> Database::columnNames(std::string_view table) { return firstColumnTexts(fieldSchema(table)); }

bool Database::beginTransaction() { return executeSQL("BEGIN TRANSACTION"); }

bool Database::commitTransaction() {
    if (!requireConnection()) return false;
    // In autocommit mode no transaction is open, so commit and rollback succeed without doing
    // anything instead of failing in SQLite.
    if (sqlite3_get_autocommit(db_)) {
        clearError();
        return true;
    }
    return executeSQL("COMMIT");
}

bool Database::rollbackTransaction() {
    if (!requireConnection()) return false;
    if (sqlite3_get_autocommit(db_)) {
        clearError();
        return true;
    }
    return executeSQL("ROLLBACK");
}

bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

// A disconnected database reports 0 here and from rowsChanged.
int64_t Database::lastRowID() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int64_t Database::rowsChanged() const { return db_ ? sqlite3_changes64(db_) : 0; }

bool Database::insertRecord(std::string_view table, const DatabaseRecord& record) {
    std::string sql = "INSERT INTO " + quoteIdentifier(table);
    const auto& columns = record.columns();
    if (columns.empty()) {
        // A record with no columns inserts one row made only of defaults.
        sql += " DEFAULT VALUES";
    } else {
        std::string names, marks;
        for (const auto& column : columns) {
            names += (names.empty() ? "" : ", ") + quoteIdentifier(column.first);
            marks += marks.empty() ? "?" : ", ?";
        }
        // For columns Name and Age this builds INSERT INTO t ( Name, Age ) VALUES ( ?, ? ), with
        // each identifier written by quoteIdentifier.
        sql += " ( " + names + " ) VALUES ( " + marks + " )";
    }
    auto insert = prepare(sql);
    if (!insert) return false;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Positions are zero-based in column order; binding stops at the first failure, leaving
        // that error set.
        if (!insert->bindStored(static_cast<int>(i), columns[i].second)) return false;
    }
    return insert->execute();
}

}  // namespace platform
