#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The desktop's user-interface font, behind the font names "System" and "SmallSystem". Headless it is "Sans";
// the GTK backend sets the family from the desktop settings (gtk-font-name) when it starts and when they change.
struct DesktopFont {
    std::string family = "Sans";
    double systemSize = 13;       // "System" at size 0
    double smallSystemSize = 11;  // "SmallSystem" at size 0
};

class Fonts {
public:
    // The font source. Setting it changes what "System", "SmallSystem" and the empty name resolve to from the
    // next text operation on; cached font descriptions are dropped.
    static void setDesktopFont(const DesktopFont& font);
    static DesktopFont desktopFont();

    // Size used for any other family at size 0.
    static constexpr double kDefaultSize = 12;

    // Bumped by every setDesktopFont, so caches keyed on resolved fonts know when to refresh.
    static uint64_t generation();
};

}  // namespace platform
