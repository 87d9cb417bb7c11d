/*
 * Walks the rows of a prepared SQLite statement and lets the current row be read, edited and
 * deleted. step copies each row into row_ as SqlValues and resets the statement once the rows run
 * out. The field lookups and valueAt read that copy, by 1-based position or by a name matched
 * without regard to case. edit uses resolveTarget to find a table and its key column, then opens
 * pending_, whose cells shadow row_ until update writes them with one UPDATE keyed by the row's
 * key value, or cancelEdit drops them. Stepping and editing report failure through the database's
 * error state and a false result, while the accessors throw.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include "platform/sqlite/SqliteInternal.h"

namespace platform {

namespace {

using detail::equalsIgnoringCase;

// Maps the column's SQLite storage class to an SqlValue, and SQLITE_NULL falls to the default
// case. The byte count is read after the text or blob pointer, so it matches the form SQLite
// returned. A null pointer becomes an empty string.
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

// Column metadata is null for columns that are not taken straight from a table, such as
// expressions, and this turns it into an empty string so it can be compared.
std::string columnMeta(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

// Records the statement's generation at creation so step can refuse rows once the statement has
// been run again. Column names are read once here and serve all later lookups.
RecordSet::RecordSet(std::shared_ptr<Database> database, std::shared_ptr<detail::StatementHandle> statement)
    : database_(std::move(database)), statement_(std::move(statement)) {
    generation_ = statement_->generation;
    int count = sqlite3_column_count(statement_->stmt);
    names_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) names_.push_back(columnMeta(sqlite3_column_name(statement_->stmt, i)));
}

// Clears edit state and the current row first, so every failing path below leaves the record set
// at its end with no row.
bool RecordSet::step() {
    editing_ = false;
    pending_.clear();
    row_.clear();
    atEnd_ = true;
    if (!statement_) {
        database_->clearError();
        return false;
    }
    // A different generation means the shared statement was started again for another record set,
    // so stepping it would return that run's rows.
    if (statement_->generation != generation_) {
        database_->setError(SQLITE_MISUSE, "The statement of this record set was run again.");
        return false;
    }
    sqlite3_stmt* stmt = statement_->stmt;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        row_.reserve(names_.size());
        // Copies every column, so the row stays readable after the statement is reset or stepped
        // on.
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

// Once at the end it does not step again: the statement was reset, and another sqlite3_step would
// restart the query from its first row.
bool RecordSet::moveNext() {
    if (atEnd_) {
        database_->clearError();
        return false;
    }
    return step();
}

// Positions are 1-based. With 3 columns, positions 1 to 3 pass, while 0 and 4 throw.
void RecordSet::checkPosition(int position) const {
    if (position < 1 || position > columnCount())
        throw OutOfBoundsException("Field position " + std::to_string(position) + " is outside 1 to " +
                                   std::to_string(columnCount()));
}

std::string RecordSet::columnName(int position) const {
    checkPosition(position);
    return names_[size_t(position - 1)];
}

// Returns the first match, so when two columns share a name up to case, the earlier one wins. The
// field holds the 0-based index.
std::optional<DatabaseField> RecordSet::findField(std::string_view name) {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (equalsIgnoringCase(names_[i], name)) return DatabaseField(selfAs<RecordSet>(), static_cast<int>(i));
    }
    return std::nullopt;
}

DatabaseField RecordSet::field(std::string_view name) {
    if (auto found = findField(name)) return *found;
    throw NilObjectException("No field named " + std::string(name));
}

// Turns the 1-based position into the 0-based index that DatabaseField and cell use.
DatabaseField RecordSet::idxField(int position) {
    checkPosition(position);
    return DatabaseField(selfAs<RecordSet>(), position - 1);
}

const SqlValue& RecordSet::valueAt(int position) const {
    checkPosition(position);
    return cell(position - 1);
}

// Takes a 0-based index that callers have already checked. While editing, a cell set through
// setCell shadows the value read from the database, and pending_ is empty outside edit mode.
const SqlValue& RecordSet::cell(int index) const {
    if (atEnd_) throw NilObjectException("The record set has no current row.");
    if (!pending_.empty() && pending_[size_t(index)]) return *pending_[size_t(index)];
    return row_[size_t(index)];
}

// The value shows through cell at once but reaches the database only through update.
void RecordSet::setCell(int index, SqlValue value) {
    if (!editing_) throw RuntimeException("The record set is not in edit mode.");
    pending_[size_t(index)] = std::move(value);
}

// Finds the table the current row can be written back to, and the column and value that identify
// the row in it. The outer loop takes the columns' tables in column order and stops at the first
// table that yields a key column.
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
        if (table.empty()) continue;

        // The row is addressed by the table's single primary-key column, else by its rowid.
        auto keys = database_->selectSQL("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0", {table, schema});
        std::vector<std::string> keyNames = database_->firstColumnTexts(keys);
        // Searches all columns of that same table and schema for the key, not just the column that
        // named the table.
        for (int k = 0; k < columnCount(); ++k) {
            if (columnMeta(sqlite3_column_table_name(stmt, k)) != table ||
                columnMeta(sqlite3_column_database_name(stmt, k)) != schema)
                continue;
            std::string origin = columnMeta(sqlite3_column_origin_name(stmt, k));
            // A table with exactly one primary-key column must have that column selected. A table
            // with none, or with a composite key such as (a, b), must have rowid, oid or _rowid_
            // selected instead.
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

// Resets first so a failed edit leaves the record set out of edit mode. Each pending slot starts
// empty, meaning unchanged.
bool RecordSet::edit() {
    editing_ = false;
    pending_.clear();
    if (!resolveTarget()) return false;
    pending_.assign(names_.size(), std::nullopt);
    editing_ = true;
    return true;
}

void RecordSet::cancelEdit() {
    editing_ = false;
    pending_.clear();
}

// Builds one UPDATE from the changed cells only. For changed columns a and c it gives SET "a" = ?,
// "c" = ? WHERE key = ?, with the values bound at 0 and 1 and the key at 2. On any failure, edit
// mode and the pending values stay, so the caller can retry or cancelEdit.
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
        // An empty origin marks a column that is not taken from a table. A column from another
        // table cannot be set through this table's key either.
        if (origin.empty() || columnMeta(sqlite3_column_table_name(stmt, i)) != targetTable_ ||
            columnMeta(sqlite3_column_database_name(stmt, i)) != targetSchema_) {
            database_->setError(SQLITE_MISUSE, "The field " + names_[size_t(i)] + " is not a column of table " +
                                                   targetTable_ + ".");
            return false;
        }
        sql += (values.empty() ? "" : ", ") + quoteIdentifier(origin) + " = ?";
        values.push_back(&*pending_[size_t(i)]);
    }
    // With nothing changed, no SQL runs and the edit simply ends with success.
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
    // The key value comes from row_, the row as read, so an edited key column still finds the row
    // by its old key.
    if (!update->bindStored(static_cast<int>(values.size()), row_[size_t(keyIndex_)])) return false;
    if (!update->execute()) return false;
    // Zero changed rows means no row matched the key, for example because it was deleted after
    // this row was read.
    if (database_->rowsChanged() == 0) {
        database_->setError(SQLITE_NOTFOUND, "The row to update no longer exists.");
        return false;
    }
    // Moves the written values into row_, so the current row shows what is now stored.
    for (size_t i = 0; i < row_.size(); ++i) {
        if (pending_[i]) row_[i] = std::move(*pending_[i]);
    }
    cancelEdit();
    return true;
}

// Deletes the current row from the resolved table by its key. row_ and the position are kept, so
// the deleted row's values stay readable until the next step.
bool RecordSet::deleteRecord() {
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

// Drops the statement, so any later step returns false without setting an error.
void RecordSet::close() {
    cancelEdit();
    statement_.reset();
    row_.clear();
    atEnd_ = true;
}

}  // namespace platform
