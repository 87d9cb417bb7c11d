#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform {

// Whether a text is an address the program may hand to the desktop: http and https addresses with a host,
// mailto addresses and file URIs, well formed. Everything else (javascript:, data:, custom schemes, relative
// references, spaces or control characters) is refused.
bool isOpenableUrl(std::string_view url);
// Whether a text is a web page the program may hand to the desktop: an openable http or https address.
bool isWebPageUrl(std::string_view url);
// The file URI of an absolute path, or nothing for a relative or unrepresentable path.
std::optional<std::string> fileUrlForPath(const std::string& path);

// The desktop's system services as the program uses them.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Clipboard text. An empty text when the clipboard holds none.
    virtual std::string clipboardText() = 0;
    virtual bool clipboardHasText() = 0;
    virtual void setClipboardText(std::string_view text) = 0;

    virtual void beep() = 0;
    // A random number in [0, 1) from the program's one generator, seeded from the system when first used.
    virtual double randomNumber();

    // Opens a page (or mail address) with the desktop's handler. Only addresses that isOpenableUrl accepts
    // reach the desktop, and never through a shell; answers whether the desktop took it.
    bool openUrl(std::string_view url);
    // Opens a folder in the file browser; false for anything but an existing folder given by absolute path.
    bool openFolder(const std::string& path);

    virtual bool isNetworkAvailable() = 0;

    // The modifier keys and buttons at the moment of asking.
    virtual Modifiers modifiers() = 0;
    virtual bool isMouseButtonDown() = 0;
    // Whether the current press is contextual (the secondary button). Ctrl-click is a Command-click and is not.
    bool isContextualClick() const;
    // The pointer on the screen.
    virtual std::optional<PixelPoint> pointerScreenPosition() = 0;
    // Hides the pointer over the front window until it moves.
    void hideCursorUntilMouseMoves();

    // The attached displays, the main one first; empty when the desktop reports none.
    virtual std::vector<Display> displays() = 0;

    // The application's one help tag (tooltip): the text shown with its top-left corner at a screen point, until
    // hideTooltip or the next showTooltip. The flag is handed on to the desktop as it is. A backend without
    // tooltips shows nothing.
    virtual void showTooltip(const std::string& text, int x, int y, bool flag) {}
    virtual void hideTooltip() {}

    // A monotonic clock in microseconds, and the tick count in sixtieths of a second from the same clock.
    virtual int64_t microseconds() = 0;
    int64_t ticks() { return microseconds() * 60 / 1'000'000; }

protected:
    // Hands a checked address to the desktop.
    virtual bool launchUrl(const std::string& url) = 0;
};

}  // namespace platform
