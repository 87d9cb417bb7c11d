#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <unordered_map>

#include "platform/ui/Menus.h"

namespace platform {
class PlatformApplication;
class PlatformWindow;
}  // namespace platform

namespace platform::gtk {

// Shows a menu model as GTK menu widgets and keeps them current as the model changes.
//
// Bar mode (a window's menu bar): shortcuts become accelerators of the window's accelerator group; opening a
// menu and every accelerator validate the menus first (can-activate-accel), so a disabled item never runs;
// a chosen item goes to PlatformApplication::chooseMenuItem. Popup mode: no accelerators and no validation;
// the chosen item is only remembered, for the caller of the popup.
//
// Only an item that is a choice (MenuItem::isChoice) gets a check item; any other gets a plain item, so that no
// empty box shows beside it. When a plain item is first checked, a check item takes its widget's place at the
// loop's next turn.
class MenuView : public MenuObserver, public std::enable_shared_from_this<MenuView> {
public:
    enum class Mode { Bar, Popup };

    MenuView(PlatformApplication& application, Mode mode, GtkAccelGroup* accelerators,
             std::weak_ptr<PlatformWindow> window);
    ~MenuView() override;
    MenuView(const MenuView&) = delete;
    MenuView& operator=(const MenuView&) = delete;

    // Fills the menu shell (a GtkMenuBar or GtkMenu) with the children of root and watches root for changes.
    void show(GtkWidget* shell, const std::shared_ptr<MenuItem>& root);
    // Stops watching and lets go of the widgets (the caller destroys the shell).
    void detach();

    // Popup mode: the item chosen, if any.
    std::shared_ptr<MenuItem> chosen() const { return chosen_.lock(); }

    void menuChanged(MenuItem& item, MenuChange change) override;

private:
    struct Link;

    void build(GtkWidget* shell, const MenuItem& menu, bool topLevel);
    GtkWidget* makeWidget(const std::shared_ptr<MenuItem>& item, bool topLevel);
    void rebuild();
    void scheduleRebuild();
    void update(GtkWidget* widget, const MenuItem& item, MenuChange change);
    void validate();
    void activated(GtkWidget* widget, const std::shared_ptr<MenuItem>& item);
    void syncCheck(GtkWidget* widget, const MenuItem& item);
    // A plain item became a choice: soon, a check item takes the place of its widget.
    void scheduleReplace(GtkWidget* widget);
    void replace(GtkWidget* widget, const std::shared_ptr<MenuItem>& item);

    static void onActivate(GtkMenuItem* widget, gpointer data);
    static gboolean onCanActivateAccel(GtkWidget* widget, guint signalId, gpointer data);
    static void onSelect(GtkMenuItem* widget, gpointer data);
    static void onSubmenuShow(GtkWidget* menu, gpointer data);

    PlatformApplication& application_;
    Mode mode_;
    GtkAccelGroup* accelerators_;
    std::weak_ptr<PlatformWindow> window_;
    GtkWidget* shell_ = nullptr;
    std::shared_ptr<MenuItem> root_;
    std::unordered_map<const MenuItem*, GtkWidget*> widgets_;
    std::weak_ptr<MenuItem> chosen_;
    bool settingState_ = false;
    bool rebuildPending_ = false;
};

}  // namespace platform::gtk
