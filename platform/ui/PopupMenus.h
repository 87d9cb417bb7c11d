#pragma once

#include <memory>

namespace platform {

class MenuItem;
class PlatformWindow;

// Menus shown at a point that wait until they close and hand back the chosen item. The items are not
// validated: each keeps the enabled state its code gave it. The chosen item is told it was chosen
// (Event_MenuItemSelected) before the call returns. Any press in progress ends without a release, since the
// menu's grab takes it.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;

    // At a point on the screen, over the front window. Null when nothing was chosen or no window is open.
    std::shared_ptr<MenuItem> popUp(const std::shared_ptr<MenuItem>& menu, int screenX, int screenY);
    // At a point in a window's content coordinates.
    std::shared_ptr<MenuItem> popUpInWindow(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window, int x,
                                            int y);

    // Shows the menu and answers the chosen item without telling it (the contextual-menu path tells it
    // itself). Null for none.
    virtual std::shared_ptr<MenuItem> showMenu(const std::shared_ptr<MenuItem>& menu, PlatformWindow& window, int x,
                                               int y) = 0;
};

}  // namespace platform
