/*
 * Implements the desktop services on GTK, GDK and GIO for the backend it is built with. The
 * clipboard is the default CLIPBOARD selection, read by blocking waits that run a nested main
 * loop. Pointer, button and modifier state come from the default display's seat and keymap, and
 * monitors from its GdkMonitors. Answers fall back to empty, false or nothing when there is no
 * default display. The help tag window is made on first use and kept, and URLs open transient to
 * the backend's front window.
 */
#include "platform/gtk/Services.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/gtk/Backend.h"
#include "platform/gtk/DesktopWindow.h"
#include "platform/ui/Keys.h"

namespace platform::gtk {

namespace {

// GDK_SELECTION_CLIPBOARD is the selection that copy and paste use, not the PRIMARY selection that
// mouse selection fills.
GtkClipboard* clipboard() {
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// Null when there is no default display or seat, so each caller checks before asking it for a
// position.
GdkDevice* pointerDevice() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

}  // namespace

std::string Services::clipboardText() {
    // Waits for the owner's answer in a nested main loop.
    gchar* text = gtk_clipboard_wait_for_text(clipboard());
    // A null answer, when the owner has no text or none can be converted, becomes the empty
    // string.
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool Services::clipboardHasText() {
    return gtk_clipboard_wait_is_text_available(clipboard());
}

void Services::setClipboardText(std::string_view text) {
    // The length is passed explicitly, so the view does not need a terminating null.
    gtk_clipboard_set_text(clipboard(), text.data(), static_cast<gint>(text.size()));
}

void Services::beep() {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
}

bool Services::isNetworkAvailable() {
    return g_network_monitor_get_network_available(g_network_monitor_get_default());
}

Modifiers Services::modifiers() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return {};
    // The keymap's current modifier mask, turned into Modifiers by modifiersFromMask.
    return modifiersFromMask(gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)));
}

bool Services::isMouseButtonDown() {
    // A press that one of the backend's windows has seen counts first; only then is the device
    // asked.
    for (const auto& window : backend_.windows()) {
        if (window->input().isButtonDown()) return true;
    }
    GdkDevice* pointer = pointerDevice();
    GdkDisplay* display = gdk_display_get_default();
    if (!pointer || !display) return false;
    GdkModifierType mask = static_cast<GdkModifierType>(0);
    gdk_window_get_device_position(gdk_screen_get_root_window(gdk_display_get_default_screen(display)), pointer,
                                   nullptr, nullptr, &mask);
    // Only the first three buttons count; a mask with just other buttons down answers false.
    return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

std::optional<PixelPoint> Services::pointerScreenPosition() {
    GdkDevice* pointer = pointerDevice();
    if (!pointer) return std::nullopt;
    int x = 0, y = 0;
    // Screen coordinates; the screen argument is not wanted.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return PixelPoint{x, y};
}

std::vector<Display> Services::displays() {
    std::vector<Display> out;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return out;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    auto describe = [](GdkMonitor* monitor) {
        GdkRectangle frame{}, work{};
        gdk_monitor_get_geometry(monitor, &frame);
        gdk_monitor_get_workarea(monitor, &work);
        return Display{{frame.x, frame.y, frame.width, frame.height}, {work.x, work.y, work.width, work.height}};
    };
    // The primary monitor goes first so that front() is the main display, and the loop skips it so
    // it is not listed twice; with no primary, the order is GDK's monitor order.
    if (primary) out.push_back(describe(primary));
    for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor && monitor != primary) out.push_back(describe(monitor));
    }
    return out;
}

void Services::showTooltip(const std::string& text, int x, int y, bool) {
    // Made on the first show and reused for every later one, so one help tag window exists at
    // most.
    if (!helpTag_) helpTag_ = std::make_unique<HelpTagWindow>();
    helpTag_->show(text, x, y);
}

void Services::hideTooltip() {
    if (helpTag_) helpTag_->hide();
}

int64_t Services::microseconds() {
    // GLib's monotonic clock in microseconds, unaffected by changes to the wall clock.
    return g_get_monotonic_time();
}

bool Services::launchUrl(const std::string& url) {
    // The desktop's handler for the address, started by GIO: no shell ever sees the text.
    GtkWindow* parent = nullptr;
    // Parented to the front window only when it is a DesktopWindow; otherwise the launch has no
    // parent.
    if (auto front = std::dynamic_pointer_cast<DesktopWindow>(backend_.frontWindow())) parent = front->gtkWindow();
    GError* error = nullptr;
    gboolean shown = gtk_show_uri_on_window(parent, url.c_str(), GDK_CURRENT_TIME, &error);
    // The error is only released; the boolean alone is the answer.
    if (error) g_error_free(error);
    return shown;
}

}  // namespace platform::gtk
