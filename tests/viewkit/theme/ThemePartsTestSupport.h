#pragma once

// Helpers for the theme tests: controls of each part that answer the look a test gives them, drawing a part into a
// recording graphics, an application object that holds the current theme, and through ThemeFixtures.h tagged hot
// spots and the flexible theme with the application's colours.

#include <memory>
#include <string>

#include "platform/Variant.h"
#include "tests/viewkit/theme/ThemeFixtures.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace themetest {

struct FakePushButton : platform::Object, VL2PushButtonPart {
    VL2PushButtonLook look;
    VL2PushButtonLook pushButtonLook() const override { return look; }
};
struct FakePopupMenu : platform::Object, VL2PopupMenuPart {
    VL2PopupMenuLook look;
    VL2PopupMenuLook popupMenuLook() const override { return look; }
};
struct FakeStateButton : platform::Object, VL2StateButtonPart {
    VL2StateButtonLook look;
    VL2StateButtonLook stateButtonLook() const override { return look; }
};
struct FakeScrollbar : platform::Object, VL2ScrollbarPart {
    VL2ScrollbarLook look;
    VL2ScrollbarLook scrollbarLook() const override { return look; }
};

// The theme draws the part into a new recording graphics of that size, which measures text with its fixed metrics
// (8 per character, line 16, ascent 12); the graphics is handed back with the calls (also when drawing failed).
inline std::shared_ptr<RecordingGraphics> drawPart(VL2Theme& theme, const char* part,
                                                   const platform::VariantArray& params, int width, int height,
                                                   std::shared_ptr<RecordingGraphics>* kept = nullptr) {
    auto g = RecordingGraphics::create(width, height);
    g->fakeMetrics = RecordingGraphics::Metrics{};
    if (kept) *kept = g;
    theme.drawPart(g, part, 0, params);
    return g;
}

// The application object as the drawing layer sees it: it holds the current theme and counts refreshes.
struct ThemeHolder : platform::Object, VL2ThemeApplication {
    std::shared_ptr<VL2Theme> theme;
    int refreshes = 0;
    std::shared_ptr<VL2Theme> applicationTheme() override { return theme; }
    void setApplicationTheme(std::shared_ptr<VL2Theme> value) override { theme = std::move(value); }
    void RefreshTheme() override { ++refreshes; }
};

// Registers a ThemeHolder as the application object while it lives.
class ScopedThemeApplication {
public:
    explicit ScopedThemeApplication(std::shared_ptr<VL2Theme> theme = nullptr) {
        holder->theme = std::move(theme);
        Vorlen2Engine::VL2SetApplicationObject(holder);
    }
    ~ScopedThemeApplication() { Vorlen2Engine::VL2SetApplicationObject(nullptr); }
    ScopedThemeApplication(const ScopedThemeApplication&) = delete;
    ScopedThemeApplication& operator=(const ScopedThemeApplication&) = delete;

    std::shared_ptr<ThemeHolder> holder = platform::make<ThemeHolder>();
};

}  // namespace themetest
