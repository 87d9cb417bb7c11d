/*
 * Names the program for GLib and then creates the GTK backend; when the backend cannot start, the
 * reason is printed to standard error after the program's name.
 */
#include "platform/gtk/Application.h"

#include <glib.h>

#include <cstdio>
#include <string>

#include "platform/gtk/Backend.h"

namespace platform::gtk {

std::unique_ptr<PlatformApplication> openDesktop(int* argc, char*** argv) {
    g_set_prgname("penwick");
    std::string error;
    auto application = Backend::create(argc, argv, &error);
    if (!application) std::fprintf(stderr, "penwick: %s\n", error.c_str());
    return application;
}

}  // namespace platform::gtk
