#pragma once

// What the small smoke programs on the GTK backend share: reporting to their script and starting the desktop.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "platform/gtk/Backend.h"
#include "platform/ui/PlatformWindow.h"

namespace smoke {

// One line on standard output, flushed at once: the script waits for it.
inline void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The GTK desktop application; an exception that reaches the main loop ends the program. Null when GTK cannot
// start, after telling standard error why under the program's name.
inline std::unique_ptr<platform::gtk::Backend> startDesktop(int* argc, char*** argv, const char* program) {
    std::string error;
    auto desktop = platform::gtk::Backend::create(argc, argv, &error);
    if (!desktop) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return nullptr;
    }
    platform::MainLoop::setUnhandledExceptionHandler([](std::exception_ptr) { return false; });
    return desktop;
}

// A window that hosts views: the title, a 400 x 300 canvas, no menu bar (the canvas starts at the window's origin).
inline platform::WindowOptions viewWindowOptions(const char* title) {
    platform::WindowOptions options;
    options.title = title;
    options.width = 400;
    options.height = 300;
    options.showsMenuBar = false;
    return options;
}

}  // namespace smoke
