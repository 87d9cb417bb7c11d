/*
 * Provides Linux file-system helpers: XDG folder lookup, whole-file reads and writes through POSIX
 * descriptors, files and folders created with owner-only permissions, atomic replacement through a
 * temporary file, listing, deletion, copying, moving and an advisory exclusive lock. Each failure
 * raises IOException with a message that names the action and the path, and an error number taken
 * from errno or the error_code. FileDescriptor closes what a function opens on every exit path,
 * and writes loop until every byte is out.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::files {

namespace {

// The message reads as the action, the path, then the system's text for the error number, which is
// also passed on as the exception's error number.
[[noreturn]] void fail(std::string_view what, const fs::path& path, int errorNumber) {
    throw IOException(std::string(what) + " " + path.string() + ": " + std::strerror(errorNumber), errorNumber);
}

[[noreturn]] void fail(std::string_view what, const fs::path& path, const std::error_code& ec) {
    throw IOException(std::string(what) + " " + path.string() + ": " + ec.message(), ec.value());
}

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> absoluteFromEnvironment(const char* variable) {
    // An unset or empty variable counts as absent too, and the caller then falls back to a folder
    // under home.
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The value of one entry of user-dirs.dirs, such as XDG_DOCUMENTS_DIR="$HOME/Documents": a quoted path that
// is absolute or starts with $HOME, backslash escapes allowed.
std::optional<fs::path> userDirsEntry(std::string_view line, std::string_view key) {
    // The key must begin the line after any blanks. A longer name that starts with the key fails
    // at the '=' test below.
    auto skipBlanks = [&](size_t i) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        return i;
    };
    size_t i = skipBlanks(0);
    if (line.substr(i, key.size()) != key) return std::nullopt;
    i = skipBlanks(i + key.size());
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    i = skipBlanks(i + 1);
    if (i >= line.size() || line[i] != '"') return std::nullopt;
    std::string value;
    bool closed = false;
    for (++i; i < line.size(); ++i) {
        // A backslash takes the next character literally, so \" puts a quote into the path. A
        // backslash at the very end is copied, and the value then never closes.
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    if (!closed) return std::nullopt;
    constexpr std::string_view kHome = "$HOME";
    // "$HOME/Documents" becomes the home folder plus "Documents", and "$HOME" alone becomes the
    // home folder. "$HOMEDIR/x" does not match and, being relative, is refused.
    if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        std::string rest = value.substr(kHome.size());
        while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
        return rest.empty() ? homeFolder() : homeFolder() / rest;
    }
    if (!value.empty() && value.front() == '/') return fs::path(value);
    return std::nullopt;
}

// Owns one descriptor, where -1 means none; the destructor closes only a non-negative one.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over to the caller, who closes it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and reports the result, since a failed close can mean lost data.
    int close() {
        int rc = ::close(fd_);
        // fd_ is -1 afterwards whatever the result, so the destructor never closes it a second
        // time.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances past what was written. A
        // call interrupted by a signal is retried.
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", path, errno);
        }
        data += written;
        left -= size_t(written);
    }
}

}  // namespace

fs::path homeFolder() {
    // HOME wins when set and non-empty. Otherwise the password database entry for the real user id
    // is used, and "/" when neither gives a folder.
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it sets no bound, hence the fallback buffer size.
    std::string buffer(size_t(size > 0 ? size : 16384), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return fs::path(found->pw_dir);
    return fs::path("/");
}

fs::path applicationDataFolder() {
    return absoluteFromEnvironment("XDG_DATA_HOME").value_or(homeFolder() / ".local" / "share");
}

fs::path preferencesFolder() { return absoluteFromEnvironment("XDG_CONFIG_HOME").value_or(homeFolder() / ".config"); }

fs::path documentsFolder() {
    // GLib caches the user directories for the life of the process, so the file is read here on every call.
    fs::path dirsFile = preferencesFolder() / "user-dirs.dirs";
    if (isFile(dirsFile)) {
        try {
            // The first line that parses as the key wins. Lines with another key or a malformed
            // value are skipped.
            for (const std::string& line : splitLines(readBytes(dirsFile))) {
                if (auto folder = userDirsEntry(line, "XDG_DOCUMENTS_DIR")) return *folder;
            }
        } catch (const IOException&) {
            // An unreadable file counts as no entry.
        }
    }
    return homeFolder() / "Documents";
}

fs::path temporaryFolder() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    // temp_directory_path reads TMPDIR and similar variables, and any error there falls back to
    // /tmp.
    return ec ? fs::path("/tmp") : folder;
}

fs::path makeTemporaryFolder(std::string_view prefix) {
    std::string pattern = (temporaryFolder() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp rewrites the six X characters in place, which is why the string's own buffer is
    // passed, and it creates the folder with owner-only permissions.
    if (!mkdtemp(pattern.data())) fail("Cannot create a temporary folder in", temporaryFolder(), errno);
    return fs::path(pattern);
}

bool exists(const fs::path& path) {
    // The error_code overloads make every failure, such as a permission error, read as false
    // instead of throwing; the same holds for the two tests below.
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::uintmax_t> fileSize(const fs::path& path) {
    // Anything that is not a regular file after following links, such as a folder, gives none.
    if (!isFile(path)) return std::nullopt;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

std::string name(const fs::path& path) { return path.filename().string(); }

std::string extension(const fs::path& path) {
    std::string ext = path.extension().string();
    // Drops the leading dot, so "a.tar.gz" gives "gz". A name without an extension, or a dot file
    // such as ".profile", gives "".
    return ext.empty() ? ext : ext.substr(1);
}

std::string displayName(const fs::path& path) {
    if (path.empty()) return {};
    // A path that ends in "/" has an empty filename, so "a/b/" is shown as "b".
    fs::path file = path.filename().empty() ? path.parent_path() : path;
    // GLib turns the file-name bytes into UTF-8 text for display, and its string is freed with
    // g_free.
    char* display = g_filename_display_basename(file.c_str());
    std::string text = display ? display : "";
    g_free(display);
    return text;
}

bool createFolder(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0) {
        int error = errno;
        // An existing folder is not an error and gives false, while an existing file at the path
        // raises.
        if (error == EEXIST && isFolder(path)) return false;
        fail("Cannot create the folder", path, error);
    }
    // mkdir leaves out the bits the umask names; the owner's are set whatever it is.
    if (::chmod(path.c_str(), 0700) != 0) fail("Cannot set the permissions of", path, errno);
    return true;
}

bool createFolders(const fs::path& path) {
    fs::path folder = path;
    // Gives false when there is nothing to create.
    if (!folder.empty() && !folder.has_filename()) folder = folder.parent_path();  // "a/b/" is "a/b"
    if (folder.empty() || isFolder(folder)) return false;
    fs::path parent = folder.parent_path();
    // The comparison stops the recursion at the root, whose parent is itself. Parents are created
    // first, each one private, and a parent that already exists gives false and is left as it is.
    if (!parent.empty() && parent != folder) createFolders(parent);
    // True only when the last folder was made by this call. One made meanwhile by another process
    // gives false through createFolder.
    return createFolder(folder);
}

bool createPrivateFile(const fs::path& path) {
    // O_EXCL makes the creation atomic: an existing file, or a link at the path, gives false
    // instead of being opened.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EEXIST) return false;
        fail("Cannot create", path, errno);
    }
    // fchmod restores any owner bit the umask took off, leaving exactly 0600.
    if (fchmod(fd.get(), 0600) != 0) fail("Cannot set the permissions of", path, errno);
    if (fd.close() != 0) fail("Cannot write", path, errno);
    return true;
}

void makePrivate(const fs::path& path) {
    struct stat info {};
    // lstat, not stat, so a link is seen as itself and skipped; chmod would follow it and change
    // its target.
    if (::lstat(path.c_str(), &info) != 0) fail("Cannot set the permissions of", path, errno);
    if (S_ISLNK(info.st_mode)) return;
    mode_t mode = S_ISDIR(info.st_mode) ? 0700 : 0600;
    // Bits beyond the nine permission bits, such as setuid or sticky, also count as a difference
    // and are cleared by the chmod.
    if ((info.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0)
        fail("Cannot set the permissions of", path, errno);
}

void makeFolderTreePrivate(const fs::path& folder) {
    makePrivate(folder);
    std::error_code ec;
    // Each folder is made private while the walk stands on it, before the walk opens it.
    fs::recursive_directory_iterator it(folder, ec);
    if (ec) fail("Cannot list the folder", folder, ec);
    // recursive_directory_iterator does not follow links to folders by default, so the walk stays
    // inside the tree. An error stops the walk and raises below.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        makePrivate(it->path());
    }
    if (ec) fail("Cannot list the folder", folder, ec);
}

std::string readBytes(const fs::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail("Cannot open", path, errno);
    struct stat info {};
    // Opening a folder read-only succeeds on Linux, so a folder is refused here with EISDIR
    // instead of failing at the first read.
    if (fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) fail("Cannot read", path, EISDIR);
    std::string bytes;
    char buffer[65536];
    // Reads until end of file rather than relying on a size, so pipes and files that grow while
    // being read work too.
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", path, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, size_t(got));
    }
    return bytes;
}

std::string readText(const fs::path& path) {
    std::string text = readBytes(path);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // "\r\n" counts as one break, and a lone "\r" or "\n" as one each: "a\r\nb\n\nc" gives
        // "a", "b", "", "c". A final break adds no empty line, and empty text gives no lines.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    // Truncates and writes in place, so an existing file keeps its permissions. Unlike
    // writeWholeFile, nothing is removed when a write fails.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) fail("Cannot open", path, errno);
    writeAll(fd.get(), bytes, path);
    if (fd.close() != 0) fail("Cannot write", path, errno);
}

void writeText(const fs::path& path, std::string_view text) { writeBytes(path, text); }

void writeWholeFile(const fs::path& path, std::string_view bytes) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) fail("Cannot open", path, errno);
    struct stat opened {};
    // Only a regular file holds a partial content worth removing; a device or pipe is never unlinked.
    const bool regular = fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode);
    try {
        writeAll(fd.get(), bytes, path);
        if (fd.close() != 0) fail("Cannot write", path, errno);
    } catch (const IOException&) {
        // The partly written file is removed and the same exception goes on.
        if (regular) ::unlink(path.c_str());
        throw;
    }
}

void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // Every line, the last one included, ends in "\n", and an empty list gives an empty file.
        text += line;
        text += '\n';
    }
    writeBytes(path, text);
}

void appendToPrivateFile(const fs::path& path, std::string_view bytes) {
    // O_APPEND puts every write at the current end of the file, even when other writers append to
    // it too.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd.get() < 0) fail("Cannot open", path, errno);
    // Before anything is written: a file that existed with wider permissions shows none of the new bytes.
    if (fchmod(fd.get(), 0600) != 0) fail("Cannot set the permissions of", path, errno);
    writeAll(fd.get(), bytes, path);
    if (fd.close() != 0) fail("Cannot write", path, errno);
}

namespace {

// replaceFile with the new file's permissions: those given, else the old file's, else what the umask leaves.
void replaceWithMode(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode) {
    // The process id plus a counter shared by all calls keeps temporary names distinct across
    // threads and processes.
    static std::atomic<unsigned> counter{0};
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    struct stat existing {};
    // stat follows a link, so the copied mode is the target's. Only the permission, setuid, setgid
    // and sticky bits are kept.
    if (!mode && ::stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    fs::path temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        // The hidden name sits in the same folder, so the final rename stays within one file
        // system and swaps the file atomically: readers see either the old content or the new,
        // never a mix.
        temporary = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                              std::to_string(counter++));
        // The creation mode is filtered by the umask, and fchmod below sets a known mode exactly.
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
        // Only a name clash retries, while any other open error raises at once. After 100 clashes,
        // the error is reported as EEXIST.
        if (rawFd < 0 && errno != EEXIST) fail("Cannot create a temporary file for", path, errno);
    }
    if (rawFd < 0) fail("Cannot create a temporary file for", path, EEXIST);

    FileDescriptor fd(rawFd);
    // Any failure inside, the rename included, removes the temporary file before the exception
    // goes on. The original stays as it was until the rename succeeds.
    try {
        writeAll(fd.get(), bytes, temporary);
        // With no mode given and no old file, the umask's result stands.
        if (mode && fchmod(fd.get(), *mode) != 0) fail("Cannot set the permissions of", path, errno);
        // Flushed before the rename, so the new name never points at data not yet on disk.
        if (fsync(fd.get()) != 0) fail("Cannot flush", temporary, errno);
        if (fd.close() != 0) fail("Cannot write", temporary, errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0) fail("Cannot replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself durable; a folder that cannot be synced leaves the file replaced all the same.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

}  // namespace

void replaceFile(const fs::path& path, std::string_view bytes) { replaceWithMode(path, bytes, std::nullopt); }

void replacePrivateFile(const fs::path& path, std::string_view bytes) { replaceWithMode(path, bytes, 0600); }

std::vector<fs::path> listFolder(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, ec);
    if (ec) fail("Cannot list the folder", folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    if (ec) fail("Cannot list the folder", folder, ec);
    // Sorting by the raw bytes of the file name gives the same order whatever order the folder
    // yields.
    std::sort(entries.begin(), entries.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
    return entries;
}

bool remove(const fs::path& path) {
    std::error_code ec;
    // False when nothing was there, and a folder that is not empty raises.
    bool removed = fs::remove(path, ec);
    if (ec) fail("Cannot delete", path, ec);
    return removed;
}

bool removeAll(const fs::path& path) {
    std::error_code ec;
    // Deletes the whole tree, and the result is true when at least one entry, the path itself
    // included, was deleted.
    std::uintmax_t count = fs::remove_all(path, ec);
    if (ec) fail("Cannot delete", path, ec);
    return count > 0;
}

void copyFile(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    // Without overwrite, an existing target raises.
    fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
    if (ec) fail("Cannot copy " + from.string() + " to", to, ec);
}

void move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // symlink_status makes even a link that points nowhere count as an existing target, so a move
    // never replaces anything.
    if (fs::exists(fs::symlink_status(to, ec))) fail("Cannot move " + from.string() + " to", to, EEXIST);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // EXDEV, a target on another file system, is the only failure handled by copying.
    if (errno != EXDEV) fail("Cannot move " + from.string() + " to", to, errno);
    // Another file system: copy, then remove the original only once the copy is complete.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        // A failed copy is deleted, so no half-moved tree stays at the target.
        fs::remove_all(to, ignored);
        fail("Cannot move " + from.string() + " to", to, ec);
    }
    // The copy is complete by now, so a failure here leaves the data at both places.
    fs::remove_all(from, ec);
    if (ec) fail("Cannot delete the moved original", from, ec);
}

// ---- ExclusiveFileLock ----

bool ExclusiveFileLock::tryAcquire(const fs::path& lockFile) {
    // Releasing first means one object never holds two descriptors, so calling tryAcquire again
    // while locked gives the lock up and tries anew.
    release();
    // The result is ignored, because false only means the lock file already exists.
    createPrivateFile(lockFile);
    FileDescriptor fd(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) fail("Cannot open the lock file", lockFile, errno);
    // LOCK_NB makes a lock held elsewhere give false at once instead of waiting. flock locks
    // belong to the open file description, so another object in this same process that opens the
    // file also gets false. EINTR retries.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) fail("Cannot lock", lockFile, errno);
    }
    // The descriptor moves into the object, so it stays open, and the lock held, after fd goes out
    // of scope.
    fd_ = fd.release();
    return true;
}

void ExclusiveFileLock::release() {
    // Does nothing when no lock is held, so it may be called any number of times.
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops its lock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::files
