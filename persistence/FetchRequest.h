#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persistence/Predicate.h"
#include "persistence/StorageModel.h"
#include "platform/Object.h"

namespace OskeraStorage {

// One sort key of a fetch request: an attribute name of the request's entity and the direction.
class SortDescriptor : public platform::Object {
public:
    bool ascending = false;
    std::string name;

    static std::shared_ptr<SortDescriptor> sortDescriptorWithName(const std::string& name, bool ascending);
};

// One query against the object store: which entity, which rows, in which order, how many, and
// whether whole objects or the distinct values of one attribute come back. A plain record that
// the caller fills field by field and hands to the object context.
class FetchRequest : public platform::Object {
public:
    // When not empty, the request fetches the distinct values of the attribute so named (an
    // attribute name in spite of the field's name) instead of objects.
    std::string distinctColumnName;
    std::shared_ptr<EntityDescription> entity;
    // Above 0: at most this many rows; 0 or negative: no limit.
    int64_t fetchLimit = 0;
    std::shared_ptr<Predicate> predicate;
    // The sort keys in order of precedence; empty leaves the order to the database.
    std::vector<std::shared_ptr<SortDescriptor>> sortDescriptors;
};

}  // namespace OskeraStorage
