#pragma once

#include <memory>

#include "persistence/StorageModel.h"

namespace Storage {

// The checkbook's storage model: the entities "Account", "Transaction" and "ScheduledTransaction" with their
// attributes, the eight relationship pairs and the allocators that make every stored object an instance of
// its entity class. Every call builds a new, complete model; the application builds it once at start-up and
// gives it to the store coordinator before the store file is attached. All table and column names are left
// to the persistence library's derivation.
std::shared_ptr<OskeraStorage::StorageModel> model();

}  // namespace Storage
