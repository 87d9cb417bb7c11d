/*
 * Wraps one SQLite connection in Database, which records the last error code and message instead
 * of throwing; most calls clear it on success and set it on failure. Database::prepare compiles
 * exactly one statement into a shared StatementHandle. PreparedStatement binds values to that
 * handle and runs it, and its select() hands the same handle to a RecordSet that steps through the
 * rows. A generation counter on the handle rises with every run and every rebinding of a running
 * statement, so a RecordSet notices when its statement was reused. SqlValue holds one SQLite
 * storage value and converts to and from Variant. Records and fields are edited through SqlValue,
 * and RecordSet writes edits back by primary key or rowid.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/NumberParse.h"

namespace platform {

namespace {

// Sizes are compared first, so "ID" matches "id" but not "id ". Each byte then passes through
// unsigned char, as std::tolower requires for bytes above 127.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Prepares Boolean words for matching: "  YES\n" becomes "yes", and a text of only spaces becomes
// empty.
std::string lowerTrimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The switch lists every BindType that is accepted. Any other integer falls through to false,
// which the binding and conversion paths report as an unknown bind type.
bool isKnownBindCode(int code) {
    switch (static_cast<BindType>(code)) {
        case BindType::None:
        case BindType::Integer:
        case BindType::Double:
        case BindType::Text:
        case BindType::Blob:
        case BindType::Null:
        case BindType::Boolean:
        case BindType::Int64:
            return true;
    }
    return false;
}

// Reads one column by its storage type in the current row, so one column can yield different types
// on different rows. Text is read before its byte count, so the count matches the returned form. A
// null pointer, which SQLite returns for a zero-length blob, becomes an empty string.
SqlValue readColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return SqlValue::integer(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT:
            return SqlValue::real(sqlite3_column_double(stmt, i));
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return SqlValue::text(text ? std::string(text, size_t(sqlite3_column_bytes(stmt, i))) : std::string());
        }
        case SQLITE_BLOB: {
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            return SqlValue::blob(bytes ? std::string(bytes, size_t(sqlite3_column_bytes(stmt, i))) : std::string());
        }
        default:
            return SqlValue::null();
    }
}

// Binds at a one-based SQLite index.
int bindAt(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    // Text and blobs are bound with SQLITE_TRANSIENT, so SQLite copies the bytes and the SqlValue
    // may be destroyed right after. A Null value binds NULL.
    switch (value.type()) {
        case StorageType::Integer:
            return sqlite3_bind_int64(stmt, index, value.toInt64());
        case StorageType::Real:
            return sqlite3_bind_double(stmt, index, value.toDouble());
        case StorageType::Text:
            return sqlite3_bind_text64(stmt, index, value.bytes().data(), value.bytes().size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        case StorageType::Blob:
            return sqlite3_bind_blob64(stmt, index, value.bytes().data(), value.bytes().size(), SQLITE_TRANSIENT);
        case StorageType::Null:
            break;
    }
    return sqlite3_bind_null(stmt, index);
}

// A value converted for binding as SqlValue::fromBinding converts it, without building the SqlValue: a
// save binds every column of every row, and numbers and dates need no heap text on the way.
struct BindValue {
    // Which field is read depends on type: integer for Integer, real for Real, and bytes or
    // dateText for Text and Blob.
    StorageType type = StorageType::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
    // A date's SQL text, written here instead of into `bytes`.
    char dateText[19];
    // Set only when dateText holds the value, in which case bytes stays empty.
    bool isDate = false;

    void setText(const Variant& value, StorageType as) {
        type = as;
        // A date's text is written without a heap string.
        if (as == StorageType::Text && value.isDate() && sqlDateTimeText(value.toDate(), dateText)) {
            // Dates outside the years 0 to 9999 make sqlDateTimeText fail, and the value falls
            // through to the variant's own text.
            isDate = true;
            return;
        }
        bytes = value.toText();
    }

    // Raises what SqlValue::fromBinding raises for a value that cannot be taken as the code's kind.
    void convert(const Variant& value, BindType code) {
        // Nil leaves the type at Null for every known code, just as fromBinding returns null for
        // nil.
        if (value.isNil()) return;
        switch (code) {
            case BindType::None:
                switch (value.kind()) {
                    case VariantKind::Nil:
                        return;
                    case VariantKind::Int32:
                    case VariantKind::Int64:
                        type = StorageType::Integer;
                        integer = value.toInt64();
                        return;
                    case VariantKind::Single:
                    case VariantKind::Double:
                    case VariantKind::Currency:
                        type = StorageType::Real;
                        real = value.toDouble();
                        return;
                    case VariantKind::Date:
                    case VariantKind::Text:
                        setText(value, StorageType::Text);
                        return;
                    case VariantKind::Boolean:
                        type = StorageType::Integer;
                        integer = value.toBool() ? 1 : 0;
                        return;
                    default:
                        // The message of SqlValue::fromVariant.
                        SqlValue::fromVariant(value);
                        // Every kind fromVariant accepts is handled above, so this call always
                        // throws and its result is never used.
                        return;
                }
            case BindType::Integer:
            case BindType::Int64:
                type = StorageType::Integer;
                integer = value.toInt64();
                return;
            case BindType::Double:
                type = StorageType::Real;
                real = value.toDouble();
                return;
            case BindType::Text:
                setText(value, StorageType::Text);
                return;
            case BindType::Blob:
                setText(value, StorageType::Blob);
                return;
            case BindType::Boolean:
                type = StorageType::Integer;
                integer = value.toBool() ? 1 : 0;
                return;
            case BindType::Null:
                return;
        }
    }

    int bindTo(sqlite3_stmt* stmt, int index, std::string& held) {
        // A date's 19 characters, with no terminating zero, are copied into held first. Passing
        // held as both source and buffer then lets bindHeld bind it without another move.
        if (isDate) held.assign(dateText, sizeof dateText);
        return bindHeld(stmt, index, type, integer, real, isDate ? held : bytes, held);
    }

    // Binds at a one-based SQLite index. Texts and bytes move into `held`, the statement's buffer for the
    // placeholder, and are bound from there without a copy: SQLite reads them in place until the placeholder
    // is bound again or the statement is finalized, and the buffer changes only right before the next
    // binding of that same placeholder.
    static int bindHeld(sqlite3_stmt* stmt, int index, StorageType type, int64_t integer, double real,
                        std::string& bytes, std::string& held) {
        switch (type) {
            case StorageType::Integer:
                return sqlite3_bind_int64(stmt, index, integer);
            case StorageType::Real:
                return sqlite3_bind_double(stmt, index, real);
            case StorageType::Text:
                // The check keeps a string from being moved into itself when the caller has
                // already written into held, as bindTo and bindText do.
                if (&bytes != &held) held = std::move(bytes);
                // With SQLITE_STATIC, SQLite reads held in place, so held must not change until
                // this placeholder is bound again.
                return sqlite3_bind_text64(stmt, index, held.data(), held.size(), SQLITE_STATIC, SQLITE_UTF8);
            case StorageType::Blob:
                if (&bytes != &held) held = std::move(bytes);
                return sqlite3_bind_blob64(stmt, index, held.data(), held.size(), SQLITE_STATIC);
            case StorageType::Null:
                break;
        }
        return sqlite3_bind_null(stmt, index);
    }
};

// SQLite's column metadata calls return null for result columns that are expressions, such as
// SELECT 1 + 1. The empty string stands for that case throughout.
std::string columnMeta(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

// ---- SqlValue ----

SqlValue SqlValue::integer(int64_t v) {
    // Each factory sets the type and only the member that type reads; operator== and the
    // converters never look at the other members.
    SqlValue value;
    value.type_ = StorageType::Integer;
    value.integer_ = v;
    return value;
}

SqlValue SqlValue::real(double v) {
    SqlValue value;
    value.type_ = StorageType::Real;
    value.real_ = v;
    return value;
}

SqlValue SqlValue::text(std::string v) {
    SqlValue value;
    value.type_ = StorageType::Text;
    value.bytes_ = std::move(v);
    return value;
}

SqlValue SqlValue::blob(std::string bytes) {
    SqlValue value;
    value.type_ = StorageType::Blob;
    value.bytes_ = std::move(bytes);
    return value;
}

// Dates are stored as their text and Booleans as 1 or 0, so true becomes the integer 1. A kind not
// listed throws TypeMismatchException naming the kind's numeric code.
SqlValue SqlValue::fromVariant(const Variant& value) {
    switch (value.kind()) {
        case VariantKind::Nil:
            return null();
        case VariantKind::Int32:
        case VariantKind::Int64:
            return integer(value.toInt64());
        case VariantKind::Single:
        case VariantKind::Double:
        case VariantKind::Currency:
            return real(value.toDouble());
        case VariantKind::Date:
        case VariantKind::Text:
            return text(value.toText());
        case VariantKind::Boolean:
            return integer(value.toBool() ? 1 : 0);
        default:
            throw TypeMismatchException("Cannot store a value of kind " + std::to_string(value.kindCode()) +
                                        " in the database");
    }
}

SqlValue SqlValue::fromBinding(const Variant& value, int bindCode) {
    // The code is checked before the value, so even a nil value with an unknown code throws.
    if (!isKnownBindCode(bindCode)) throw IllegalCastException("Unknown bind type " + std::to_string(bindCode));
    if (value.isNil()) return null();
    switch (static_cast<BindType>(bindCode)) {
        case BindType::None:
            return fromVariant(value);
        case BindType::Integer:
        case BindType::Int64:
            return integer(value.toInt64());
        case BindType::Double:
            return real(value.toDouble());
        case BindType::Text:
            return text(value.toText());
        case BindType::Blob:
            // A blob takes the variant's text as raw bytes.
            return blob(value.toText());
        case BindType::Boolean:
            return integer(value.toBool() ? 1 : 0);
        case BindType::Null:
            break;
    }
    return null();
}

Variant SqlValue::toVariant() const {
    switch (type_) {
        case StorageType::Integer:
            return Variant(integer_);
        case StorageType::Real:
            return Variant(real_);
        case StorageType::Text:
        case StorageType::Blob:
            // A blob comes back as a variant of the same bytes, just like text.
            return Variant(bytes_);
        case StorageType::Null:
            break;
    }
    return Variant();
}

// Only Integer takes the direct path; Real, Text, Blob and Null go through the Variant's own
// conversion.
int64_t SqlValue::toInt64() const { return type_ == StorageType::Integer ? integer_ : toVariant().toInt64(); }

double SqlValue::toDouble() const { return toVariant().toDouble(); }

std::string SqlValue::toText() const {
    switch (type_) {
        case StorageType::Integer:
            return std::to_string(integer_);
        case StorageType::Real: {
            // SQLite's own rendering of a REAL as text, so that a value reads the same here as in SQL.
            char buf[64];
            // The ! flag makes SQLite's printf always show a decimal point with a digit after it,
            // so 2.0 reads "2.0" rather than "2".
            sqlite3_snprintf(sizeof buf, buf, "%!.15g", real_);
            return buf;
        }
        case StorageType::Text:
        case StorageType::Blob:
            return bytes_;
        case StorageType::Null:
            break;
    }
    return {};
}

Currency SqlValue::toCurrency() const { return toVariant().toCurrency(); }

bool SqlValue::toBoolean() const {
    switch (type_) {
        case StorageType::Integer:
            return integer_ != 0;
        case StorageType::Real:
            return real_ != 0;
        case StorageType::Text:
        case StorageType::Blob: {
            // Older files stored Booleans as 1/0, "true"/"false" or "YES"/"NO".
            std::string word = lowerTrimmed(bytes_);
            // Words are matched after trimming and lowering, so " Yes " is true. Any other text
            // counts by its leading number: "0.0" and "" give false, and "2abc" gives true.
            if (word == "true" || word == "yes") return true;
            if (word == "false" || word == "no") return false;
            return parseLeadingNumber(word) != 0;
        }
        case StorageType::Null:
            break;
    }
    return false;
}

std::optional<Date> SqlValue::toDate() const {
    if (type_ != StorageType::Text && type_ != StorageType::Blob) return std::nullopt;
    // An empty text is no date, and Integer and Real values never read as dates.
    if (bytes_.empty()) return std::nullopt;
    return Date::fromSQL(bytes_);
}

bool SqlValue::operator==(const SqlValue& other) const {
    // Values of different storage types never compare equal, so the integer 1 differs from the
    // real 1.0. Two Nulls are equal, and a NaN real equals nothing.
    if (type_ != other.type_) return false;
    switch (type_) {
        case StorageType::Integer:
            return integer_ == other.integer_;
        case StorageType::Real:
            return real_ == other.real_;
        case StorageType::Text:
        case StorageType::Blob:
            return bytes_ == other.bytes_;
        case StorageType::Null:
            break;
    }
    return true;
}

// ---- DatabaseException ----

DatabaseException::DatabaseException(const Database& database)
    : RuntimeException(database.errorMessage(), database.errorCode()) {}

// ---- DatabaseRecord ----

void DatabaseRecord::setStored(std::string_view column, SqlValue value) {
    // Column names match case-insensitively, and an existing column keeps its first spelling and
    // place. For example, setText("Name", ...) then setInt64("NAME", 3) leaves one column "Name"
    // holding 3. New columns are appended, which fixes the column order that insertRecord uses.
    for (auto& [name, stored] : columns_) {
        if (equalsIgnoringCase(name, column)) {
            stored = std::move(value);
            return;
        }
    }
    columns_.emplace_back(std::string(column), std::move(value));
}

void DatabaseRecord::setValue(std::string_view column, const Variant& value) {
    setStored(column, SqlValue::fromVariant(value));
}
void DatabaseRecord::setText(std::string_view column, std::string value) {
    setStored(column, SqlValue::text(std::move(value)));
}
void DatabaseRecord::setBlob(std::string_view column, std::string bytes) {
    setStored(column, SqlValue::blob(std::move(bytes)));
}
void DatabaseRecord::setInt64(std::string_view column, int64_t value) { setStored(column, SqlValue::integer(value)); }
void DatabaseRecord::setDouble(std::string_view column, double value) { setStored(column, SqlValue::real(value)); }
void DatabaseRecord::setCurrency(std::string_view column, Currency value) {
    setStored(column, SqlValue::real(value.toDouble()));
}
void DatabaseRecord::setBoolean(std::string_view column, bool value) {
    setStored(column, SqlValue::integer(value ? 1 : 0));
}
void DatabaseRecord::setDate(std::string_view column, const std::optional<Date>& value) {
    setStored(column, value ? SqlValue::text(value->sqlDateTime()) : SqlValue::null());
}
void DatabaseRecord::setNull(std::string_view column) { setStored(column, SqlValue::null()); }

// ---- DatabaseField ----

std::string DatabaseField::name() const { return recordSet_->columnName(index_ + 1); }

// Reads through RecordSet::cell, so a value set during an edit is seen before update writes it.
// The field's index is zero-based while columnName counts from 1, which is why name() adds one.
const SqlValue& DatabaseField::storedValue() const { return recordSet_->cell(index_); }

void DatabaseField::setValue(const Variant& value) { recordSet_->setCell(index_, SqlValue::fromVariant(value)); }
void DatabaseField::setText(std::string value) { recordSet_->setCell(index_, SqlValue::text(std::move(value))); }
void DatabaseField::setBlob(std::string bytes) { recordSet_->setCell(index_, SqlValue::blob(std::move(bytes))); }
void DatabaseField::setInt64(int64_t value) { recordSet_->setCell(index_, SqlValue::integer(value)); }
void DatabaseField::setDouble(double value) { recordSet_->setCell(index_, SqlValue::real(value)); }
void DatabaseField::setCurrency(Currency value) { recordSet_->setCell(index_, SqlValue::real(value.toDouble())); }
void DatabaseField::setBoolean(bool value) { recordSet_->setCell(index_, SqlValue::integer(value ? 1 : 0)); }
void DatabaseField::setDate(const std::optional<Date>& value) {
    recordSet_->setCell(index_, value ? SqlValue::text(value->sqlDateTime()) : SqlValue::null());
}
void DatabaseField::setNull() { recordSet_->setCell(index_, SqlValue::null()); }

// ---- StatementHandle ----

detail::StatementHandle::~StatementHandle() { sqlite3_finalize(stmt); }

// ---- RecordSet ----

RecordSet::RecordSet(std::shared_ptr<Database> database, std::shared_ptr<detail::StatementHandle> statement)
    : database_(std::move(database)), statement_(std::move(statement)) {
    // step compares the handle's counter with this snapshot and refuses rows once the statement
    // has been run or rebound since.
    generation_ = statement_->generation;
    int count = sqlite3_column_count(statement_->stmt);
    names_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) names_.push_back(columnMeta(sqlite3_column_name(statement_->stmt, i)));
}

bool RecordSet::step() {
    // The current row and any edit are dropped before stepping, so every failure below leaves the
    // record set at its end.
    editing_ = false;
    pending_.clear();
    row_.clear();
    atEnd_ = true;
    // A closed record set, which has no statement, reports no row without an error.
    if (!statement_) {
        database_->clearError();
        return false;
    }
    if (statement_->generation != generation_) {
        database_->setError(SQLITE_MISUSE, "The statement of this record set was run again.");
        return false;
    }
    sqlite3_stmt* stmt = statement_->stmt;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        row_.reserve(names_.size());
        for (int i = 0; i < columnCount(); ++i) row_.push_back(readColumn(stmt, i));
        atEnd_ = false;
        database_->clearError();
        return true;
    }
    if (rc == SQLITE_DONE) {
        database_->clearError();
    } else {
        database_->setErrorFrom(sqlite3_db_handle(stmt), rc);
    }
    // Release the statement's read lock as soon as the rows are used up.
    sqlite3_reset(stmt);
    return false;
}

// Once at the end it does not step again. After the reset in step, another sqlite3_step would run
// the query anew and return the first row.
bool RecordSet::moveNext() {
    if (atEnd_) {
        database_->clearError();
        return false;
    }
    return step();
}

std::string RecordSet::columnName(int position) const {
    // Positions count from 1: with three columns, 0 and 4 throw, and 1 to 3 are valid.
    if (position < 1 || position > columnCount())
        throw OutOfBoundsException("Field position " + std::to_string(position) + " is outside 1 to " +
                                   std::to_string(columnCount()));
    return names_[size_t(position - 1)];
}

std::optional<DatabaseField> RecordSet::findField(std::string_view name) {
    // The first case-insensitive match wins, so of two columns both named "id" in a join, only the
    // leftmost can be found by name.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (equalsIgnoringCase(names_[i], name)) return DatabaseField(selfAs<RecordSet>(), static_cast<int>(i));
    }
    return std::nullopt;
}

DatabaseField RecordSet::field(std::string_view name) {
    if (auto found = findField(name)) return *found;
    throw NilObjectException("No field named " + std::string(name));
}

DatabaseField RecordSet::idxField(int position) {
    columnName(position);  // checks the range
    return DatabaseField(selfAs<RecordSet>(), position - 1);
}

const SqlValue& RecordSet::cell(int index) const {
    if (atEnd_) throw NilObjectException("The record set has no current row.");
    // During an edit, pending_ has one slot per column, and a filled slot overrides the row read
    // from the database.
    if (!pending_.empty() && pending_[size_t(index)]) return *pending_[size_t(index)];
    return row_[size_t(index)];
}

void RecordSet::setCell(int index, SqlValue value) {
    // Fields can be written only between edit() and update() or cancelEdit().
    if (!editing_) throw RuntimeException("The record set is not in edit mode.");
    pending_[size_t(index)] = std::move(value);
}

// Finds the table, key column and key position that address the current row. Each column's source
// table is asked for its primary-key columns. A table with exactly one key column needs that
// column selected; a table with none, or with a composite key, needs rowid, oid or _rowid_
// selected. The first table that qualifies wins: for SELECT name, id FROM people, with id the sole
// key, keyIndex_ becomes 1, while SELECT name FROM people cannot be edited.
bool RecordSet::resolveTarget() {
    if (atEnd_ || !statement_) {
        database_->setError(SQLITE_MISUSE, "The record set has no current row.");
        return false;
    }
    if (!database_->requireConnection()) return false;
    sqlite3_stmt* stmt = statement_->stmt;
    keyIndex_ = -1;
    for (int i = 0; i < columnCount() && keyIndex_ < 0; ++i) {
        std::string table = columnMeta(sqlite3_column_table_name(stmt, i));
        std::string schema = columnMeta(sqlite3_column_database_name(stmt, i));
        // Expression columns have no table and cannot carry the key.
        if (table.empty()) continue;

        // The row is addressed by the table's single primary-key column, else by its rowid.
        auto keys = database_->selectSQL("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0", {table, schema});
        std::vector<std::string> keyNames = database_->firstColumnTexts(keys);
        for (int k = 0; k < columnCount(); ++k) {
            if (columnMeta(sqlite3_column_table_name(stmt, k)) != table ||
                columnMeta(sqlite3_column_database_name(stmt, k)) != schema)
                continue;
            std::string origin = columnMeta(sqlite3_column_origin_name(stmt, k));
            bool isKey = keyNames.size() == 1 ? equalsIgnoringCase(origin, keyNames[0])
                                              : equalsIgnoringCase(origin, "rowid") ||
                                                    equalsIgnoringCase(origin, "oid") ||
                                                    equalsIgnoringCase(origin, "_rowid_");
            if (isKey) {
                keyIndex_ = k;
                keyColumn_ = origin;
                targetTable_ = table;
                targetSchema_ = schema;
                break;
            }
        }
    }
    if (keyIndex_ < 0) {
        database_->setError(SQLITE_MISUSE,
                            "The record set cannot be edited: it selects no primary key or rowid of a table.");
        return false;
    }
    database_->clearError();
    return true;
}

bool RecordSet::edit() {
    editing_ = false;
    pending_.clear();
    if (!resolveTarget()) return false;
    // One empty slot per column, so update writes only the fields that were set.
    pending_.assign(names_.size(), std::nullopt);
    editing_ = true;
    return true;
}

void RecordSet::cancelEdit() {
    editing_ = false;
    pending_.clear();
}

// Writes only the changed fields, each of which must come straight from a column of the target
// table. For a changed name and age on people keyed by id, the statement is UPDATE "main"."people"
// SET "name" = ?, "age" = ? WHERE "id" = ?. The new values go to positions 0 and 1 and the row's
// key to position 2.
bool RecordSet::update() {
    if (!editing_) {
        database_->setError(SQLITE_MISUSE, "The record set is not in edit mode.");
        return false;
    }
    if (!database_->requireConnection()) return false;
    sqlite3_stmt* stmt = statement_->stmt;
    std::string sql;
    std::vector<const SqlValue*> values;
    for (int i = 0; i < columnCount(); ++i) {
        if (!pending_[size_t(i)]) continue;
        std::string origin = columnMeta(sqlite3_column_origin_name(stmt, i));
        // An expression, or a column from another table of a join, cannot be written by this
        // UPDATE.
        if (origin.empty() || columnMeta(sqlite3_column_table_name(stmt, i)) != targetTable_ ||
            columnMeta(sqlite3_column_database_name(stmt, i)) != targetSchema_) {
            database_->setError(SQLITE_MISUSE, "The field " + names_[size_t(i)] + " is not a column of table " +
                                                   targetTable_ + ".");
            return false;
        }
        sql += (values.empty() ? "" : ", ") + quoteIdentifier(origin) + " = ?";
        values.push_back(&*pending_[size_t(i)]);
    }
    // With nothing changed, the edit ends as a success without touching the database.
    if (values.empty()) {
        cancelEdit();
        database_->clearError();
        return true;
    }
    sql = "UPDATE " + quoteIdentifier(targetSchema_) + "." + quoteIdentifier(targetTable_) + " SET " + sql +
          " WHERE " + quoteIdentifier(keyColumn_) + " = ?";
    auto update = database_->prepare(sql);
    if (!update) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!update->bindStored(static_cast<int>(i), *values[i])) return false;
    }
    // The key is bound from the row as it was read, so a changed key field is written while the
    // row is still found by its old key.
    if (!update->bindStored(static_cast<int>(values.size()), row_[size_t(keyIndex_)])) return false;
    if (!update->execute()) return false;
    // No row matched, because since this record set read it the row was deleted or its key
    // changed.
    if (database_->rowsChanged() == 0) {
        database_->setError(SQLITE_NOTFOUND, "The row to update no longer exists.");
        return false;
    }
    // The saved values replace the row's, so fields read them without querying again.
    for (size_t i = 0; i < row_.size(); ++i) {
        if (pending_[i]) row_[i] = std::move(*pending_[i]);
    }
    cancelEdit();
    return true;
}

bool RecordSet::deleteRecord() {
    // After a successful delete the row stays in row_ and can still be read until the next move.
    cancelEdit();
    if (!resolveTarget()) return false;
    auto remove = database_->prepare("DELETE FROM " + quoteIdentifier(targetSchema_) + "." +
                                     quoteIdentifier(targetTable_) + " WHERE " + quoteIdentifier(keyColumn_) +
                                     " = ?");
    if (!remove) return false;
    if (!remove->bindStored(0, row_[size_t(keyIndex_)])) return false;
    if (!remove->execute()) return false;
    if (database_->rowsChanged() == 0) {
        database_->setError(SQLITE_NOTFOUND, "The row to delete no longer exists.");
        return false;
    }
    return true;
}

void RecordSet::close() {
    // Dropping the handle releases this record set's share of the statement; a later moveNext
    // returns false without an error.
    cancelEdit();
    statement_.reset();
    row_.clear();
    atEnd_ = true;
}

// ---- PreparedStatement ----

PreparedStatement::PreparedStatement(std::shared_ptr<Database> database,
                                     std::shared_ptr<detail::StatementHandle> statement, std::string sql)
    : database_(std::move(database)), statement_(std::move(statement)), sql_(std::move(sql)) {
    // One code per placeholder, all None at first, so a plain bind takes its storage type from the
    // variant's kind.
    bindTypes_.assign(size_t(sqlite3_bind_parameter_count(statement_->stmt)), static_cast<int>(BindType::None));
}

// The count never changes for a prepared statement; the bind codes hold one entry per placeholder.
int PreparedStatement::parameterCount() const { return static_cast<int>(bindTypes_.size()); }

bool PreparedStatement::checkPosition(int position) {
    // Positions count from 0 here, while SQLite counts from 1; every call into SQLite passes
    // position + 1.
    if (position >= 0 && position < parameterCount()) return true;
    database_->setError(SQLITE_RANGE, "Bind position " + std::to_string(position) + " is outside the statement's " +
                                          std::to_string(parameterCount()) + " placeholders.");
    return false;
}

// Stores the code that the two-argument bind uses later; it binds nothing itself.
void PreparedStatement::bindType(int position, int code) {
    if (!checkPosition(position)) return;
    if (!isKnownBindCode(code)) {
        database_->setError(SQLITE_MISMATCH, "Unknown bind type " + std::to_string(code) + ".");
        return;
    }
    bindTypes_[size_t(position)] = code;
    database_->clearError();
}

void PreparedStatement::bind(int position, const Variant& value) {
    if (!checkPosition(position)) return;
    bind(position, value, bindTypes_[size_t(position)]);
}

// The value is converted before beginBinding runs. A value that cannot be converted therefore
// leaves the placeholder, its stored code and any running statement as they were.
void PreparedStatement::bind(int position, const Variant& value, int code) {
    if (!checkPosition(position)) return;
    // The value goes straight to SQLite, converted as SqlValue::fromBinding converts it.
    BindValue converted;
    try {
        // convert has no case for an unknown code, so fromBinding is called only to raise its
        // error.
        if (!isKnownBindCode(code)) SqlValue::fromBinding(value, code);  // raises the unknown code
        converted.convert(value, static_cast<BindType>(code));
    } catch (const RuntimeException& e) {
        // A value that cannot be bound is reported like any other binding failure.
        database_->setError(SQLITE_MISMATCH, "Cannot bind position " + std::to_string(position) + ": " + e.message());
        return;
    }
    if (!beginBinding(position, code)) return;
    finishBinding(position, converted.bindTo(statement_->stmt, position + 1, heldText(position)));
}

void PreparedStatement::bindInt64(int position, int64_t value, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_int64(statement_->stmt, position + 1, value));
}

void PreparedStatement::bindDouble(int position, double value, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_double(statement_->stmt, position + 1, value));
}

void PreparedStatement::bindText(int position, std::string_view text, int code) {
    if (!beginBinding(position, code)) return;
    std::string& held = heldText(position);
    held.assign(text.data(), text.size());
    finishBinding(position, BindValue::bindHeld(statement_->stmt, position + 1, StorageType::Text, 0, 0, held, held));
}

void PreparedStatement::bindNull(int position, int code) {
    if (!beginBinding(position, code)) return;
    finishBinding(position, sqlite3_bind_null(statement_->stmt, position + 1));
}

bool PreparedStatement::beginBinding(int position, int code) {
    // An out-of-range position goes through checkPosition only for its error message, and
    // checkPosition returns false there.
    if (position < 0 || size_t(position) >= bindTypes_.size()) return checkPosition(position);
    if (!isKnownBindCode(code)) {
        database_->setError(SQLITE_MISMATCH, "Unknown bind type " + std::to_string(code) + ".");
        return false;
    }
    // Typed binds store their code too, so a later two-argument bind at this position uses it.
    bindTypes_[size_t(position)] = code;
    sqlite3_stmt* stmt = statement_->stmt;
    // SQLite binds only to a statement that is not running; binding anew ends the rows of the last run.
    if (sqlite3_stmt_busy(stmt)) {
        // Raising the generation makes a RecordSet still reading the earlier run refuse further
        // rows.
        ++statement_->generation;
        sqlite3_reset(stmt);
    }
    return true;
}

// The strings live on the shared handle rather than on this object, because SQLite reads them in
// place for as long as the statement exists. The handle's destructor finalizes the statement in
// its body, before its members, these strings among them, are destroyed. The array is made once,
// at the first text binding, with one string per placeholder.
std::string& PreparedStatement::heldText(int position) {
    auto& held = statement_->boundTexts;
    if (!held) held = std::make_unique<std::string[]>(bindTypes_.size());
    return held[size_t(position)];
}

void PreparedStatement::finishBinding(int position, int resultCode) {
    if (resultCode == SQLITE_OK) {
        database_->clearError();
        return;
    }
    sqlite3_stmt* stmt = statement_->stmt;
    database_->setErrorFrom(sqlite3_db_handle(stmt), resultCode);
    // Whatever the placeholder still holds must not point into a buffer that has just changed.
    sqlite3_bind_null(stmt, position + 1);
}

// Binds values[i] at position i with code None, which also resets any stored code. The first
// failure stops the loop and leaves later placeholders as they were.
void PreparedStatement::bindValues(const VariantArray& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        bind(static_cast<int>(i), values[i], static_cast<int>(BindType::None));
        if (database_->error()) return;
    }
}

// Binds an already stored value through bindAt, which lets SQLite copy texts. The stored bind
// codes stay untouched.
bool PreparedStatement::bindStored(int position, const SqlValue& value) {
    if (!checkPosition(position)) return false;
    // SQLite binds only to a statement that is not running; binding anew ends the rows of the last run.
    if (sqlite3_stmt_busy(statement_->stmt)) {
        ++statement_->generation;
        sqlite3_reset(statement_->stmt);
    }
    int rc = bindAt(statement_->stmt, position + 1, value);
    if (rc != SQLITE_OK) {
        database_->setErrorFrom(sqlite3_db_handle(statement_->stmt), rc);
        return false;
    }
    database_->clearError();
    return true;
}

bool PreparedStatement::execute() {
    sqlite3_stmt* stmt = statement_->stmt;
    // Raised before stepping, so any record set over an earlier run of this statement stops
    // reading.
    ++statement_->generation;
    // Every run ends with a reset, so only a statement whose rows a record set is still reading needs one.
    if (sqlite3_stmt_busy(stmt)) sqlite3_reset(stmt);
    int rc;
    // Rows are stepped through and discarded; only the final result code matters.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        database_->setErrorFrom(sqlite3_db_handle(stmt), rc);
        sqlite3_reset(stmt);
        return false;
    }
    // The reset keeps the bindings, so the statement can run again with the same values.
    sqlite3_reset(stmt);
    database_->clearError();
    return true;
}

std::shared_ptr<RecordSet> PreparedStatement::select() {
    // The record set reads its first row at once, so eof() is right from the start. nullptr comes
    // back only when that first step fails; an empty result gives a record set already at its end.
    ++statement_->generation;
    sqlite3_reset(statement_->stmt);
    auto rows = make<RecordSet>(database_, statement_);
    if (!rows->step() && database_->error()) return nullptr;
    return rows;
}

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
    // Extended result codes are cut to their primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, becomes
    // SQLITE_CONSTRAINT, 19.
    int code = resultCode & 0xFF;
    if (code == SQLITE_OK) code = SQLITE_ERROR;  // a failure must never read as success
    setError(code, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
}

bool Database::requireConnection() {
    if (db_) return true;
    setError(SQLITE_MISUSE, "The database is not connected.");
    return false;
}

bool Database::open(int flags, bool mustExist) {
    // Any current connection is closed first, so a failed open leaves the database closed.
    close();
    if (file_.empty()) {
        setError(SQLITE_MISUSE, "No database file is set.");
        return false;
    }
    std::error_code ec;
    if (mustExist && !std::filesystem::exists(file_, ec)) {
        setError(SQLITE_CANTOPEN, "The database file does not exist: " + file_.string());
        return false;
    }
    sqlite3* handle = nullptr;
    // Multi-thread mode: the application lock already lets only one thread at a time use a connection.
    int rc = sqlite3_open_v2(file_.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite opens lazily; reading the schema makes a file that is not a database fail here.
    if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        setErrorFrom(handle, rc);
        // SQLite usually returns a handle even when the open fails; closing it here releases it.
        sqlite3_close_v2(handle);
        return false;
    }
    db_ = handle;
    readOnly_ = (flags & SQLITE_OPEN_READONLY) != 0;
    clearError();
    return true;
}

bool Database::connect() { return open(SQLITE_OPEN_READWRITE, true); }

bool Database::connectReadOnly() { return open(SQLITE_OPEN_READONLY, true); }

bool Database::createDatabaseFile() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false); }

// An existing file is opened for reading and writing and is never created over; otherwise a new
// file is created. Failed also covers an existing file that is not a database.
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
    readOnly_ = false;
    clearError();
}

std::shared_ptr<detail::StatementHandle> Database::compile(std::string_view sql) {
    if (!requireConnection()) return nullptr;
    // sqlite3_prepare_v2 takes the text's length as an int.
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
    // Text of only spaces or comments compiles without error but yields no statement.
    if (!stmt) {
        setError(SQLITE_MISUSE, "The statement text holds no statement.");
        return nullptr;
    }
    auto handle = std::make_shared<detail::StatementHandle>(stmt);
    // Only one statement is prepared; a second one in the text would silently never run.
    size_t used = size_t(tail - sql.data());
    // The text after the first statement is compiled only to see whether it holds another: "SELECT
    // 1; " passes, while "SELECT 1; SELECT 2" fails. On failure, the handle that owns the first
    // statement finalizes it as it goes out of scope.
    if (used < sql.size()) {
        sqlite3_stmt* next = nullptr;
        rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(sql.size() - used), &next, nullptr);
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

// sqlite3_exec runs every statement in the text in turn, unlike prepare, which accepts only one.
// The message SQLite allocates is freed with sqlite3_free.
bool Database::executeSQL(std::string_view sql) {
    if (!requireConnection()) return false;
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(rc & 0xFF, message ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        return false;
    }
    clearError();
    return true;
}

bool Database::executeSQL(std::string_view sql, const VariantArray& values) {
    // Without values the text goes to sqlite3_exec and may hold several statements; with values it
    // must hold exactly one.
    if (values.empty()) return executeSQL(sql);
    auto statement = prepare(sql);
    if (!statement) return false;
    statement->bindValues(values);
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

// A null record set, which selectSQL returns on failure, yields an empty list.
std::vector<std::string> Database::firstColumnTexts(const std::shared_ptr<RecordSet>& rows) {
    std::vector<std::string> texts;
    if (!rows) return texts;
    for (; !rows->eof(); rows->moveNext()) texts.push_back(rows->idxField(1).textValue());
    return texts;
}

std::shared_ptr<RecordSet> Database::tableSchema() {
    return selectSQL("SELECT name AS TableName FROM sqlite_master WHERE type = 'table'");
}

std::shared_ptr<RecordSet> Database::fieldSchema(std::string_view table) {
    // notnull is quoted in both places because NOTNULL is an SQL keyword.
    return selectSQL("SELECT name AS ColumnName, type AS FieldType, pk > 0 AS IsPrimary, \"notnull\" AS \"NotNull\", "
                     "dflt_value AS DefaultValue FROM pragma_table_info(?)",
                     {std::string(table)});
}

std::vector<std::string> Database::tableNames() { return firstColumnTexts(tableSchema()); }

std::vector<std::string> Database::columnNames(std::string_view table) { return firstColumnTexts(fieldSchema(table)); }

bool Database::beginTransaction() { return executeSQL("BEGIN TRANSACTION"); }

// With no transaction open, commit and rollback succeed without a call, instead of returning
// SQLite's error for an inactive transaction.
bool Database::commitTransaction() {
    if (!requireConnection()) return false;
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

int64_t Database::lastRowID() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int64_t Database::rowsChanged() const { return db_ ? sqlite3_changes64(db_) : 0; }

// A record with name "Ann" and age 3 gives INSERT INTO "people" ( "name", "age" ) VALUES ( ?, ? ),
// bound in the record's column order. An empty record inserts a row of defaults.
bool Database::insertRecord(std::string_view table, const DatabaseRecord& record) {
    std::string sql = "INSERT INTO " + quoteIdentifier(table);
    const auto& columns = record.columns();
    if (columns.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string names, marks;
        for (const auto& column : columns) {
            names += (names.empty() ? "" : ", ") + quoteIdentifier(column.first);
            marks += marks.empty() ? "?" : ", ?";
        }
        sql += " ( " + names + " ) VALUES ( " + marks + " )";
    }
    auto insert = prepare(sql);
    if (!insert) return false;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!insert->bindStored(static_cast<int>(i), columns[i].second)) return false;
    }
    return insert->execute();
}

// ---- TransactionGuard ----

TransactionGuard::TransactionGuard(std::shared_ptr<Database> database) : database_(std::move(database)) {
    // Both checks throw, so a constructed guard always stands for a begun transaction.
    if (!database_) throw NilObjectException("Cannot begin a transaction without a database.");
    if (!database_->beginTransaction()) throw DatabaseException(*database_);
}

TransactionGuard::~TransactionGuard() {
    // A guard left without commit or rollback rolls the transaction back, which includes a commit
    // that failed.
    if (open_) database_->rollbackTransaction();
}

bool TransactionGuard::commit() {
    if (!open_) return true;
    if (!database_->commitTransaction()) return false;
    open_ = false;
    return true;
}

void TransactionGuard::rollback() {
    if (!open_) return;
    database_->rollbackTransaction();
    open_ = false;
}

bool sqlDateTimeText(const Date& date, char (&text)[19]) {
    // Days and seconds from 1904-01-01 00:00:00, the dates' epoch, then the civil date of that day.
    int64_t seconds = date.totalSeconds();
    // C++ division truncates toward zero, so one second before the epoch, -1, first gives days 0
    // and secondOfDay -1. The correction makes these -1 and 86399, which yields 1903-12-31
    // 23:59:59. Zero seconds traces to z 695361, era 4, doe 110973, yoe 303, doy 306 and mp 10,
    // giving 1904-01-01 00:00:00.
    int64_t days = seconds / 86400;
    int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Days since 0000-03-01; 1904-01-01 is day -24107 counted from 1970-01-01.
    int64_t z = days - 24107 + 719468;
    // Floor division by the 400-year cycle of 146097 days, which also holds for negative z.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    int64_t year = yoe + era * 400 + (month <= 2);
    // Years outside four digits return false before anything is written into text.
    if (year < 0 || year > 9999) return false;
    // Writes a fixed number of digits with leading zeros, from the right: month 3 gives "03" and
    // year 987 gives "0987".
    auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10) text[at + i] = char('0' + number % 10);
    };
    put(0, int(year), 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = ' ';
    put(11, int(secondOfDay / 3600), 2);
    text[13] = ':';
    put(14, int(secondOfDay / 60 % 60), 2);
    text[16] = ':';
    put(17, int(secondOfDay % 60), 2);
    return true;
}

// Each double quote inside is doubled and the whole is wrapped in double quotes, so my"t becomes
// "my""t".
std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace platform
