/*
 * Reaches the current theme through the registered application object and forwards theme changes
 * and part drawing to it. It also draws the combo field's menu button from the theme's colours and
 * corner radius. Each entry point resolves the application object again on every call, so nothing
 * is cached here.
 */
#include "viewkit/theme/Vorlen2Theme.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VorlenColor.h"

namespace Vorlen2Theme {

namespace {

// require raises NilObjectException when no application object is registered; a failed cast raises
// IllegalCastException.
std::shared_ptr<VL2ThemeApplication> themeApplication() {
    auto object = platform::require(Vorlen2Engine::VL2ApplicationObject(), "There is no application object.");
    auto application = std::dynamic_pointer_cast<VL2ThemeApplication>(object);
    if (!application) throw platform::IllegalCastException("The application object is not the application base.");
    return application;
}

}  // namespace

void VL2Theme_ChangeTheme(const std::shared_ptr<VL2Theme>& theme) {
    auto application = themeApplication();
    application->setApplicationTheme(theme);
    // The theme is stored before the refresh, so the windows read the new theme while they are
    // refreshed.
    application->RefreshTheme();
}

std::shared_ptr<VL2Theme> CurrentTheme() {
    return platform::require(themeApplication()->applicationTheme(), "The application has no current theme.");
}

void VL2Theme_DrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                       const platform::VariantArray& params) {
    CurrentTheme()->drawPart(g, part, state, params);
}

void DrawComboMenuButton(const std::shared_ptr<VL2Graphics>& g, const platform::Rect& rect, bool held, bool within,
                         bool enabled) {
    auto theme = CurrentTheme();
    // The button looks pressed only when it is held with the pointer inside; held with the pointer
    // outside, it draws as unpressed.
    const bool pressed = held && within;
    const platform::Color base = enabled ? theme->PrimaryColor : theme->DisabledPrimaryColor;
    g->setForeColor(pressed ? theme->PressedColor(theme->PrimaryColor) : base);
    // With the default CornerRadius of 6 the arcs are 5; the whole value is truncated, not
    // rounded.
    const auto arc = static_cast<int64_t>(theme->CornerRadius - 1);
    g->FillRoundRect(0, 1, static_cast<int64_t>(rect.Width - 2), static_cast<int64_t>(rect.Height - 2), arc, arc);
    g->setForeColor(pressed ? VorlenColor::WithDarkerPercent(theme->StandardTextColor(base), 0.2)
                            : theme->StandardTextColor(theme->PrimaryColor));
    g->FillArrow(static_cast<int64_t>(rect.Width / 2 - 5), static_cast<int64_t>(rect.Height / 2 - 1), 8, 4,
                 VL2Graphics::ArrowDown);
}

}  // namespace Vorlen2Theme
