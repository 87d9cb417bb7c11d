/*
 * Reads a whole import file through a read-only descriptor that ReadOnlyFile closes, and refuses
 * anything that is not a regular file. It then checks the bytes with looksLikeText and decodes
 * them with platform::text::decodeText. readImportText chains the two steps and passes on the
 * first failure text.
 */
#include "importing/ImportText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Text.h"

namespace ImportSupport {

namespace {

// Closes the descriptor on every way out.
class ReadOnlyFile {
public:
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. A failed open leaves fd_ negative, which the caller tests.
    explicit ReadOnlyFile(const std::filesystem::path& path)
        // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused after fstat anyway.
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ImportBytes readImportBytes(const std::filesystem::path& file) {
    ImportBytes result;
    ReadOnlyFile input(file);
    struct stat info {};
    // fstat reads the open descriptor, not the path, so the file that is checked is the file that
    // is read.
    if (input.fd() < 0 || fstat(input.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.failure = kFileNotReadable;
        return result;
    }
    // A regular file never blocks; the flag only mattered for opening.
    int flags = fcntl(input.fd(), F_GETFL);
    if (flags >= 0) fcntl(input.fd(), F_SETFL, flags & ~O_NONBLOCK);
    // The reserve is only a hint: a file that grows while it is read is still appended in full.
    if (info.st_size > 0) result.bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(input.fd(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Partial bytes are dropped, so a failed result never carries data.
            result.bytes.clear();
            result.failure = kFileNotReadable;
            return result;
        }
        if (got == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(got));
    }
    return result;
}

bool looksLikeText(std::string_view bytes) {
    if (bytes.size() >= 2) {
        unsigned char a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
        // A UTF-16 mark is tested on its own because 0xFF and 0xFE are not control characters and
        // would pass the loop below.
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return false;
    }
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, for UTF-8 and for the Windows-1252 fallback.
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    }
    return true;
}

ImportText decodeImportText(std::string_view bytes) {
    ImportText result;
    if (!looksLikeText(bytes)) {
        result.failure = kFileNotText;
        return result;
    }
    result.text = platform::text::decodeText(bytes);
    return result;
}

ImportText readImportText(const std::filesystem::path& file) {
    ImportBytes read = readImportBytes(file);
    if (!read.ok()) return ImportText{{}, std::move(read.failure)};
    return decodeImportText(read.bytes);
}

}  // namespace ImportSupport
