/*
 * Shows the help tag as a GTK popup window holding one wrapping label, made on the first show and
 * then hidden and reused. A CSS provider styles both the window and the label. On realize, the
 * window's input shape is emptied so that pointer events pass through. Each show sets the text,
 * shrinks the window so it fits the new text, moves it, and shows it.
 */
#include "platform/gtk/HelpTag.h"

namespace platform::gtk {

namespace {

// A pale tag with a thin grey edge, readable over any canvas.
constexpr const char* kHelpTagStyle =
    "#help-tag { background-color: #ffffe1; border: 1px solid #808080; }"
    "#help-tag label { color: #000000; padding: 3px 6px; }";

// Lets pointer events through the window to whatever lies below it.
void ignorePointer(GtkWidget* widget, gpointer) {
    // An empty region: no part of the window takes pointer input. It needs the window's GdkWindow,
    // which exists only once the widget is realized, hence the realize handler.
    cairo_region_t* none = cairo_region_create();
    gdk_window_input_shape_combine_region(gtk_widget_get_window(widget), none, 0, 0);
    cairo_region_destroy(none);
}

}  // namespace

HelpTagWindow::~HelpTagWindow() {
    // Destroying the toplevel takes the label with it.
    if (window_) gtk_widget_destroy(window_);
}

void HelpTagWindow::create() {
    // A popup window is placed by gtk_window_move exactly where asked, with no frame from the
    // window manager.
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_name(window_, "help-tag");
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(GTK_WINDOW(window_), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);

    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, kHelpTagStyle, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    label_ = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    // Long text wraps at about 60 characters instead of widening the tag.
    gtk_label_set_max_width_chars(GTK_LABEL(label_), 60);
    gtk_label_set_xalign(GTK_LABEL(label_), 0.0f);
    gtk_style_context_add_provider(gtk_widget_get_style_context(label_), GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Each style context keeps its own reference to the provider, so this one can be dropped.
    g_object_unref(style);
    gtk_container_add(GTK_CONTAINER(window_), label_);
    g_signal_connect(window_, "realize", G_CALLBACK(ignorePointer), nullptr);
}

void HelpTagWindow::show(const std::string& text, int x, int y) {
    if (!window_) create();
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    // Shrinks the window to the new text's size, which may be smaller than the last tag's.
    gtk_window_resize(GTK_WINDOW(window_), 1, 1);
    // The window's top-left corner goes to (x, y) in screen coordinates.
    gtk_window_move(GTK_WINDOW(window_), x, y);
    gtk_widget_show_all(window_);
}

void HelpTagWindow::hide() {
    if (window_) gtk_widget_hide(window_);
}

bool HelpTagWindow::isShowing() const { return window_ && gtk_widget_get_visible(window_); }

}  // namespace platform::gtk
