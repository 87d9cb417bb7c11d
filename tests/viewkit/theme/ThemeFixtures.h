#pragma once

// What the theme tests and the on-screen smoke test of the themed parts share: the flexible theme with the
// application's colours, and tagged hot spots.

#include <memory>

#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/FlexibleTheme.h"

namespace themetest {

// A hot spot: a rectangle tagged with its name.
inline std::shared_ptr<VL2TagRect> tagRect(const char* tag, double left, double top, double width, double height) {
    auto rect = platform::make<VL2TagRect>(platform::Variant(tag));
    rect->Left = left;
    rect->Top = top;
    rect->Width = width;
    rect->Height = height;
    return rect;
}

// The flexible theme as the application makes it at start: its seven colours set in the application's order.
inline std::shared_ptr<FlexibleTheme> applicationFlexibleTheme() {
    auto theme = platform::make<FlexibleTheme>();
    theme->PrimaryColor = platform::Color(0x1675BD);
    theme->DisabledPrimaryColor = platform::Color(0xBDBDBD);
    theme->DisabledSecondaryColor = platform::Color(0xD8D8D8);
    theme->BackgroundColor = platform::Color(0xFFFFFF);
    theme->CornerRadius = 9.0;
    theme->TableRowColor = theme->BackgroundColor;
    theme->TableRowAlternateColor = platform::Color(0xE9F0F5);
    return theme;
}

}  // namespace themetest
