#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"

namespace platform {

// A file operation that failed: the message names the operation, the path and the system's reason;
// errorNumber() is the errno value (0 when there is none).
class IOException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// Files and folders.
//
// Failure reporting is the same throughout: questions (exists, isFolder, fileSize, name, ...) never raise and
// answer false, none or an empty text; actions (create, read, write, list, remove, copy, move) raise
// IOException when they cannot do what was asked.
namespace files {

namespace fs = std::filesystem;

// Special folders. The environment is read on every call (nothing is cached), so a changed HOME or XDG_*
// variable takes effect at once. A relative XDG_* value is ignored, as the XDG rules require.
fs::path homeFolder();              // $HOME, else the password database's home
fs::path applicationDataFolder();   // $XDG_DATA_HOME, else ~/.local/share
fs::path preferencesFolder();       // $XDG_CONFIG_HOME, else ~/.config
fs::path documentsFolder();         // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
fs::path temporaryFolder();         // $TMPDIR, else /tmp

// Creates a new, empty, private folder inside the temporary folder.
fs::path makeTemporaryFolder(std::string_view prefix = "penwick");

bool exists(const fs::path& path);
bool isFolder(const fs::path& path);
bool isFile(const fs::path& path);
// Size in bytes of a regular file; none for a folder or a missing file.
std::optional<std::uintmax_t> fileSize(const fs::path& path);
// The last path component ("Accounts.sqlite").
std::string name(const fs::path& path);
// The extension without its dot ("pwkd"); empty when there is none (also for ".profile").
std::string extension(const fs::path& path);
// The last component as UTF-8 for showing to the user, whatever the file-name encoding.
std::string displayName(const fs::path& path);

// Creates one folder (its parent must exist) or a folder with all missing parents. True when created,
// false when the folder already existed; anything else raises. Every folder created is private, open to its
// owner only (0700) whatever the umask; a folder that already existed keeps its permissions.
bool createFolder(const fs::path& path);
bool createFolders(const fs::path& path);
// Creates an empty file readable and writable by its owner only (0600) whatever the umask. True when created,
// false when something already stood at the path (left as it was); anything else raises.
bool createPrivateFile(const fs::path& path);
// Makes what stands at the path private, whatever its permissions were: a folder open to its owner only (0700),
// anything else readable and writable by its owner only (0600). A symbolic link is left alone, and so is what it
// points to. A missing path or permissions that cannot be set raise.
void makePrivate(const fs::path& path);
// makePrivate for the folder and everything in it at any depth; links are neither changed nor followed.
void makeFolderTreePrivate(const fs::path& folder);

// The whole file.
std::string readBytes(const fs::path& path);
// The whole file as UTF-8 text, without a leading byte-order mark. Line ends are left as they are.
std::string readText(const fs::path& path);
// Splits at "\n", "\r\n" and "\r". A line end at the very end does not start another line; "" gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Writes the bytes as the whole content of the file, creating or truncating it.
void writeBytes(const fs::path& path, std::string_view bytes);
// Writes UTF-8 text as it is: no byte-order mark, and "\n" line ends are the caller's.
void writeText(const fs::path& path, std::string_view text);
// Joins the lines, each ended by "\n", and writes them.
void writeLines(const fs::path& path, const std::vector<std::string>& lines);
// Writes the bytes as the whole content of the file, creating or truncating it, and leaves no partial file: when
// a write or the closing fails, the regular file it was writing is removed before IOException is raised. A file
// that cannot be opened is left as it was.
void writeWholeFile(const fs::path& path, std::string_view bytes);
// Appends the bytes to the file, creating it when missing. The file ends readable and writable by its owner only
// (0600) whatever the umask, also when it existed with other permissions.
void appendToPrivateFile(const fs::path& path, std::string_view bytes);
// Replaces the file's content atomically: the bytes go to a temporary file in the same folder, which is
// flushed to disk and renamed over the file. Readers see the old or the new content, never a mix; a failure
// leaves the old file as it was. An existing file's permissions are kept.
void replaceFile(const fs::path& path, std::string_view bytes);
// replaceFile for a file only its owner may read: the new content is 0600 whatever the umask and whatever the old
// file's permissions were, and so is the temporary file from the start.
void replacePrivateFile(const fs::path& path, std::string_view bytes);

// The entries of a folder, sorted by name (byte order).
std::vector<fs::path> listFolder(const fs::path& folder);

// Removes a file or an empty folder. False when nothing was there.
bool remove(const fs::path& path);
// Removes a file or a folder with everything in it. False when nothing was there.
bool removeAll(const fs::path& path);
// Copies a file. An existing destination raises unless overwrite is set.
void copyFile(const fs::path& from, const fs::path& to, bool overwrite = false);
// Moves a file or folder to a new path, also across file systems. An existing destination raises.
void move(const fs::path& from, const fs::path& to);

// An exclusive advisory lock (flock) on a lock file, held from tryAcquire until release or destruction. The
// kernel drops the lock when the process ends, however it ends, so the lock of a dead process never blocks.
// Two objects exclude each other also inside one process. The lock file is created private when missing and
// stays in place afterwards (removing it would let a later holder lock a file that another already opened).
class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock() { release(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Takes the lock without waiting; a lock this object held is released first. False when another holder
    // has it; IOException when the lock file cannot be created or opened.
    bool tryAcquire(const fs::path& lockFile);
    void release();
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace files
}  // namespace platform
