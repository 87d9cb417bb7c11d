#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The program's four-part version (major, minor, bug-fix, release) and the version stamp of the data folder.
//
// A Version is a plain value. Its parts are ordered Major, Minor, Bug, Release everywhere: in the dotted text
// "4.0.1.7", in the stamp file and in comparison, which compares the parts as signed integers, the first that
// differs deciding (4.0.1.8 is higher than 4.0.1.7). Version::Current() is the running program's version, which the
// application shell records on App() when it is created; until then (a test that sets nothing) it is 0.0.0.0.
//
// The stamp file holds the four parts as four lines of decimal digits (a "-" for a negative part), each ended by
// "\n", in UTF-8 and nothing else. The reader takes "\n", "\r\n" and "\r" line ends and checks neither the number
// of lines nor their content: a missing or empty line, or one that does not start with an optionally signed run
// of digits that fits 64 bits, reads as 0, and trailing text after the digits of a line is ignored.
//
// Failures: a dotted text of other than four parts raises platform::OutOfBoundsException "Expected 4 parts"; the
// first part that is not an optionally signed run of decimal digits fitting 64 bits raises
// platform::TypeMismatchException "Expected major part numeric" (minor, bug, release likewise). A stamp file that
// cannot be read or written raises platform::IOException.
class Version {
public:
    int64_t Major = 0;
    int64_t Minor = 0;
    int64_t Bug = 0;
    int64_t Release = 0;

    constexpr Version() = default;
    constexpr Version(int64_t major, int64_t minor, int64_t bug, int64_t release)
        : Major(major), Minor(minor), Bug(bug), Release(release) {}
    // Parses the dotted form that ToDotNotationString writes.
    explicit Version(std::string_view dotted);

    // Reads the stamp-file format.
    static Version fromFile(const std::filesystem::path& file);
    // Writes the stamp-file format, replacing the file.
    void SaveToFile(const std::filesystem::path& file) const;

    // "4.0.1.7".
    std::string ToDotNotationString() const;

    // -1, 0 or 1 as this version is lower than, equal to or higher than the other; 1 against no version.
    int Operator_Compare(const std::optional<Version>& other) const;
    friend constexpr auto operator<=>(const Version&, const Version&) = default;

    // The running program's version, a new value on every call.
    static Version Current();
};

// The version stamp "Version" of the data folder, read once when the object is made. Nothing in the program
// writes it; MakeCurrentVersion exists for completeness and leaves this object's Version as it was read.
class VersionFile {
public:
    // Reads the file when it exists; a missing file gives no Version. A path that exists but is no readable file
    // raises platform::IOException.
    explicit VersionFile(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }
    const std::optional<Version>& version() const { return version_; }

    // False without a stamp; otherwise whether all four parts equal Version::Current().
    bool IsCurrentVersion() const;

    // Writes Version::Current() to the file.
    void MakeCurrentVersion() const;

private:
    std::filesystem::path file_;
    std::optional<Version> version_;
};
