/*
 * Gives the shared key tests for keyboard-driven controls and draws their focus ring.
 */
#include "viewkit/controls/VL2KeyboardControl.h"

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace VL2KeyboardControl {

namespace {

// The pen width of the ring, also subtracted from its size.
constexpr int64_t kRingWidth = 2;

// True only for a one-character key whose character is the key code.
bool isKey(const std::string& key, char code) { return key.size() == 1 && key[0] == code; }

}  // namespace

bool isPressKey(const std::string& key) { return key == " "; }

int64_t verticalStep(const std::string& key) {
    if (isKey(key, platform::keycode::kUpArrow)) return -1;
    if (isKey(key, platform::keycode::kDownArrow)) return 1;
    return 0;
}

int64_t horizontalStep(const std::string& key) {
    if (isKey(key, platform::keycode::kLeftArrow)) return -1;
    if (isKey(key, platform::keycode::kRightArrow)) return 1;
    return 0;
}

void drawFocusRing(VL2Graphics& g, const platform::Rect& marked, int64_t arc) {
    // Throws when no theme is current.
    auto theme = platform::require(Vorlen2Theme::CurrentTheme(), "There is no theme to draw the focus ring with.");
    g.setForeColor(theme->PrimaryColor);
    g.PushPenSize(kRingWidth, kRingWidth);
    // The pen is centred on the outline: drawn one unit in, the ring covers the two outermost units of the rectangle.
    const auto left = static_cast<int64_t>(marked.Left);
    const auto top = static_cast<int64_t>(marked.Top);
    // For a marked rectangle at 0,0 of 20 by 10, the outline is drawn at 1,1 with size 18 by 8;
    // the two-unit pen centred on it covers units 0 to 2 from each edge.
    g.DrawRoundRect(left + 1, top + 1, static_cast<int64_t>(marked.Width) - kRingWidth,
                    static_cast<int64_t>(marked.Height) - kRingWidth, arc, arc);
    // Restores the caller's pen size, paired with the push above.
    g.PopPenSize();
}

}  // namespace VL2KeyboardControl
