#pragma once

// Real ways to make writing fail, for tests of code that must cope: a file size limit on the process (writes past
// it fail with EFBIG) and a folder nobody may write into, even root.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// Limits every file this process writes to `bytes` for the lifetime of the object: a write past the limit fails
// with EFBIG instead of raising SIGXFSZ, which is ignored meanwhile.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Makes a folder read-only for the lifetime of the object: mode 0555, and for root (who writes through modes) the
// immutable flag where the file system has one. writable() tells whether the folder still takes new files (a
// test then skips).
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        chmod(folder_.c_str(), 0555);
        if (geteuid() == 0) immutable_ = std::system(("chattr +i " + quoted() + " 2>/dev/null").c_str()) == 0;
    }
    ~ScopedReadOnlyFolder() {
        if (immutable_) std::system(("chattr -i " + quoted()).c_str());
        chmod(folder_.c_str(), 0700);
    }
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

    bool writable() const { return !immutable_ && access(folder_.c_str(), W_OK) == 0; }

private:
    std::string quoted() const { return "'" + folder_.string() + "'"; }

    std::filesystem::path folder_;
    bool immutable_ = false;
};

}  // namespace testsupport
