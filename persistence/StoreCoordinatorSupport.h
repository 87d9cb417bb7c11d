#pragma once

// Helpers shared by the store coordinator's sources (StoreCoordinator*.cpp and
// SQLiteObjectStoreCoordinator.cpp). Module-private: included only by persistence/*.cpp.

#include <memory>
#include <string>

#include "persistence/StorageModel.h"
#include "persistence/StorageObject.h"
#include "platform/Exceptions.h"

namespace OskeraStorage {

inline std::shared_ptr<EntityDescription> requireEntity(const std::shared_ptr<StorageObject>& object) {
    if (!object || !object->entity) throw platform::NilObjectException();
    return object->entity;
}

inline const std::string& idColumnOf(const std::shared_ptr<EntityDescription>& entity) {
    if (!entity || !entity->objectIDAttribute) throw platform::NilObjectException();
    return entity->objectIDAttribute->columnName;
}

}  // namespace OskeraStorage
