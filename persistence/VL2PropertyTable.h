#pragma once

#include <memory>
#include <optional>
#include <string>

#include "persistence/PropertyTable.h"

// The application's settings table: the key/value table "properties" in "Settings.sqlite". It starts
// unbound and binds only through openOrCreateTable, which reports failures by its result instead of
// raising; until then, and after a failed bind, every getter answers its default and every setter
// writes nothing.
class VL2PropertyTable : public OskeraStorage::PropertyTable {
public:
    static constexpr const char* kDefaultTableName = "properties";
    static constexpr const char* kSettingsFileName = "Settings.sqlite";

    VL2PropertyTable();

    // Forgets any earlier connection, then binds to this one when its table has exactly the columns
    // id, key and value or can be created.
    bool openOrCreateTable(std::shared_ptr<platform::Database> database) override;

    // Takes effect at the next openOrCreateTable.
    using OskeraStorage::PropertyTable::setTableName;

    // Storing none removes the key's row.
    void setDateValue(const std::string& key, const std::optional<platform::Date>& value) override;
};
