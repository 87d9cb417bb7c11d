#pragma once

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PlatformApplication.h"

// GTK's own declaration, so that users of the backend need no GTK header.
typedef struct _GtkWindow GtkWindow;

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

    // ---- form windows ----
    std::shared_ptr<FormWindow> createFormWindow(const FormWindowOptions& options) override;
    // The form windows running, the newest last: dialogs shown meanwhile stand over the newest.
    void formWindowOpened(GtkWindow* window) { runningForms_.push_back(window); }
    void formWindowClosed(GtkWindow* window) { std::erase(runningForms_, window); }
    GtkWindow* runningFormWindow() const { return runningForms_.empty() ? nullptr : runningForms_.back(); }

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
    std::vector<GtkWindow*> runningForms_;
    bool stopRequested_ = false;
};

}  // namespace platform::gtk
