#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "domain/PWKStorageController.h"
#include "persistence/VL2PropertyTable.h"

// The version stamp and the migration of older installations, in the least form the start-up needs: the stamp
// is only read, and no older installation is recognised yet, so both migrators answer none.
//
// Failures: a stamp file that exists but cannot be read (a folder of that name, no permission) raises
// platform::IOException from the constructor; a stamp whose lines are not four integers counts as no stamp.

// The stamp file "Version": four integer lines (major, minor, bug-fix, release) in UTF-8.
class VersionFile {
public:
    using Version = std::array<int64_t, 4>;

    explicit VersionFile(std::filesystem::path file);

    // True when a stamp was read and equals the running version.
    bool IsCurrentVersion(const Version& running) const { return stamp_ && *stamp_ == running; }
    const std::optional<Version>& stamp() const { return stamp_; }

private:
    std::filesystem::path file_;
    std::optional<Version> stamp_;
};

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
