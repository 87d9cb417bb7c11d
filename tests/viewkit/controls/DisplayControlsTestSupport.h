#pragma once

// What the display-control tests share: the window and box of viewstest::ViewTree with an application object whose
// theme is the flexible theme as the application sets it up, and a recording graphics to paint a view into.

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/viewkit/theme/ThemeFixtures.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "tests/viewkit/views/ViewsTestSupport.h"

namespace controlstest {

using themetest::RecordingGraphics;
using viewstest::Color;
using viewstest::FrameIs;
using viewstest::Rect;

class ControlTest : public viewstest::ViewTree {
protected:
    ControlTest() {
        application = platform::make<VL2Application>();
        theme = themetest::applicationFlexibleTheme();
        application->Theme = theme;
    }

    // The view painted into a picture of its size through a recording graphics, as a window's paint does.
    static std::shared_ptr<RecordingGraphics> paint(VL2View& view) {
        auto g = RecordingGraphics::create(int(std::max<int64_t>(view.Width(), 1)),
                                           int(std::max<int64_t>(view.Height(), 1)));
        view.DoPaint(*g, *view.bounds(VL2View::LocalSpace));
        return g;
    }

    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2Theme> theme;
};

}  // namespace controlstest
