/*
 * Implements the key-value table: binding to a connection and creating or checking the table,
 * finding a key's row with a bound parameter, and typed getters and setters on top of that. Every
 * getter goes through fieldRef_readOnly, which calls lookup and falls back to the caller's default
 * on any miss. Every setter converts its value to an SqlValue and hands it to write, which looks
 * the key up again and either inserts or updates, then commits. Texts pass through storedText so
 * the numeric affinity of the "string" columns cannot rewrite them.
 */
#include "persistence/PropertyTable.h"

#include <cstdio>
#include <utility>

#include "platform/Exceptions.h"

using platform::Database;
using platform::SqlValue;
using platform::StorageType;

namespace OskeraStorage {

namespace {

bool isSqlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// SQLite's numeric affinity turns a text into a number only when, after leading blanks, it starts with a
// digit, a sign or a dot. Such texts go in as BLOBs so that they come back byte for byte; every other
// text stays readable TEXT in the file.
SqlValue storedText(const std::string& text) {
    // Example: "  042" skips two blanks, finds '0' and goes in as a BLOB; "abc" stays TEXT. Only
    // the first non-blank character is looked at, so "-x" is a BLOB too.
    size_t i = 0;
    while (i < text.size() && isSqlSpace(text[i])) ++i;
    // An empty or all-blank text cannot be read as a number, so it stays TEXT.
    if (i == text.size()) return SqlValue::text(text);
    char c = text[i];
    bool numberLike = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    return numberLike ? SqlValue::blob(text) : SqlValue::text(text);
}

std::string colorText(PropertyTable::Color color) {
    char buffer[16];
    // Always "&h" plus eight zero-padded upper-case hex digits, ten characters, which fits the
    // 16-byte buffer. Example: 0xFF0000 gives "&h00FF0000".
    std::snprintf(buffer, sizeof buffer, "&h%08X", static_cast<unsigned>(color));
    return buffer;
}

// "&hAARRGGBB" (fewer digits are allowed, as in "&hFF0000"); anything else is black. A number stored by
// another accessor is taken as the colour value itself.
PropertyTable::Color colorFromStored(const SqlValue& value) {
    if (value.type() == StorageType::Integer || value.type() == StorageType::Real)
        return static_cast<PropertyTable::Color>(value.toInt64());
    std::string text = value.toText();
    // Three to ten characters means one to eight hex digits after the prefix, so the shifts below
    // cannot push a digit out of the 32 bits. "&h" alone is rejected.
    if (text.size() < 3 || text.size() > 10 || text[0] != '&' || (text[1] != 'h' && text[1] != 'H')) return 0;
    PropertyTable::Color color = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        // Example: "&hFF0000" gives 0x00FF0000. A single bad digit makes the whole value black
        // rather than a partial value.
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else return 0;
        color = (color << 4) | digit;
    }
    return color;
}

// Compares ASCII letters without regard to case; every other byte must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string PropertyTable::createTableStatement(std::string_view tableName) {
    // The name goes in as given. With the concatenation the text reads "... autoincrement,key
    // string, value string )".
    return "CREATE TABLE " + std::string(tableName) + " ( " + "id integer primary key autoincrement," +
           "key string, " + "value string )";
}

// Nothing is checked here; the table stays unbound until openOrCreateTable succeeds.
PropertyTable::PropertyTable(std::string tableName) : tableName_(std::move(tableName)) {}

PropertyTable::PropertyTable(std::string tableName, std::shared_ptr<Database> database)
    : tableName_(std::move(tableName)), database_(std::move(database)) {
    if (!database_) throw platform::RuntimeException("Cannot initialize property table with nil database reference.");

    auto schema = database_->fieldSchema(tableName_);
    // A schema with rows means the table exists and is only checked. A null schema or one without
    // rows counts as a missing table.
    if (schema && !schema->eof()) {
        if (auto problem = columnProblem(*schema)) throw platform::RuntimeException(*problem);
        return;
    }

    // A transaction the caller already has open is theirs to end; otherwise the CREATE runs in one of
    // its own, rolled back when the CREATE or its commit fails, so a refused file stays untouched.
    bool ownTransaction = !database_->inTransaction();
    // Nothing has changed yet when the begin fails, so there is nothing to roll back.
    if (ownTransaction && !database_->beginTransaction()) throw platform::DatabaseException(*database_);
    std::string create = createTableStatement(tableName_);
    if (!database_->executeSQL(create)) {
        // The exception is built before rolling back, so its message holds the CREATE's error and
        // the statement text.
        platform::RuntimeException failure("Database Error creating '" + tableName_ + "' table.\n" +
                                           database_->errorMessage() + "\n\n" + create);
        if (ownTransaction) database_->rollbackTransaction();
        throw failure;
    }
    if (ownTransaction && !database_->commitTransaction()) {
        // As above, the exception is taken from the state the failed commit left, before the
        // rollback runs.
        platform::DatabaseException failure(*database_);
        database_->rollbackTransaction();
        throw failure;
    }
}

std::optional<std::string> PropertyTable::columnProblem(platform::RecordSet& schema) const {
    int found = 0;
    // Walks the schema to its end, so the record set is used up afterwards.
    for (; !schema.eof(); schema.moveNext()) {
        std::string name = schema.field("ColumnName").textValue();
        if (!equalsIgnoringCase(name, "key") && !equalsIgnoringCase(name, "value") && !equalsIgnoringCase(name, "id"))
            return "Property table encountered an unknown field: " + name;
        ++found;
    }
    // Reached only when every name was id, key or value; then exactly three columns must have been
    // seen.
    if (found != 3)
        return "Unable to initialize property table because the wrong number of fields were found: " +
               std::to_string(found);
    return std::nullopt;
}

bool PropertyTable::openOrCreateTable(std::shared_ptr<Database> database) {
    // Unbinding first means every false return leaves the table unbound.
    database_.reset();
    if (!database) return false;

    auto schema = database->fieldSchema(tableName_);
    if (schema && !schema->eof()) {
        if (columnProblem(*schema)) return false;
        database_ = std::move(database);
        return true;
    }

    bool ownTransaction = !database->inTransaction();
    if (ownTransaction && !database->beginTransaction()) return false;
    if (!database->executeSQL(createTableStatement(tableName_))) {
        if (ownTransaction) database->rollbackTransaction();
        return false;
    }
    // The commit runs whether or not the transaction was opened here; only one opened here is
    // rolled back on failure.
    if (!database->commitTransaction()) {
        if (ownTransaction) database->rollbackTransaction();
        return false;
    }
    database_ = std::move(database);
    return true;
}

// Drops only this table's reference to the connection.
void PropertyTable::close() { database_.reset(); }

// The key is always a bound parameter. CAST finds a key whether it was stored as TEXT (older files) or
// as a BLOB (a key that looks like a number).
PropertyTable::Lookup PropertyTable::lookup(const std::string& key) const {
    Lookup result;
    // failed stays true on every early return and turns false only once the query has run.
    if (!database_) return result;
    auto statement =
        database_->prepare("SELECT id, value FROM " + platform::quoteIdentifier(tableName_) +
                           " WHERE CAST(key AS TEXT) = ? LIMIT 1");
    if (!statement) return result;
    // Parameters are numbered from 0; result fields, read below, from 1.
    statement->bind(0, platform::Variant(key), platform::BindType::Text);
    if (database_->error()) return result;
    auto rows = statement->select();
    if (!rows || database_->error()) return result;
    result.failed = false;
    // With failed false and no row the key is simply absent. LIMIT 1 keeps one row when the key
    // was stored more than once.
    if (!rows->eof()) result.row = Row{rows->idxField(1).int64Value(), rows->idxField(2).storedValue()};
    return result;
}

std::optional<SqlValue> PropertyTable::fieldRef_readOnly(const std::string& key) const {
    Lookup found = lookup(key);
    // A failed query and an absent key both give none, so callers fall back to their default
    // either way.
    if (found.failed || !found.row) return std::nullopt;
    return found.row->value;
}

void PropertyTable::write(const std::string& key, const SqlValue& value) {
    Lookup found = lookup(key);
    // Unbound or a failed lookup: the value is dropped without writing or committing.
    if (found.failed) return;
    if (!found.row) {
        platform::DatabaseRecord record;
        // The key goes through storedText as well, so a number-like key becomes a BLOB, which the
        // CAST in lookup still matches.
        record.setStored("key", storedText(key));
        record.setStored("value", value);
        if (!database_->insertRecord(tableName_, record)) return;
    } else {
        auto update = database_->prepare("UPDATE " + platform::quoteIdentifier(tableName_) +
                                         " SET value = ? WHERE id = ?");
        if (!update) return;
        // The bind type follows the value's storage class, so an UPDATE keeps the class the setter
        // chose, as the INSERT does.
        switch (value.type()) {
            case StorageType::Integer:
                update->bind(0, platform::Variant(value.toInt64()), platform::BindType::Int64);
                break;
            case StorageType::Real:
                update->bind(0, platform::Variant(value.toDouble()), platform::BindType::Double);
                break;
            case StorageType::Text:
                update->bind(0, platform::Variant(value.toText()), platform::BindType::Text);
                break;
            case StorageType::Blob:
                // A BLOB's bytes come out through toText and are bound with the Blob type, so they
                // go back as a BLOB.
                update->bind(0, platform::Variant(value.toText()), platform::BindType::Blob);
                break;
            case StorageType::Null:
                update->bind(0, platform::Variant(), platform::BindType::Null);
                break;
        }
        if (database_->error()) return;
        update->bind(1, platform::Variant(found.row->id), platform::BindType::Int64);
        if (database_->error() || !update->execute()) return;
    }
    // Reached only after a successful insert or update; the commit's result is not checked.
    database_->commitTransaction();
}

std::string PropertyTable::blobValue(const std::string& key, const std::string& defaultValue) const {
    auto value = fieldRef_readOnly(key);
    // Any storage class reads back through toText.
    return value ? value->toText() : defaultValue;
}

void PropertyTable::setBlobValue(const std::string& key, const std::string& bytes) {
    write(key, SqlValue::blob(bytes));
}

bool PropertyTable::booleanValue(const std::string& key, bool defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toBoolean() : defaultValue;
}

void PropertyTable::setBooleanValue(const std::string& key, bool value) {
    // Stored as INTEGER 1 or 0, never as text.
    write(key, SqlValue::integer(value ? 1 : 0));
}

PropertyTable::Color PropertyTable::colorValue(const std::string& key, Color defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? colorFromStored(*value) : defaultValue;
}

// The colour text starts with '&', so storedText keeps it as readable TEXT.
void PropertyTable::setColorValue(const std::string& key, Color value) { write(key, storedText(colorText(value))); }

int64_t PropertyTable::count() const {
    if (!database_) return 0;
    auto rows = database_->selectSQL("SELECT COUNT(*) FROM " + platform::quoteIdentifier(tableName_));
    if (!rows || database_->error() || rows->eof()) return 0;
    // COUNT(*) is the single field of the one row the query returns.
    return rows->idxField(1).int64Value();
}

platform::Currency PropertyTable::currencyValue(const std::string& key, platform::Currency defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toCurrency() : defaultValue;
}

// Currency goes in as its decimal value, as the object store keeps amounts; reading rounds to the
// nearest ten-thousandth, so the value comes back exactly.
void PropertyTable::setCurrencyValue(const std::string& key, platform::Currency value) {
    write(key, SqlValue::real(value.toDouble()));
}

std::optional<platform::Date> PropertyTable::dateValue(const std::string& key,
                                                       const std::optional<platform::Date>& defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toDate() : defaultValue;
}

// A date-time text is never taken for a number, so it stays readable TEXT.
void PropertyTable::setDateValue(const std::string& key, const std::optional<platform::Date>& value) {
    write(key, value ? SqlValue::text(value->sqlDateTime()) : SqlValue::null());
}

double PropertyTable::floatValue(const std::string& key, double defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toDouble() : defaultValue;
}

void PropertyTable::setFloatValue(const std::string& key, double value) { write(key, SqlValue::real(value)); }

int64_t PropertyTable::integerValue(const std::string& key, int64_t defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toInt64() : defaultValue;
}

void PropertyTable::setIntegerValue(const std::string& key, int64_t value) { write(key, SqlValue::integer(value)); }

std::vector<std::string> PropertyTable::keys() const {
    std::vector<std::string> result;
    if (!database_) return result;
    auto rows = database_->selectSQL("SELECT key FROM " + platform::quoteIdentifier(tableName_));
    // Unlike the getters, a failed listing raises an exception instead of giving an empty answer.
    if (!rows) throw platform::NilObjectException("Cannot list the keys of '" + tableName_ + "': " +
                                                  database_->errorMessage());
    // A key stored as a BLOB comes back as its text through textValue.
    for (; !rows->eof(); rows->moveNext()) result.push_back(rows->idxField(1).textValue());
    return result;
}

std::string PropertyTable::stringValue(const std::string& key, const std::string& defaultValue) const {
    auto value = fieldRef_readOnly(key);
    return value ? value->toText() : defaultValue;
}

void PropertyTable::setStringValue(const std::string& key, const std::string& value) {
    // Example: "0420" is stored as a BLOB and reads back as "0420", not 420; "abc" is stored as
    // TEXT.
    write(key, storedText(value));
}

}  // namespace OskeraStorage
