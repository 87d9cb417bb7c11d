/*
 * Implements the close sequence, cursor hiding and menu handler table shared by every backend
 * window. Closing has two steps: runCloseQuery asks the sink and can be called alone, as
 * requestQuit does for every window before closing any; finishClose then marks the window closed,
 * raises Event_Closing, destroys the native window and removes it from the application's list.
 * Once closed_ is set, both steps do nothing. A shape set while the cursor is hidden is kept in
 * cursor_ and applied by pointerDidMove.
 */
#include "platform/ui/PlatformWindow.h"

#include <algorithm>
#include <exception>

#include "platform/ui/PlatformApplication.h"

namespace platform {

// The size limits are taken from the options as given, without the clamping that setMinimumSize
// and setMaximumSize apply.
PlatformWindow::PlatformWindow(PlatformApplication& application, const WindowOptions& options)
    : application_(application),
      input_(std::make_unique<WindowInput>(*this)),
      minimumSize_(options.minimumSize),
      maximumSize_(options.maximumSize) {}

PlatformWindow::~PlatformWindow() = default;

bool PlatformWindow::close() {
    if (closed_) return true;
    if (!runCloseQuery(false)) return false;
    finishClose();
    return true;
}

bool PlatformWindow::runCloseQuery(bool appQuitting) {
    if (closed_) return true;
    auto sink = eventSink();
    // With no sink, the window may always close.
    return !(sink && sink->Event_CancelClosing(appQuitting));
}

void PlatformWindow::finishClose() {
    if (closed_) return;
    // The application may hold the last reference; it lets go in windowClosed.
    auto self = shared_from_this();
    // Set before the closing event so that a close started from inside Event_Closing returns at
    // once.
    closed_ = true;
    input_->reset();
    std::exception_ptr failure;
    try {
        if (auto sink = eventSink()) sink->Event_Closing();
    } catch (...) {
        // The window closes all the same; the failure goes on once it has.
        failure = std::current_exception();
    }
    // The native window and the list entry go even when the sink threw.
    destroyNative();
    application_.windowClosed(*this);
    if (failure) std::rethrow_exception(failure);
}

void PlatformWindow::notifyShown() {
    if (opened_) return;
    opened_ = true;
    if (auto sink = eventSink()) sink->Event_Opening();
}

PixelSize PlatformWindow::size() const {
    PixelRect frame = bounds();
    return {frame.width, frame.height};
}

void PlatformWindow::setMinimumSize(PixelSize size) {
    // Negative sizes are clamped. Example: (−5, 10) becomes (0, 10); the maximum is kept at 1 or
    // more on each axis.
    minimumSize_ = {std::max(size.width, 0), std::max(size.height, 0)};
    applySizeLimits();
}

void PlatformWindow::setMaximumSize(PixelSize size) {
    maximumSize_ = {std::max(size.width, 1), std::max(size.height, 1)};
    applySizeLimits();
}

void PlatformWindow::setCursor(CursorShape shape) {
    cursor_ = shape;
    // While the cursor is hidden, the shape is only recorded; pointerDidMove applies it at the
    // next motion.
    if (!cursorHiddenUntilMove_) applyCursor(shape);
}

void PlatformWindow::hideCursorUntilMouseMoves() {
    cursorHiddenUntilMove_ = true;
    applyCursor(CursorShape::Hidden);
}

void PlatformWindow::pointerDidMove() {
    if (!cursorHiddenUntilMove_) return;
    cursorHiddenUntilMove_ = false;
    applyCursor(cursor_);
}

void PlatformWindow::addMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_[itemName] = std::move(handler);
}

void PlatformWindow::removeMenuHandler(const std::string& itemName) {
    menuHandlers_.erase(itemName);
}

bool PlatformWindow::hasMenuHandler(const std::string& itemName) const {
    return menuHandlers_.find(itemName) != menuHandlers_.end();
}

bool PlatformWindow::runMenuHandler(const std::string& itemName) {
    auto it = menuHandlers_.find(itemName);
    if (it == menuHandlers_.end() || !it->second) return false;
    auto handler = it->second;  // a handler may remove itself
    return handler();
}

}  // namespace platform
