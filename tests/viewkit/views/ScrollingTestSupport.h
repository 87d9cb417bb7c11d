#pragma once

// What the scrolling view's tests share: a scrolling view that logs its events, hosted 300 x 200 at (20, 10) in a
// headless window under an application whose default theme has overlay bars or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2ScrollingView.h"

namespace scrollingtest {

using platform::Rect;
using platform::Size;

// Logs Created, viewDidScroll, PaintBackground and PaintOverlay.
class LoggedScrollingView : public VL2ScrollingView {
public:
    std::vector<std::string> events;
    int scrolls() const { return static_cast<int>(std::count(events.begin(), events.end(), "viewDidScroll")); }

protected:
    void Created() override { events.push_back("Created"); }
    void viewDidScroll() override { events.push_back("viewDidScroll"); }
    VL2EventAnswer<bool> PaintBackground(VL2Graphics&, const Rect&) override {
        events.push_back("PaintBackground");
        return true;
    }
    VL2EventAnswer<bool> PaintOverlay(VL2Graphics&, const Rect&) override {
        events.push_back("PaintOverlay");
        return true;
    }
};

class ScrollingViews : public testing::Test {
protected:
    ScrollingViews() {
        application = platform::make<VL2Application>();
        theme = platform::make<VL2DefaultTheme>();
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 400, 300});
        view = platform::make<LoggedScrollingView>();
        view->Move(20, 10, /*refresh=*/false);
        view->Resize(300, 200, /*refresh=*/false);
        view->Attach(window);
        view->events.clear();
    }
    ~ScrollingViews() override {
        if (auto timer = Vorlen2Animation::SharedTimer()) timer->Suspend();
        Vorlen2Engine::VL2SetApplicationObject(nullptr);
    }

    // Overlay bars or opaque ones from now on.
    void overlay(bool on) { theme->OverlayScrollbars = on; }
    // A document of that size, scrolled to the origin, with the event log cleared.
    void document(double width, double height, double top = 0, double left = 0) {
        view->setDocumentSize({width, height});
        view->setScrollOffset({left, top});
        view->SetupScrollbars();
        view->events.clear();
    }
    int64_t top() const { return view->ContentView->Top(); }
    int64_t left() const { return view->ContentView->Left(); }
    VL2ScrollbarView& horizontal() { return *view->horizontalScrollbar(); }
    VL2ScrollbarView& vertical() { return *view->verticalScrollbar(); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2Theme> theme;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<LoggedScrollingView> view;
};

}  // namespace scrollingtest
