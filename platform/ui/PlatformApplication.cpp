/*
 * Keeps the one application object in a file-wide pointer and routes windows, menus and quitting
 * through it. windows_ is kept in activation order: windowCreated appends, windowActivated rotates
 * the activated window to the front, and windowClosed removes it and may quit when the list
 * empties. A menu choice goes to the item itself, then to the target window's handlers, then to
 * the application's handlers, and an unhandled Quit item falls back to requestQuit. Shortcuts call
 * validateMenus before checking reachability, so the enabled states they test are fresh.
 */
#include "platform/ui/PlatformApplication.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace platform {

namespace {

// Set by the constructor and cleared only by the destructor of the same object, so a second
// application throws instead of replacing the first.
PlatformApplication* gCurrent = nullptr;

// Auto-enabling: an item is enabled when something can answer its choice.
void autoEnable(MenuItem& menu, const PlatformWindow* window, const PlatformApplication& application) {
    for (const auto& item : menu.children()) {
        if (item->isSeparator()) {
            item->setEnabled(false);
            continue;
        }
        if (item->isAutoEnabled()) {
            // Submenus, items with a role other than Plain and items with an action handler count
            // as answerable without any name lookup. Example: a Plain item named Save with no
            // action handler is enabled only when the front window or the application has a Save
            // handler; with an empty name it is never enabled.
            bool answerable = item->isMenu() || item->role() != MenuItem::Role::Plain || item->hasActionHandler() ||
                              (!item->name().empty() && ((window && window->hasMenuHandler(item->name())) ||
                                                         application.hasMenuHandler(item->name())));
            item->setEnabled(answerable);
        }
        // Recurses into every item, separators included, so nested submenus get the same
        // treatment.
        autoEnable(*item, window, application);
    }
}

void raiseMenuBarSelected(MenuItem& menu) {
    // A copy: an item's handler may change the menu it sits in.
    auto items = menu.children();
    for (const auto& item : items) {
        item->Event_MenuBarSelected();
        // Depth first: an item's own event runs before the events of the items below it.
        raiseMenuBarSelected(*item);
    }
}

}  // namespace

PlatformApplication::PlatformApplication() {
    if (gCurrent) throw RuntimeException("Only one desktop application can exist at a time.");
    gCurrent = this;
}

PlatformApplication::~PlatformApplication() {
    if (gCurrent == this) gCurrent = nullptr;
}

PlatformApplication& PlatformApplication::current() { return *require(gCurrent, "No desktop application exists."); }

bool PlatformApplication::hasCurrent() {
    return gCurrent != nullptr;
}

std::vector<std::shared_ptr<PlatformWindow>> PlatformApplication::windows() const {
    // Returns a copy, so callers can keep iterating while windows close and erase themselves from
    // windows_.
    return windows_;
}

std::shared_ptr<PlatformWindow> PlatformApplication::frontWindow() const {
    return windows_.empty() ? nullptr : windows_.front();
}

void PlatformApplication::quit(int exitCode) {
    exitCode_ = exitCode;
    quitting_ = true;
    stopLoop();
}

bool PlatformApplication::requestQuit(int exitCode) {
    // Asked front to back; the first refusal keeps everything open.
    for (const auto& window : windows()) {
        // Only asks here; no window closes until every window and the application sink have
        // agreed.
        if (!window->runCloseQuery(true)) return false;
    }
    // Asked after all windows; a refusal here also leaves every window open and the exit code
    // unchanged.
    if (auto sink = eventSink(); sink && sink->Event_CancelClosing()) return false;
    exitCode_ = exitCode;
    quitting_ = true;
    // Uses a fresh copy because each finishClose reaches windowClosed, which erases from windows_;
    // the copy also keeps each window alive through its own close.
    for (const auto& window : windows()) window->finishClose();
    stopLoop();
    return true;
}

void PlatformApplication::setMenuBar(const std::shared_ptr<MenuBar>& bar) {
    // Setting the same bar again does not call menuBarReplaced.
    if (bar == menuBar_) return;
    menuBar_ = bar;
    menuBarReplaced();
}

void PlatformApplication::addMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_[itemName] = std::move(handler);
}

void PlatformApplication::removeMenuHandler(const std::string& itemName) {
    menuHandlers_.erase(itemName);
}

bool PlatformApplication::hasMenuHandler(const std::string& itemName) const {
    return menuHandlers_.find(itemName) != menuHandlers_.end();
}

void PlatformApplication::validateMenus() {
    auto window = frontWindow();
    if (auto bar = menuBar_) {
        autoEnable(*bar, window.get(), *this);
        raiseMenuBarSelected(*bar);
    }
    if (window) {
        if (auto sink = window->eventSink()) sink->Event_MenuBarSelected();
    }
    if (auto sink = eventSink()) sink->Event_MenuBarSelected();
}

bool PlatformApplication::chooseMenuItem(const std::shared_ptr<MenuItem>& item, PlatformWindow* window) {
    if (!item || !MenuBar::isReachable(*item)) return false;
    // Taking the window's own shared pointer keeps it alive while handlers run, even if one closes
    // it.
    std::shared_ptr<PlatformWindow> target = window ? window->selfAs<PlatformWindow>() : frontWindow();
    if (item->Event_MenuItemSelected()) return true;
    const std::string name = item->name();
    if (!name.empty()) {
        if (target && target->runMenuHandler(name)) return true;
        auto it = menuHandlers_.find(name);
        if (it != menuHandlers_.end() && it->second) {
            // Copied before the call so a handler that removes its own entry does not destroy the
            // function it is running in.
            auto handler = it->second;
            if (handler()) return true;
        }
    }
    // Reports true even when requestQuit was refused, since the choice was answered.
    if (item->role() == MenuItem::Role::Quit) {
        requestQuit(0);
        return true;
    }
    return false;
}

bool PlatformApplication::activateShortcut(const std::shared_ptr<MenuItem>& item, PlatformWindow* window) {
    if (!item) return false;
    // Validating first means the reachability test below sees enabled states updated by the sinks.
    validateMenus();
    if (!MenuBar::isReachable(*item)) return false;
    // The result is ignored: once the item was reachable, the key counts as used whether or not a
    // handler answered.
    chooseMenuItem(item, window);
    return true;
}

bool PlatformApplication::handleShortcutKey(uint32_t keysym, const Modifiers& modifiers, PlatformWindow* window) {
    if (!menuBar_) return false;
    // itemForShortcut may give null, which activateShortcut answers with false.
    return activateShortcut(menuBar_->itemForShortcut(keysym, modifiers), window);
}

bool PlatformApplication::chooseContextualItem(const std::shared_ptr<MenuItem>& item, PlatformWindow& window) {
    // Only the item's own enabled and separator states are checked; contextual items do not go
    // through MenuBar::isReachable.
    if (!item || !item->isEnabled() || item->isSeparator()) return false;
    auto keep = window.shared_from_this();
    if (item->Event_MenuItemSelected()) return true;
    if (auto sink = window.eventSink(); sink && sink->Event_ContextualMenuItemSelected(*item)) return true;
    const std::string name = item->name();
    if (name.empty()) return false;
    if (window.runMenuHandler(name)) return true;
    auto it = menuHandlers_.find(name);
    if (it == menuHandlers_.end() || !it->second) return false;
    auto handler = it->second;
    return handler();
}

void PlatformApplication::windowCreated(const std::shared_ptr<PlatformWindow>& window) {
    // New windows go to the back until they are activated.
    windows_.push_back(window);
}

void PlatformApplication::windowActivated(PlatformWindow& window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
    if (it == windows_.end()) return;
    // Moves only the found window to the front and keeps the others in order. Example: [A, B, C]
    // with C activated becomes [C, A, B].
    std::rotate(windows_.begin(), it, it + 1);
    // Event_Activated fires only on the change from no active window to one.
    if (!active_) {
        active_ = true;
        if (auto sink = eventSink()) sink->Event_Activated();
    }
}

void PlatformApplication::windowDeactivated(PlatformWindow&) {
    // Looks at every listed window rather than the one deactivated, so Event_Deactivated fires
    // only when none reports active at this moment.
    bool anyActive = std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->isActive(); });
    if (active_ && !anyActive) {
        active_ = false;
        if (auto sink = eventSink()) sink->Event_Deactivated();
    }
}

void PlatformApplication::windowClosed(PlatformWindow& window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
    if (it == windows_.end()) return;
    auto keep = *it;  // released when this function returns, after the list no longer holds it
    windows_.erase(it);
    // Uses exitCode_, which stays 0 unless quit or requestQuit set it; skipped while quitting so
    // the closes made by requestQuit do not call quit again.
    if (windows_.empty() && autoQuit_ && !quitting_) quit(exitCode_);
}

void PlatformApplication::notifyOpening() {
    if (auto sink = eventSink()) sink->Event_Opening();
}

void PlatformApplication::notifyDocumentCreated() {
    if (auto sink = eventSink()) sink->Event_DocumentCreated();
}

void PlatformApplication::notifyDocumentOpened(const std::string& path) {
    if (auto sink = eventSink()) sink->Event_DocumentOpened(path);
}

bool PlatformApplication::notifyUnhandledException(std::exception_ptr exception) {
    auto sink = eventSink();
    // False both when there is no sink and when the sink declines.
    return sink && sink->Event_UnhandledException(std::move(exception));
}

void PlatformApplication::notifyClosing() {
    if (auto sink = eventSink()) sink->Event_Closing();
}

}  // namespace platform
