#pragma once

// Helpers for the toolbar tests: a headless window under an application whose flexible theme has a control font 16
// high, a focused view in that window whose responder chain ends at a controller, and a recording graphics with
// fixed text metrics.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/Headless.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"

namespace toolbartest {

using platform::Rect;

// The text colour the flexible theme gives captions on its bar.
inline platform::Color captionColour() {
    auto theme = Vorlen2Theme::CurrentTheme();
    return theme->StandardTextColor(theme->PrimaryBarColor);
}

// A recording graphics whose text measures 8 per character, 16 high with an ascent of 12.
inline std::shared_ptr<themetest::RecordingGraphics> fixedMetricsGraphics(int width = 200, int height = 100) {
    auto g = themetest::RecordingGraphics::create(width, height);
    g->fakeMetrics = themetest::RecordingGraphics::Metrics{};
    return g;
}

// A 600 x 300 window at (50, 40) on the screen under an application with the flexible theme (control font "System"
// at 14: 16 high), holding a focused view "field" whose next responder is the window; the window's next responder
// is `controller`.
class ToolbarTest : public testing::Test {
protected:
    ToolbarTest() {
        application = platform::make<VL2Application>();
        auto theme = platform::make<FlexibleTheme>();
        theme->ControlFont = VL2Font::FontWithName("System", 14, /*bold=*/false, /*underline=*/false, /*italic=*/false);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({50, 40, 600, 300});
        field = viewstest::TestView::create("field", Rect(10, 200, 50, 20));
        field->setCanFocus(true);
        field->Attach(window);
        field->ChangeFocus(VL2Surface::TakeFocus);
        window->setNextResponder(controller);
    }
    ~ToolbarTest() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<viewstest::TestView> field;
    std::shared_ptr<coretest::Actor> controller = platform::make<coretest::Actor>("controller");
};

}  // namespace toolbartest
