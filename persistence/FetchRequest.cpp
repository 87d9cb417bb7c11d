/*
 * Builds sort keys for fetch requests: each call makes a new descriptor holding the given
 * attribute name and direction.
 */
#include "persistence/FetchRequest.h"

namespace OskeraStorage {

std::shared_ptr<SortDescriptor> SortDescriptor::sortDescriptorWithName(const std::string& name, bool ascending) {
    auto descriptor = platform::make<SortDescriptor>();
    descriptor->name = name;
    descriptor->ascending = ascending;
    return descriptor;
}

}  // namespace OskeraStorage
