/*
 * Parses, formats and compares four-part versions, and reads the data folder's stamp through
 * VersionFile. Dotted text passes a strict per-part check. Stamp lines go through leadingInteger,
 * which ignores trailing text and turns an unreadable line into 0. VersionFile reads the stamp
 * once when it is made. IsCurrentVersion compares that kept value with App()'s running version,
 * while MakeCurrentVersion writes the file without changing it.
 */
#include "domain/Version.h"

#include <array>
#include <charconv>
#include <vector>

#include "domain/App.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

// An optionally signed run of decimal digits that fits 64 bits, and nothing else.
std::optional<int64_t> strictInteger(std::string_view text) {
    std::string_view digits = text;
    // A lone sign leaves no digits, so it gives none. The digit loop rejects "1a", which
    // from_chars would partly accept.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars rejects a leading "+" but accepts "-", so only "+" is dropped: "+7" gives 7.
    if (text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflowing number such as "9223372036854775808" reports result_out_of_range and gives
    // none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The number a stamp line starts with; 0 when it starts with none or the number does not fit.
int64_t leadingInteger(std::string_view line) {
    // from_chars accepts a leading "-" but not "+" or a blank, so "+5" and " 5" read 0, while
    // "12abc" reads 12.
    int64_t value = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    return error == std::errc() ? value : 0;
}

}  // namespace

Version::Version(std::string_view dotted) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = dotted.find('.', start);
        // Consecutive dots yield empty parts, which strictInteger rejects later.
        parts.push_back(dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // The part count is checked first, so "a.b" raises OutOfBoundsException rather than
    // TypeMismatchException.
    if (parts.size() != 4) throw platform::OutOfBoundsException("Expected 4 parts");
    static constexpr std::array<const char*, 4> kPartNames{"major", "minor", "bug", "release"};
    std::array<int64_t, 4> values{};
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<int64_t> value = strictInteger(parts[i]);
        if (!value) throw platform::TypeMismatchException(std::string("Expected ") + kPartNames[i] + " part numeric");
        values[i] = *value;
    }
    Major = values[0];
    Minor = values[1];
    Bug = values[2];
    Release = values[3];
}

Version Version::fromFile(const std::filesystem::path& file) {
    std::vector<std::string> lines = platform::files::splitLines(platform::files::readText(file));
    // Missing lines read 0, so an empty file gives 0.0.0.0.
    auto line = [&](size_t i) { return i < lines.size() ? leadingInteger(lines[i]) : 0; };
    return Version(line(0), line(1), line(2), line(3));
}

void Version::SaveToFile(const std::filesystem::path& file) const {
    platform::files::writeLines(file, {std::to_string(Major), std::to_string(Minor), std::to_string(Bug),
                                       std::to_string(Release)});
}

std::string Version::ToDotNotationString() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Bug) + "." +
           std::to_string(Release);
}

int Version::Operator_Compare(const std::optional<Version>& other) const {
    if (!other) return 1;
    // The defaulted <=> compares the members in declaration order, Major first.
    auto order = *this <=> *other;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Version Version::Current() { return App().runningVersion(); }

VersionFile::VersionFile(std::filesystem::path file) : file_(std::move(file)) {
    // A missing file leaves version_ empty, while a directory or other non-file raises.
    if (!platform::files::exists(file_)) return;
    if (!platform::files::isFile(file_)) {
        throw platform::IOException("The version stamp " + file_.string() + " is not a file and cannot be read.");
    }
    version_ = Version::fromFile(file_);
}

// Without a stamp this short-circuits to false.
bool VersionFile::IsCurrentVersion() const { return version_ && Version::Current().Operator_Compare(version_) == 0; }

void VersionFile::MakeCurrentVersion() const { Version::Current().SaveToFile(file_); }
