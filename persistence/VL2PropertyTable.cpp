/*
 * A settings table that changes one thing about its base: setting a date to none deletes the key's
 * row instead of storing a value.
 */
#include "persistence/VL2PropertyTable.h"

#include <utility>

VL2PropertyTable::VL2PropertyTable() : OskeraStorage::PropertyTable(kDefaultTableName) {}

bool VL2PropertyTable::openOrCreateTable(std::shared_ptr<platform::Database> database) {
    return OskeraStorage::PropertyTable::openOrCreateTable(std::move(database));
}

void VL2PropertyTable::setDateValue(const std::string& key, const std::optional<platform::Date>& value) {
    if (value) {
        OskeraStorage::PropertyTable::setDateValue(key, value);
        return;
    }
    Lookup found = lookup(key);
    // A failed lookup or an absent key leaves nothing to delete.
    if (found.failed || !found.row) return;
    const auto& db = database();
    if (auto remove = db->prepare("DELETE FROM " + platform::quoteIdentifier(tableName()) + " WHERE id = ?")) {
        remove->bind(0, platform::Variant(found.row->id), platform::BindType::Int64);
        remove->execute();
    }
    // The commit runs even when the delete statement could not be prepared.
    db->commitTransaction();
}
