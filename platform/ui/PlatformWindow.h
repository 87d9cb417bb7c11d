#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowInput.h"

namespace platform {

class Graphics;
class MenuItem;
class PlatformApplication;

// What a platform window tells the view tree it hosts. The view host implements it; every handler has a
// default that does nothing (or answers false), so a sink handles only what it needs. Coordinates are window
// content coordinates: the origin is the top left of the canvas, below any menu bar.
class WindowEventSink {
public:
    virtual ~WindowEventSink() = default;

    // The window is shown for the first time.
    virtual void Event_Opening() {}
    // Paint: the graphics covers the whole canvas; dirty lists the areas to repaint, empty meaning all of it.
    virtual void Event_Paint(Graphics& graphics, const std::vector<PixelRect>& dirty) {}
    // True when a paint covers every pixel of the areas it repaints with opaque colour, so that what the canvas
    // held before need not be cleared first.
    virtual bool Event_PaintIsOpaque() { return false; }
    virtual void Event_Activated() {}
    virtual void Event_Deactivated() {}
    // The close query: true refuses the close. appQuitting is true when the application is quitting.
    virtual bool Event_CancelClosing(bool appQuitting) { return false; }
    virtual void Event_Closing() {}

    // A press; true takes it, and then every drag (repeated while the button is held still, and outside the
    // window) and the release go to the sink. An untaken press gets neither.
    virtual bool Event_MouseDown(int x, int y) { return false; }
    virtual void Event_MouseDrag(int x, int y) {}
    virtual void Event_MouseUp(int x, int y) {}
    virtual void Event_MouseMove(int x, int y) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    // The wheel in whole pixels, positive towards the end of the content (down, right); true takes it.
    virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) { return false; }
    // One key as a one-character text (see Keys.h for the codes of special keys); true takes it.
    virtual bool Event_KeyDown(const std::string& key) { return false; }

    // A contextual click that no one took: fill base with items and answer true to have it shown.
    virtual bool Event_ConstructContextualMenu(MenuItem& base, int x, int y) { return false; }
    // An item of that menu was chosen and did not handle the choice itself; true when handled.
    virtual bool Event_ContextualMenuItemSelected(MenuItem& item) { return false; }
    // The menus are about to be shown or a shortcut tried: set the enabled states.
    virtual void Event_MenuBarSelected() {}

    // Live size changes while the user drags, then once more when the size has settled.
    virtual void Event_Resizing() {}
    virtual void Event_Resized() {}
    virtual void Event_Moved() {}
    virtual void Event_Maximized() {}
    virtual void Event_Minimized() {}
    virtual void Event_Restored() {}
    virtual void Event_ScaleFactorChanged() {}
};

struct WindowOptions {
    std::string title;
    // The canvas size (the content below the menu bar).
    int width = 1024;
    int height = 750;
    PixelSize minimumSize{0, 0};
    PixelSize maximumSize{32000, 32000};
    bool resizable = true;
    // Shows the application's menu bar above the canvas.
    bool showsMenuBar = true;
    // Placed at the centre of the main display when first shown (else where the desktop puts it).
    bool centered = false;
    // Ctrl+W asks the window to close, as its close box does: for windows without the menu bar, whose Close item
    // would otherwise not reach them.
    bool closesOnCtrlW = false;
};

// A top-level window whose content is one canvas that the view tree paints, with the application's menu bar
// above it. Created by PlatformApplication::createWindow, hidden until show(). The application keeps an open
// window alive; it lets go when the window has closed.
//
// Everything here runs on the main thread.
class PlatformWindow : public Object {
public:
    PlatformWindow(PlatformApplication& application, const WindowOptions& options);
    ~PlatformWindow() override;

    PlatformApplication& application() const { return application_; }

    // The sink is held weakly: the view host owns the window, not the other way round.
    void setEventSink(const std::shared_ptr<WindowEventSink>& sink) { sink_ = sink; }
    std::shared_ptr<WindowEventSink> eventSink() const { return sink_.lock(); }

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void activate() = 0;
    virtual bool isActive() const = 0;

    // Asks the close query (the sink may refuse) and closes: answers whether the window closed.
    bool close();
    bool isClosed() const { return closed_; }
    // True once the window has been shown (and its opening event raised).
    bool isOpened() const { return opened_; }

    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;

    // The canvas in screen coordinates. Where the desktop cannot tell positions (Wayland), the position is
    // the one last set, and (0, 0) at first.
    virtual PixelRect bounds() const = 0;
    virtual void setBounds(const PixelRect& bounds) = 0;
    // The outer frame in screen coordinates, title bar and borders included; the canvas bounds where the desktop
    // draws no frame or cannot tell it.
    virtual PixelRect frameBounds() const { return bounds(); }
    // The window itself, its menu bar and canvas together, without what the desktop draws around it: its left and
    // top as the desktop places it, and its size. These read back as they were set, also when the menu bar is
    // built only after the window was placed; a window's place is kept and restored in them. The canvas bounds
    // for a window without a menu bar.
    virtual PixelRect windowBounds() const { return bounds(); }
    virtual void setWindowBounds(const PixelRect& bounds) { setBounds(bounds); }
    PixelSize size() const;
    PixelSize minimumSize() const { return minimumSize_; }
    PixelSize maximumSize() const { return maximumSize_; }
    // Limits of the canvas size; the window's current size is brought inside them.
    void setMinimumSize(PixelSize size);
    void setMaximumSize(PixelSize size);
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    // Undoes minimize and maximize.
    virtual void restore() = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    // Device pixels per window unit (1 or 2 on most screens).
    virtual double scaleFactor() const = 0;

    // Marks an area of the canvas for repainting at the next paint, without erasing it first.
    virtual void invalidate(const PixelRect& area) = 0;
    virtual void invalidateAll() = 0;

    CursorShape cursor() const { return cursor_; }
    void setCursor(CursorShape shape);
    // Hides the pointer until it next moves, as while typing.
    void hideCursorUntilMouseMoves();

    // Gives the window's canvas the keyboard focus.
    virtual void takeFocus() = 0;
    virtual bool hasFocus() const = 0;
    // The pointer in window content coordinates, or nothing when it cannot be told.
    virtual std::optional<PixelPoint> pointerPosition() const = 0;

    // Menu handlers by item name: the choice of a menu item that did not handle itself runs the handler of its
    // name on the front window, then on the application. A handler answers whether it handled the choice.
    void addMenuHandler(const std::string& itemName, std::function<bool()> handler);
    void removeMenuHandler(const std::string& itemName);
    bool hasMenuHandler(const std::string& itemName) const;
    // Runs the handler of that name; false when there is none or it did not handle the choice.
    bool runMenuHandler(const std::string& itemName);

    // Pointer and key translation; backends feed it, tests may drive it directly.
    WindowInput& input() { return *input_; }

    // For backends. The close query alone (true: the window may close), and the close itself: the closing
    // event, then the native window goes and the application lets go of the window.
    bool runCloseQuery(bool appQuitting);
    void finishClose();
    // Raises the opening event the first time the window is shown.
    void notifyShown();

protected:
    virtual void applyCursor(CursorShape shape) = 0;
    virtual void applySizeLimits() = 0;
    // Destroys the native window; called once, when the window closes.
    virtual void destroyNative() = 0;

private:
    // The input translation reports every pointer motion: a pointer hidden until the mouse moves comes back.
    friend class WindowInput;
    void pointerDidMove();

    PlatformApplication& application_;
    std::weak_ptr<WindowEventSink> sink_;
    std::unique_ptr<WindowInput> input_;
    std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
    PixelSize minimumSize_;
    PixelSize maximumSize_;
    CursorShape cursor_ = CursorShape::Arrow;
    bool cursorHiddenUntilMove_ = false;
    bool opened_ = false;
    bool closed_ = false;
};

}  // namespace platform
