#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// SQLite access: a connection (Database), prepared statements with "?" placeholders, record sets that step
// through result rows, and records for inserts. The sources are in platform/sqlite/, one per class.
//
// Error reporting: every database call of Database, PreparedStatement and RecordSet sets or clears the
// connection's error flag, error code (SQLite's primary result code, or one of them for the layer's own
// failures) and error message. Callers read error() after a call; the calls also answer false or an empty
// pointer on failure, but never raise for a database failure. Raising is left to callers, which can use
// DatabaseException. Programming errors (reading a field with no current row, a field name that is not in
// the result) raise the framework's exceptions.
//
// Values always travel as bound parameters; only identifiers (table and column names) are written into
// statement texts that this layer builds itself, and those are quoted.

class Database;
class RecordSet;

// The codes that say how one placeholder is bound. 1 to 5 are SQLite's own datatype codes.
enum class BindType : int {
    None = 0,      // bound by the value's own kind
    Integer = 1,   // SQLite integer (the full 64 bits are kept)
    Double = 2,    // SQLite REAL
    Text = 3,      // text; a date becomes its SQL date-time text
    Blob = 4,      // a blob of the value's bytes (a text's UTF-8 bytes)
    Null = 5,      // NULL whatever the value
    Boolean = 100, // the integer 1 or 0
    Int64 = 101,   // SQLite integer
};

// SQLite's storage classes, numbered as SQLite numbers them.
enum class StorageType : int {
    Integer = 1,
    Real = 2,
    Text = 3,
    Blob = 4,
    Null = 5,
};

// One value in the form SQLite stores it: what a column of a row holds, and what is bound to a placeholder.
class SqlValue {
public:
    SqlValue() = default;
    static SqlValue null() { return {}; }
    static SqlValue integer(int64_t v);
    static SqlValue real(double v);
    static SqlValue text(std::string v);
    static SqlValue blob(std::string bytes);

    // The stored form of a value by its kind (bind type None): Nil NULL, integers and Booleans INTEGER,
    // floating point and currency REAL (currency as its decimal value), dates their SQL date-time TEXT,
    // texts TEXT. Objects and arrays raise TypeMismatchException.
    static SqlValue fromVariant(const Variant& value);
    // The stored form of a value bound with a bind code (see BindType). Nil is NULL for every code.
    // Raises TypeMismatchException when the value cannot be taken as the code's kind and
    // IllegalCastException for an unknown code.
    static SqlValue fromBinding(const Variant& value, int bindCode);

    StorageType type() const { return type_; }
    bool isNull() const { return type_ == StorageType::Null; }

    // What is stored, unconverted: INTEGER an Int64, REAL a Double, TEXT a Text, a BLOB a Text of its bytes,
    // NULL Nil.
    Variant toVariant() const;
    // INTEGER exactly, REAL truncated, TEXT and BLOB their leading number; NULL 0.
    int64_t toInt64() const;
    double toDouble() const;
    // TEXT and BLOB their bytes, INTEGER its digits, REAL in SQLite's own rendering ("12.5", "5.0"); NULL "".
    std::string toText() const;
    // REAL rounded to the nearest ten-thousandth; INTEGER and decimal TEXT exactly; NULL 0.
    Currency toCurrency() const;
    // Numbers: not zero. Texts: "true"/"yes" and "false"/"no" in any case, otherwise a non-zero leading number.
    // NULL false.
    bool toBoolean() const;
    // SQL date or date-time text; NULL, the empty text, numbers and other texts give none.
    std::optional<Date> toDate() const;

    bool operator==(const SqlValue& other) const;
    // The bytes of a TEXT or BLOB, unconverted; empty for the other classes.
    const std::string& bytes() const { return bytes_; }

private:
    StorageType type_ = StorageType::Null;
    int64_t integer_ = 0;
    double real_ = 0;
    std::string bytes_;
};

// The platform's database failure, for callers that raise on a connection error.
class DatabaseException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    // The connection's current error message and code.
    explicit DatabaseException(const Database& database);
};

// Named column values for Database::insertRecord. Setting a column again replaces its value; columns are
// written in the order they were first set.
class DatabaseRecord : public Object {
public:
    void setValue(std::string_view column, const Variant& value);  // by the value's kind
    void setText(std::string_view column, std::string value);
    void setBlob(std::string_view column, std::string bytes);
    void setInt64(std::string_view column, int64_t value);
    void setDouble(std::string_view column, double value);
    void setCurrency(std::string_view column, Currency value);  // REAL, its decimal value
    void setBoolean(std::string_view column, bool value);        // 1 or 0
    void setDate(std::string_view column, const std::optional<Date>& value);  // SQL date-time text, or NULL
    void setNull(std::string_view column);
    void setStored(std::string_view column, SqlValue value);

    const std::vector<std::pair<std::string, SqlValue>>& columns() const { return columns_; }

private:
    std::vector<std::pair<std::string, SqlValue>> columns_;
};

// One column of the current row of a record set. Reads look at the row current at the time of the call.
// Setters need the record set in edit mode and take effect with RecordSet::update.
class DatabaseField {
public:
    DatabaseField(std::shared_ptr<RecordSet> recordSet, int index) : recordSet_(std::move(recordSet)), index_(index) {}

    std::string name() const;
    // The raw stored value and its storage class.
    const SqlValue& storedValue() const;
    StorageType storageType() const { return storedValue().type(); }
    bool isNull() const { return storedValue().isNull(); }

    Variant value() const { return storedValue().toVariant(); }
    int64_t int64Value() const { return storedValue().toInt64(); }
    double doubleValue() const { return storedValue().toDouble(); }
    std::string textValue() const { return storedValue().toText(); }
    std::string blobValue() const { return storedValue().toText(); }
    Currency currencyValue() const { return storedValue().toCurrency(); }
    bool booleanValue() const { return storedValue().toBoolean(); }
    std::optional<Date> dateValue() const { return storedValue().toDate(); }

    void setValue(const Variant& value);
    void setText(std::string value);
    void setBlob(std::string bytes);
    void setInt64(int64_t value);
    void setDouble(double value);
    void setCurrency(Currency value);
    void setBoolean(bool value);
    void setDate(const std::optional<Date>& value);
    void setNull();

private:
    std::shared_ptr<RecordSet> recordSet_;
    int index_;
};

namespace detail {
// Owns one sqlite3_stmt; finalizes it on destruction. Shared by a prepared statement and its record sets.
struct StatementHandle {
    explicit StatementHandle(sqlite3_stmt* statement) : stmt(statement) {}
    ~StatementHandle();
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;

    sqlite3_stmt* stmt;
    // Raised on every run, so that a record set of an earlier run knows its rows are gone.
    uint64_t generation = 0;
    // The text or bytes bound to each placeholder by PreparedStatement::bind, which SQLite reads in place
    // instead of keeping a copy; one per placeholder, made on the first such binding and never moved. They
    // are released after the destructor has finalized the statement.
    std::unique_ptr<std::string[]> boundTexts;
};
}  // namespace detail

// The rows of a query. A new record set stands on its first row (or at the end when there is none).
// Fields are found by name (ASCII letter case ignored, as SQLite does) or by position counted from 1.
// Editing the current row: edit(), set fields, update(); the row is addressed by its table's primary key
// (or rowid), which must be among the selected columns, and is written with bound values.
class RecordSet : public Object {
public:
    RecordSet(std::shared_ptr<Database> database, std::shared_ptr<detail::StatementHandle> statement);

    // True when there is no current row: the query had no rows or moveNext went past the last.
    bool eof() const { return atEnd_; }
    bool afterLastRow() const { return atEnd_; }
    // Steps to the next row; false at the end or on an error (the connection reports which).
    bool moveNext();

    int columnCount() const { return static_cast<int>(names_.size()); }
    // Positions count from 1.
    std::string columnName(int position) const;

    // The field of that name, or none.
    std::optional<DatabaseField> findField(std::string_view name);
    // The field of that name; a name that is not in the result raises NilObjectException.
    DatabaseField field(std::string_view name);
    // The field at a position counted from 1; outside 1...columnCount raises OutOfBoundsException.
    DatabaseField idxField(int position);
    // The stored value at a position counted from 1, as idxField(position).storedValue() but without making a
    // field: for reading many rows. Valid until the record set moves.
    const SqlValue& valueAt(int position) const;

    // Starts editing the current row. False (with the connection's error set) when there is no current row,
    // the row's table cannot be told or the row's key is not selected.
    bool edit();
    bool isEditing() const { return editing_; }
    // Writes the fields set since edit() into the row and ends editing. A row that no longer exists is an
    // error. Nothing set: nothing written, true.
    bool update();
    // Drops the fields set since edit().
    void cancelEdit();
    // Deletes the current row from its table; the record set stays on it until moveNext.
    bool deleteRecord();

    // Releases the statement; the record set is then at its end.
    void close();

private:
    friend class DatabaseField;      // reads and sets the cells of the current row (cell, setCell)
    friend class PreparedStatement;  // select steps the new record set onto its first row (step)

    // Steps the statement once and reads the row; false at the end or on an error.
    bool step();
    const SqlValue& cell(int index) const;
    void setCell(int index, SqlValue value);
    // Finds the table and key column of the current row for update and delete.
    bool resolveTarget();
    // Raises OutOfBoundsException for a position outside 1...columnCount.
    void checkPosition(int position) const;

    std::shared_ptr<Database> database_;
    std::shared_ptr<detail::StatementHandle> statement_;
    uint64_t generation_ = 0;
    std::vector<std::string> names_;
    std::vector<SqlValue> row_;
    bool atEnd_ = true;

    bool editing_ = false;
    std::vector<std::optional<SqlValue>> pending_;
    std::string targetSchema_;
    std::string targetTable_;
    std::string keyColumn_;
    int keyIndex_ = -1;
};

// A statement with "?" placeholders at positions counted from 0. Each placeholder is bound in two steps,
// bindType then bind, or at once; the statement then runs as a command (execute) or as a query (select).
// Bindings stay between runs. Errors go to the connection's error state.
class PreparedStatement : public Object {
public:
    PreparedStatement(std::shared_ptr<Database> database, std::shared_ptr<detail::StatementHandle> statement,
                      std::string sql);

    int parameterCount() const;
    const std::string& sql() const { return sql_; }

    // Sets the bind code of a placeholder (BindType values). An unknown code or a position outside the
    // statement is an error.
    void bindType(int position, int code);
    void bindType(int position, BindType type) { bindType(position, static_cast<int>(type)); }
    // Binds a value with the placeholder's bind code (by the value's kind when none was set).
    void bind(int position, const Variant& value);
    void bind(int position, const Variant& value, int code);
    void bind(int position, const Variant& value, BindType type) { bind(position, value, static_cast<int>(type)); }
    // Binds all values in order by their kinds.
    void bindValues(const VariantArray& values);
    // Bind values that the caller has already put in their stored form (INTEGER, REAL, TEXT, NULL) and record
    // the bind code as bindType does; for callers that convert their values themselves. Errors as for bindType
    // and bind. The text is copied into the statement.
    void bindInt64(int position, int64_t value, int code);
    void bindDouble(int position, double value, int code);
    void bindText(int position, std::string_view text, int code);
    void bindNull(int position, int code);

    // Runs the statement to its end; false on an error.
    bool execute();
    // Runs the statement as a query; none on an error.
    std::shared_ptr<RecordSet> select();

private:
    friend class Database;   // insertRecord binds the record's values in their stored form (bindStored)
    friend class RecordSet;  // update and deleteRecord bind the row's stored values (bindStored)

    bool checkPosition(int position);
    bool bindStored(int position, const SqlValue& value);
    // Checks the position and the code and readies the statement for a binding there; false (with the
    // connection's error set) when it cannot be bound.
    bool beginBinding(int position, int code);
    // The buffer that keeps the text bound at the position.
    std::string& heldText(int position);
    // Sets or clears the connection's error after a binding with SQLite's result code.
    void finishBinding(int position, int resultCode);

    std::shared_ptr<Database> database_;
    std::shared_ptr<detail::StatementHandle> statement_;
    std::string sql_;
    std::vector<int> bindTypes_;
};

// A connection to one SQLite database file. Create with make<Database>(path).
class Database : public Object {
public:
    enum class OpenResult : int { Failed = 0, Connected = 1, Created = 2 };

    explicit Database(std::filesystem::path file = {});
    ~Database() override;

    const std::filesystem::path& databaseFile() const { return file_; }
    // Takes effect at the next connect; an open connection stays as it is.
    void setDatabaseFile(std::filesystem::path file) { file_ = std::move(file); }

    // How long a call waits for a lock that another connection holds before it fails with SQLITE_BUSY. Every
    // connection waits this long.
    static constexpr int kBusyTimeoutMilliseconds = 3000;

    // Opens the existing file for reading and writing; a missing file or one that is not a database fails.
    bool connect();
    // Opens the existing file read-only (sources that are only read, never written).
    bool connectReadOnly();
    // Creates the file when it is missing (its folder must exist) and opens it. A new file is readable and
    // writable by its owner only (0600) whatever the umask, and so are the journals SQLite makes beside it,
    // which take the database file's permissions.
    bool createDatabaseFile();
    // connect when the file exists, createDatabaseFile otherwise; reports which, or Failed.
    OpenResult connectOrCreate();
    // Closes the connection. Statements and record sets still alive keep working until released.
    void close();
    bool isConnected() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }

    // The outcome of the last call on this connection or its statements and record sets.
    bool error() const { return errorCode_ != 0; }
    int errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }

    // Runs statement text without results (several statements separated by ";" are allowed).
    bool executeSQL(std::string_view sql);
    // Runs one statement with its "?" placeholders bound to the values in order, by their kinds.
    bool executeSQL(std::string_view sql, const VariantArray& values);
    // Runs one query; its "?" placeholders bound to the values in order. None on an error.
    std::shared_ptr<RecordSet> selectSQL(std::string_view sql, const VariantArray& values = {});
    // Prepares one statement; none on an error (also when the text holds a second statement).
    std::shared_ptr<PreparedStatement> prepare(std::string_view sql);

    // Names of the tables, sqlite_sequence included, in creation order.
    std::vector<std::string> tableNames();
    // Column names of a table in declaration order; empty for a missing table.
    std::vector<std::string> columnNames(std::string_view table);
    // The same as record sets: one row per table with the field "TableName"; one row per column with
    // "ColumnName", "FieldType" (declared type), "IsPrimary", "NotNull" and "DefaultValue".
    std::shared_ptr<RecordSet> tableSchema();
    std::shared_ptr<RecordSet> fieldSchema(std::string_view table);

    bool beginTransaction();
    // Commit and rollback with no transaction open succeed without doing anything.
    bool commitTransaction();
    bool rollbackTransaction();
    bool inTransaction() const;

    // Row ID of the last row inserted through this connection; 0 when none or not connected.
    int64_t lastRowID() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t rowsChanged() const;

    // INSERT INTO table (columns) VALUES (?, ...) with the record's values bound; DEFAULT VALUES for an empty
    // record.
    bool insertRecord(std::string_view table, const DatabaseRecord& record);

private:
    friend class PreparedStatement;  // reports each call in the connection's error state (setError, clearError)
    friend class RecordSet;          // as statements do, and reads the key columns of the table it edits

    bool open(int flags, bool mustExist);
    void clearError();
    void setError(int code, std::string message);
    // Takes the code and message of a failed call from a connection handle.
    void setErrorFrom(sqlite3* handle, int resultCode);
    bool requireConnection();
    std::shared_ptr<detail::StatementHandle> compile(std::string_view sql);
    std::vector<std::string> firstColumnTexts(const std::shared_ptr<RecordSet>& rows);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    int errorCode_ = 0;
    std::string errorMessage_;
};

// Begins a transaction on construction (raising DatabaseException when BEGIN fails) and rolls it back on
// destruction unless commit() succeeded.
class TransactionGuard {
public:
    explicit TransactionGuard(std::shared_ptr<Database> database);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False (and still open, to be rolled back) when COMMIT fails.
    bool commit();
    void rollback();

private:
    std::shared_ptr<Database> database_;
    bool open_ = true;
};

// Quotes an SQL identifier: "name" with inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

// Writes the SQL date-time text of a date ("2024-05-01 12:00:00", as Date::sqlDateTime writes it) into the
// buffer without a heap string; false, with nothing written, for a year outside 0 to 9999.
bool sqlDateTimeText(const Date& date, char (&text)[19]);

}  // namespace platform
