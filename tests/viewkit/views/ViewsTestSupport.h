#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"
#include "tests/support/RecordingArchive.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2View.h"

namespace viewstest {

using platform::Color;
using platform::Point;
using platform::Rect;
// Writes and reads archives for the codable views and values.
using testsupport::RecordingArchive;

// What one paint of a view saw.
struct Painted {
    std::string name;
    Rect area;                // the local dirty rectangle
    double transparency = 0;  // of the view's graphics while it painted
    int64_t width = 0;        // of the view's graphics
    int64_t height = 0;
};

// A view that logs its paints (into a log shared by the views of a test) and resizes, and can draw a colour.
class TestView : public VL2View {
public:
    static std::shared_ptr<TestView> create(const std::string& name, Rect frame,
                                            std::shared_ptr<std::vector<Painted>> log = nullptr) {
        auto view = platform::make<TestView>();
        view->Name = name;
        view->setFrame(frame);
        view->paints = std::move(log);
        view->resizes.clear();
        return view;
    }

    void Event_PaintRect(VL2Graphics& g, const Rect& area) override {
        if (paints) paints->push_back({Name, area, g.context()->transparency(), g.Width, g.Height});
        if (onPaint) onPaint(g, area);
    }
    void Event_Resized(const Rect& oldFrame) override {
        resizes.push_back(oldFrame);
        if (onResized) onResized(oldFrame);
    }

    void setCanFocus(bool value) { CanFocus = value; }

    std::shared_ptr<std::vector<Painted>> paints;
    std::function<void(VL2Graphics&, const Rect&)> onPaint;
    std::function<void(const Rect&)> onResized;
    std::vector<Rect> resizes;
};

// A container that logs the same way and records its own layered paint events.
class TestContainer : public VL2ContainerView {
public:
    static std::shared_ptr<TestContainer> create(const std::string& name, Rect frame,
                                                 std::shared_ptr<std::vector<Painted>> log = nullptr) {
        auto view = platform::make<TestContainer>();
        view->Name = name;
        view->setFrame(frame);
        view->paints = std::move(log);
        view->resizes.clear();
        return view;
    }

    void PaintRect(VL2Graphics& g, const Rect& area, int64_t layer) override {
        if (paints) paints->push_back({Name + "/" + std::to_string(layer), area, 0, g.Width, g.Height});
    }
    void Resized(const Rect& oldFrame) override { resizes.push_back(oldFrame); }

    std::shared_ptr<std::vector<Painted>> paints;
    std::vector<Rect> resizes;
};

inline ::testing::AssertionResult FrameIs(const VL2View& view, double left, double top, double width, double height) {
    Rect f = view.Frame();
    if (f.Left == left && f.Top == top && f.Width == width && f.Height == height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << view.Name << " is (" << f.Left << ", " << f.Top << ", " << f.Width << ", "
                                         << f.Height << "), expected (" << left << ", " << top << ", " << width
                                         << ", " << height << ")";
}

}  // namespace viewstest
