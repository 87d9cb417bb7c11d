/*
 * Collects column and value pairs for Database::insertRecord, which binds them in the order each
 * column was first set. Each setter converts its argument to a SqlValue the same way DatabaseField
 * does. setStored then replaces the value of a column already present, comparing names without
 * regard to case, or appends a new pair.
 */
#include "platform/Sqlite.h"

#include "platform/sqlite/SqliteInternal.h"

namespace platform {

namespace {

using detail::equalsIgnoringCase;

}  // namespace

// Matching ignores case, so setText("Name", ...) followed by setInt64("NAME", 5) keeps one entry
// spelled "Name" that holds 5.
void DatabaseRecord::setStored(std::string_view column, SqlValue value) {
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

}  // namespace platform
