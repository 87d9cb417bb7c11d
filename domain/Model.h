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

// The transactions whose type the type field offers: a type that is no check number, outside transfers. The
// partial index "account_type" holds these rows alone, so a query that adds this text to its condition (spelt
// exactly so) steps through the distinct types without reading the checks and the other rows.
inline constexpr const char* kOfferedTypeCondition =
    "CAST(type AS integer) = 0 AND type <> '' AND transferSource = 0 AND transferDestination = 0";

// The transactions that came from the remote-entry service. The partial index "account_remote_id" holds these rows
// alone, so the download's duplicate check (savedRemoteIDs), which adds this text to its condition, reads only them.
inline constexpr const char* kRemoteEntryCondition = "remoteID <> ''";

}  // namespace Storage
