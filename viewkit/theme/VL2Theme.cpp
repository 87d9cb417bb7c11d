#include "viewkit/theme/VL2Theme.h"

namespace {

// The desktop's selection colour (the default desktop theme's selected-background blue).
constexpr platform::Color kHighlightColor{0x3584E4};

}  // namespace

VL2Theme::VL2Theme() : TextSelectionColor(kHighlightColor) {}

VL2DefaultTheme::VL2DefaultTheme() {
    ControlFont = VL2Font::FontWithName("System", 0, false, false, false);
    SmallControlFont = VL2Font::FontWithName("SmallSystem", 0, false, false, false);
    BoldControlFont = VL2Font::FontWithName("System", 0, true, false, false);
}
