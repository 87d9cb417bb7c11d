#include "app/Migrate.h"

#include <charconv>

#include "platform/Files.h"

VersionFile::VersionFile(std::filesystem::path file) : file_(std::move(file)) {
    if (!platform::files::exists(file_)) return;
    if (!platform::files::isFile(file_)) {
        throw platform::IOException("The version stamp " + file_.string() + " is not a file and cannot be read.");
    }
    std::vector<std::string> lines = platform::files::splitLines(platform::files::readText(file_));
    if (lines.size() < 4) return;
    Version version{};
    for (size_t i = 0; i < version.size(); ++i) {
        const std::string& line = lines[i];
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), version[i]);
        if (error != std::errc() || end != line.data() + line.size()) return;
    }
    stamp_ = version;
}

namespace Migrate {

std::shared_ptr<Migrator> version3Migrator() { return nullptr; }

std::shared_ptr<Migrator> version2Migrator() { return nullptr; }

}  // namespace Migrate
