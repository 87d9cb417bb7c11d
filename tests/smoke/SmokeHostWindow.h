#pragma once

// The window host of the smoke programs that show views: it reports on standard output "opening" when the window
// opens and "painted" after each paint of the window, for their scripts to wait on.

#include <vector>

#include "platform/canvas/Graphics.h"
#include "tests/smoke/SmokeProgram.h"
#include "viewkit/views/VL2HostWindow.h"

namespace smoke {

class ReportingHostWindow : public VL2HostWindow {
public:
    using VL2HostWindow::VL2HostWindow;

    void Event_Paint(platform::Graphics& graphics, const std::vector<platform::PixelRect>& dirty) override {
        VL2HostWindow::Event_Paint(graphics, dirty);
        say("painted");
    }

protected:
    void Opening() override { say("opening"); }
};

}  // namespace smoke
