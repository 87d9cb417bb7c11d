#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/Headless.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2ViewController.h"

namespace registertest {

using platform::Rect;

// A controller whose view is the given view.
class ViewHolder : public VL2ViewController {
public:
    static std::shared_ptr<ViewHolder> holding(std::shared_ptr<VL2View> view) {
        auto controller = platform::make<ViewHolder>();
        controller->root = std::move(view);
        return controller;
    }
    void loadView() override { setView(root); }
    std::shared_ptr<VL2View> root;
};

// The application with its theme and an active headless window 1024 x 750 at the screen's corner, holding the
// view of a screen controller (screen) that presents sheets.
class RegisterTest : public testing::Test {
protected:
    RegisterTest() {
        application = platform::make<VL2Application>();
        application->standardVorlenSetup();
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 1024, 750});
        headless->show();
        headless->activate();
        auto content = platform::make<VL2View>();
        content->setFrame(Rect(0, 0, 1024, 750));
        screen = ViewHolder::holding(content);
        screen->view()->Attach(window);
    }
    ~RegisterTest() override {
        closeSheets();
        Vorlen2Engine::VL2SetApplicationObject(nullptr);
    }

    // A sheet still open holds its controller, whose delegate may hold the screen again: closes them all. A fixture
    // that takes its store away calls it first, since a closing sheet may still read its objects.
    void closeSheets() {
        while (screen->modalViewController()) screen->dismissModalViewController(/*animated=*/false);
    }

    platform::HeadlessServices& services() { return desktop.headlessServices(); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<ViewHolder> screen;
};

}  // namespace registertest
