#pragma once

// Helpers shared by the store coordinator's sources (StoreCoordinator*.cpp and
// SQLiteObjectStoreCoordinator.cpp). Module-private: included only by persistence/*.cpp.

#include <memory>
#include <string>
#include <string_view>

#include "persistence/StorageModel.h"
#include "persistence/StorageObject.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

constexpr std::string_view kNoChangedValues = "The stored object has no map of changed values.";

// The object's entity, or NilObjectException.
inline std::shared_ptr<EntityDescription> requireEntity(const std::shared_ptr<StorageObject>& object) {
    return platform::require(platform::require(object, "No stored object was given to the store coordinator.")->entity,
                             "The stored object has no entity.");
}

// The column of the entity's object IDs, or NilObjectException.
inline const std::string& idColumnOf(const std::shared_ptr<EntityDescription>& entity) {
    return platform::require(
               platform::require(entity, "No entity was given to the store coordinator.")->objectIDAttribute,
               "The entity has no object-ID attribute.")
        ->columnName;
}

}  // namespace OskeraStorage
