#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2ViewController.h"

namespace viewstest {

// What the controllers and views of one test did, in order ("sheet viewWillAppear 1", "sheet view Open").
using HookLog = std::shared_ptr<std::vector<std::string>>;

inline HookLog newHookLog() { return std::make_shared<std::vector<std::string>>(); }

// A controller's view: a container that logs its Open and Close and can answer a set intrinsic size.
class LoggedContentView : public VL2ContainerView {
public:
    std::optional<platform::Size> intrinsic;
    HookLog log;

    platform::Size IntrinsicSize() override { return intrinsic ? *intrinsic : VL2ContainerView::IntrinsicSize(); }

protected:
    void Event_Open() override {
        VL2ContainerView::Event_Open();
        if (log) log->push_back(Name + " Open");
    }
    void Event_Close() override {
        VL2ContainerView::Event_Close();
        if (log) log->push_back(Name + " Close");
    }
};

// A controller that logs its hooks into the test's log under its name and builds a LoggedContentView named
// "<name> view" with the given frame, or no view at all.
class LoggingController : public VL2ViewController {
public:
    static std::shared_ptr<LoggingController> create(const std::string& name, HookLog log,
                                                     std::optional<platform::Rect> frame = platform::Rect(0, 0, 300,
                                                                                                          200)) {
        auto controller = platform::make<LoggingController>();
        controller->name = name;
        controller->log = std::move(log);
        controller->frame = frame;
        return controller;
    }

    std::string name;
    HookLog log;
    std::optional<platform::Rect> frame;
    // The view the last loadView built.
    std::shared_ptr<LoggedContentView> built;

    void loadView() override {
        note("loadView");
        if (!frame) return;
        built = platform::make<LoggedContentView>();
        built->Name = name + " view";
        built->log = log;
        built->setFrame(*frame);
        setView(built);
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewDidUnload() override { note("viewDidUnload"); }
    void viewWillAppear(bool animated) override { note("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { note("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { note("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("viewDidDisappear", animated); }

private:
    void note(const std::string& hook) { log->push_back(name + " " + hook); }
    void note(const std::string& hook, bool animated) { note(hook + (animated ? " 1" : " 0")); }
};

}  // namespace viewstest
