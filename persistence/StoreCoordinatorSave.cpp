/*
 * Writes stored objects into the database: inserts, updates and deletes of entity rows, inserts of
 * whole import batches, and rows of association tables for many-to-many relationships. Insert and
 * update both start from keysAndValuesForChangesInObject, which turns an object's changed values
 * into column/value pairs. As it goes, it writes the association rows of changed to-many
 * relationships through updateAssociations, addAssociation and removeAssociation. Those
 * association rows are therefore written before the object's own row statement runs. Object writes
 * prepare one statement, execute it and hand a missing statement or a database error to
 * raiseDatabaseError.
 */
#include "persistence/StoreCoordinator.h"

#include <algorithm>

#include "persistence/StorageException.h"
#include "persistence/StoreCoordinatorSupport.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

using platform::Variant;
using platform::VariantArray;

namespace {

// Whether the list holds the item, looking from `hint` on first and leaving it after the match: the
// changes of a new object come mostly in the model's order, so walking the attributes finds each column
// where the last ended.
bool containsFrom(const std::vector<std::string>& list, const std::string& item, size_t& hint) {
    size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
        // Wraps around the end: with n = 5, hint = 3 and k = 2 it looks at index 0, so each
        // position is checked once whatever the hint.
        size_t i = hint + k < n ? hint + k : hint + k - n;
        if (list[i] == item) {
            // After a match on the last item the hint becomes n, and the wrap on the next call
            // turns that into index 0.
            hint = i + 1;
            return true;
        }
    }
    // The hint is left unchanged when the item is absent.
    return false;
}

constexpr std::string_view kNoRelationship = "No relationship was given to write the association rows of.";

}  // namespace

// ---- object writes ----

std::vector<StoreCoordinator::ChangePair> StoreCoordinator::keysAndValuesForChangesInObject(
    const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    // A null map raises NilObjectException, but an empty map simply yields no pairs.
    ValueMapPtr changes = object->changedValues;
    if (!changes) throw platform::NilObjectException(kNoChangedValues);
    std::vector<ChangePair> pairs;
    pairs.reserve(changes->size());
    for (const auto& [key, value] : *changes) {
        if (const auto& attribute = entity->attributeDescriptionWithName(key)) {
            // The object-ID attribute is never taken from the changes: insertObject supplies it
            // itself, and updateObject addresses the row by it.
            if (attribute != entity->objectIDAttribute) pairs.emplace_back(attribute->columnName, value);
            continue;
        }
        if (const auto& relationship = entity->relationshipDescriptionWithName(key)) {
            if (relationship->isToMany) {
                // A to-many relationship yields no pair. Its changes go to the association table
                // now, before the caller's statement runs.
                updateAssociations(object, relationship);
            } else {
                pairs.emplace_back(relationship->columnName, value);
            }
            continue;
        }
        // A key naming neither an attribute nor a relationship aborts the save of the object.
        // Association rows already written for earlier keys are not undone here.
        throw StorageException("The changes of a " + entity->name + " name no attribute or relationship: " + key);
    }
    return pairs;
}

// Builds a full row. It first takes the changed columns in the order of the change map, then adds
// every attribute and to-one column not among them with a default, and then executes one insert.
void StoreCoordinator::insertObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    // The most columns the row can get, so neither list grows while it is filled.
    size_t width = entity->attributeDescriptions().size() + entity->allRelationshipDescriptions().size();
    columns.reserve(width);
    values.reserve(width);
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(std::move(column));
        values.push_back(std::move(value));
    }
    // A row ID given ahead is written; a temporary one leaves the column to the database.
    const int64_t objectID = object->objectID();
    const bool reserved = objectID > 0;
    // One hint serves both loops, so the relationship search starts where the attribute search
    // left off.
    size_t hint = 0;
    for (const auto& attribute : entity->attributeDescriptions()) {
        if (containsFrom(columns, attribute->columnName, hint)) continue;
        columns.push_back(attribute->columnName);
        // Without a reserved ID, the object-ID attribute falls through to the defaults like any
        // other attribute.
        if (reserved && attribute == entity->objectIDAttribute) {
            values.emplace_back(objectID);
            continue;
        }
        // Falls back to the type's default when the attribute's own default is nil.
        values.push_back(attribute->defaultValue.isNil() ? AttributeDescription::defaultValueForType(attribute->type)
                                                         : attribute->defaultValue);
    }
    for (const auto& relationship : entity->allRelationshipDescriptions()) {
        if (!relationship->definesColumn || containsFrom(columns, relationship->columnName, hint)) continue;
        columns.push_back(relationship->columnName);
        // A to-one link that was not among the changes is written as kNoObjectID.
        values.push_back(Variant(StorageObject::kNoObjectID));
    }
    auto statement = preparedStatementForInsert(entity, columns, values);
    if (!statement) raiseDatabaseError("insertObject statement Error: ");
    statement->execute();
    if (database_->error()) raiseDatabaseError("insertObject execute Error: ");
    // The row ID the database assigned is taken back into the object only when none was reserved.
    if (!reserved) object->setObjectID(objectIDForLastInsertion());
}

int64_t StoreCoordinator::nextObjectIDForEntity(const std::shared_ptr<EntityDescription>&) { return 0; }

// Inserts each batch row with the ID at the same position in ids. A count mismatch throws before
// anything is written.
void StoreCoordinator::insertImportBatch(const ImportBatch& batch, const std::vector<int64_t>& ids) {
    if (ids.size() != batch.size()) {
        throw platform::OutOfBoundsException("The import batch has " + std::to_string(batch.size()) + " rows and " +
                                             std::to_string(ids.size()) + " row IDs.");
    }
    for (size_t r = 0; r < batch.size(); ++r) {
        const ImportBatch::Row& row = batch.rows()[r];
        ColumnList columns;
        VariantArray values;
        for (const auto& attribute : row.entity->attributeDescriptions()) {
            columns.push_back(attribute->columnName);
            // The ID column always takes the batch ID, whatever the row gives for it.
            if (attribute == row.entity->objectIDAttribute) {
                values.emplace_back(ids[r]);
                continue;
            }
            const Variant* given = row.valueOf(attribute->name);
            values.push_back(given ? *given
                             : attribute->defaultValue.isNil()
                                 ? AttributeDescription::defaultValueForType(attribute->type)
                                 : attribute->defaultValue);
        }
        for (const auto& relationship : row.entity->allRelationshipDescriptions()) {
            if (relationship->isToMany || !relationship->definesColumn) continue;
            columns.push_back(relationship->columnName);
            ImportBatch::Position target = 0;
            // A link names a batch position and is written as that row's ID: position 2 writes
            // ids[2]. A position past the end throws std::out_of_range after the earlier rows were
            // already inserted.
            values.emplace_back(row.linkOf(relationship->name, target) ? ids.at(target) : StorageObject::kNoObjectID);
        }
        auto statement = preparedStatementForInsert(row.entity, columns, values);
        if (!statement) raiseDatabaseError("insertImportBatch statement Error: ");
        statement->execute();
        if (database_->error()) raiseDatabaseError("insertImportBatch execute Error: ");
    }
}

void StoreCoordinator::updateObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    ColumnList columns;
    VariantArray values;
    for (auto& [column, value] : keysAndValuesForChangesInObject(object)) {
        columns.push_back(std::move(column));
        values.push_back(std::move(value));
    }
    // When nothing is left for the row, for example when only to-many relationships changed, no
    // statement is made. Their association rows were already written above.
    if (columns.empty() && values.empty()) return;
    auto statement = preparedStatementForUpdate(object->objectID(), entity, columns, values);
    if (!statement) raiseDatabaseError("updateObject statement Error: ");
    statement->execute();
    if (database_->error()) raiseDatabaseError("updateObject execute Error: ");
}

void StoreCoordinator::deleteObject(const std::shared_ptr<StorageObject>& object) {
    auto entity = requireEntity(object);
    // An object still holding a temporary ID has no row to delete, so nothing is written.
    if (object->hasTemporaryID()) return;
    if (object->changedValues) {
        for (const auto& [key, value] : *object->changedValues) {
            const auto& relationship = entity->relationshipDescriptionWithName(key);
            // Pending to-many changes are written to the association table before the row is
            // deleted.
            if (relationship && relationship->isToMany) updateAssociations(object, relationship);
        }
    }
    auto statement = preparedStatementForDelete(object->objectID(), entity);
    if (!statement) raiseDatabaseError("deleteObject statement Error: ");
    statement->execute();
    if (database_->error()) raiseDatabaseError("deleteObject execute Error: ");
}

// ---- association tables ----

void StoreCoordinator::updateAssociations(const std::shared_ptr<StorageObject>& object,
                                          const std::shared_ptr<RelationshipDescription>& relationship) {
    // Association rows exist only for to-many relationships; anything else is a type mismatch, and
    // a to-many relationship without an inverse raises NilObjectException.
    if (!platform::require(relationship, kNoRelationship)->isToMany) {
        throw platform::TypeMismatchException("The relationship " + relationship->name + " is not to-many.");
    }
    auto inverse = relationship->inverseRelationship();
    if (!inverse) throw platform::NilObjectException("The relationship " + relationship->name + " has no inverse.");
    // Only many-to-many pairs are written here. A to-one inverse ends the call with nothing
    // written.
    if (!inverse->isToMany) return;

    // The IDs stored under the relationship's name. An absent map, an absent key or a non-array
    // value gives an empty list, so a nil new value removes every committed link.
    auto ids = [&](const ValueMapPtr& map) {
        std::vector<int64_t> out;
        const Variant* value = map ? map->find(relationship->name) : nullptr;
        if (value && value->isArray()) {
            for (const Variant& id : *value->toArray()) out.push_back(id.toInt64());
        }
        return out;
    };
    std::vector<int64_t> newIDs = ids(object->changedValues);
    std::vector<int64_t> oldIDs = ids(object->committedValues);
    std::vector<int64_t> removed, added;
    // Committed {1, 2, 3} and changed {2, 4} give removed {1, 3} and added {4}. Each ID is looked
    // up by a linear scan of the other list.
    for (int64_t id : oldIDs) {
        if (std::find(newIDs.begin(), newIDs.end(), id) == newIDs.end()) removed.push_back(id);
    }
    for (int64_t id : newIDs) {
        if (std::find(oldIDs.begin(), oldIDs.end(), id) == oldIDs.end()) added.push_back(id);
    }
    int64_t sourceID = object->objectID();
    // New links are added before stale ones are removed.
    for (int64_t id : added) addAssociation(sourceID, id, relationship);
    for (int64_t id : removed) removeAssociation(sourceID, id, relationship);
}

void StoreCoordinator::addAssociation(int64_t sourceID, int64_t destinationID,
                                      const std::shared_ptr<RelationshipDescription>& relationship) {
    platform::require(relationship, kNoRelationship);
    // The statement gets the relationship's association table, the relationship's column and the
    // ID column of the destination entity. idColumnOf throws when that entity or its ID attribute
    // is missing.
    auto statement =
        preparedStatementForAddAssociation(sourceID, destinationID, relationship->associationTableName,
                                           relationship->columnName, idColumnOf(relationship->destinationEntity()));
    if (!statement) throw StorageException("statement = Nil");
    statement->execute();
}

void StoreCoordinator::removeAssociation(int64_t sourceID, int64_t destinationID,
                                         const std::shared_ptr<RelationshipDescription>& relationship) {
    platform::require(relationship, kNoRelationship);
    auto statement =
        preparedStatementForRemoveAssociation(sourceID, destinationID, relationship->associationTableName,
                                              relationship->columnName, idColumnOf(relationship->destinationEntity()));
    if (!statement) raiseDatabaseError("removeAssociation statement Error: ");
    statement->execute();
    if (database_->error()) raiseDatabaseError("removeAssociation execute Error: ");
}

bool StoreCoordinator::createAssociationTableForRelationship(const std::shared_ptr<RelationshipDescription>&) {
    return false;
}

}  // namespace OskeraStorage
