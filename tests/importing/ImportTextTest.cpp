/*
 * Checks decodeImportText and readImportText. Raw bytes become UTF-8 text or a failure string. A
 * path that cannot be read as a regular file gives kFileNotReadable, and reading changes nothing
 * on disk. The tests build a folder, a named pipe, a dangling link and an unreadable file with
 * POSIX calls and permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "importing/ImportText.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

using namespace ImportSupport;
namespace fs = std::filesystem;

// ok() must be true exactly when failure is empty, and text must stay empty on every failure. NUL
// bytes, a UTF-16 mark even with nothing after it, form feed and DEL each refuse the whole file.
TEST(ImportText, BytesToText) {
    using namespace std::string_literals;
    // Cases holding NUL are built with the s suffix, because a plain literal would end the string
    // at its first NUL.
    struct Case {
        std::string bytes;
        std::string text;     // expected when read
        std::string_view failure;
    } cases[] = {
        {"", "", {}},
        {"a,b\r\nc\rd\n\te", "a,b\r\nc\rd\n\te", {}},
        {"\xEF\xBB\xBFx", "x", {}},                                  // the UTF-8 mark is dropped
        {"caf\xC3\xA9", "caf\xC3\xA9", {}},                          // UTF-8 stays
        {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", {}},            // Windows-1252: e acute, euro sign
        {"a\0b"s, "", kFileNotText},
        {"\xFF\xFE" "a\0"s, "", kFileNotText},                        // UTF-16 little end first
        {"\xFE\xFF\0a"s, "", kFileNotText},
        {"\xFF\xFE", "", kFileNotText},                              // the UTF-16 mark alone
        {"\x89PNG\r\n\x1A\n", "", kFileNotText},
        {"line\x0C", "", kFileNotText},                              // form feed
        {"del\x7F", "", kFileNotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        ImportText got = decodeImportText(c.bytes);
        EXPECT_EQ(got.failure, c.failure);
        EXPECT_EQ(got.ok(), c.failure.empty());
        EXPECT_EQ(got.text, c.text);
    }
}

// None of these four paths is a readable regular file: one is missing, one is a folder, one is a
// named pipe and one is a link to a target that does not exist.
TEST(ImportText, WhatCannotBeReadIsNamedAndLeftAlone) {
    testsupport::TempDir dir;
    fs::path folder = dir / "folder.qif";
    fs::create_directory(folder);
    fs::path pipe = dir / "pipe.csv";
    // mkfifo returns 0 when the pipe is made; 0600 gives only the owner read and write.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::path dangling = dir / "link.qif";
    fs::create_symlink(dir / "gone", dangling);

    for (const fs::path& path : {dir / "missing.qif", folder, pipe, dangling}) {
        SCOPED_TRACE(path.string());
        ImportText got = readImportText(path);
        EXPECT_EQ(got.failure, kFileNotReadable);
        EXPECT_TRUE(got.text.empty());
    }
    // Nothing was made where a file was missing or a link pointed nowhere.
    EXPECT_FALSE(fs::exists(dir / "missing.qif"));
    // Reading through the dangling link must not create its target.
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // The pipe is still a pipe after the read attempt.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(ImportText, AFileWithoutReadPermissionCannotBeRead) {
    // Root passes file permission checks, so removing every permission would not make the file
    // unreadable.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    testsupport::TempDir dir;
    fs::path file = dir / "secret.qif";
    platform::files::writeText(file, "!Type:Bank\n");
    // perms::none clears every permission bit, including the owner's read.
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(readImportText(file).failure, kFileNotReadable);
}

TEST(ImportText, ReadingLeavesTheFileAsItWas) {
    testsupport::TempDir dir;
    fs::path file = dir / "Bank.qif";
    // The bytes begin with the three-byte UTF-8 mark, which readImportText drops from the text;
    // hence substr(3) below.
    std::string bytes = "\xEF\xBB\xBF!Type:Bank\r\nD1/1/2020\r\n^\r\n";
    platform::files::writeBytes(file, bytes);
    // Read-only permission, a saved modification time and raw bytes let the checks below show that
    // the file's contents, time and mode were not touched.
    fs::permissions(file, fs::perms::owner_read);
    auto modified = fs::last_write_time(file);

    ImportText got = readImportText(file);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.text, bytes.substr(3));
    EXPECT_EQ(platform::files::readBytes(file), bytes);
    EXPECT_EQ(fs::last_write_time(file), modified);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read);
    // readImportBytes returns the raw bytes with the mark still in them.
    EXPECT_EQ(readImportBytes(file).bytes, bytes);
}
