#pragma once

#include "platform/Exceptions.h"

namespace OskeraStorage {

// The persistence library's failure: a message and an error number (the database's error code
// where there is one, else 0).
class StorageException : public platform::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// Attaching a store that another store coordinator, of this program or another, has attached.
class StoreInUseException : public StorageException {
public:
    using StorageException::StorageException;
};

}  // namespace OskeraStorage
