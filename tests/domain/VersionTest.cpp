/*
 * Tests for Version, which parses dotted text of exactly four parts within the int64 range, orders
 * versions part by part, and writes and reads a four-line stamp file, and for VersionFile, which
 * says whether a stamp matches the running program. Parse failures throw OutOfBoundsException when
 * the part count is wrong and TypeMismatchException naming the first part that is not a whole
 * number. RunningVersion swaps the process-wide running version for one test and restores it on
 * destruction, so any test that depends on the running version must hold one. A VersionFile reads
 * its stamp once, when it is constructed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/App.h"
#include "domain/Version.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Sets the running version for one test and puts the previous one back.
class RunningVersion {
public:
    // The previous version is captured before it is replaced, so the destructor can put it back.
    explicit RunningVersion(const Version& version) : previous_(App().runningVersion()) {
        App().setRunningVersion(version);
    }
    ~RunningVersion() { App().setRunningVersion(previous_); }

private:
    Version previous_;
};

}  // namespace

TEST(VersionText, DottedTextsParseOrSayWhichPartIsWrong) {
    struct Case {
        std::string text;
        std::optional<Version> parsed;
        std::string failure;
        // Chooses which exception the failure must raise: true for a part count other than four,
        // false for a part that does not read as a number.
        bool outOfBounds;
    };
    const std::vector<Case> cases = {
        {"4.0.1.7", Version(4, 0, 1, 7), "", false},
        {"-1.+2.0.9223372036854775807", Version(-1, 2, 0, INT64_MAX), "", false},
        {"4.0.1", std::nullopt, "Expected 4 parts", true},
        {"4.0.1.7.2", std::nullopt, "Expected 4 parts", true},
        {"", std::nullopt, "Expected 4 parts", true},
        {"4.x.1.7", std::nullopt, "Expected minor part numeric", false},
        {"a.b.c.d", std::nullopt, "Expected major part numeric", false},
        {"4.0..7", std::nullopt, "Expected bug part numeric", false},
        {"4.0.1. 7", std::nullopt, "Expected release part numeric", false},
        {"4.0.1.7e1", std::nullopt, "Expected release part numeric", false},
        {"4.0.1.-", std::nullopt, "Expected release part numeric", false},
        {"4.0.1.9223372036854775808", std::nullopt, "Expected release part numeric", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.parsed) {
            Version version(c.text);
            EXPECT_EQ(version, *c.parsed);
            // Printing a parsed version and parsing that text again must give an equal version.
            EXPECT_EQ(Version(version.ToDotNotationString()), version);
            continue;
        }
        // Only the two expected exception types are caught, so any other type escapes and fails
        // the test.
        try {
            Version version(c.text);
            ADD_FAILURE() << "parsed as " << version.ToDotNotationString();
        } catch (const platform::OutOfBoundsException& e) {
            EXPECT_TRUE(c.outOfBounds);
            EXPECT_EQ(e.message(), c.failure);
        } catch (const platform::TypeMismatchException& e) {
            EXPECT_FALSE(c.outOfBounds);
            EXPECT_EQ(e.message(), c.failure);
        }
    }
    EXPECT_EQ(Version(4, 0, 1, 7).ToDotNotationString(), "4.0.1.7");
}

TEST(VersionOrder, TheFirstDifferingPartDecidesAndNoVersionIsLower) {
    struct Case {
        Version left;
        std::optional<Version> right;
        int expected;
    };
    const std::vector<Case> cases = {
        {Version(4, 0, 1, 7), Version(4, 0, 2, 0), -1},
        {Version(4, 1, 0, 0), Version(4, 0, 9, 9), 1},
        {Version(4, 0, 1, 7), Version(4, 0, 1, 7), 0},
        {Version(4, 0, 1, 8), Version(4, 0, 1, 7), 1},
        {Version(-1, 0, 0, 0), Version(0, 0, 0, 0), -1},
        {Version(0, 0, 0, 0), std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.ToDotNotationString());
        EXPECT_EQ(c.left.Operator_Compare(c.right), c.expected);
        if (c.right) {
            EXPECT_EQ(c.left < *c.right, c.expected < 0);
        }
    }
}

TEST(VersionStamp, FourLinesWrittenAndReadBackAndNeverRefused) {
    testsupport::TempDir dir;
    fs::path file = dir / "Version";
    Version(4, 0, 1, 7).SaveToFile(file);
    EXPECT_EQ(platform::files::readBytes(file), "4\n0\n1\n7\n");
    Version(-3, 12, 0, 1).SaveToFile(file);
    EXPECT_EQ(Version::fromFile(file), Version(-3, 12, 0, 1));

    struct Case {
        std::string text;
        Version read;
    };
    // Reading a stamp never throws on bad content. Lines may end in LF, CR or CRLF, and a missing
    // line reads as 0. An unreadable line also reads as 0: in the fifth case the blank line gives
    // 0, "12abc" gives 12, and the overflowing line gives 0, which makes 4.0.12.0.
    const std::vector<Case> cases = {
        {"4\r\n0\r\n1\r\n7", Version(4, 0, 1, 7)},
        {"4\r0\r1\r7\r", Version(4, 0, 1, 7)},
        {"4\n0\n1\n", Version(4, 0, 1, 0)},
        {"4\nx\n1\n7\n", Version(4, 0, 1, 7)},
        {"4\n\n12abc\n99999999999999999999\n", Version(4, 0, 12, 0)},
        {"", Version()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::files::writeText(file, c.text);
        EXPECT_EQ(Version::fromFile(file), c.read);
    }
}

TEST(VersionStamp, CurrentOnlyWhenAllFourPartsMatchTheRunningProgram) {
    RunningVersion running(Version(4, 0, 1, 0));
    testsupport::TempDir dir;
    fs::path file = dir / "Version";

    VersionFile missing(file);
    EXPECT_FALSE(missing.version());
    EXPECT_FALSE(missing.IsCurrentVersion());
    // Constructing a VersionFile for an absent path only reads, and leaves the path absent.
    EXPECT_FALSE(fs::exists(file)) << "reading a missing stamp made it";

    missing.MakeCurrentVersion();
    EXPECT_EQ(Version::fromFile(file), Version(4, 0, 1, 0));
    EXPECT_FALSE(missing.IsCurrentVersion()) << "an object answers from what it read when it was made";
    // A new object reads the stamp just written, unlike the one made before the write.
    EXPECT_TRUE(VersionFile(file).IsCurrentVersion());

    for (const Version& other : {Version(5, 0, 1, 0), Version(4, 1, 1, 0), Version(4, 0, 2, 0), Version(4, 0, 1, 7)}) {
        SCOPED_TRACE(other.ToDotNotationString());
        other.SaveToFile(file);
        EXPECT_FALSE(VersionFile(file).IsCurrentVersion());
    }

    fs::remove(file);
    fs::create_directory(file);
    // A directory at the stamp's path makes construction throw, rather than being taken as a
    // missing stamp.
    EXPECT_THROW(VersionFile{file}, platform::IOException);
}
