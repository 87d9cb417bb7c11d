#include "app/QuenloWindowTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Files.h"
#include "platform/NumberParse.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"

namespace QuenloWindowTools {

namespace {

// How far from the main display's work-area corner a window found on no display is put.
constexpr int kOffDisplayInset = 100;

void restore(platform::PlatformWindow& window) {
    if (window.isMinimized() || window.isMaximized()) window.restore();
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        size_t comma = text.find(',', begin);
        parts.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) return parts;
        begin = comma + 1;
    }
}

// A part's leading number cut toward zero, kept within what an int holds.
int leadingWholeNumber(const std::string& part) {
    double value = std::trunc(platform::parseLeadingNumber(part));
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

// The pattern "#" would write nothing for 0; the digit reads back the same and is plainer.
std::string whole(int value) { return std::to_string(value); }

// The window's size limits: its canvas's, grown by what the window holds beside the canvas (the menu bar).
struct WindowLimits {
    platform::PixelSize minimum;
    platform::PixelSize maximum;
};

WindowLimits limitsOf(const platform::PlatformWindow& window) {
    platform::PixelRect whole = window.windowBounds();
    platform::PixelRect canvas = window.bounds();
    int extraWidth = whole.width - canvas.width;
    int extraHeight = whole.height - canvas.height;
    return {{window.minimumSize().width + extraWidth, window.minimumSize().height + extraHeight},
            {window.maximumSize().width + extraWidth, window.maximumSize().height + extraHeight}};
}

// One axis of a frame larger than the work area: the size the area leaves once the desktop's decoration (extra) is
// counted, never below the minimum, and the start that puts the outer frame's edge (offset before the window's) on
// the area's edge. An axis that fits is kept.
struct Span {
    int start;
    int size;
};

Span fitSpan(Span window, int frameOffset, int extra, Span area, int minimum) {
    if (window.size + extra <= area.size) return window;
    return {area.start + frameOffset, std::max(area.size - extra, minimum)};
}

// Shrinks a window larger than the work area of the display it lies on, so that a frame kept from a larger screen
// does not put the window's edges out of reach.
void fitIntoWorkArea(platform::PlatformWindow& window, const platform::PixelRect& area, const WindowLimits& limits) {
    platform::PixelRect placed = window.windowBounds();
    platform::PixelRect frame = window.frameBounds();
    // A desktop that cannot tell the frame yet answers the canvas, which lies inside the window: no decoration.
    Span horizontal = fitSpan({placed.left, placed.width}, std::max(0, placed.left - frame.left),
                              std::max(0, frame.width - placed.width), {area.left, area.width}, limits.minimum.width);
    Span vertical = fitSpan({placed.top, placed.height}, std::max(0, placed.top - frame.top),
                            std::max(0, frame.height - placed.height), {area.top, area.height}, limits.minimum.height);
    platform::PixelRect fitted{horizontal.start, vertical.start, horizontal.size, vertical.size};
    if (fitted != placed) window.setWindowBounds(fitted);
}

}  // namespace

std::string positionSaveInfo(platform::PlatformWindow& window) {
    restore(window);
    platform::PixelRect bounds = window.windowBounds();
    WindowLimits limits = limitsOf(window);
    int width = std::min(std::max(bounds.width, limits.minimum.width), limits.maximum.width);
    int height = std::min(std::max(bounds.height, limits.minimum.height), limits.maximum.height);
    return whole(bounds.left) + "," + whole(bounds.top) + "," + whole(width) + "," + whole(height);
}

void setPositionSaveInfo(platform::PlatformWindow& window, const std::string& text) {
    restore(window);
    std::vector<std::string> parts = splitAtCommas(text);
    if (parts.size() != 4) return;
    WindowLimits limits = limitsOf(window);
    int width = std::max(std::min(leadingWholeNumber(parts[2]), limits.maximum.width), limits.minimum.width);
    int height = std::max(std::min(leadingWholeNumber(parts[3]), limits.maximum.height), limits.minimum.height);
    int left = std::max(leadingWholeNumber(parts[0]), 0);
    int top = std::max(leadingWholeNumber(parts[1]), 0);
    window.setWindowBounds({left, top, width, height});

    std::optional<platform::Display> display = FirstDisplay(window);
    if (!display) {
        std::vector<platform::Display> displays = window.application().services().displays();
        if (displays.empty()) return;
        display = displays.front();
        const platform::PixelRect& available = display->workArea;
        window.setWindowBounds({available.left + kOffDisplayInset, available.top + kOffDisplayInset, width, height});
    }
    fitIntoWorkArea(window, display->workArea, limits);
}

std::optional<platform::Display> FirstDisplay(platform::PlatformWindow& window) {
    platform::PixelRect frame = window.frameBounds();
    for (const platform::Display& display : window.application().services().displays()) {
        const platform::PixelRect& whole = display.frame;
        if (frame.left >= whole.left && frame.left <= whole.left + whole.width && frame.top >= whole.top &&
            frame.top <= whole.top + whole.height) {
            return display;
        }
    }
    return std::nullopt;
}

}  // namespace QuenloWindowTools

namespace SpecialFolderExtras {

std::filesystem::path LocalApplicationData() { return platform::files::applicationDataFolder(); }

}  // namespace SpecialFolderExtras
