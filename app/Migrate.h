#pragma once

#include <memory>

#include "domain/PWKStorageController.h"
#include "persistence/VL2PropertyTable.h"

// The migration of older installations, in the least form the start-up needs: no older installation is
// recognised yet, so both migrators answer none.

namespace Migrate {

struct SetupContext {
    std::shared_ptr<VL2PropertyTable> settings;
    std::shared_ptr<PWKStorageController> storageController;
};

// Carries an older installation into the settings table and the store, synchronously, in start().
class Migrator {
public:
    virtual ~Migrator() = default;
    virtual void start() = 0;

    SetupContext context;
};

// A migrator for an older installation of that generation when one is present; none so far.
std::shared_ptr<Migrator> version3Migrator();
std::shared_ptr<Migrator> version2Migrator();

}  // namespace Migrate
