#pragma once

#include <memory>

#include "platform/Object.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Shapes.h"
#include "viewkit/theme/VL2Font.h"

// How the controls the framework draws itself look: a palette of named colours, three control fonts, a corner
// radius, the overlay-scroll-bar switch and the push-button shadow. The base draws nothing; the concrete
// themes set the fonts. Exactly one theme is current: the application object's Theme.
class VL2Theme : public platform::Object {
public:
    VL2Theme();

    platform::Color BackgroundColor{0xFFFFFF};
    std::shared_ptr<VL2Font> BoldControlFont;
    platform::Color ContentBackgroundColor{0xFFFFFF};
    platform::Color ContentBorderColor{0xD9D9D9};
    platform::Color ContentBorderShadowColor{0x22929292};
    std::shared_ptr<VL2Font> ControlFont;
    double CornerRadius = 6.0;
    platform::Color DarkTextColor{0x191919};
    platform::Color DisabledPrimaryColor{0x000000};
    platform::Color DisabledSecondaryColor{0x000000};
    platform::Color LightTextColor{0xFFFEFE};
    bool OverlayScrollbars = true;
    platform::Color PanelSeparatorColor{0xD9D9D9};
    platform::Color PrimaryBarColor{0xFFFFFF};
    platform::Color PrimaryColor{0x0096FF};
    platform::Color PrimaryPanelColor{0xF0F0F0};
    std::shared_ptr<platform::ShadowBrush> PushButtonShadow;
    platform::Color SecondaryBarColor{0xEBEBF0};
    std::shared_ptr<VL2Font> SmallControlFont;
    platform::Color TableRowAlternateColor{0xFF000000};
    platform::Color TableRowColor{0xFF000000};
    platform::Color TextSelectionColor;
};

// The built-in theme, used when the application brings none: the base palette and the platform's system
// fonts at their default sizes.
class VL2DefaultTheme : public VL2Theme {
public:
    VL2DefaultTheme();
};
