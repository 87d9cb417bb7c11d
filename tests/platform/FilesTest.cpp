/*
 * Exercises the files helpers against a real temporary folder. It covers special folders taken
 * from HOME and the XDG variables, text reading and line splitting, and whole-file and replacing
 * writes that leave nothing partial behind. It also covers questions that answer instead of
 * raising, owner-only permissions under any umask, and folder actions. ScopedEnv swaps an
 * environment variable for one scope, and readStream reads a file with the standard library so
 * checks do not rest on the helpers under test. Failures arrive as IOException, carrying the errno
 * value and a message.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/Files.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFailures.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sets (or with nullptr removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv can replace the string that getenv
        // pointed to.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Restores the value seen at construction, or removes the variable if there was none. Nested
    // objects for one name unwind in reverse order, so each one restores the value the one before
    // it set.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the object, as the string literals
    // used here do.
    const char* name_;
    std::optional<std::string> old_;
};

std::string readStream(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Files, FilesSpecialFoldersFollowTheEnvironmentOnEveryCall) {
    testsupport::TempDir dir;
    // HOME points into the temporary folder, so the defaults used for unset or relative XDG values
    // land in a known place.
    ScopedEnv home("HOME", (dir.path() / "home").c_str());
    {
        ScopedEnv data("XDG_DATA_HOME", (dir.path() / "data1").c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config1").c_str());
        EXPECT_EQ(files::applicationDataFolder(), dir.path() / "data1");
        EXPECT_EQ(files::preferencesFolder(), dir.path() / "config1");
        // Set after data, so the call below shows nothing is cached between calls. On leaving the
        // block, data2 unwinds first and then data.
        ScopedEnv data2("XDG_DATA_HOME", (dir.path() / "data2").c_str());
        EXPECT_EQ(files::applicationDataFolder(), dir.path() / "data2");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        // A relative XDG value is treated as unset, so the default under HOME is used.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");
        EXPECT_EQ(files::applicationDataFolder(), dir.path() / "home" / ".local" / "share");
        EXPECT_EQ(files::preferencesFolder(), dir.path() / "home" / ".config");
        EXPECT_EQ(files::homeFolder(), dir.path() / "home");
    }

    ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config").c_str());
    files::createFolders(dir.path() / "config");
    EXPECT_EQ(files::documentsFolder(), dir.path() / "home" / "Documents");  // no user-dirs.dirs
    // $HOME expands, and CRLF line ends and spaces around the equals sign are accepted.
    // Backslash-escaped quotes become quotes, a relative path falls back to the default, and a
    // longer key that merely starts with XDG_DOCUMENTS_DIR does not match.
    struct Case {
        const char* contents;
        fs::path expected;
    } cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         dir.path() / "home" / "Papers"},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\r\n", "/srv/shared docs"},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Docs\\\"\"\n", dir.path() / "home" / "My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", dir.path() / "home" / "Documents"},  // invalid: the default
        {"XDG_DOCUMENTS_DIRX=\"/elsewhere\"\n", dir.path() / "home" / "Documents"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so every lookup must read it again.
        files::writeText(dir.path() / "config" / "user-dirs.dirs", c.contents);
        EXPECT_EQ(files::documentsFolder(), c.expected) << c.contents;
    }
    files::writeText(dir.path() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // HOME changes after the file is written, and the same $HOME/Papers entry now expands under
    // the new home, so expansion happens on each call.
    ScopedEnv otherHome("HOME", (dir.path() / "other").c_str());
    EXPECT_EQ(files::documentsFolder(), dir.path() / "other" / "Papers");

    // With TMPDIR pointed at the temporary folder, the folders made below appear there and can be
    // inspected.
    ScopedEnv tmp("TMPDIR", dir.path().c_str());
    EXPECT_EQ(files::temporaryFolder(), dir.path());
    fs::path made = files::makeTemporaryFolder("unit");
    EXPECT_EQ(made.parent_path(), dir.path());
    EXPECT_TRUE(files::isFolder(made));
    // rfind from position 0 only matches at the start, so this checks that the name begins with
    // the prefix and a dash.
    EXPECT_EQ(files::name(made).rfind("unit-", 0), 0u);
    // A second folder with the same prefix gets a different name.
    EXPECT_NE(files::makeTemporaryFolder("unit"), made);
}

TEST(Files, FilesTextIsUTF8WithoutBOMAndAnyLineEndReads) {
    testsupport::TempDir dir;
    fs::path file = dir / "phrases.txt";
    // writeLines ends every line, the last one included, with a single newline.
    files::writeLines(file, {"Grüße", "Café"});
    EXPECT_EQ(files::readBytes(file), "Grüße\nCafé\n");  // no BOM, "\n" line ends
    EXPECT_EQ(files::readText(file), "Grüße\nCafé\n");

    files::writeBytes(file, "\xEF\xBB\xBFwith BOM\r\n");
    // readText drops the byte order mark but keeps CRLF. readBytes keeps all 13 bytes: 3 for the
    // mark, 8 for the words and 2 for CRLF.
    EXPECT_EQ(files::readText(file), "with BOM\r\n");
    EXPECT_EQ(files::readBytes(file).size(), 13u);

    // splitLines accepts LF, CRLF and a lone CR. A final line end adds no empty line, while
    // consecutive ends each close an empty one.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"\n\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // "\n\r" is two line ends
    };
    for (const auto& c : cases) EXPECT_EQ(files::splitLines(c.text), c.lines) << c.text;

    EXPECT_THROW(files::readBytes(dir / "missing.txt"), IOException);
    // Catches the exception again to check its errno and that its message names the missing file.
    try {
        files::readBytes(dir / "missing.txt");
    } catch (const IOException& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
        EXPECT_NE(e.message().find("missing.txt"), std::string::npos);
    }
    EXPECT_THROW(files::readBytes(dir.path()), IOException);
    EXPECT_THROW(files::writeText(dir / "no-folder" / "x.txt", "x"), IOException);
}

TEST(Files, FilesWholeFileLeavesNoPartialFileBehind) {
    testsupport::TempDir dir;
    fs::path file = dir / "Checking.txt";
    files::writeWholeFile(file, "old content that is longer\n");
    // The shorter second write must leave none of the longer first content.
    files::writeWholeFile(file, "new\n");  // replaces, no BOM, nothing added
    EXPECT_EQ(readStream(file), "new\n");

    // A write that fails half-way (past the process's file size limit) removes what it wrote, also when it had
    // replaced an existing file.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an existing file" : "a new file");
        // When existed is true, the file holds earlier content before the failing write, and still
        // nothing may stand at the path afterwards.
        if (existed)
            files::writeWholeFile(file, "kept?\n");
        else
            files::remove(file);
        // A size limit of 4096, far below the 10000 bytes written, makes the write fail part-way
        // with EFBIG.
        testsupport::ScopedFileSizeLimit limit(4096);
        try {
            files::writeWholeFile(file, std::string(10000, 'x'));
            ADD_FAILURE() << "a write past the size limit must raise";
        } catch (const IOException& e) {
            EXPECT_EQ(e.errorNumber(), EFBIG);
        }
        EXPECT_FALSE(files::exists(file));
    }

    // A path that cannot be opened is left as it was.
    fs::path folder = dir / "folder";
    files::createFolder(folder);
    EXPECT_THROW(files::writeWholeFile(folder, "x"), IOException);
    EXPECT_TRUE(files::isFolder(folder));
    EXPECT_THROW(files::writeWholeFile(dir / "missing" / "x.txt", "x"), IOException);
}

TEST(Files, FilesReplaceIsAtomicAndKeepsPermissions) {
    testsupport::TempDir dir;
    fs::path file = dir / "Description Include.txt";
    files::replaceFile(file, "first\n");  // creates a missing file
    EXPECT_EQ(files::readText(file), "first\n");

    // Set to 0640 before replacing, to check afterwards that the replacement carries the
    // permissions over.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // A reader that has the old file open keeps seeing the whole old content: the new one is a new file.
    std::ifstream reader(file, std::ios::binary);
    files::replaceFile(file, "second, and longer\n");
    // The reader opened before the replace still reads the old six bytes. That holds only if the
    // path now names a new file instead of the old one rewritten in place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "first\n");
    EXPECT_EQ(readStream(file), "second, and longer\n");

    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(files::listFolder(dir.path()), std::vector<fs::path>{file});

    // A failure at the last step (here: a folder stands at the path) leaves no temporary file behind.
    fs::path blocked = dir / "blocked";
    files::createFolder(blocked);
    EXPECT_THROW(files::replaceFile(blocked, "x"), IOException);
    EXPECT_TRUE(files::isFolder(blocked));
    EXPECT_EQ(files::listFolder(dir.path()), (std::vector<fs::path>{file, blocked}));  // byte order: "D" < "b"
    EXPECT_THROW(files::replaceFile(dir / "missing-folder" / "x", "x"), IOException);
}

TEST(Files, FilesQuestionsNeverRaise) {
    testsupport::TempDir dir;
    fs::path file = dir / "Accounts.sqlite";
    files::writeBytes(file, std::string(1234, 'x'));
    EXPECT_TRUE(files::exists(file));
    EXPECT_TRUE(files::isFile(file));
    EXPECT_FALSE(files::isFolder(file));
    EXPECT_TRUE(files::isFolder(dir.path()));
    // fileSize answers nullopt for a folder or a missing path instead of raising, as every
    // question in this test does.
    EXPECT_EQ(files::fileSize(file), 1234u);
    EXPECT_EQ(files::fileSize(dir.path()), std::nullopt);
    EXPECT_EQ(files::fileSize(dir / "missing"), std::nullopt);
    EXPECT_FALSE(files::exists(dir / "missing"));

    struct Case {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/a/b/Backup.pwkd", "Backup.pwkd", "pwkd"},
        {"archive.tar.gz", "archive.tar.gz", "gz"},
        {"/home/u/.profile", ".profile", ""},
        {"noext", "noext", ""},
        {"", "", ""},
    };
    // The extension is the text after the last dot. A name whose only dot is its first character
    // has none, and an empty path gives an empty name and extension.
    for (const auto& c : cases) {
        EXPECT_EQ(files::name(c.path), c.name) << c.path;
        EXPECT_EQ(files::extension(c.path), c.extension) << c.path;
    }
    EXPECT_EQ(files::displayName(dir / "Grüße.txt"), "Grüße.txt");
    // A name that is not valid UTF-8 must still give valid UTF-8 for display; the exact
    // replacement is not checked.
    std::string shown = files::displayName(dir / "bad\xFF\xFEname");  // not UTF-8 on disk
    EXPECT_TRUE(g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr)) << shown;
}

TEST(Files, FilesNewFoldersAndPrivateFilesAreOwnerOnlyWhateverTheUmask) {
    testsupport::TempDir dir;
    // Masks st_mode down to the permission and special bits, dropping the file-type bits.
    auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    // 0277 clears owner write, so a folder created 0700 would end at 0500 and a file created 0600
    // at 0400. Reaching 0700 and 0600 anyway shows the modes do not depend on the mask.
    for (mode_t mask : {mode_t(022), mode_t(000), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        mode_t previous = umask(mask);
        fs::path top = dir / ("umask-" + std::to_string(mask));
        // The && chain stops at the first false, and each create must answer true for a path that
        // did not exist.
        bool created = files::createFolders(top / "share" / "Penwick") && files::createFolder(top / "single") &&
                       files::createPrivateFile(top / "share" / "Penwick" / "Accounts.sqlite");
        // The umask is restored before the ASSERT below, which returns on failure and would
        // otherwise leave the mask changed for later tests.
        umask(previous);
        ASSERT_TRUE(created);
        for (const fs::path& folder : {top, top / "share", top / "share" / "Penwick", top / "single"})
            EXPECT_EQ(mode(folder), 0700u) << folder;
        EXPECT_EQ(mode(top / "share" / "Penwick" / "Accounts.sqlite"), 0600u);
    }

    // What already stands at the path is left as it was.
    fs::path existing = dir / "existing.txt";
    files::writeText(existing, "kept");
    ASSERT_EQ(chmod(existing.c_str(), 0644), 0);
    // createPrivateFile answers false when something already stands at the path, leaving a file's
    // mode and content alone, and it refuses a folder the same way. A missing parent raises
    // instead.
    EXPECT_FALSE(files::createPrivateFile(existing));
    EXPECT_EQ(mode(existing), 0644u);
    EXPECT_EQ(files::readText(existing), "kept");
    EXPECT_FALSE(files::createPrivateFile(dir.path()));
    EXPECT_THROW(files::createPrivateFile(dir / "missing" / "x"), IOException);
}

// A data folder as an older version or a wide umask left it: everything in it at any depth becomes owner-only,
// folders 0700 and files 0600 whatever they were; a link and what it points to outside are left alone.
TEST(Files, FilesAFolderTreeIsMadePrivate) {
    testsupport::TempDir dir;
    const fs::path top = dir / "Penwick";
    const fs::path outside = dir / "outside.txt";
    struct Entry {
        fs::path path;
        bool folder;
        unsigned before;
    };
    const std::vector<Entry> entries = {
        {top, true, 0755},
        {top / "Accounts", true, 0777},
        {top / "Accounts" / "Accounts.sqlite", false, 0644},
        {top / "Accounts" / "Accounts.sqlite-journal", false, 0666},
        {top / "Crash Logs", true, 0500},
        {top / "Crash Logs" / "2020-01-02-030405.text", false, 0444},
        {top / "Settings.sqlite", false, 04755},
    };
    // Created before any mode is narrowed, so every parent can still be written.
    for (const Entry& entry : entries) {
        if (entry.folder)
            fs::create_directory(entry.path);
        else
            files::writeText(entry.path, "x");
    }
    files::writeText(outside, "not ours");
    ASSERT_EQ(chmod(outside.c_str(), 0644), 0);
    // The link leads out of the tree and must not be followed, so the outside file keeps 0644.
    fs::create_symlink(outside, top / "link");
    // Deepest first, so that a closed folder does not keep the test out.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        ASSERT_EQ(chmod(entry->path.c_str(), entry->before), 0) << entry->path;

    // Every entry must end at 0700 or 0600, including the 0500 folder without owner write and the
    // 04755 file, whose set-user-ID bit goes.
    files::makeFolderTreePrivate(top);
    for (const Entry& entry : entries)
        EXPECT_EQ(testsupport::modeOf(entry.path), entry.folder ? 0700u : 0600u) << entry.path;
    EXPECT_EQ(testsupport::modeOf(outside), 0644u);
    EXPECT_TRUE(fs::is_symlink(top / "link"));

    // A missing path raises both for the tree call and for a single path.
    EXPECT_THROW(files::makeFolderTreePrivate(dir / "missing"), IOException);
    EXPECT_THROW(files::makePrivate(dir / "missing"), IOException);
}

// Files written for their owner alone are 0600 whatever the umask, also when they existed wider: appended to (as
// crash logs are) or replaced (as phrase lists are).
TEST(Files, FilesPrivateWritesAreOwnerOnlyWhateverTheUmask) {
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        // Both helpers share one signature, so a single loop runs each of them through the same
        // checks.
        std::function<void(const fs::path&, std::string_view)> write;
        const char* expected;  // after "old\n", then "new\n"
    };
    const std::vector<Case> cases = {
        {"appended", files::appendToPrivateFile, "old\nnew\n"},
        {"replaced", files::replacePrivateFile, "new\n"},
    };
    for (const Case& c : cases) {
        for (mode_t mask : {mode_t(000), mode_t(022)}) {
            SCOPED_TRACE(std::string(c.what) + " under umask " + std::to_string(mask));
            testsupport::ScopedUmask scoped(mask);
            fs::path made = dir / (std::string(c.what) + "-made-" + std::to_string(mask));
            c.write(made, "old\n");
            EXPECT_EQ(testsupport::modeOf(made), 0600u);

            fs::path wide = dir / (std::string(c.what) + "-wide-" + std::to_string(mask));
            files::writeText(wide, "old\n");
            // 0666 stands for a file left wide; after the write it must be narrowed to 0600 and
            // also hold the expected text.
            ASSERT_EQ(chmod(wide.c_str(), 0666), 0);
            c.write(wide, "new\n");
            EXPECT_EQ(testsupport::modeOf(wide), 0600u);
            EXPECT_EQ(files::readText(wide), c.expected);
        }
        EXPECT_THROW(c.write(dir / "missing" / "x", "x"), IOException);
    }
    // Nothing of the replacements is left behind.
    for (const fs::path& entry : files::listFolder(dir.path()))
        EXPECT_EQ(entry.filename().string().find(".tmp-"), std::string::npos) << entry;
}

TEST(Files, FilesFolderActions) {
    testsupport::TempDir dir;
    fs::path folder = dir / "Penwick";
    // createFolder answers true only when it made the folder and false when it was already there.
    // It raises when the parent is missing or a file stands at the path, and createFolders behaves
    // the same but makes missing parents.
    EXPECT_TRUE(files::createFolder(folder));
    EXPECT_FALSE(files::createFolder(folder));  // already there
    EXPECT_THROW(files::createFolder(dir / "x" / "y"), IOException);
    EXPECT_TRUE(files::createFolders(dir / "x" / "y" / "z"));
    EXPECT_FALSE(files::createFolders(dir / "x" / "y" / "z"));
    files::writeText(folder / "file", "x");
    EXPECT_THROW(files::createFolder(folder / "file"), IOException);
    EXPECT_THROW(files::createFolders(folder / "file"), IOException);

    for (const char* n : {"b", "a", "C", "a2"}) files::writeText(folder / n, n);
    std::vector<std::string> names;
    // listFolder sorts by bytes, so uppercase C comes before the lowercase names, and a comes
    // before a2.
    for (const auto& entry : files::listFolder(folder)) names.push_back(files::name(entry));
    EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "a2", "b", "file"}));
    try {
        files::listFolder(dir / "missing");
        ADD_FAILURE() << "listing a missing folder must raise";
    } catch (const IOException& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }

    files::copyFile(folder / "a", folder / "copy");
    EXPECT_EQ(files::readText(folder / "copy"), "a");
    // Without overwrite, an existing target raises and keeps its content; with overwrite set to
    // true it is replaced.
    EXPECT_THROW(files::copyFile(folder / "b", folder / "copy"), IOException);
    EXPECT_EQ(files::readText(folder / "copy"), "a");
    files::copyFile(folder / "b", folder / "copy", /*overwrite=*/true);
    EXPECT_EQ(files::readText(folder / "copy"), "b");

    files::move(folder / "copy", dir / "moved");
    EXPECT_FALSE(files::exists(folder / "copy"));
    EXPECT_EQ(files::readText(dir / "moved"), "b");
    EXPECT_THROW(files::move(folder / "a", dir / "moved"), IOException);  // never over an existing file
    EXPECT_EQ(files::readText(dir / "moved"), "b");
    EXPECT_TRUE(files::exists(folder / "a"));
    // The x tree, moved in from the root of the temporary folder, keeps its nested folders.
    files::move(dir / "x", folder / "x");  // folders move too
    EXPECT_TRUE(files::isFolder(folder / "x" / "y" / "z"));

    // remove answers true when it removed something and false when nothing was there, and it
    // raises for a non-empty folder. removeAll deletes the whole tree and answers false once the
    // tree is gone.
    EXPECT_TRUE(files::remove(dir / "moved"));
    EXPECT_FALSE(files::remove(dir / "moved"));
    EXPECT_THROW(files::remove(folder), IOException);  // not empty
    EXPECT_TRUE(files::removeAll(folder));
    EXPECT_FALSE(files::exists(folder));
    EXPECT_FALSE(files::removeAll(folder));
}
