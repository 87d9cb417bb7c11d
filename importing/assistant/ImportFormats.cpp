/*
 * Maps a file's name to a FileKind and keeps each kind's plug-in in a registry behind one mutex.
 * On its first use through format or replace, the registry fills itself from
 * standardImportFormats. Both calls hand back copies of entries, so no caller keeps a reference
 * into the map once the lock is released. kindOfProvider asks the opened test of each kind in
 * kProviderOrder.
 */
#include "importing/assistant/ImportFormats.h"

#include <map>
#include <mutex>

#include "platform/Files.h"

namespace ImportSupport {

namespace {

// The endings, in the order they are tested.
struct Ending {
    std::string_view text;
    FileKind kind;
};
constexpr Ending kEndings[] = {
    {".pwk", FileKind::Version2},
    {".pwkd", FileKind::Version3},
    {".qif", FileKind::QIF},
    {".csv", FileKind::CSV},
};

constexpr FileKind kProviderOrder[] = {FileKind::Version2, FileKind::Version3, FileKind::Version33, FileKind::QIF,
                                       FileKind::CSV};

// Only ASCII A to Z is lowered, and the ending must already be lower case: "DATA.CSV" matches
// ".csv".
bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    std::string_view tail = name.substr(name.size() - ending.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// The registry, filled from the program's table on first use. Read by the workers, changed by tests.
struct Registry {
    std::mutex mutex;
    std::map<FileKind, ImportFormat> formats;
    bool filled = false;

    // The caller must hold mutex. The fill runs once, and later calls to replace are kept.
    std::map<FileKind, ImportFormat>& table() {
        if (!filled) {
            for (auto& [kind, format] : standardImportFormats()) formats[kind] = std::move(format);
            filled = true;
        }
        return formats;
    }
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

std::optional<FileKind> ImportFormats::kindOfName(std::string_view name, std::optional<std::uintmax_t> size) {
    for (const Ending& ending : kEndings)
        if (endsWithIgnoringCase(name, ending.text)) return ending.kind;
    // With no "." in the name, a size under 5,000,000 bytes or an unknown size gives version 2. A
    // 6,000,000-byte "notes" gives none.
    if (name.find('.') == std::string_view::npos && (!size || *size < kLargestNamelessDocument))
        return FileKind::Version2;
    return std::nullopt;
}

std::optional<FileKind> ImportFormats::kindOfFile(const std::filesystem::path& file) {
    const std::string name = platform::files::name(file);
    // The size only matters for a name without any ".".
    std::optional<std::uintmax_t> size;
    // The file is examined for its size only when the name has no ".".
    if (name.find('.') == std::string::npos) size = platform::files::fileSize(file);
    return kindOfName(name, size);
}

std::optional<FileKind> ImportFormats::kindOfProvider(const std::any& provider) {
    if (!provider.has_value()) return std::nullopt;
    // The first test that accepts the provider wins, so an earlier kind takes precedence when two
    // tests would both accept it.
    for (FileKind kind : kProviderOrder) {
        ImportFormat entry = format(kind);
        if (entry.opened && entry.opened(provider)) return kind;
    }
    return std::nullopt;
}

ImportFormat ImportFormats::format(FileKind kind) {
    Registry& shared = registry();
    std::lock_guard<std::mutex> lock(shared.mutex);
    auto& table = shared.table();
    auto found = table.find(kind);
    return found == table.end() ? ImportFormat{} : found->second;
}

ImportFormat ImportFormats::replace(FileKind kind, ImportFormat entry) {
    Registry& shared = registry();
    std::lock_guard<std::mutex> lock(shared.mutex);
    // operator[] creates a missing slot, so replacing a kind that had no entry answers an empty
    // ImportFormat.
    ImportFormat& slot = shared.table()[kind];
    return std::exchange(slot, std::move(entry));
}

}  // namespace ImportSupport
