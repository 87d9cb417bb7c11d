/*
 * Runs the platform's modal dialogs and popup menus on GTK, each in a nested main loop that
 * returns only once the user has answered. parentFor picks the GtkWindow a dialog stands over.
 * Every dialog is then run, destroyed and followed by endPresses, so that no window is left
 * waiting for a mouse release the dialog's grab took. Message dialogs map the three model buttons
 * to private response ids and back. The file and colour choosers turn an accept into a path or
 * Color, and any other answer into an empty optional. Popup menus build a GtkMenu through a
 * MenuView in popup mode and read back the item it recorded.
 */
#include "platform/gtk/Dialogs.h"

#include <gtk/gtk.h>

#include <cmath>

#include "platform/MainLoop.h"
#include "platform/gtk/Backend.h"
#include "platform/gtk/DesktopWindow.h"
#include "platform/gtk/MenuView.h"

namespace platform::gtk {

namespace {

// Positive ids, so they cannot collide with GTK's own GTK_RESPONSE_* values, which are negative
// and are what gtk_dialog_run returns when the dialog closes without a button.
enum Response : int { kAction = 1, kCancel = 2, kAlternate = 3 };

// With no parent given, the running form window wins; otherwise the given window, or else the
// backend's front window, is used. Only a DesktopWindow yields a GtkWindow; any other window, or
// none, gives null and an unparented dialog.
GtkWindow* parentFor(Backend& backend, PlatformWindow* parent) {
    // A running form window blocks the others: a dialog it opens stands over it.
    if (!parent && backend.runningFormWindow()) return backend.runningFormWindow();
    std::shared_ptr<PlatformWindow> chosen = parent ? parent->selfAs<PlatformWindow>() : backend.frontWindow();
    auto desktop = std::dynamic_pointer_cast<DesktopWindow>(chosen);
    return desktop ? desktop->gtkWindow() : nullptr;
}

// A modal dialog's grab takes any release of a press in progress; the press ends with the dialog.
void endPresses(Backend& backend) {
    // Cancels in each window of the backend, not only the parent, as the press may have begun in
    // any of them.
    for (const auto& window : backend.windows()) window->input().cancelPress();
}

// The fallback after the switch covers a value outside the enum's named cases.
GtkMessageType messageType(DialogIcon icon) {
    switch (icon) {
    case DialogIcon::Note: return GTK_MESSAGE_INFO;
    case DialogIcon::Caution: return GTK_MESSAGE_WARNING;
    case DialogIcon::Stop: return GTK_MESSAGE_ERROR;
    case DialogIcon::Question: return GTK_MESSAGE_QUESTION;
    case DialogIcon::None: return GTK_MESSAGE_OTHER;
    }
    return GTK_MESSAGE_OTHER;
}

// Button captions are plain text: underscores stay visible, an "&" marks the access key.
std::string buttonLabel(const std::string& caption) {
    return mnemonicLabel(caption);
}

// Blocks in gtk_dialog_run, then destroys the dialog before cancelling presses. The answer is a
// Response id, or a negative GTK_RESPONSE_* id for Escape or the close box.
int runDialog(Backend& backend, GtkWidget* dialog) {
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    endPresses(backend);
    return response;
}

std::optional<std::string> runFileChooser(Backend& backend, GtkWidget* dialog, const FileDialogOptions& options) {
    // An empty initialFolder leaves the choice of starting folder to GTK.
    if (!options.initialFolder.empty()) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), options.initialFolder.c_str());
    }
    std::optional<std::string> chosen;
    // Only GTK_RESPONSE_ACCEPT yields a path; cancel, close, or a null filename all leave the
    // optional empty. The filename belongs to the caller, so it is copied into the string and then
    // freed.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            chosen = path;
            g_free(path);
        }
    }
    gtk_widget_destroy(dialog);
    endPresses(backend);
    return chosen;
}

}  // namespace

// The answer is dropped: a plain box only informs.
void Dialogs::showMessageBox(std::string_view message, PlatformWindow* parent) {
    MessageDialogOptions options;
    options.icon = DialogIcon::None;
    options.message = std::string(message);
    showMessageDialog(options, parent);
}

DialogResult Dialogs::showMessageDialog(const MessageDialogOptions& options, PlatformWindow* parent) {
    // GTK_BUTTONS_NONE because the buttons are added below. The "%s" format keeps any "%" in the
    // message literal.
    GtkWidget* dialog =
        gtk_message_dialog_new(parentFor(backend_, parent),
                               static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               messageType(options.icon), GTK_BUTTONS_NONE, "%s", options.message.c_str());
    if (!options.explanation.empty()) {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", options.explanation.c_str());
    }
    if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());

    // The desktop's order: the alternate button at the far left, then cancel, the action at the right.
    struct Button {
        const DialogButton& definition;
        int response;
        DialogResult result;
    };
    const Button buttons[] = {{options.alternate, kAlternate, DialogResult::Alternate},
                              {options.cancel, kCancel, DialogResult::Cancel},
                              {options.action, kAction, DialogResult::Action}};
    for (const Button& button : buttons) {
        if (!button.definition.visible) continue;
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttonLabel(button.definition.caption).c_str(), button.response);
        // If more than one shown button is marked default, the later call wins, so the action
        // outranks cancel and cancel outranks the alternate.
        if (button.definition.isDefault) gtk_dialog_set_default_response(GTK_DIALOG(dialog), button.response);
    }

    // Example: with cancel and action shown, the action button returns kAction (1), which the
    // first loop maps to DialogResult::Action. Escape returns a negative GTK id that matches no
    // button and falls through to the cancel-role search.
    int response = runDialog(backend_, dialog);
    for (const Button& button : buttons) {
        if (button.definition.visible && response == button.response) return button.result;
    }
    // Escape or the close box: the button with the cancel role answers, if one is shown.
    for (const Button& button : buttons) {
        if (button.definition.visible && button.definition.isCancel) return button.result;
    }
    // No button is shown, or none has the cancel role, and the dialog closed without a button.
    return DialogResult::None;
}

std::optional<std::string> Dialogs::chooseFileToOpen(const FileDialogOptions& options, PlatformWindow* parent) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(options.title.empty() ? "Open" : options.title.c_str(),
                                                    parentFor(backend_, parent), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    // Enter in the chooser accepts.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return runFileChooser(backend_, dialog, options);
}

std::optional<std::string> Dialogs::chooseFileToSave(const FileDialogOptions& options, PlatformWindow* parent) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(options.title.empty() ? "Save" : options.title.c_str(),
                                                    parentFor(backend_, parent), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // GTK asks before replacing an existing file, so an accepted path has already been confirmed.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!options.suggestedName.empty()) {
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), options.suggestedName.c_str());
    }
    return runFileChooser(backend_, dialog, options);
}

std::optional<Color> Dialogs::chooseColor(Color initial, std::string_view prompt, PlatformWindow* parent) {
    std::string title = prompt.empty() ? std::string("Choose a Colour") : std::string(prompt);
    GtkWidget* dialog = gtk_color_chooser_dialog_new(title.c_str(), parentFor(backend_, parent));
    // Alpha is off, so the answer is opaque RGB, matching the 1.0 alpha given as the start.
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    // Channels map 0–255 to 0.0–1.0 and back by rounding. Example: 128 becomes 0.50196, and
    // lround(0.50196 * 255) gives 128 again.
    GdkRGBA start{initial.red() / 255.0, initial.green() / 255.0, initial.blue() / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &start);
    std::optional<Color> chosen;
    // The colour chooser answers GTK_RESPONSE_OK, not GTK_RESPONSE_ACCEPT as the file choosers do.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        GdkRGBA picked{};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &picked);
        auto byte = [](double channel) { return static_cast<int>(std::lround(channel * 255.0)); };
        chosen = Color::rgb(byte(picked.red), byte(picked.green), byte(picked.blue));
    }
    gtk_widget_destroy(dialog);
    endPresses(backend_);
    return chosen;
}

std::shared_ptr<MenuItem> PopupMenus::showMenu(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window, int x,
                                               int y) {
    auto desktop = std::dynamic_pointer_cast<DesktopWindow>(window.selfAs<PlatformWindow>());
    // The popup is placed against the canvas's GdkWindow, so an unrealized canvas, a non-GTK
    // window or a null menu gives null without showing anything.
    if (!menu || !desktop || !desktop->canvas() || !gtk_widget_get_realized(desktop->canvas())) return nullptr;

    // Popup mode makes the view record the activated item as its chosen item rather than pass it
    // to the application. No accelerator group is given.
    auto view = std::make_shared<MenuView>(backend_, MenuView::Mode::Popup, nullptr, desktop);
    GtkWidget* popup = gtk_menu_new();
    // Sinks the floating reference, so this function owns the menu until its own unref at the end,
    // whatever happens to it while it is open.
    g_object_ref_sink(popup);
    view->show(popup, menu);
    gtk_menu_attach_to_widget(GTK_MENU(popup), desktop->canvas(), nullptr);
    gtk_widget_show_all(popup);

    // "activate" of the chosen item comes after the menu's "deactivate": the loop ends from an idle call, by
    // which time the choice is known.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    gulong closed = g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                                         // The idle call holds the loop: the menu may close before the loop runs.
                                         g_idle_add_full(
                                             G_PRIORITY_DEFAULT_IDLE,
                                             [](gpointer inner) -> gboolean {
                                                 g_main_loop_quit(static_cast<GMainLoop*>(inner));
                                                 return G_SOURCE_REMOVE;
                                             },
                                             g_main_loop_ref(static_cast<GMainLoop*>(data)),
                                             reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
                                     }),
                                     loop);
    // A 1 x 1 rectangle at (x, y) in canvas coordinates; both north-west gravities put the menu's
    // top-left corner on that point.
    GdkRectangle at{x, y, 1, 1};
    // Set before the popup takes its grab, so the inactivity the grab causes is not passed on to
    // the views.
    desktop->setPopupOpen(true);
    // The current event, when there is one, gives GTK the device and time to grab with. It is a
    // copy, so it is freed once the popup is placed.
    GdkEvent* trigger = gtk_get_current_event();
    gtk_menu_popup_at_rect(GTK_MENU(popup), gtk_widget_get_window(desktop->canvas()), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
    if (trigger) gdk_event_free(trigger);
    // Without a grab (no pointer event to take it from) the menu does not open; there is nothing to wait for.
    if (gtk_widget_get_visible(popup)) g_main_loop_run(loop);
    // Disconnected first, so destroying the menu below posts no further quit.
    g_signal_handler_disconnect(popup, closed);
    g_main_loop_unref(loop);
    desktop->setPopupOpen(false);

    // Read before detach, which drops the view's model. It is null when the menu closed without a
    // choice.
    auto chosen = view->chosen();
    view->detach();
    gtk_widget_destroy(popup);
    // Releases the reference sunk above. The destroy has already torn the menu down.
    g_object_unref(popup);
    return chosen;
}

}  // namespace platform::gtk
