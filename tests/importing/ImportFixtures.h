#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

// Files for the import readers' tests: the sample fixtures (tests/importing/fixtures, also the fuzzers' seeds)
// copied into a temporary folder, or bytes written there.
namespace importtest {

inline std::filesystem::path copyFixture(const testsupport::TempDir& dir, const std::string& name) {
    std::filesystem::path to = dir / name;
    platform::files::copyFile(std::filesystem::path(PENWICK_IMPORT_FIXTURES) / name, to);
    return to;
}

inline std::filesystem::path writeFile(const testsupport::TempDir& dir, const std::string& name,
                                       const std::string& bytes) {
    std::filesystem::path to = dir / name;
    platform::files::writeBytes(to, bytes);
    return to;
}

// "2024-05-01 10:30:00", or "none".
inline std::string show(const std::optional<platform::Date>& date) {
    return date ? date->sqlDateTime() : "none";
}

}  // namespace importtest
