#include "viewkit/theme/VL2Theme.h"

namespace {

// The desktop's selection colour (the default desktop theme's selected-background blue).
constexpr platform::Color kHighlightColor{0x3584E4};

}  // namespace

VL2Theme::VL2Theme() : TextSelectionColor(kHighlightColor) {}

VL2DefaultTheme::VL2DefaultTheme() {
    ControlFont = VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/false, /*underline=*/false,
                                        /*italic=*/false);
    SmallControlFont = VL2Font::FontWithName("SmallSystem", VL2Font::DefaultSize, /*bold=*/false,
                                             /*underline=*/false, /*italic=*/false);
    BoldControlFont = VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/true, /*underline=*/false,
                                            /*italic=*/false);
}
