#pragma once

// Helpers for the button control tests: a headless window under an application whose flexible theme has a control
// font 16 high, clicks through the view entry points, and a recorder of the events a control fires.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/headless/Headless.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"

namespace controlstest {

constexpr uint32_t kPrimary = 0x1675BD;
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr int64_t kActn = platform::fourCharCode("actn");
constexpr int64_t kValu = platform::fourCharCode("valu");

// Receives the messages of event bindings made with bind() and logs them as "<category> <valu>" (the 'valu'
// entry as an integer, left out when the message has none), with the sender.
class EventRecorder : public platform::Object, public VL2Object {
public:
    // Binds the view's code to this recorder, with the category as the log's label.
    void bind(VL2View& view, int64_t code, const std::string& label) {
        view.addTarget(selfAs<VL2Object>(), code, label, code);
    }

    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {
        std::string line = message->category;
        if (message->params) {
            if (const platform::Variant* value = message->params->find(kValu)) line += " " + value->toText();
        }
        log.push_back(line);
        params.push_back(message->params);
        if (onEvent) onEvent();
    }
    platform::Variant performMethod(const std::string&, const platform::VariantArray&) override { return {}; }
    bool respondsToMethod(const std::string&) override { return false; }
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}

    std::vector<std::string> log;
    std::vector<std::shared_ptr<platform::Dictionary>> params;
    // Runs after each logged event.
    std::function<void()> onEvent;
};

// A headless window 400 x 300, the application's flexible theme with a control font 16 high (margin 6) and the
// colours kPrimary and kBackground.
class ButtonControlsTest : public testing::Test {
protected:
    ButtonControlsTest() {
        application = platform::make<VL2Application>();
        theme = platform::make<FlexibleTheme>();
        theme->ControlFont = VL2Font::FontWithName("System", 14, /*bold=*/false, /*underline=*/false, /*italic=*/false);
        theme->PrimaryColor = platform::Color(kPrimary);
        theme->BackgroundColor = platform::Color(kBackground);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({200, 100, 400, 300});
        recorder = platform::make<EventRecorder>();
    }
    ~ButtonControlsTest() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // A press and release at the view's local point, as the window delivers them; answers whether the press was
    // taken (the release only reaches a view that took it).
    static bool click(VL2View& view, int64_t x, int64_t y) {
        if (!view.DoMouseDown(x, y)) return false;
        view.DoMouseUp(x, y);
        return true;
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<FlexibleTheme> theme;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<EventRecorder> recorder;
};

}  // namespace controlstest
