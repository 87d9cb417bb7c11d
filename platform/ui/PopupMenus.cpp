/*
 * Places a menu at a screen or window point, runs the backend's showMenu and ends the press its
 * grab took. The chosen item is notified only when it is enabled and not a separator.
 */
#include "platform/ui/PopupMenus.h"

#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformWindow.h"

namespace platform {

std::shared_ptr<MenuItem> PopupMenus::popUp(const std::shared_ptr<MenuItem>& menu, int screenX, int screenY) {
    if (!PlatformApplication::hasCurrent()) return nullptr;
    auto window = PlatformApplication::current().frontWindow();
    if (!window) return nullptr;
    PixelRect frame = window->bounds();
    // Screen to content coordinates: screen 500,300 over a window whose bounds start at 100,50
    // lands at 400,250.
    return popUpInWindow(menu, *window, screenX - frame.left, screenY - frame.top);
}

std::shared_ptr<MenuItem> PopupMenus::popUpInWindow(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window,
                                                    int x, int y) {
    if (!menu || menu->count() == 0) return nullptr;
    // Holds the window so it outlives the call even if closed while the menu runs.
    auto keep = window.shared_from_this();
    auto chosen = showMenu(menu, window, x, y);
    window.input().cancelPress();
    if (!chosen || !chosen->isEnabled() || chosen->isSeparator()) return nullptr;
    chosen->Event_MenuItemSelected();
    return chosen;
}

}  // namespace platform
