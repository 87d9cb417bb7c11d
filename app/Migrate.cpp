/*
 * Both migrator factories answer null, meaning no older installation was recognised.
 */
#include "app/Migrate.h"

namespace Migrate {

std::shared_ptr<Migrator> version3Migrator() { return nullptr; }

std::shared_ptr<Migrator> version2Migrator() { return nullptr; }

}  // namespace Migrate
