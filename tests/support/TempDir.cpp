/*
 * Creates one randomly named folder under the system temporary directory on first use, shared by
 * the whole process, and gives each TempDir its own numbered subfolder there, which is removed
 * with its contents on destruction.
 */
#include "tests/support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {
std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "penwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}
}  // namespace

const std::filesystem::path& testRoot() {
    static const std::filesystem::path root = makeRoot();
    return root;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The atomic counter numbers the subfolders tmp1, tmp2 and so on, so two TempDirs in one
    // process never share a folder.
    path_ = testRoot() / ("tmp" + std::to_string(++counter));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
