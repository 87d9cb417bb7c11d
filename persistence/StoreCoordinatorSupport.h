#pragma once

// Helpers shared by the store coordinator's sources (StoreCoordinator*.cpp and
// SQLiteObjectStoreCoordinator.cpp). Module-private: included only by persistence/*.cpp.

#include <memory>
#include <string>

#include "persistence/StorageModel.h"
#include "persistence/StorageObject.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

// The checks that a save makes for every object are written out (if ... throw) instead of going through
// platform::require, which the compiler does not inline there.
constexpr const char* kNoChangedValues = "The stored object has no map of changed values.";

// The object's entity, or NilObjectException.
inline std::shared_ptr<EntityDescription> requireEntity(const std::shared_ptr<StorageObject>& object) {
    if (!object || !object->entity) throw platform::NilObjectException("No stored object with an entity was given.");
    return object->entity;
}

// The column of the entity's object IDs, or NilObjectException.
inline const std::string& idColumnOf(const std::shared_ptr<EntityDescription>& entity) {
    return platform::require(
               platform::require(entity, "No entity was given to the store coordinator.")->objectIDAttribute,
               "The entity has no object-ID attribute.")
        ->columnName;
}

}  // namespace OskeraStorage
