#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

namespace benchsupport {

// Runs `build` in a child process and waits for it. The benchmarks build their stores this way, so that nothing the
// building loaded or cached stays in the measured process. The child leaves through _exit (nothing of the parent's
// state is torn down twice); a child that fails - an exception, a signal, a status other than 0 - aborts the run.
inline void runInChildProcess(const std::function<void()>& build) {
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            build();
            status = 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The store could not be built: %s\n", e.what());
        }
        std::fflush(stderr);
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::abort();
    }
}

}  // namespace benchsupport
