/*
 * Starts GTK and builds the desktop backend, which owns the services, dialogs and popup menus it
 * hands out by reference. Construction installs the main loop, the desktop print service, the
 * theme icons and the theme's selection colour. run() wraps a GLib main loop in opening and
 * closing notices, and stopLoop() either ends that loop or keeps it from starting.
 */
#include "platform/gtk/Backend.h"

#include <gtk/gtk.h>

#include "platform/MainLoop.h"
#include "platform/canvas/Color.h"
#include "platform/gtk/DesktopFormWindow.h"
#include "platform/gtk/DesktopWindow.h"
#include "platform/gtk/Dialogs.h"
#include "platform/gtk/Icons.h"
#include "platform/gtk/PrintDialog.h"
#include "platform/gtk/Services.h"

namespace platform::gtk {

namespace {

// The desktop theme's selection colour, looked up on a label's style; nothing changes when the theme names none.
void readSelectionColor() {
    GtkWidget* probe = gtk_label_new(nullptr);
    // Taking ownership of the floating reference lets the unref below destroy the label, which is
    // never placed in a window.
    g_object_ref_sink(probe);
    GdkRGBA rgba;
    if (gtk_style_context_lookup_color(gtk_widget_get_style_context(probe), "theme_selected_bg_color", &rgba)) {
        // Rounds each channel to 0 to 255, so 0.5 gives int(128.0), which is 128.
        auto byte = [](double channel) { return int(channel * 255 + 0.5); };
        setDesktopSelectionColor(Color::rgb(byte(rgba.red), byte(rgba.green), byte(rgba.blue)));
    }
    g_object_unref(probe);
}

}  // namespace

std::unique_ptr<Backend> Backend::create(int* argc, char*** argv, std::string* error) {
    if (!gtk_init_check(argc, argv)) {
        if (error) {
            *error = "cannot open a display; set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display "
                     "server";
        }
        return nullptr;
    }
    return std::unique_ptr<Backend>(new Backend());
}

Backend::Backend()
    : services_(std::make_unique<Services>(*this)),
      dialogs_(std::make_unique<Dialogs>(*this)),
      popups_(std::make_unique<PopupMenus>(*this)) {
    MainLoop::install();
    // The desktop's printers and icon theme take over from the PDF printer and the built-in icon glyphs.
    PrintService::setCurrent(std::make_shared<DesktopPrintService>());
    installThemeIcons();
    readSelectionColor();
}

Backend::~Backend() {
    // Windows still open go with the application, without asking.
    for (const auto& window : windows()) window->finishClose();
}

PlatformServices& Backend::services() {
    return *services_;
}

PlatformDialogs& Backend::dialogs() {
    return *dialogs_;
}

platform::PopupMenus& Backend::popupMenus() {
    return *popups_;
}

std::shared_ptr<PlatformWindow> Backend::createWindow(const WindowOptions& options) {
    auto window = make<DesktopWindow>(*this, options);
    windowCreated(window);
    return window;
}

std::shared_ptr<FormWindow> Backend::createFormWindow(const FormWindowOptions& options) {
    return make<DesktopFormWindow>(*this, options);
}

int Backend::run() {
    MainLoop::install();
    notifyOpening();
    // A stop requested during the opening notice skips the loop entirely. The flag is cleared
    // afterwards so that a later run() can loop again.
    if (!stopRequested_) {
        loop_ = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        loop_ = nullptr;
    }
    stopRequested_ = false;
    notifyClosing();
    return exitCode();
}

void Backend::stopLoop() {
    stopRequested_ = true;
    // Only a running loop is quit; otherwise the flag stops the next loop from starting.
    if (loop_) g_main_loop_quit(loop_);
}

void Backend::menuBarReplaced() {
    for (const auto& window : windows()) {
        // Only desktop windows show a menu bar; other kinds of window are skipped.
        if (auto desktop = std::dynamic_pointer_cast<DesktopWindow>(window)) desktop->showMenuBar();
    }
}

}  // namespace platform::gtk
