// Test entry point: every test process runs with the en_US.UTF-8 locale, the
// pinned fonts and HOME and XDG folders inside a temporary folder, so that no
// test ever touches the user's own data.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/SecretStore.h"
#include "tests/support/TempDir.h"

namespace {

void pinEnvironment() {
    namespace fs = std::filesystem;
    const fs::path& root = testsupport::testRoot();
    auto dir = [&](const char* name) {
        fs::path p = root / name;
        fs::create_directories(p);
        return p.string();
    };
    setenv("HOME", dir("home").c_str(), 1);
    setenv("XDG_DATA_HOME", dir("home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir("home/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", dir("home/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir("runtime").c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("FONTCONFIG_FILE", PENWICK_TEST_FONTS_CONF, 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    // HTTP requests reach the tests' loopback servers only (platform/HttpClient.h).
    setenv("PENWICK_HTTP_LOOPBACK_ONLY", "1", 1);
}

class RemoveTestRoot : public testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(testsupport::testRoot(), ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    pinEnvironment();
    std::setlocale(LC_ALL, "");
    // No test reaches the desktop's keyring: by default the keyring answers as if none ran.
    platform::SecretStore::setShared(std::make_shared<platform::MemorySecretStore>(/*available=*/false));
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new RemoveTestRoot);
    return RUN_ALL_TESTS();
}
