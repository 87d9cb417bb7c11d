/*
 * Implements the backend without a display. Windows keep bounds, state flags and a list of
 * invalidated areas, and paint through their event sink into a Cairo image surface they own.
 * Simulated input goes to each window's input() and, for mouse actions, updates the services'
 * pointer screen position. Services hold in fields what a desktop would report, and their clock is
 * an offset over the application's virtual milliseconds. Dialogs and popup menus record each
 * request, for some kinds run whileOpen, then pop the next scripted answer from a queue of their
 * kind.
 */
#include "platform/headless/Headless.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/ui/CanvasBridge.h"
#include "platform/ui/Keys.h"

namespace platform {

namespace {

// Restores the reported modifiers when a simulated key press has been handled.
class HeldModifiers {
public:
    // Saves the reported modifiers before setting the held ones; the destructor restores them, so
    // the restore happens on every return path and when handling throws.
    HeldModifiers(HeadlessServices& services, const Modifiers& held)
        : services_(services), saved_(services.modifiers()) {
        services_.setModifiers(held);
    }
    ~HeldModifiers() { services_.setModifiers(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    HeadlessServices& services_;
    Modifiers saved_;
};

// The upper bound is raised to the minimum when the maximum is below it, since std::clamp needs
// low <= high: width 50, minimum 100, maximum 80 gives clamp(50, 100, 100) = 100.
PixelSize clampSize(PixelSize size, PixelSize minimum, PixelSize maximum) {
    return {std::clamp(size.width, minimum.width, std::max(minimum.width, maximum.width)),
            std::clamp(size.height, minimum.height, std::max(minimum.height, maximum.height))};
}

// Splits off the part before the first '/', takes the first visible child whose display text
// matches it, and recurses into that child with the rest; no match answers null.
std::shared_ptr<MenuItem> itemAtPath(const MenuItem& menu, std::string_view path) {
    size_t cut = path.find('/');
    std::string_view head = path.substr(0, cut);
    for (const auto& item : menu.children()) {
        if (!item->isVisible() || menuDisplayText(item->text()) != head) continue;
        if (cut == std::string_view::npos) return item;
        return itemAtPath(*item, path.substr(cut + 1));
    }
    return nullptr;
}

}  // namespace

// ---- HeadlessWindow ----

HeadlessWindow::HeadlessWindow(HeadlessApplication& application, const WindowOptions& options)
    : PlatformWindow(application, options),
      headless_(application),
      title_(options.title),
      centered_(options.centered),
      closesOnCtrlW_(options.closesOnCtrlW) {
    // The window starts at the origin; show() may centre it on its first showing.
    PixelSize size = clampSize({options.width, options.height}, minimumSize(), maximumSize());
    bounds_ = {0, 0, size.width, size.height};
}

// With window bounds (10, 40, 200, 100), a title bar of 20 and borders of 2, the frame is (8, 18,
// 204, 124).
PixelRect HeadlessWindow::frameBounds() const {
    PixelRect window = windowBounds();
    return {window.left - borderWidth_, window.top - titleBarHeight_ - borderWidth_, window.width + 2 * borderWidth_,
            window.height + titleBarHeight_ + 2 * borderWidth_};
}

PixelRect HeadlessWindow::windowBounds() const {
    // A menu bar of 24 over bounds (0, 100, 300, 200) gives (0, 76, 300, 224); setWindowBounds
    // does the inverse.
    return {bounds_.left, bounds_.top - menuBarHeight_, bounds_.width, bounds_.height + menuBarHeight_};
}

void HeadlessWindow::setWindowBounds(const PixelRect& bounds) {
    setBounds({bounds.left, bounds.top + menuBarHeight_, bounds.width, bounds.height - menuBarHeight_});
}

void HeadlessWindow::setDecoration(int titleBarHeight, int borderWidth) {
    titleBarHeight_ = titleBarHeight;
    borderWidth_ = borderWidth;
}

HeadlessWindow::~HeadlessWindow() {
    if (surface_) cairo_surface_destroy(surface_);
}

void HeadlessWindow::show() {
    // Centred only before the window has opened, and on the first display: 400 x 300 on a 1280 x
    // 1024 display at the origin lands at (440, 362).
    if (centered_ && !isOpened()) {
        std::vector<Display> displays = headless_.headlessServices().displays();
        if (!displays.empty()) {
            const PixelRect& main = displays.front().frame;
            bounds_.left = main.left + (main.width - bounds_.width) / 2;
            bounds_.top = main.top + (main.height - bounds_.height) / 2;
        }
    }
    visible_ = true;
    input().sizeChanged(bounds_.width, bounds_.height);
    notifyShown();
}

void HeadlessWindow::hide() {
    visible_ = false;
}

void HeadlessWindow::activate() {
    if (active_) return;
    // Holds the window alive while handlers run that could drop the last reference to it.
    auto keep = shared_from_this();
    // One active window at a time, as on a desktop.
    for (const auto& other : application().windows()) {
        if (other.get() != this && other->isActive()) {
            if (auto headless = std::dynamic_pointer_cast<HeadlessWindow>(other)) headless->deactivate();
        }
    }
    active_ = true;
    // The flag is set before the application and the sink hear of it, so both see the window as
    // active.
    application().windowActivated(*this);
    if (auto sink = eventSink()) sink->Event_Activated();
}

void HeadlessWindow::deactivate() {
    if (!active_) return;
    auto keep = shared_from_this();
    active_ = false;
    // The order is the reverse of activate: the sink hears first, then the application.
    if (auto sink = eventSink()) sink->Event_Deactivated();
    application().windowDeactivated(*this);
}

void HeadlessWindow::setBounds(const PixelRect& bounds) {
    auto keep = shared_from_this();
    PixelSize size = clampSize({bounds.width, bounds.height}, minimumSize(), maximumSize());
    // Moved compares the requested position with the old one; the size is reported to input on
    // every call, Event_Moved only when the position changed and the window has opened.
    bool moved = bounds.left != bounds_.left || bounds.top != bounds_.top;
    bounds_ = {bounds.left, bounds.top, size.width, size.height};
    input().sizeChanged(size.width, size.height);
    if (moved && isOpened()) {
        if (auto sink = eventSink()) sink->Event_Moved();
    }
}

void HeadlessWindow::minimize() {
    if (minimized_) return;
    minimized_ = true;
    if (auto sink = eventSink()) sink->Event_Minimized();
}

void HeadlessWindow::maximize() {
    if (maximized_) return;
    maximized_ = true;
    if (auto sink = eventSink()) sink->Event_Maximized();
}

void HeadlessWindow::restore() {
    if (!minimized_ && !maximized_) return;
    minimized_ = false;
    maximized_ = false;
    if (auto sink = eventSink()) sink->Event_Restored();
}

void HeadlessWindow::invalidate(const PixelRect& area) {
    if (area.isEmpty()) return;
    invalidations_.push_back(area);
}

void HeadlessWindow::invalidateAll() {
    invalidations_.push_back({0, 0, bounds_.width, bounds_.height});
}

void HeadlessWindow::takeFocus() {
    ++focusRequests_;
    focused_ = true;
}

void HeadlessWindow::applySizeLimits() {
    // Re-applies the current bounds so changed size limits clamp them at once.
    setBounds(bounds_);
}

void HeadlessWindow::destroyNative() {
    // Only flags change; the surface stays until the window's destructor, so pixel() still reads
    // the last paint.
    destroyed_ = true;
    visible_ = false;
    active_ = false;
    focused_ = false;
}

void HeadlessWindow::mouseDown(int x, int y, int button) {
    pointer_ = PixelPoint{x, y};
    // Screen position is the window's left and top plus content coordinates: a window at (100, 50)
    // and a press at (10, 20) give (110, 70).
    headless_.headlessServices().setPointerScreenPosition(PixelPoint{bounds_.left + x, bounds_.top + y});
    input().buttonPressed(x, y, button);
}

void HeadlessWindow::mouseUp(int x, int y, int button) {
    pointer_ = PixelPoint{x, y};
    headless_.headlessServices().setPointerScreenPosition(PixelPoint{bounds_.left + x, bounds_.top + y});
    input().buttonReleased(x, y, button);
}

void HeadlessWindow::moveMouse(int x, int y) {
    pointer_ = PixelPoint{x, y};
    headless_.headlessServices().setPointerScreenPosition(PixelPoint{bounds_.left + x, bounds_.top + y});
    input().pointerMoved(x, y);
}

void HeadlessWindow::click(int x, int y, int button) {
    // The press handler may close the window, so it is kept alive for the release.
    auto keep = shared_from_this();
    mouseDown(x, y, button);
    mouseUp(x, y, button);
}

void HeadlessWindow::mouseEnter() {
    input().pointerEntered();
}

void HeadlessWindow::mouseExit() {
    // The content position is forgotten; the services keep the last screen position.
    pointer_.reset();
    input().pointerLeft();
}

bool HeadlessWindow::scroll(int x, int y, double dx, double dy) {
    return input().scrolled(x, y, dx, dy);
}

bool HeadlessWindow::pressKey(uint32_t keysym, Modifiers modifiers) {
    auto keep = shared_from_this();
    HeldModifiers held(headless_.headlessServices(), modifiers);
    // Only the command modifier alone closes; with shift or option held the key goes on to
    // shortcuts and the view.
    if (closesOnCtrlW_ && modifiers.command && !modifiers.shift && !modifiers.option &&
        (keysym == 'w' || keysym == 'W')) {
        close();
        return true;
    }
    if (application().handleShortcutKey(keysym, modifiers, this)) return true;
    auto text = keyTextFor(keysym, unicodeForKeysym(keysym));
    // A keysym with no key text is not taken and answers false.
    return text && input().keyPressed(*text);
}

bool HeadlessWindow::typeText(std::string_view text) {
    return input().textCommitted(text);
}

void HeadlessWindow::resize(int width, int height) {
    setBounds({bounds_.left, bounds_.top, width, height});
}

void HeadlessWindow::moveTo(int left, int top) {
    setBounds({left, top, bounds_.width, bounds_.height});
}

void HeadlessWindow::setScaleFactor(double scale) {
    // Exact comparison: setting the same scale again sends no event.
    if (scale == scale_) return;
    scale_ = scale;
    if (auto sink = eventSink()) sink->Event_ScaleFactorChanged();
}

cairo_surface_t* HeadlessWindow::paint(const std::vector<PixelRect>& dirty) {
    auto keep = shared_from_this();
    // Device size rounds to the nearest pixel and is at least 1: width 101 at scale 1.5 is 151.5,
    // giving 152; width 0 gives 1.
    const int deviceWidth = std::max(static_cast<int>(bounds_.width * scale_ + 0.5), 1);
    const int deviceHeight = std::max(static_cast<int>(bounds_.height * scale_ + 0.5), 1);
    auto sink = eventSink();
    if (reusableSurface(deviceWidth, deviceHeight)) {
        // Cleared to transparent, as a fresh image starts, unless the paint covers what it repaints anyway.
        if (!sink || !sink->Event_PaintIsOpaque()) {
            // Cairo is flushed before the raw bytes are cleared and told afterwards that they
            // changed, so it does not work from stale data; the clear spans stride x height bytes.
            cairo_surface_flush(surface_);
            std::memset(cairo_image_surface_get_data(surface_), 0,
                        size_t(cairo_image_surface_get_stride(surface_)) * size_t(deviceHeight));
            cairo_surface_mark_dirty(surface_);
        }
    } else {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight);
        // The device scale lets the sink draw in window coordinates while the image holds device
        // pixels.
        cairo_surface_set_device_scale(surface_, scale_, scale_);
    }
    cairo_t* cr = cairo_create(surface_);
    if (!dirty.empty()) {
        // As a desktop window's paint: confined to the areas to repaint.
        for (const PixelRect& area : dirty) {
            // Empty areas are left out of the path; when every area is empty the clip excludes
            // everything and nothing is drawn.
            if (!area.isEmpty()) cairo_rectangle(cr, area.left, area.top, area.width, area.height);
        }
        cairo_clip(cr);
    }
    // Counted before drawing, so a paint that throws still counts.
    ++paintCount_;
    try {
        if (sink) paintThroughSink(*sink, cr, bounds_.width, bounds_.height, scale_, dirty);
    } catch (...) {
        // The context is released before the exception goes on; the surface stays with the window.
        cairo_destroy(cr);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    return surface_;
}

bool HeadlessWindow::reusableSurface(int deviceWidth, int deviceHeight) const {
    // A surface that someone else still holds a reference to keeps what it shows.
    if (!surface_ || cairo_surface_get_reference_count(surface_) != 1) return false;
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
    double scaleX = 0;
    double scaleY = 0;
    cairo_surface_get_device_scale(surface_, &scaleX, &scaleY);
    return cairo_image_surface_get_width(surface_) == deviceWidth &&
           cairo_image_surface_get_height(surface_) == deviceHeight && scaleX == scale_ && scaleY == scale_;
}

cairo_surface_t* HeadlessWindow::paintInvalidated() {
    // Nothing invalidated answers the last image unpainted, which is null before the first paint.
    if (invalidations_.empty()) return surface_;
    std::vector<PixelRect> dirty;
    // The list is emptied before painting, so areas invalidated during the paint wait for the next
    // call.
    dirty.swap(invalidations_);
    return paint(dirty);
}

uint32_t HeadlessWindow::pixel(int x, int y) const {
    if (!surface_) return 0;
    int width = cairo_image_surface_get_width(surface_);
    int height = cairo_image_surface_get_height(surface_);
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows are stride bytes apart; the pixel is read as a native uint32, which is how Cairo lays
    // out ARGB32.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// ---- HeadlessServices ----

bool HeadlessServices::isMouseButtonDown() {
    auto windows = application_.windows();
    return std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w->input().isButtonDown(); });
}

double HeadlessServices::randomNumber() {
    // With no scripted numbers left the base class's generator answers.
    if (randomNumbers_.empty()) return PlatformServices::randomNumber();
    const double scripted = randomNumbers_.front();
    randomNumbers_.pop_front();
    return scripted;
}

int64_t HeadlessServices::microseconds() {
    // Offset plus virtual milliseconds in microseconds; on real time virtualNow is 0 and the clock
    // stands at the offset.
    return clockOffset_ + application_.virtualNow() * 1000;
}

void HeadlessServices::setMicroseconds(int64_t value) {
    // At virtual time 250 ms, setting 1,000,000 makes the offset 750,000; 10 ms later the clock
    // reads 1,010,000.
    clockOffset_ = value - application_.virtualNow() * 1000;
}

bool HeadlessServices::launchUrl(const std::string& url) {
    // Recorded whether or not the launch is set to succeed.
    opened_.push_back(url);
    return launchSucceeds_;
}

// ---- HeadlessDialogs ----

size_t HeadlessDialogs::pendingAnswers() const {
    // Counts the four dialog queues only; popup answers are counted by HeadlessPopupMenus.
    return messageAnswers_.size() + openAnswers_.size() + saveAnswers_.size() + colorAnswers_.size();
}

std::vector<std::string> HeadlessDialogs::messageBoxTexts() const {
    std::vector<std::string> texts;
    for (const Record& record : shown_) {
        if (record.kind == Kind::MessageBox) texts.push_back(record.text);
    }
    return texts;
}

void HeadlessDialogs::showMessageBox(std::string_view message, PlatformWindow*) {
    Record record{Kind::MessageBox, std::string(message), {}, {}, Color(), {}};
    shown_.push_back(std::move(record));
    if (whileOpen) whileOpen();
}

DialogResult HeadlessDialogs::showMessageDialog(const MessageDialogOptions& options, PlatformWindow*) {
    shown_.push_back(Record{Kind::MessageDialog, {}, options, {}, Color(), {}});
    // Unscripted, the dialog answers Cancel when its cancel button is visible and None otherwise.
    if (messageAnswers_.empty()) {
        if (options.cancel.visible) return DialogResult::Cancel;
        return DialogResult::None;
    }
    DialogResult answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    const DialogButton* button = nullptr;
    switch (answer) {
    case DialogResult::Action: button = &options.action; break;
    case DialogResult::Cancel: button = &options.cancel; break;
    case DialogResult::Alternate: button = &options.alternate; break;
    case DialogResult::None: break;
    }
    // None never throws; an answer naming a hidden button throws after it has been taken from the
    // queue.
    if (button && !button->visible) {
        throw RuntimeException("The scripted answer names the button \"" + button->caption +
                               "\", which the dialog does not show.");
    }
    return answer;
}

std::optional<std::string> HeadlessDialogs::chooseFileToOpen(const FileDialogOptions& options, PlatformWindow*) {
    shown_.push_back(Record{Kind::OpenFile, {}, {}, options, Color(), {}});
    // An empty queue and a scripted null both act as a cancelled dialog.
    if (openAnswers_.empty()) return std::nullopt;
    auto answer = std::move(openAnswers_.front());
    openAnswers_.pop_front();
    return answer;
}

std::optional<std::string> HeadlessDialogs::chooseFileToSave(const FileDialogOptions& options, PlatformWindow*) {
    shown_.push_back(Record{Kind::SaveFile, {}, {}, options, Color(), {}});
    if (saveAnswers_.empty()) return std::nullopt;
    auto answer = std::move(saveAnswers_.front());
    saveAnswers_.pop_front();
    return answer;
}

std::optional<Color> HeadlessDialogs::chooseColor(Color initial, std::string_view prompt, PlatformWindow*) {
    shown_.push_back(Record{Kind::Color, {}, {}, {}, initial, std::string(prompt)});
    if (whileOpen) whileOpen();
    if (colorAnswers_.empty()) return std::nullopt;
    auto answer = colorAnswers_.front();
    colorAnswers_.pop_front();
    // The picker offers no transparency: what comes back is opaque.
    if (answer) *answer = answer->withAlpha(0);
    return answer;
}

// ---- HeadlessPopupMenus ----

std::shared_ptr<MenuItem> HeadlessPopupMenus::showMenu(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window,
                                                       int x, int y) {
    Record record;
    for (const auto& item : menu->children()) {
        // Records the display texts of the visible top-level items, separators as "-", hidden
        // items left out.
        if (item->isVisible()) record.items.push_back(item->isSeparator() ? "-" : menuDisplayText(item->text()));
    }
    record.at = {x, y};
    record.window = window.selfAs<PlatformWindow>();
    shown_.push_back(std::move(record));
    if (whileOpen) whileOpen();
    if (answers_.empty()) return nullptr;
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    // A scripted dismissal answers null, as does an empty queue.
    if (!answer) return nullptr;
    auto item = itemAtPath(*menu, *answer);
    // The path must end on a plain item: a separator, a submenu or no match throws, and the answer
    // is consumed either way.
    if (!item || item->isSeparator() || item->isMenu()) {
        throw RuntimeException("The scripted popup answer \"" + *answer + "\" names no item of the menu.");
    }
    // Items that MenuBar::isReachable rejects throw rather than being chosen.
    if (!MenuBar::isReachable(*item)) {
        throw RuntimeException("The scripted popup answer \"" + *answer + "\" names a disabled item.");
    }
    return item;
}

// ---- HeadlessApplication ----

HeadlessApplication::HeadlessApplication(bool virtualTime)
    : virtualTime_(virtualTime ? std::make_unique<VirtualTime>() : nullptr), services_(*this) {}

HeadlessApplication::~HeadlessApplication() = default;

std::shared_ptr<PlatformWindow> HeadlessApplication::createWindow(const WindowOptions& options) {
    return createHeadlessWindow(options);
}

std::shared_ptr<HeadlessWindow> HeadlessApplication::createHeadlessWindow(const WindowOptions& options) {
    auto window = make<HeadlessWindow>(*this, options);
    // Registered with the application before the caller gets it.
    windowCreated(window);
    return window;
}

std::shared_ptr<FormWindow> HeadlessApplication::createFormWindow(const FormWindowOptions& options) {
    // Form windows are made without windowCreated, so they are not among the application's
    // windows.
    return make<HeadlessFormWindow>(*this, options);
}

int HeadlessApplication::run() {
    notifyOpening();
    if (virtualTime_) {
        while (!stopped_) {
            // Checked before each 1 ms step, so a loop with nothing pending throws instead of
            // spinning forever; a quit from a timer ends the loop after its step.
            if (virtualTime_->pendingCount() == 0) {
                throw RuntimeException("The headless main loop has nothing left to run and was never asked to quit.");
            }
            virtualTime_->advance(1);
        }
    } else {
        // On real time the shared main loop runs until stopLoop sets stopped_.
        MainLoop::runUntil([this] { return stopped_; });
    }
    // Reached only when the loop ended normally; a throw skips the closing notification.
    notifyClosing();
    return exitCode();
}

void HeadlessApplication::advance(int64_t ms) {
    if (!virtualTime_) throw RuntimeException("This headless application runs on real time.");
    virtualTime_->advance(ms);
}

int64_t HeadlessApplication::virtualNow() const {
    // Real time reports 0, so the services' clock then depends on the offset alone.
    return virtualTime_ ? virtualTime_->now() : 0;
}

}  // namespace platform
