#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/ui/FormWindow.h"

namespace platform::gtk {

class Backend;

// A form window on GTK: a GtkWindow (not resizable, no close button, transient for the application's front
// window) holding a GtkFixed with a GtkCheckButton, GtkEntry, GtkComboBoxText with an entry or GtkButton at each
// control's frame, focused in the order added. The run makes it modal and spins a nested GMainLoop until close.
// Return presses the default button and Escape the cancel button wherever the focus is; a close request from the
// window manager counts as Escape. Values set by the program go to the widgets with their signals muted, so a
// change handler runs once per change either way. Every signal handler runs under MainLoop::guard.
class DesktopFormWindow : public FormWindow {
public:
    DesktopFormWindow(Backend& backend, const FormWindowOptions& options);
    ~DesktopFormWindow() override;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }

protected:
    void controlAdded(FormControl& control) override;
    void valueSet(FormControl& control) override;
    void runNative() override;
    void endRun() override;

private:
    // A control's widget; handed to its signal handlers.
    struct Binding {
        DesktopFormWindow* window;
        FormControl* control;
        GtkWidget* widget;
        // The widget holding the text: the entry, or the combo box's own entry.
        GtkWidget* entry = nullptr;
        size_t itemsShown = 0;
    };

    static void onTextChanged(GtkEditable*, gpointer binding);
    static void onToggled(GtkToggleButton*, gpointer binding);
    static void onClicked(GtkButton*, gpointer binding);
    static gboolean onKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);

    Backend& backend_;
    GtkWidget* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    std::vector<std::unique_ptr<Binding>> bindings_;
    GMainLoop* loop_ = nullptr;
    // Set while the program writes into a widget: its signals are the program's own change, already handled.
    bool writing_ = false;
};

}  // namespace platform::gtk
