/*
 * Provides shared input helpers: a 60-per-second tick clock, click-series counting, cursor hiding,
 * conversion between rectangle lists and dictionaries, and one-character key strings. Click
 * counting keeps a single static series for the whole program, so a click on any view either
 * continues that series or replaces it. Each click is compared with the series' first click both
 * in time and by what was clicked.
 */
#include "viewkit/desktop/Vorlen2Input.h"

#include <glib.h>

#include <memory>

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"

using platform::Variant;

namespace Vorlen2Utilities {

namespace {

// The double-click window in ticks; at 60 ticks per second, 20 ticks is one third of a second.
constexpr int64_t kDoubleClickTicks = 20;

// The current click series, shared by every view.
struct ClickSeries {
    // The clicked object, weakly; a value that is no object is kept as it is.
    std::weak_ptr<platform::Object> object;
    bool isObject = false;
    Variant value;
    bool started = false;
    int64_t start = 0;
    int64_t count = 0;

    // An object continues the series only while the first clicked object is still alive and is the
    // very same object; a freed object breaks the series.
    bool continuesWith(const Variant& clicked) const {
        if (!started) return false;
        if (clicked.isObject()) {
            auto live = object.lock();
            return isObject && live && live == clicked.toObject();
        }
        return !isObject && value == clicked;
    }

    void restart(const Variant& clicked, int64_t now) {
        isObject = clicked.isObject();
        object = isObject ? clicked.toObject() : nullptr;
        value = isObject ? Variant() : clicked;
        started = true;
        start = now;
        count = 1;
    }
};

ClickSeries& series() {
    static ClickSeries state;
    return state;
}

}  // namespace

int64_t VL2Ticks() {
    if (platform::PlatformApplication::hasCurrent()) return platform::PlatformApplication::current().services().ticks();
    // Without an application, glib's monotonic microseconds are turned into ticks: 2,500,000 µs
    // gives 150.
    return g_get_monotonic_time() * 60 / 1'000'000;
}

int64_t VL2DoubleClickTime() { return kDoubleClickTicks; }

bool VL2CheckClickCount(const Variant& object, int64_t& count) {
    ClickSeries& state = series();
    int64_t now = VL2Ticks();
    // For example, a series starting at tick 100 is continued by a click at tick 110, which gets
    // count 2; a click at tick 125 is 25 > 20 ticks after the start, so it starts a new series and
    // returns false.
    if (!state.continuesWith(object) || now - state.start > VL2DoubleClickTime()) {
        state.restart(object, now);
        return false;
    }
    // Measured from the series' first click, not from the click before.
    count = ++state.count;
    return true;
}

bool VL2CheckDoubleClick(const Variant& object) {
    int64_t count = 0;
    // The count is thrown away; any continued series counts, including a third or later click.
    return VL2CheckClickCount(object, count);
}

void VL2ObscureCursor() {
    // Without a current application, nothing happens.
    if (platform::PlatformApplication::hasCurrent()) {
        platform::PlatformApplication::current().services().hideCursorUntilMouseMoves();
    }
}

std::shared_ptr<platform::Dictionary> VL2RectListToDictionary(const VL2RectList& list) {
    auto dictionary = platform::Dictionary::create();
    // Each rectangle becomes a key with an empty value.
    for (const auto& rect : list) dictionary->set(Variant(rect), Variant());
    return dictionary;
}

VL2RectList VL2RectListFromDictionary(const std::shared_ptr<platform::Dictionary>& dictionary) {
    platform::require(dictionary, "There is no dictionary of rectangles.");
    VL2RectList list;
    // The list follows the dictionary's iteration order, and the values are ignored.
    for (const auto& [key, value] : *dictionary) {
        auto rect = key.isObject() ? key.toObjectOf<platform::Rect>() : nullptr;
        // The first key that is not a rectangle raises, and no partial list is returned.
        if (!rect) throw platform::IllegalCastException("A key of the rectangle list is not a rectangle.");
        list.push_back(std::move(rect));
    }
    return list;
}

}  // namespace Vorlen2Utilities

namespace Vorlen2Keyboard {

// Each key is a string of the single code character that platform::keycode defines for it.
std::string VL2KeyboardEscapeKey() { return std::string(1, platform::keycode::kEscape); }

std::string VL2KeyboardLeftKey() { return std::string(1, platform::keycode::kLeftArrow); }

std::string VL2KeyboardRightKey() { return std::string(1, platform::keycode::kRightArrow); }

std::string VL2KeyboardUpKey() { return std::string(1, platform::keycode::kUpArrow); }

std::string VL2KeyboardDownKey() { return std::string(1, platform::keycode::kDownArrow); }

}  // namespace Vorlen2Keyboard
