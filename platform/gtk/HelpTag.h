#pragma once

#include <gtk/gtk.h>

#include <string>

namespace platform::gtk {

// The application's one help tag: a borderless popup window holding the text as it is (no markup), with its
// top-left corner at a point on the screen. The window is made on first use and kept, hidden, between tags;
// it never takes the keyboard and lets the pointer through to what lies below, so showing it never makes the
// pointer leave the view it describes. Needs GTK to be initialised.
class HelpTagWindow {
public:
    HelpTagWindow() = default;
    ~HelpTagWindow();
    HelpTagWindow(const HelpTagWindow&) = delete;
    HelpTagWindow& operator=(const HelpTagWindow&) = delete;

    // Replaces any tag showing by this text at (x, y), screen coordinates.
    void show(const std::string& text, int x, int y);
    void hide();
    bool isShowing() const;

private:
    void create();

    GtkWidget* window_ = nullptr;
    GtkWidget* label_ = nullptr;
};

}  // namespace platform::gtk
