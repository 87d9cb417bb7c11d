/*
 * Builds and runs the GTK side of a FormWindow. The constructor makes a dialog-style toplevel
 * holding a GtkFixed. controlAdded creates one widget per control and places it at the control's
 * frame. valueSet copies program-side values into the widgets with writing_ raised, so the change
 * signals those writes cause are ignored. runNative makes the window modal over the front window,
 * registers it with the backend and spins a nested GMainLoop until endRun or the destructor quits
 * it. Each Binding is the user data of its widget's signals, which is how a handler reaches both
 * the window and the control.
 */
#include "platform/gtk/DesktopFormWindow.h"

#include "platform/MainLoop.h"
#include "platform/gtk/Backend.h"
#include "platform/gtk/DesktopWindow.h"

namespace platform::gtk {

namespace {

// The controls stand at fixed points a few pixels apart: entries and buttons lose the theme's extra height so that
// the size asked for is the size shown.
constexpr const char* kCompactStyle =
    "entry, button { min-height: 0; padding-top: 0; padding-bottom: 0; }"
    " combobox entry, combobox button { min-height: 0; padding-top: 0; padding-bottom: 0; }";

// A style provider reaches only the widget it is given, not its children: it goes to the control and to every
// widget inside it, a combo box's own entry and arrow button too.
void applyCompactStyle(GtkWidget* widget) {
    // The provider is made on the first call and then shared by every styled widget.
    static GtkCssProvider* provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(made, kCompactStyle, -1, nullptr);
        return made;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // gtk_container_forall also visits internal children, such as a combo box's entry and arrow
    // button, which gtk_container_foreach would skip.
    if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(
            GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { applyCompactStyle(child); }, nullptr);
    }
}

// An entry as narrow as its frame asks: no width of its own from a count of characters.
void letFrameSetWidth(GtkWidget* entry) { gtk_entry_set_width_chars(GTK_ENTRY(entry), 1); }

// Return on the main keyboard, keypad Enter and ISO Enter all count as Return.
bool isReturnKey(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

}  // namespace

DesktopFormWindow::DesktopFormWindow(Backend& backend, const FormWindowOptions& options)
    : FormWindow(options), backend_(backend) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The window is ours until the destructor, not only GTK's list of toplevels'.
    g_object_ref(window_);
    gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
    // The window cannot be resized and has no close button. It is centered over the parent that
    // runNative sets with gtk_window_set_transient_for.
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER_ON_PARENT);
    fixed_ = gtk_fixed_new();
    gtk_widget_set_size_request(fixed_, options.width, options.height);
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    // Handlers connected this way run before GtkWindow's default key handling, so Return and
    // Escape are seen here before the focused control gets them.
    g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
}

DesktopFormWindow::~DesktopFormWindow() {
    // A run still spinning is told to stop.
    if (loop_) g_main_loop_quit(loop_);
    // Every handler is disconnected before the widgets are destroyed, so no handler runs during
    // the destruction below.
    g_signal_handlers_disconnect_by_data(window_, this);
    for (const auto& binding : bindings_) {
        g_signal_handlers_disconnect_by_data(binding->widget, binding.get());
        if (binding->entry) g_signal_handlers_disconnect_by_data(binding->entry, binding.get());
    }
    gtk_widget_destroy(window_);
    // Drops the reference taken in the constructor.
    g_object_unref(window_);
}

void DesktopFormWindow::controlAdded(FormControl& control) {
    // The Binding lives on the heap, so its address, handed to the signals as user data, stays
    // valid when bindings_ grows.
    auto binding = std::make_unique<Binding>(Binding{this, &control, nullptr});
    const std::string& caption = control.caption();
    switch (control.kind()) {
        case FormControl::Kind::CheckBox:
            // An empty caption gives a check button with no label.
            binding->widget =
                caption.empty() ? gtk_check_button_new() : gtk_check_button_new_with_label(caption.c_str());
            g_signal_connect(binding->widget, "toggled", G_CALLBACK(onToggled), binding.get());
            break;
        case FormControl::Kind::TextField:
            binding->widget = gtk_entry_new();
            binding->entry = binding->widget;
            break;
        case FormControl::Kind::ComboBox:
            binding->widget = gtk_combo_box_text_new_with_entry();
            // The combo box's editable text lives in its child entry.
            binding->entry = gtk_bin_get_child(GTK_BIN(binding->widget));
            break;
        case FormControl::Kind::PushButton:
            binding->widget = gtk_button_new_with_label(caption.c_str());
            g_signal_connect(binding->widget, "clicked", G_CALLBACK(onClicked), binding.get());
            break;
    }
    // Text fields and combo boxes both report typing through their entry's changed signal.
    if (binding->entry) {
        letFrameSetWidth(binding->entry);
        g_signal_connect(binding->entry, "changed", G_CALLBACK(onTextChanged), binding.get());
    }
    applyCompactStyle(binding->widget);
    const PixelRect& frame = control.frame();
    gtk_widget_set_size_request(binding->widget, frame.width, frame.height);
    gtk_fixed_put(GTK_FIXED(fixed_), binding->widget, frame.left, frame.top);
    // A control with the Default role becomes the window's default widget.
    if (control.role() == FormControl::Role::Default) {
        gtk_widget_set_can_default(binding->widget, TRUE);
        gtk_window_set_default(GTK_WINDOW(window_), binding->widget);
    }
    // valueSet finds a binding by control.index(), so that index must match this position in
    // bindings_.
    bindings_.push_back(std::move(binding));

    // Tab follows the order the controls were added, not their places.
    GList* chain = nullptr;
    // The whole chain is rebuilt on each add, so after three controls it lists them as first,
    // second, third.
    for (const auto& each : bindings_) chain = g_list_append(chain, each->widget);
    // Focus chains are deprecated in GTK 3; the warning is muted around the call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
}

void DesktopFormWindow::valueSet(FormControl& control) {
    // at() throws when the index lies past the bindings added so far.
    Binding& binding = *bindings_.at(control.index());
    // The setters below emit toggled or changed. Without this flag, setting the text to "abc"
    // would call setText("abc") back on the control.
    writing_ = true;
    switch (control.kind()) {
        case FormControl::Kind::CheckBox:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(binding.widget), control.isChecked());
            break;
        case FormControl::Kind::TextField:
            gtk_entry_set_text(GTK_ENTRY(binding.entry), control.text().c_str());
            break;
        case FormControl::Kind::ComboBox:
            // itemsShown counts the items already in the widget, so only new ones are appended.
            // For example, with 3 items and itemsShown at 1, items 1 and 2 are appended and
            // itemsShown becomes 3.
            for (; binding.itemsShown < control.items().size(); ++binding.itemsShown) {
                gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(binding.widget),
                                               control.items()[binding.itemsShown].c_str());
            }
            gtk_entry_set_text(GTK_ENTRY(binding.entry), control.text().c_str());
            break;
        case FormControl::Kind::PushButton:
            break;
    }
    writing_ = false;
}

void DesktopFormWindow::runNative() {
    // If there is no front window, or it is not a DesktopWindow, the form gets no parent.
    auto front = std::dynamic_pointer_cast<DesktopWindow>(backend_.frontWindow());
    gtk_window_set_transient_for(GTK_WINDOW(window_), front ? front->gtkWindow() : nullptr);
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    // The form is registered before it is shown, so dialogs opened during the run stand over it.
    backend_.formWindowOpened(GTK_WINDOW(window_));
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    // Focus starts on the first control added.
    if (!bindings_.empty()) gtk_widget_grab_focus(bindings_.front()->widget);
    // The loop runs on the default context, so every window's events keep flowing while the caller
    // is blocked here.
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
    // The window is only hidden here; the destructor destroys it.
    gtk_widget_hide(window_);
    backend_.formWindowClosed(GTK_WINDOW(window_));
    // The modal grab took the release of any press in progress in the other windows: the press ends here.
    for (const auto& window : backend_.windows()) window->input().cancelPress();
}

// Does nothing when no run is in progress.
void DesktopFormWindow::endRun() {
    if (loop_) g_main_loop_quit(loop_);
}

// ---- signals ----

void DesktopFormWindow::onTextChanged(GtkEditable* editable, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    // Skips the signals caused by valueSet's own writes.
    if (binding->window->writing_) return;
    MainLoop::guard([&] {
        // Keeps the form alive even if the control's handler drops the last other owner.
        auto keep = binding->window->shared_from_this();
        binding->control->setText(gtk_entry_get_text(GTK_ENTRY(editable)));
    });
}

void DesktopFormWindow::onToggled(GtkToggleButton* button, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    if (binding->window->writing_) return;
    MainLoop::guard([&] {
        auto keep = binding->window->shared_from_this();
        binding->control->setChecked(gtk_toggle_button_get_active(button));
    });
}

void DesktopFormWindow::onClicked(GtkButton*, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    MainLoop::guard([&] {
        auto keep = binding->window->shared_from_this();
        binding->control->press();
    });
}

gboolean DesktopFormWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<DesktopFormWindow*>(self);
    bool taken = false;
    MainLoop::guard([&] {
        auto keep = window->shared_from_this();
        // The answer of pressDefault or pressCancel is returned to GTK. False lets the key reach
        // the focused control, for example Return in an entry when there is no default button.
        if (isReturnKey(event->keyval)) {
            taken = window->pressDefault();
        } else if (event->keyval == GDK_KEY_Escape) {
            taken = window->pressCancel();
        }
    });
    return taken;
}

gboolean DesktopFormWindow::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* window = static_cast<DesktopFormWindow*>(self);
    MainLoop::guard([&] {
        auto keep = window->shared_from_this();
        // The answer of pressCancel is ignored; the window stays open unless the cancel press ends
        // the run.
        window->pressCancel();
    });
    // The window is never destroyed under its run; the cancel button closes it.
    return TRUE;
}

}  // namespace platform::gtk
