#include "platform/gtk/Application.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gtk/Backend.h"

namespace platform::gtk {

namespace {

constexpr const char* kMainWindowTitle = "Penwick";
constexpr int kMainWindowWidth = 1024;
constexpr int kMainWindowHeight = 750;

}  // namespace

int runApplication(int argc, char** argv) {
    g_set_prgname("penwick");
    std::string error;
    auto application = Backend::create(&argc, &argv, &error);
    if (!application) {
        std::fprintf(stderr, "penwick: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    // Closing the main window ends the run.
    application->setAutoQuit(true);
    WindowOptions options;
    options.title = kMainWindowTitle;
    options.width = kMainWindowWidth;
    options.height = kMainWindowHeight;
    // The menus come with the application shell.
    options.showsMenuBar = false;
    auto window = application->createWindow(options);
    window->show();
    window.reset();
    return application->run();
}

}  // namespace platform::gtk
