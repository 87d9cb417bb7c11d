#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/headless/HeadlessFormWindow.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/PlatformWindow.h"
#include "platform/ui/PopupMenus.h"

// The headless backend: the platform interfaces without a display, for tests. Windows paint into Cairo image
// surfaces and record what the view tree asks of them; dialogs and popup menus take scripted answers; the
// clock is settable and, on virtual time, timers and deferred calls run when the test advances the time.

namespace platform {

class HeadlessApplication;

class HeadlessWindow : public PlatformWindow {
public:
    HeadlessWindow(HeadlessApplication& application, const WindowOptions& options);
    ~HeadlessWindow() override;

    // PlatformWindow
    void show() override;
    void hide() override;
    bool isVisible() const override { return visible_; }
    void activate() override;
    bool isActive() const override { return active_; }
    std::string title() const override { return title_; }
    void setTitle(const std::string& title) override { title_ = title; }
    PixelRect bounds() const override { return bounds_; }
    // The window's bounds grown by the decoration a test set (none at first).
    PixelRect frameBounds() const override;
    // A title bar of that height and borders of that width around the window, as frameBounds reports them.
    void setDecoration(int titleBarHeight, int borderWidth);
    void setBounds(const PixelRect& bounds) override;
    // The canvas grown upwards by the menu bar a test set (none at first); setting them places the canvas below it.
    PixelRect windowBounds() const override;
    void setWindowBounds(const PixelRect& bounds) override;
    // A menu bar of that height above the canvas, as windowBounds reports it.
    void setMenuBarHeight(int height) { menuBarHeight_ = height; }
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMinimized() const override { return minimized_; }
    bool isMaximized() const override { return maximized_; }
    double scaleFactor() const override { return scale_; }
    void invalidate(const PixelRect& area) override;
    void invalidateAll() override;
    void takeFocus() override;
    bool hasFocus() const override { return focused_; }
    std::optional<PixelPoint> pointerPosition() const override { return pointer_; }

    // What a user does. Coordinates are window content coordinates.
    void mouseDown(int x, int y, int button = WindowInput::kPrimaryButton);
    void mouseUp(int x, int y, int button = WindowInput::kPrimaryButton);
    void moveMouse(int x, int y);
    void click(int x, int y, int button = WindowInput::kPrimaryButton);
    void mouseEnter();
    void mouseExit();
    // Wheel notches (or smooth deltas); answers whether it was taken.
    bool scroll(int x, int y, double dx, double dy);
    // A key with modifiers held: Ctrl+W of a window that closes on it, then a menu shortcut, as the desktop does,
    // then the key itself. The modifiers
    // are what the services report while the key is handled. Answers whether anything took it.
    bool pressKey(uint32_t keysym, Modifiers modifiers = {});
    // Text from an input method.
    bool typeText(std::string_view text);
    // The user resizes the canvas (each call is one live step; the settled event follows on the clock).
    void resize(int width, int height);
    // The user moves the window.
    void moveTo(int left, int top);
    // The user clicks the close box: the close query runs; answers whether the window closed.
    bool requestClose() { return close(); }
    // Another window or program took the focus.
    void deactivate();
    void setScaleFactor(double scale);

    // Paints the canvas (dirty empty: all of it; else, as on a desktop window, the drawing is confined to the dirty
    // areas) into an ARGB32 image of size x scale device pixels, cleared to transparent first, and answers it; it
    // stays valid until the next paint or the window's end. The image of the last paint is reused when its size
    // and scale still fit and nobody else holds a reference to it; then a sink whose paint is opaque
    // (Event_PaintIsOpaque) paints over it without the clearing.
    cairo_surface_t* paint(const std::vector<PixelRect>& dirty = {});
    // Paints the areas invalidated since the last paint, if any, and forgets them.
    cairo_surface_t* paintInvalidated();
    cairo_surface_t* surface() const { return surface_; }
    // A device pixel of the last paint as 0xAARRGGBB (premultiplied, Cairo's order); 0 outside.
    uint32_t pixel(int x, int y) const;
    int paintCount() const { return paintCount_; }

    // Records.
    const std::vector<PixelRect>& invalidations() const { return invalidations_; }
    void clearInvalidations() { invalidations_.clear(); }
    // The pointer shape currently shown (Hidden while hidden until the mouse moves).
    CursorShape shownCursor() const { return shownCursor_; }
    int focusRequests() const { return focusRequests_; }
    bool nativeDestroyed() const { return destroyed_; }

protected:
    void applyCursor(CursorShape shape) override { shownCursor_ = shape; }
    void applySizeLimits() override;
    void destroyNative() override;

private:
    // Whether the image of the last paint can take the next one of this size.
    bool reusableSurface(int deviceWidth, int deviceHeight) const;

    HeadlessApplication& headless_;
    std::string title_;
    PixelRect bounds_;
    bool centered_ = false;
    bool closesOnCtrlW_ = false;
    int titleBarHeight_ = 0;
    int menuBarHeight_ = 0;
    int borderWidth_ = 0;
    double scale_ = 1.0;
    bool visible_ = false;
    bool active_ = false;
    bool focused_ = false;
    bool minimized_ = false;
    bool maximized_ = false;
    bool destroyed_ = false;
    std::optional<PixelPoint> pointer_;
    std::vector<PixelRect> invalidations_;
    CursorShape shownCursor_ = CursorShape::Arrow;
    int focusRequests_ = 0;
    int paintCount_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

class HeadlessServices : public PlatformServices {
public:
    explicit HeadlessServices(HeadlessApplication& application) : application_(application) {}

    std::string clipboardText() override { return clipboard_.value_or(std::string()); }
    bool clipboardHasText() override { return clipboard_.has_value(); }
    void setClipboardText(std::string_view text) override { clipboard_ = std::string(text); }
    void clearClipboard() { clipboard_.reset(); }

    void beep() override { ++beeps_; }
    int beepCount() const { return beeps_; }

    // Random numbers: the scripted ones first, in order, then the real generator's.
    double randomNumber() override;
    void answerRandomNumber(double value) { randomNumbers_.push_back(value); }

    bool isNetworkAvailable() override { return networkAvailable_; }
    void setNetworkAvailable(bool available) { networkAvailable_ = available; }

    Modifiers modifiers() override { return modifiers_; }
    void setModifiers(const Modifiers& modifiers) { modifiers_ = modifiers; }
    // True while any window's press is held.
    bool isMouseButtonDown() override;
    std::optional<PixelPoint> pointerScreenPosition() override { return pointer_; }
    void setPointerScreenPosition(std::optional<PixelPoint> position) { pointer_ = position; }
    // The displays reported: one 1280 x 1024 display at the origin whose work area is all of it, until set.
    std::vector<Display> displays() override { return displays_; }
    void setDisplays(std::vector<Display> displays) { displays_ = std::move(displays); }

    // The help tag: what is showing (nothing when hidden) and how many were shown.
    struct Tooltip {
        std::string text;
        int x = 0;
        int y = 0;
        bool flag = false;
    };
    void showTooltip(const std::string& text, int x, int y, bool flag) override {
        tooltip_ = Tooltip{text, x, y, flag};
        ++tooltipsShown_;
    }
    void hideTooltip() override { tooltip_.reset(); }
    const std::optional<Tooltip>& tooltip() const { return tooltip_; }
    int tooltipsShown() const { return tooltipsShown_; }

    // The clock follows virtual time when the application runs on it; setMicroseconds moves it to a value.
    int64_t microseconds() override;
    void setMicroseconds(int64_t value);

    // Addresses handed to the desktop, in order; launches succeed unless told otherwise.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setLaunchSucceeds(bool succeeds) { launchSucceeds_ = succeeds; }

protected:
    bool launchUrl(const std::string& url) override;

private:
    HeadlessApplication& application_;
    std::optional<std::string> clipboard_;
    int beeps_ = 0;
    std::deque<double> randomNumbers_;
    bool networkAvailable_ = true;
    Modifiers modifiers_;
    std::optional<PixelPoint> pointer_;
    std::vector<Display> displays_{{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
    std::optional<Tooltip> tooltip_;
    int tooltipsShown_ = 0;
    int64_t clockOffset_ = 0;
    std::vector<std::string> opened_;
    bool launchSucceeds_ = true;
};

// Dialogs answer from scripts, one queue per kind, in order. Without a script a message dialog answers its
// visible cancel button (None when it has none), file and colour dialogs are cancelled and message boxes are
// simply recorded. Every dialog shown is recorded.
class HeadlessDialogs : public PlatformDialogs {
public:
    enum class Kind { MessageBox, MessageDialog, OpenFile, SaveFile, Color };

    struct Record {
        Kind kind;
        std::string text;  // the message box's text
        MessageDialogOptions message;
        FileDialogOptions file;
        Color initialColor;
        std::string prompt;
    };

    void answerMessageDialog(DialogResult result) { messageAnswers_.push_back(result); }
    void answerOpenFile(std::optional<std::string> path) { openAnswers_.push_back(std::move(path)); }
    void answerSaveFile(std::optional<std::string> path) { saveAnswers_.push_back(std::move(path)); }
    void answerColor(std::optional<Color> color) { colorAnswers_.push_back(color); }
    // Runs while each dialog is open (after it is recorded, before it answers): what the main loop may do
    // meanwhile, for tests of code that must cope with it.
    std::function<void()> whileOpen;
    // Scripted answers not used yet.
    size_t pendingAnswers() const;

    const std::vector<Record>& shown() const { return shown_; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> messageBoxTexts() const;
    void clear() { shown_.clear(); }

    void showMessageBox(std::string_view message, PlatformWindow* parent = nullptr) override;
    // Throws RuntimeException when the scripted answer names a button that is not shown.
    DialogResult showMessageDialog(const MessageDialogOptions& options, PlatformWindow* parent = nullptr) override;
    std::optional<std::string> chooseFileToOpen(const FileDialogOptions& options,
                                                PlatformWindow* parent = nullptr) override;
    std::optional<std::string> chooseFileToSave(const FileDialogOptions& options,
                                                PlatformWindow* parent = nullptr) override;
    std::optional<Color> chooseColor(Color initial, std::string_view prompt,
                                     PlatformWindow* parent = nullptr) override;

private:
    std::vector<Record> shown_;
    std::deque<DialogResult> messageAnswers_;
    std::deque<std::optional<std::string>> openAnswers_;
    std::deque<std::optional<std::string>> saveAnswers_;
    std::deque<std::optional<Color>> colorAnswers_;
};

// Popup menus answer from scripts in order: the item at a path of shown texts ("Export/Export
// Tab-Separated..."), or nothing. Unscripted menus are dismissed. Every menu shown is recorded.
class HeadlessPopupMenus : public PopupMenus {
public:
    struct Record {
        std::vector<std::string> items;  // shown texts of the visible top-level items, "-" for separators
        PixelPoint at;                   // window content coordinates
        std::weak_ptr<PlatformWindow> window;
    };

    void chooseNext(std::string path) { answers_.emplace_back(std::move(path)); }
    void dismissNext() { answers_.emplace_back(std::nullopt); }
    // Runs while each menu is open (after it is recorded, before it answers): what the main loop may do
    // meanwhile, for tests of code that must cope with it.
    std::function<void()> whileOpen;
    size_t pendingAnswers() const { return answers_.size(); }
    const std::vector<Record>& shown() const { return shown_; }

    // Throws RuntimeException when the scripted path names no visible item or a disabled one.
    std::shared_ptr<MenuItem> showMenu(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window, int x,
                                       int y) override;

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<Record> shown_;
};

// The headless application. On virtual time (the default) it owns the VirtualTime for its lifetime, so only
// one may exist then, and no other VirtualTime may. Windows must not outlive it.
class HeadlessApplication : public PlatformApplication {
public:
    explicit HeadlessApplication(bool virtualTime = true);
    ~HeadlessApplication() override;

    PlatformServices& services() override { return services_; }
    PlatformDialogs& dialogs() override { return dialogs_; }
    PopupMenus& popupMenus() override { return popups_; }
    HeadlessServices& headlessServices() { return services_; }
    HeadlessDialogs& headlessDialogs() { return dialogs_; }
    HeadlessPopupMenus& headlessPopupMenus() { return popups_; }

    std::shared_ptr<PlatformWindow> createWindow(const WindowOptions& options) override;
    std::shared_ptr<HeadlessWindow> createHeadlessWindow(const WindowOptions& options = {});

    // ---- form windows ----
    std::shared_ptr<FormWindow> createFormWindow(const FormWindowOptions& options) override;
    // Runs inside each form window's modal run: what the user does there (see HeadlessFormWindow).
    std::function<void(FormWindow&)> whileFormOpen;
    // How many form windows have run.
    int formWindowsShown = 0;

    // Runs until quit: on virtual time the clock moves on a millisecond at a time and throws RuntimeException
    // when nothing is left to run before quit; else the real main loop runs. Answers the exit code.
    int run() override;

    // The pump: moves virtual time on by ms, running every timer and deferred call due on the way. Throws
    // RuntimeException when the application does not run on virtual time.
    void advance(int64_t ms);
    // Milliseconds of virtual time since the application started; 0 on real time.
    int64_t virtualNow() const;
    bool usesVirtualTime() const { return static_cast<bool>(virtualTime_); }

protected:
    void stopLoop() override { stopped_ = true; }

private:
    std::unique_ptr<VirtualTime> virtualTime_;
    HeadlessServices services_;
    HeadlessDialogs dialogs_;
    HeadlessPopupMenus popups_;
    bool stopped_ = false;
};

}  // namespace platform
