/*
 * Implements PlatformWindow on GTK as a toplevel holding a vertical box, with an optional menu bar
 * above a focusable drawing area that serves as the canvas. Static signal handlers, connected with
 * this as user data, go through handle() and turn GTK events into calls on input(), on the event
 * sink and on the backend. destroyNative disconnects them and tears the widgets down, and every
 * other method checks window_ or area_ first. contentSize_ and bounds() describe the canvas, so
 * the menu bar's height is added or removed wherever GTK's whole-window sizes are read or set.
 * Keys go first to special-key handling, then to a GtkIMMulticontext, whose commit and preedit
 * signals deliver the composed text.
 */
#include "platform/gtk/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/gtk/Backend.h"
#include "platform/gtk/MenuView.h"
#include "platform/ui/CanvasBridge.h"
#include "platform/ui/Keys.h"

namespace platform::gtk {

namespace {

DesktopWindow* windowOf(gpointer data) {
    return static_cast<DesktopWindow*>(data);
}

// Runs a signal handler's body with the window kept alive and every exception handed to the unhandled-
// exception handler: nothing unwinds through GTK.
template <class F>
void handle(gpointer data, F&& body) {
    MainLoop::guard([&] {
        DesktopWindow* window = windowOf(data);
        // The body may close the window and drop its last other owner; this reference keeps it
        // alive until the body returns.
        auto keep = window->shared_from_this();
        body(*window);
    });
}

// The names are CSS cursor names as taken by gdk_cursor_new_from_name.
const char* cursorName(CursorShape shape) {
    switch (shape) {
    case CursorShape::Arrow: return "default";
    case CursorShape::IBeam: return "text";
    case CursorShape::PointingHand: return "pointer";
    case CursorShape::Hidden: return "none";
    }
    // A value outside the enumeration falls back to the default arrow.
    return "default";
}

}  // namespace

DesktopWindow::DesktopWindow(Backend& backend, const WindowOptions& options)
    : PlatformWindow(backend, options),
      backend_(backend),
      showsMenuBar_(options.showsMenuBar),
      contentSize_{options.width, options.height} {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The widgets belong to us until destroyNative, not to GTK's list of toplevels alone.
    g_object_ref(window_);
    gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(window_), options.resizable);
    if (options.centered) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    // The same group is passed to the menu view, so menu accelerators and Ctrl+W share it.
    accelerators_ = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window_), accelerators_);
    if (options.closesOnCtrlW) {
        // Ctrl+W goes through the same close query as the close box.
        gtk_accel_group_connect(accelerators_, GDK_KEY_w, GDK_CONTROL_MASK, GtkAccelFlags(0),
                                g_cclosure_new(G_CALLBACK(onCloseShortcut), this, nullptr));
    }

    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box_);
    if (showsMenuBar_) {
        menuBar_ = gtk_menu_bar_new();
        gtk_box_pack_start(GTK_BOX(box_), menuBar_, FALSE, FALSE, 0);
    }
    area_ = gtk_drawing_area_new();
    // The canvas must be focusable to receive key and focus events.
    gtk_widget_set_can_focus(area_, TRUE);
    // A drawing area gets none of these events unless they are asked for.
    gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                     GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                     GDK_FOCUS_CHANGE_MASK);
    // Expand and fill give the canvas all the space below the menu bar.
    gtk_box_pack_start(GTK_BOX(box_), area_, TRUE, TRUE, 0);
    // A window of fixed size takes its natural size, which is the canvas's request.
    if (!options.resizable) gtk_widget_set_size_request(area_, contentSize_.width, contentSize_.height);

    inputMethod_ = gtk_im_multicontext_new();
    connectSignals();
    // The menu bar is not yet visible at this point, so menuBarHeight() is 0 here; show() sets the
    // default size again once the menus exist.
    gtk_window_set_default_size(GTK_WINDOW(window_), contentSize_.width, contentSize_.height + menuBarHeight());
    applySizeLimits();
    // Only the contents are shown; the toplevel stays hidden until show().
    gtk_widget_show_all(box_);
    gtk_widget_grab_focus(area_);
    // The scale is cached for onScaleChanged's comparison and for scaleFactor() after
    // destroyNative.
    scale_ = gtk_widget_get_scale_factor(window_);
}

DesktopWindow::~DesktopWindow() {
    destroyNative();
}

void DesktopWindow::connectSignals() {
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(onActiveChanged), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(onScaleChanged), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(area_, "draw", G_CALLBACK(onDraw), this);
    g_signal_connect(area_, "size-allocate", G_CALLBACK(onSizeAllocate), this);
    g_signal_connect(area_, "realize", G_CALLBACK(onRealize), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(onButtonPress), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(onButtonRelease), this);
    g_signal_connect(area_, "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(area_, "enter-notify-event", G_CALLBACK(onCrossing), this);
    g_signal_connect(area_, "leave-notify-event", G_CALLBACK(onCrossing), this);
    g_signal_connect(area_, "scroll-event", G_CALLBACK(onScroll), this);
    g_signal_connect(area_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(area_, "key-release-event", G_CALLBACK(onKeyRelease), this);
    g_signal_connect(area_, "focus-in-event", G_CALLBACK(onFocusIn), this);
    g_signal_connect(area_, "focus-out-event", G_CALLBACK(onFocusOut), this);
    // The input method's signals carry composed text and the preedit state.
    g_signal_connect(inputMethod_, "commit", G_CALLBACK(onCommit), this);
    g_signal_connect(inputMethod_, "preedit-changed", G_CALLBACK(onPreeditChanged), this);
}

void DesktopWindow::showMenuBar() {
    // A window made without a menu bar never gets one.
    if (!menuBar_) return;
    // The view is created once and reused on later rebuilds.
    if (!menuView_) {
        menuView_ = std::make_shared<MenuView>(backend_, MenuView::Mode::Bar, accelerators_,
                                               selfAs<PlatformWindow>());
    }
    // The old items are destroyed and the bar is rebuilt from the backend's current menu bar.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menuBar_));
    for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
    menuView_->show(menuBar_, backend_.menuBar());
    gtk_widget_show_all(menuBar_);
    // The bar's height may have changed, and the size limits include it.
    applySizeLimits();
}

void DesktopWindow::destroyNative() {
    // Returns at once on a second call; window_ is null after the first.
    if (!window_) return;
    // Marks the coming destroy as self-caused, so onDestroy does not call finishClose.
    destroying_ = true;
    if (menuView_) {
        menuView_->detach();
        menuView_.reset();
    }
    g_signal_handlers_disconnect_by_data(inputMethod_, this);
    // The input method is unbound from the canvas's GdkWindow before its reference is dropped.
    gtk_im_context_set_client_window(inputMethod_, nullptr);
    g_object_unref(inputMethod_);
    inputMethod_ = nullptr;
    GtkWidget* window = window_;
    // window_ is cleared before the destroy, so anything called back during it sees the window as
    // gone.
    window_ = nullptr;
    g_signal_handlers_disconnect_by_data(window, this);
    g_signal_handlers_disconnect_by_data(area_, this);
    gtk_widget_destroy(window);
    // Drops the reference taken in the constructor; the box, menu bar and canvas go with the
    // window.
    g_object_unref(window);
    g_object_unref(accelerators_);
    accelerators_ = nullptr;
    box_ = menuBar_ = area_ = nullptr;
    // Clearing active_ lets a later syncActive see any change.
    active_ = false;
}

void DesktopWindow::show() {
    if (!window_) return;
    // This runs only on the first show, before realization: the menus are built and the size is
    // set again with the real bar height.
    if (!gtk_widget_get_realized(window_)) {
        // The menus are known now: the first size holds the canvas size asked for below the menu bar.
        if (menuBar_ && !menuView_) showMenuBar();
        gtk_window_set_default_size(GTK_WINDOW(window_), contentSize_.width, contentSize_.height + menuBarHeight());
        applySizeLimits();
    }
    gtk_widget_show(window_);
    gtk_window_present(GTK_WINDOW(window_));
    notifyShown();
}

void DesktopWindow::hide() {
    if (!window_) return;
    // The frame is saved while still mapped, so windowBounds can report it while the window is
    // hidden.
    rememberFrame();
    gtk_widget_hide(window_);
}

bool DesktopWindow::isVisible() const {
    return window_ && gtk_widget_get_visible(window_);
}

void DesktopWindow::activate() {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
}

std::string DesktopWindow::title() const {
    const char* title = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
    // GTK answers null for a window without a title; that becomes an empty string.
    return title ? title : "";
}

void DesktopWindow::setTitle(const std::string& title) {
    if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

int DesktopWindow::menuBarHeight() const {
    // A missing or hidden bar counts as 0. A realized bar gives its allocated height, and an
    // unrealized one gives its natural height.
    if (!menuBar_ || !gtk_widget_get_visible(menuBar_)) return 0;
    if (gtk_widget_get_realized(menuBar_)) return gtk_widget_get_allocated_height(menuBar_);
    int natural = 0;
    gtk_widget_get_preferred_height(menuBar_, nullptr, &natural);
    return natural;
}

// Where the canvas lies relative to the position GTK reports for the window (the frame's corner).
PixelPoint DesktopWindow::contentOffset() const {
    // For example, a frame at (100,50) and a canvas origin at (100,74) give an offset of (0,24).
    // Before realization, the canvas is assumed to start at the left edge directly below the menu
    // bar.
    if (window_ && area_ && gtk_widget_get_realized(area_)) {
        int frameX = 0, frameY = 0, areaX = 0, areaY = 0;
        gtk_window_get_position(GTK_WINDOW(window_), &frameX, &frameY);
        gdk_window_get_origin(gtk_widget_get_window(area_), &areaX, &areaY);
        return {areaX - frameX, areaY - frameY};
    }
    return {0, menuBarHeight()};
}

PixelRect DesktopWindow::bounds() const {
    // After destroyNative, the last known position and content size are reported.
    if (!window_) return {lastPosition_.x, lastPosition_.y, contentSize_.width, contentSize_.height};
    int frameX = 0, frameY = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &frameX, &frameY);
    PixelPoint offset = contentOffset();
    return {frameX + offset.x, frameY + offset.y, contentSize_.width, contentSize_.height};
}

void DesktopWindow::setBounds(const PixelRect& frame) {
    if (!window_) return;
    PixelSize minimum = minimumSize();
    PixelSize maximum = maximumSize();
    // The maximum is raised to the minimum first, which keeps std::clamp's bounds in order. With a
    // minimum of 200 and a maximum of 100, any width becomes 200.
    int width = std::clamp(frame.width, minimum.width, std::max(minimum.width, maximum.width));
    int height = std::clamp(frame.height, minimum.height, std::max(minimum.height, maximum.height));
    PixelPoint offset = contentOffset();
    // The frame moves so that the canvas, not the frame, lands at frame.left and frame.top.
    gtk_window_move(GTK_WINDOW(window_), frame.left - offset.x, frame.top - offset.y);
    // The window's height includes the bar. Asking for a height of 300 with a 24-pixel bar resizes
    // the window to 324.
    gtk_window_resize(GTK_WINDOW(window_), std::max(width, 1), std::max(height, 1) + menuBarHeight());
    // Until GTK allocates the new size, report what was asked for.
    contentSize_ = {width, height};
}

// Gives the whole window, not the canvas. Callers check window_ first.
PixelRect DesktopWindow::liveWindowBounds() const {
    int left = 0, top = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &left, &top);
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    return {left, top, width, height};
}

void DesktopWindow::rememberFrame() {
    // The frame is saved only while mapped; a hidden window keeps the frame it had when last
    // shown.
    if (window_ && gtk_widget_get_mapped(window_)) shownFrame_ = liveWindowBounds();
}

PixelRect DesktopWindow::windowBounds() const {
    if (!window_) return bounds();
    // shownFrame_ is cleared by setWindowBounds, so an explicit placement made while hidden wins
    // over the remembered frame.
    if (shownFrame_ && !gtk_widget_get_mapped(window_)) return *shownFrame_;
    return liveWindowBounds();
}

void DesktopWindow::setWindowBounds(const PixelRect& frame) {
    if (!window_) return;
    shownFrame_.reset();
    gtk_window_move(GTK_WINDOW(window_), frame.left, frame.top);
    gtk_window_resize(GTK_WINDOW(window_), std::max(frame.width, 1), std::max(frame.height, 1));
    // Until GTK allocates the new size, report what was asked for, less the menu bar as it is now.
    contentSize_ = {std::max(frame.width, 1), std::max(frame.height - menuBarHeight(), 1)};
}

PixelRect DesktopWindow::frameBounds() const {
    GdkWindow* native = window_ ? gtk_widget_get_window(window_) : nullptr;
    if (!native) return bounds();
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations. An unrealized window falls back
    // to the canvas bounds.
    gdk_window_get_frame_extents(native, &frame);
    return {frame.x, frame.y, frame.width, frame.height};
}

void DesktopWindow::applySizeLimits() {
    if (!window_) return;
    int bar = menuBarHeight();
    GdkGeometry geometry{};
    geometry.min_width = std::max(minimumSize().width, 1);
    // Both limits are at least 1 and include the bar. A 0x0 minimum with a 24-pixel bar becomes
    // 1x25.
    geometry.min_height = std::max(minimumSize().height, 1) + bar;
    geometry.max_width = std::max(maximumSize().width, geometry.min_width);
    // The maximum never falls below the minimum.
    geometry.max_height = std::max(maximumSize().height + bar, geometry.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void DesktopWindow::minimize() {
    if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}

void DesktopWindow::maximize() {
    if (window_) gtk_window_maximize(GTK_WINDOW(window_));
}

void DesktopWindow::restore() {
    if (!window_) return;
    // Both calls are made, so a window that is both minimized and maximized returns to normal.
    gtk_window_deiconify(GTK_WINDOW(window_));
    gtk_window_unmaximize(GTK_WINDOW(window_));
}

bool DesktopWindow::isMinimized() const {
    // state_ is updated only by onWindowState.
    return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

bool DesktopWindow::isMaximized() const {
    return (state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

double DesktopWindow::scaleFactor() const {
    // After destroyNative, the last cached scale is returned.
    return window_ ? gtk_widget_get_scale_factor(window_) : scale_;
}

void DesktopWindow::invalidate(const PixelRect& area) {
    // Empty rectangles are ignored; coordinates are relative to the canvas.
    if (area_ && !area.isEmpty()) gtk_widget_queue_draw_area(area_, area.left, area.top, area.width, area.height);
}

void DesktopWindow::invalidateAll() {
    if (area_) gtk_widget_queue_draw(area_);
}

void DesktopWindow::takeFocus() {
    if (area_) gtk_widget_grab_focus(area_);
}

bool DesktopWindow::hasFocus() const {
    return area_ && gtk_widget_is_focus(area_);
}

std::optional<PixelPoint> DesktopWindow::pointerPosition() const {
    if (!area_ || !gtk_widget_get_realized(area_)) return std::nullopt;
    GdkWindow* canvas = gtk_widget_get_window(area_);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(canvas));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return std::nullopt;
    double x = 0, y = 0;
    gdk_window_get_device_position_double(canvas, pointer, &x, &y, nullptr);
    // The position is floored, so -0.5 becomes -1 rather than 0.
    return PixelPoint{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

void DesktopWindow::applyCursor(CursorShape shape) {
    // Before realization there is no GdkWindow; onRealize applies the current cursor later.
    if (!area_ || !gtk_widget_get_realized(area_)) return;
    GdkWindow* canvas = gtk_widget_get_window(area_);
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(canvas), cursorName(shape));
    gdk_window_set_cursor(canvas, cursor);
    // The name may be unknown to the theme, giving null, which makes the canvas use its parent's
    // cursor.
    if (cursor) g_object_unref(cursor);
}

// ---- Window signals ----

gboolean DesktopWindow::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    // The close box asks first; agreed, the window closes itself (GTK does not destroy it for us).
    handle(self, [](DesktopWindow& window) {
        if (window.runCloseQuery(/*appQuitting=*/false)) window.finishClose();
    });
    // TRUE stops GTK's default handling, which would destroy the window.
    return TRUE;
}

gboolean DesktopWindow::onCloseShortcut(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer self) {
    handle(self, [](DesktopWindow& window) {
        if (window.runCloseQuery(/*appQuitting=*/false)) window.finishClose();
    });
    // TRUE marks the accelerator as handled.
    return TRUE;
}

void DesktopWindow::onDestroy(GtkWidget*, gpointer self) {
    // Destroyed from outside (the display went, or another program's request): close without asking.
    handle(self, [](DesktopWindow& window) {
        if (!window.destroying_) window.finishClose();
    });
}

void DesktopWindow::onActiveChanged(GObject*, GParamSpec*, gpointer self) {
    handle(self, [](DesktopWindow& window) { window.syncActive(); });
}

void DesktopWindow::syncActive() {
    bool active = window_ && gtk_window_is_active(GTK_WINDOW(window_));
    // While a popup is open, activity changes are ignored, so a popup taking focus does not
    // deactivate the window; setPopupOpen(false) syncs again.
    if (popupOpen_ || active == active_) return;
    active_ = active;
    auto sink = eventSink();
    if (active) {
        // On activation the backend hears first; on deactivation the sink hears first.
        backend_.windowActivated(*this);
        if (sink) sink->Event_Activated();
    } else {
        if (sink) sink->Event_Deactivated();
        backend_.windowDeactivated(*this);
    }
}

void DesktopWindow::setPopupOpen(bool open) {
    popupOpen_ = open;
    if (!open) syncActive();
}

void DesktopWindow::onScaleChanged(GObject*, GParamSpec*, gpointer self) {
    handle(self, [](DesktopWindow& window) {
        int scale = gtk_widget_get_scale_factor(window.window_);
        // Only a real change reaches the sink.
        if (scale == window.scale_) return;
        window.scale_ = scale;
        if (auto sink = window.eventSink()) sink->Event_ScaleFactorChanged();
    });
}

gboolean DesktopWindow::onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    handle(self, [event](DesktopWindow& window) {
        // Every configure refreshes the saved frame while the window is mapped.
        window.rememberFrame();
        PixelPoint position{event->x, event->y};
        if (position == window.lastPosition_) return;
        window.lastPosition_ = position;
        // The position is recorded even before the window counts as opened, but Event_Moved is
        // sent only afterwards.
        if (!window.isOpened()) return;
        if (auto sink = window.eventSink()) sink->Event_Moved();
    });
    // FALSE lets GTK continue its own configure handling.
    return FALSE;
}

gboolean DesktopWindow::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    handle(self, [event](DesktopWindow& window) {
        // state_ is kept even when no sink is attached.
        window.state_ = event->new_window_state;
        auto sink = window.eventSink();
        if (!sink) return;
        GdkWindowState changed = event->changed_mask;
        GdkWindowState now = event->new_window_state;
        // Minimizing wins over maximizing. A change to either bit that leaves both clear is a
        // restore: for example, changed MAXIMIZED with now empty raises Event_Restored.
        if ((changed & GDK_WINDOW_STATE_ICONIFIED) && (now & GDK_WINDOW_STATE_ICONIFIED)) {
            sink->Event_Minimized();
        } else if ((changed & GDK_WINDOW_STATE_MAXIMIZED) && (now & GDK_WINDOW_STATE_MAXIMIZED)) {
            sink->Event_Maximized();
        } else if (changed & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED)) {
            sink->Event_Restored();
        }
    });
    return FALSE;
}

// ---- Canvas signals ----

gboolean DesktopWindow::onDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    handle(self, [widget, cr](DesktopWindow& window) {
        auto sink = window.eventSink();
        if (!sink) return;
        std::vector<PixelRect> dirty;
        // The clip rectangles become the dirty list. If the clip cannot be listed as rectangles,
        // the list stays empty.
        cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr);
        if (rectangles->status == CAIRO_STATUS_SUCCESS) {
            for (int i = 0; i < rectangles->num_rectangles; ++i) {
                const cairo_rectangle_t& r = rectangles->rectangles[i];
                // Origins round down and sizes round up: x 10.5 with width 3.2 becomes x 10 with
                // width 4.
                dirty.push_back({static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                                 static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))});
            }
        }
        cairo_rectangle_list_destroy(rectangles);
        int width = gtk_widget_get_allocated_width(widget);
        int height = gtk_widget_get_allocated_height(widget);
        paintThroughSink(*sink, cr, width, height, gtk_widget_get_scale_factor(widget), dirty);
    });
    // TRUE means the canvas drew everything; GTK draws nothing more.
    return TRUE;
}

void DesktopWindow::onSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    handle(self, [allocation](DesktopWindow& window) {
        // The allocated size replaces the requested size stored by setBounds.
        window.contentSize_ = {allocation->width, allocation->height};
        window.input().sizeChanged(allocation->width, allocation->height);
    });
}

void DesktopWindow::onRealize(GtkWidget* widget, gpointer self) {
    handle(self, [widget](DesktopWindow& window) {
        // The input method needs the canvas's GdkWindow, which exists only from realization on.
        gtk_im_context_set_client_window(window.inputMethod_, gtk_widget_get_window(widget));
        window.applyCursor(window.cursor());
    });
}

gboolean DesktopWindow::onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    // Double and triple clicks arrive as extra events after the presses themselves; the views count clicks.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    handle(self, [event](DesktopWindow& window) {
        // A click moves the keyboard focus to the canvas, since a drawing area does not take focus
        // on a click by itself.
        if (!gtk_widget_has_focus(window.area_)) gtk_widget_grab_focus(window.area_);
        window.input().buttonPressed(event->x, event->y, static_cast<int>(event->button));
    });
    return TRUE;
}

gboolean DesktopWindow::onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    handle(self, [event](DesktopWindow& window) {
        window.input().buttonReleased(event->x, event->y, static_cast<int>(event->button));
    });
    return TRUE;
}

gboolean DesktopWindow::onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    handle(self, [event](DesktopWindow& window) { window.input().pointerMoved(event->x, event->y); });
    return TRUE;
}

gboolean DesktopWindow::onCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    // Grabs (menus, dialogs, the press's own implicit grab) move the pointer's owner, not the pointer.
    if (event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    handle(self, [event](DesktopWindow& window) {
        if (event->type == GDK_ENTER_NOTIFY) {
            window.input().pointerEntered();
        } else {
            window.input().pointerLeft();
        }
    });
    return FALSE;
}

gboolean DesktopWindow::onScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    // A wheel with smooth scrolling also sends emulated notches; count only one of the two.
    if (event->direction != GDK_SCROLL_SMOOTH && gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(event))) {
        return TRUE;
    }
    gboolean taken = TRUE;
    handle(self, [event, &taken](DesktopWindow& window) {
        double dx = 0, dy = 0;
        // Each wheel notch counts as one unit; smooth deltas pass through as reported.
        switch (event->direction) {
        case GDK_SCROLL_UP: dy = -1; break;
        case GDK_SCROLL_DOWN: dy = 1; break;
        case GDK_SCROLL_LEFT: dx = -1; break;
        case GDK_SCROLL_RIGHT: dx = 1; break;
        case GDK_SCROLL_SMOOTH: gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy); break;
        }
        // A scroll the views do not use goes on to the parent widgets.
        taken = window.input().scrolled(event->x, event->y, dx, dy) ? TRUE : FALSE;
    });
    return taken;
}

gboolean DesktopWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    // Menu accelerators and mnemonics have already had their turn: GtkWindow tries them before the focused
    // canvas. A key handed to the views is kept from GTK whatever they answer: GTK would use Tab and the
    // arrows to move the focus off the canvas, the window's only focusable widget.
    gboolean used = FALSE;
    handle(self, [event, &used](DesktopWindow& window) {
        // Special keys bypass the input method unless a composition is in progress; in that case
        // the input method gets them.
        auto special = specialKeyText(event->keyval);
        if (special && !window.preediting_) {
            window.input().keyPressed(*special);
            used = TRUE;
            return;
        }
        if (gtk_im_context_filter_keypress(window.inputMethod_, event)) {
            used = TRUE;
            return;
        }
        // Keys that yield neither special nor plain text are left to GTK.
        if (auto text = keyTextFor(event->keyval, gdk_keyval_to_unicode(event->keyval))) {
            window.input().keyPressed(*text);
            used = TRUE;
        }
    });
    return used;
}

gboolean DesktopWindow::onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
    gboolean taken = FALSE;
    handle(self, [event, &taken](DesktopWindow& window) {
        // The input method may consume key releases as well as presses.
        taken = gtk_im_context_filter_keypress(window.inputMethod_, event);
    });
    return taken;
}

gboolean DesktopWindow::onFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
    // Focus changes are passed to the input method. Returning FALSE lets GTK's default focus
    // handling continue.
    handle(self, [](DesktopWindow& window) { gtk_im_context_focus_in(window.inputMethod_); });
    return FALSE;
}

gboolean DesktopWindow::onFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
    handle(self, [](DesktopWindow& window) { gtk_im_context_focus_out(window.inputMethod_); });
    return FALSE;
}

void DesktopWindow::onCommit(GtkIMContext*, gchar* text, gpointer self) {
    // A null commit is delivered as empty text.
    handle(self, [text](DesktopWindow& window) { window.input().textCommitted(text ? text : ""); });
}

void DesktopWindow::onPreeditChanged(GtkIMContext* context, gpointer self) {
    handle(self, [context](DesktopWindow& window) {
        gchar* preedit = nullptr;
        gtk_im_context_get_preedit_string(context, &preedit, nullptr, nullptr);
        // Only a non-empty preedit counts as composing; onKeyPress reads this flag.
        window.preediting_ = preedit && *preedit;
        g_free(preedit);
    });
}

}  // namespace platform::gtk
