#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A folder under the test's temporary root, removed with everything in it at the end of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The temporary root of this test process (HOME and the XDG folders live inside it).
const std::filesystem::path& testRoot();

}  // namespace testsupport
