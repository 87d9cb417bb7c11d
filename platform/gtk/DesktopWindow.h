#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/PlatformWindow.h"

namespace platform::gtk {

class Backend;
class MenuView;

// A GtkWindow holding, in a vertical box, the application's menu bar (when the options ask for it) above a
// GtkDrawingArea that is the canvas. Every GTK signal handler runs under MainLoop::guard and keeps the window
// alive while it runs.
class DesktopWindow : public PlatformWindow {
public:
    DesktopWindow(Backend& backend, const WindowOptions& options);
    ~DesktopWindow() override;

    void show() override;
    void hide() override;
    bool isVisible() const override;
    void activate() override;
    bool isActive() const override { return active_; }
    std::string title() const override;
    void setTitle(const std::string& title) override;
    PixelRect bounds() const override;
    void setBounds(const PixelRect& bounds) override;
    PixelRect frameBounds() const override;
    // GTK's own pair for keeping a window's place: gtk_window_get_position and gtk_window_get_size, applied with
    // gtk_window_move and gtk_window_resize, so that neither depends on the menu bar's height. A hidden window
    // answers where it was last seen shown (GTK would answer where it was last asked to go), unless it was placed
    // since.
    PixelRect windowBounds() const override;
    void setWindowBounds(const PixelRect& bounds) override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    double scaleFactor() const override;
    void invalidate(const PixelRect& area) override;
    void invalidateAll() override;
    void takeFocus() override;
    bool hasFocus() const override;
    std::optional<PixelPoint> pointerPosition() const override;

    // Shows the application's current menu bar (called when it is replaced).
    void showMenuBar();
    // While one of our popup menus is open its grab takes the keyboard, which GTK reports as the window
    // becoming inactive; the views are not told of that, as a menu does not deactivate a window.
    void setPopupOpen(bool open);
    GtkWidget* canvas() const { return area_; }
    GtkWindow* gtkWindow() const { return window_ ? GTK_WINDOW(window_) : nullptr; }

protected:
    void applyCursor(CursorShape shape) override;
    void applySizeLimits() override;
    void destroyNative() override;

private:
    void connectSignals();
    void syncActive();
    int menuBarHeight() const;
    // What GTK tells of the window's place now; and that kept as shownFrame_ while the window is shown.
    PixelRect liveWindowBounds() const;
    void rememberFrame();
    PixelPoint contentOffset() const;

    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onCloseShortcut(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer self);
    static void onDestroy(GtkWidget*, gpointer self);
    static void onActiveChanged(GObject*, GParamSpec*, gpointer self);
    static void onScaleChanged(GObject*, GParamSpec*, gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
    static gboolean onDraw(GtkWidget*, cairo_t*, gpointer self);
    static void onSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self);
    static void onRealize(GtkWidget*, gpointer self);
    static gboolean onButtonPress(GtkWidget*, GdkEventButton*, gpointer self);
    static gboolean onButtonRelease(GtkWidget*, GdkEventButton*, gpointer self);
    static gboolean onMotion(GtkWidget*, GdkEventMotion*, gpointer self);
    static gboolean onCrossing(GtkWidget*, GdkEventCrossing*, gpointer self);
    static gboolean onScroll(GtkWidget*, GdkEventScroll*, gpointer self);
    static gboolean onKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean onKeyRelease(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean onFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
    static gboolean onFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
    static void onCommit(GtkIMContext*, gchar* text, gpointer self);
    static void onPreeditChanged(GtkIMContext*, gpointer self);

    Backend& backend_;
    bool showsMenuBar_;
    GtkWidget* window_ = nullptr;
    GtkWidget* box_ = nullptr;
    GtkWidget* menuBar_ = nullptr;
    GtkWidget* area_ = nullptr;
    GtkAccelGroup* accelerators_ = nullptr;
    GtkIMContext* inputMethod_ = nullptr;
    std::shared_ptr<MenuView> menuView_;
    PixelSize contentSize_;
    PixelPoint lastPosition_;
    std::optional<PixelRect> shownFrame_;
    GdkWindowState state_ = static_cast<GdkWindowState>(0);
    int scale_ = 1;
    bool active_ = false;
    bool preediting_ = false;
    bool popupOpen_ = false;
    bool destroying_ = false;
};

}  // namespace platform::gtk
