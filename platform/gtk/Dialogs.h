#pragma once

#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PopupMenus.h"

namespace platform::gtk {

class Backend;

// Modal GTK dialogs, each run in a nested main loop (gtk_dialog_run).
class Dialogs : public PlatformDialogs {
public:
    explicit Dialogs(Backend& backend) : backend_(backend) {}

    void showMessageBox(std::string_view message, PlatformWindow* parent = nullptr) override;
    DialogResult showMessageDialog(const MessageDialogOptions& options, PlatformWindow* parent = nullptr) override;
    std::optional<std::string> chooseFileToOpen(const FileDialogOptions& options,
                                                PlatformWindow* parent = nullptr) override;
    std::optional<std::string> chooseFileToSave(const FileDialogOptions& options,
                                                PlatformWindow* parent = nullptr) override;
    std::optional<Color> chooseColor(Color initial, std::string_view prompt,
                                     PlatformWindow* parent = nullptr) override;

private:
    Backend& backend_;
};

// Synchronous popup menus: a GtkMenu shown at a point of a window's canvas, with a nested main loop that
// ends when the menu closes.
class PopupMenus : public platform::PopupMenus {
public:
    explicit PopupMenus(Backend& backend) : backend_(backend) {}

    std::shared_ptr<MenuItem> showMenu(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window, int x,
                                       int y) override;

private:
    Backend& backend_;
};

}  // namespace platform::gtk
