#include "platform/gtk/Application.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "platform/MainLoop.h"

namespace platform::gtk {

namespace {

constexpr const char* kMainWindowTitle = "Penwick";
constexpr int kMainWindowWidth = 1024;
constexpr int kMainWindowHeight = 750;

// The application quits by itself once its last window has gone, so closing the main window ends the run.
void onActivate(GtkApplication* application, gpointer) {
    MainLoop::guard([application] {
        if (GList* windows = gtk_application_get_windows(application)) {
            gtk_window_present(GTK_WINDOW(windows->data));
            return;
        }
        GtkWidget* window = gtk_application_window_new(application);
        gtk_window_set_title(GTK_WINDOW(window), kMainWindowTitle);
        gtk_window_set_default_size(GTK_WINDOW(window), kMainWindowWidth, kMainWindowHeight);
        gtk_widget_show_all(window);
    });
}

}  // namespace

int runApplication(int argc, char** argv) {
    g_set_prgname("penwick");
    // GtkApplication would abort the process without a display; check first and say why we stop.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr,
                     "penwick: cannot open a display; set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running "
                     "display server\n");
        return EXIT_FAILURE;
    }
    MainLoop::install();

    // Not unique: every start is its own instance, which keeps parallel test runs apart.
    GtkApplication* application = gtk_application_new(kApplicationId, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(onActivate), nullptr);
    int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}

}  // namespace platform::gtk
