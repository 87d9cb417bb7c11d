#pragma once

#include <glib.h>

#include <memory>
#include <string>

#include "platform/ui/PlatformApplication.h"

namespace platform::gtk {

class Dialogs;
class PopupMenus;
class Services;

// The GTK 3 backend of the desktop layer: windows with a menu bar over a drawing-area canvas, menus with
// accelerators, modal dialogs, system services, on GLib's default main loop (see MainLoop.h).
class Backend : public PlatformApplication {
public:
    // Opens the display (GTK reads its own command-line options from argc/argv). Answers null, with the
    // reason in *error, when no display can be opened.
    static std::unique_ptr<Backend> create(int* argc, char*** argv, std::string* error = nullptr);
    ~Backend() override;

    PlatformServices& services() override;
    PlatformDialogs& dialogs() override;
    platform::PopupMenus& popupMenus() override;

    std::shared_ptr<PlatformWindow> createWindow(const WindowOptions& options) override;

    // Installs the main loop on this thread, raises the opening event and runs until quit.
    int run() override;

protected:
    void stopLoop() override;
    void menuBarReplaced() override;

private:
    Backend();

    std::unique_ptr<Services> services_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<PopupMenus> popups_;
    GMainLoop* loop_ = nullptr;
    bool stopRequested_ = false;
};

}  // namespace platform::gtk
