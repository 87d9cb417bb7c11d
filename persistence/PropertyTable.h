#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Sqlite.h"

namespace OskeraStorage {

// Single typed values under text keys, one row per key, in a three-column table (id, key, value) of an
// SQLite database. The object store keeps its format marker here ("a_ivalues", key "version").
//
// Nothing is cached: every getter runs its query anew and every setter writes through and commits at
// once (which also ends a transaction the connection had open). Getters take the value to answer when
// the key has no row, the table is unbound or the query fails; a failing write is dropped silently.
//
// The columns are declared "string", which gives them SQLite's numeric affinity: a text such as "0420"
// handed over as TEXT would come back as the number 420. Texts that could be taken for a number are
// therefore stored as BLOBs of their UTF-8 bytes; every reader accepts every storage class, so values
// written by older versions as plain TEXT, INTEGER or REAL still read.
class PropertyTable {
public:
    // A colour as &hAARRGGBB (alpha 0 is opaque); stored in its text form "&hAARRGGBB".
    using Color = uint32_t;

    // Binds the table to the connection, creating the database table when it is missing and checking its
    // columns when it exists. Raises platform::RuntimeException for a missing connection, a table with
    // other columns or a failed CREATE (which is rolled back), platform::DatabaseException when the
    // transaction around the CREATE cannot begin or commit.
    PropertyTable(std::string tableName, std::shared_ptr<platform::Database> database);
    virtual ~PropertyTable() = default;
    PropertyTable(const PropertyTable&) = delete;
    PropertyTable& operator=(const PropertyTable&) = delete;

    // The exact CREATE TABLE text for a table of this layout.
    static std::string createTableStatement(std::string_view tableName);

    const std::string& tableName() const { return tableName_; }
    bool isBound() const { return database_ != nullptr; }

    // Raw bytes: read back exactly as written.
    virtual std::string blobValue(const std::string& key, const std::string& defaultValue) const;
    virtual void setBlobValue(const std::string& key, const std::string& bytes);
    // Written as 1 or 0; read from numbers, "true"/"false" and "YES"/"NO" as well.
    virtual bool booleanValue(const std::string& key, bool defaultValue) const;
    virtual void setBooleanValue(const std::string& key, bool value);
    // Unbinds the table; the connection stays open for its other users.
    virtual void close();
    virtual Color colorValue(const std::string& key, Color defaultValue) const;
    virtual void setColorValue(const std::string& key, Color value);
    // Number of rows; 0 when unbound or when the query fails.
    virtual int64_t count() const;
    virtual platform::Currency currencyValue(const std::string& key, platform::Currency defaultValue) const;
    virtual void setCurrencyValue(const std::string& key, platform::Currency value);
    // Stored as SQL date-time text. A stored NULL or a text that is no date reads as none.
    virtual std::optional<platform::Date> dateValue(const std::string& key,
                                                    const std::optional<platform::Date>& defaultValue) const;
    // None is written as NULL.
    virtual void setDateValue(const std::string& key, const std::optional<platform::Date>& value);
    virtual double floatValue(const std::string& key, double defaultValue) const;
    virtual void setFloatValue(const std::string& key, double value);
    virtual int64_t integerValue(const std::string& key, int64_t defaultValue) const;
    virtual void setIntegerValue(const std::string& key, int64_t value);
    // Every key in row order, repeated keys included; empty when unbound. A failing query raises
    // platform::NilObjectException.
    virtual std::vector<std::string> keys() const;
    virtual std::string stringValue(const std::string& key, const std::string& defaultValue) const;
    virtual void setStringValue(const std::string& key, const std::string& value);

protected:
    // An unbound table of that name (the settings table binds later through openOrCreateTable).
    explicit PropertyTable(std::string tableName);

    // Binds to the connection when the table exists with the right columns or can be created; false
    // (and unbound) otherwise. Never raises for a database failure.
    virtual bool openOrCreateTable(std::shared_ptr<platform::Database> database);
    void setTableName(std::string name) { tableName_ = std::move(name); }

    // The first row of the key, as the lookup found it.
    struct Row {
        int64_t id = 0;
        platform::SqlValue value;
    };
    struct Lookup {
        bool failed = true;  // unbound, or the query failed
        std::optional<Row> row;
    };
    Lookup lookup(const std::string& key) const;
    const std::shared_ptr<platform::Database>& database() const { return database_; }
    // Inserts a row for the key or rewrites the found row's value; commits when that succeeded.
    void write(const std::string& key, const platform::SqlValue& value);

private:
    // The stored value of the key, or none when unbound, the query fails or no row matches.
    std::optional<platform::SqlValue> fieldRef_readOnly(const std::string& key) const;
    // Checks the columns of an existing table: empty when they are exactly id, key and value, else the
    // message of the failure.
    std::optional<std::string> columnProblem(platform::RecordSet& schema) const;

    std::string tableName_;
    std::shared_ptr<platform::Database> database_;
};

}  // namespace OskeraStorage
