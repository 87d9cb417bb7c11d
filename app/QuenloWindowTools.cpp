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

}  // namespace

std::string positionSaveInfo(platform::PlatformWindow& window) {
    restore(window);
    platform::PixelRect bounds = window.bounds();
    int width = std::min(std::max(bounds.width, window.minimumSize().width), window.maximumSize().width);
    int height = std::min(std::max(bounds.height, window.minimumSize().height), window.maximumSize().height);
    return whole(bounds.left) + "," + whole(bounds.top) + "," + whole(width) + "," + whole(height);
}

void setPositionSaveInfo(platform::PlatformWindow& window, const std::string& text) {
    restore(window);
    std::vector<std::string> parts = splitAtCommas(text);
    if (parts.size() != 4) return;
    int width =
        std::max(std::min(leadingWholeNumber(parts[2]), window.maximumSize().width), window.minimumSize().width);
    int height =
        std::max(std::min(leadingWholeNumber(parts[3]), window.maximumSize().height), window.minimumSize().height);
    int left = std::max(leadingWholeNumber(parts[0]), 0);
    int top = std::max(leadingWholeNumber(parts[1]), 0);
    window.setBounds({left, top, width, height});

    if (FirstDisplay(window)) return;
    std::vector<platform::Display> displays = window.application().services().displays();
    if (displays.empty()) return;
    const platform::PixelRect& available = displays.front().workArea;
    window.setBounds({available.left + kOffDisplayInset, available.top + kOffDisplayInset, width, height});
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
