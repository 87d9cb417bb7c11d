#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"
#include "platform/headless/Headless.h"
#include "tests/support/RecordingArchive.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"

namespace viewstest {

using platform::Color;
using platform::Point;
using platform::Rect;

// The bytes of one paint of the marked areas (none: all of the window) into a new, transparent image (the last one
// is held meanwhile), so that a pixel the paint leaves out shows.
inline std::vector<unsigned char> freshPaintBytes(platform::HeadlessWindow& window,
                                                  const std::vector<platform::PixelRect>& dirty) {
    cairo_surface_t* held = window.surface() ? cairo_surface_reference(window.surface()) : nullptr;
    cairo_surface_t* surface = window.paint(dirty);
    const auto* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> bytes(
        data, data + size_t(cairo_image_surface_get_stride(surface)) * size_t(cairo_image_surface_get_height(surface)));
    if (held) cairo_surface_destroy(held);
    return bytes;
}
// Writes and reads archives for the codable views and values.
using testsupport::RecordingArchive;

// The keys VL2View::encodeWithCoder writes, in order.
inline const std::vector<std::string> kViewArchiveKeys = {
    "enabled", "eventhandlertable", "bounds", "surface", "userdata", "name", "opacity", "pinning", "visible"};

// A new object from the coding registry's maker for the type name, after the views library declared its
// classes and the set-up filled the registry; null when the name has no maker.
inline std::shared_ptr<platform::Object> madeByRegistry(const std::string& typeName) {
    Vorlen2Engine::VL2DeclareViewCodingClasses();
    VL2CodingFactory::initializeDefaultObjects();
    const auto* maker =
        VL2CodingFactory::factoryLibrary()->find(VL2CodingFactory::typeIdentifierForObjectTypeName(typeName));
    return maker ? (*maker)() : nullptr;
}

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

// A view that logs every event it raises, with its arguments ("MouseDown 3 4"); its Boolean events answer
// `answer` (nullopt: as a view without the handler). Hooks let a test act inside an event.
class EventLogView : public VL2View {
public:
    static std::shared_ptr<EventLogView> create(const std::string& name = "logged", Rect frame = Rect(0, 0, 40, 30)) {
        auto view = platform::make<EventLogView>();
        view->Name = name;
        view->setFrame(frame);
        return view;
    }

    bool doesHandleContextualClick() override { return handlesContextualClick; }
    void setCanFocus(bool value) { CanFocus = value; }
    VL2EventHandlerTable& eventTable() { return *EventHandlerTable; }
    bool dragOver() const { return mDragOver; }
    bool mouseUpCalled() const { return mMouseUpCalled; }

    std::vector<std::string> events;
    std::optional<bool> answer = true;
    bool handlesContextualClick = false;
    // Runs after the event is logged.
    std::function<void(EventLogView&, const std::string& event)> onEvent;

protected:
    void Event_Activate() override { log("Activate"); }
    void Event_Close() override { log("Close"); }
    void Event_Deactivate() override { log("Deactivate"); }
    void Event_GotFocus() override { log("GotFocus"); }
    void Event_LostFocus() override { log("LostFocus"); }
    void Event_MouseEnter() override { log("MouseEnter"); }
    void Event_MouseExit() override { log("MouseExit"); }
    void Event_Open() override { log("Open"); }
    void Event_PaintRect(VL2Graphics&, const Rect&) override { log("PaintRect"); }
    void Event_ThemeChanged(const std::shared_ptr<VL2Theme>&) override { log("ThemeChanged"); }
    VL2EventAnswer<bool> Event_CancelClose(bool appQuitting) override {
        return logged("CancelClose " + std::to_string(appQuitting));
    }
    VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem&, int64_t x, int64_t y) override {
        return logged("ConstructContextualMenu" + at(x, y));
    }
    VL2EventAnswer<bool> Event_ContextualMenuAction(platform::MenuItem&) override {
        return logged("ContextualMenuAction");
    }
    VL2EventAnswer<bool> Event_DragEnter(const std::shared_ptr<VL2DragObject>&, int64_t action) override {
        return logged("DragEnter " + std::to_string(action));
    }
    void Event_DragExit(const std::shared_ptr<VL2DragObject>&, int64_t) override { log("DragExit"); }
    VL2EventAnswer<bool> Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>&, int64_t) override {
        return logged("DragOver" + at(x, y));
    }
    void Event_DropObject(const std::shared_ptr<VL2DragObject>&, int64_t) override { log("DropObject"); }
    void Event_EnableMenuItems() override { log("EnableMenuItems"); }
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override { return logged("KeyDown " + key); }
    void Event_Maximize() override { log("Maximize"); }
    void Event_Minimize() override { log("Minimize"); }
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override { return logged("MouseDown" + at(x, y)); }
    void Event_MouseDrag(int64_t x, int64_t y) override { log("MouseDrag" + at(x, y)); }
    void Event_MouseMove(int64_t x, int64_t y) override { log("MouseMove" + at(x, y)); }
    void Event_MouseUp(int64_t x, int64_t y) override { log("MouseUp" + at(x, y)); }
    VL2EventAnswer<bool> Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override {
        return logged("MouseWheel" + at(x, y) + at(deltaX, deltaY));
    }
    void Event_Restore() override { log("Restore"); }

private:
    static std::string at(int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); }
    void log(const std::string& event) {
        events.push_back(event);
        if (onEvent) onEvent(*this, event);
    }
    VL2EventAnswer<bool> logged(const std::string& event) {
        log(event);
        return answer;
    }
};

inline ::testing::AssertionResult FrameIs(const VL2View& view, double left, double top, double width, double height) {
    Rect f = view.Frame();
    if (f.Left == left && f.Top == top && f.Width == width && f.Height == height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << view.Name << " is (" << f.Left << ", " << f.Top << ", " << f.Width << ", "
                                         << f.Height << "), expected (" << left << ", " << top << ", " << width
                                         << ", " << height << ")";
}

// ---- A hosted view tree ----

// A subclass's record of what its surface was told: VL2Surface_SubviewDidChangeBounds calls.
struct BoundsChange {
    std::string view;
    Rect oldFrame;
    bool sizeChanged = false;
    bool originChanged = false;
};

// A container that also records the frame changes its subviews report.
class ReportingContainer : public TestContainer {
public:
    static std::shared_ptr<ReportingContainer> create(const std::string& name, Rect frame) {
        auto view = platform::make<ReportingContainer>();
        view->Name = name;
        view->setFrame(frame);
        view->resizes.clear();
        return view;
    }
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const Rect& oldFrame, bool sizeChanged,
                                           bool originChanged) override {
        changes.push_back({view->Name, oldFrame, sizeChanged, originChanged});
    }

    std::vector<BoundsChange> changes;
};

// A headless window, 400 x 300 at (200, 100) on the screen, holding a container "box" at (100, 50), 200 x 150.
// Repaint requests are read where they end: the platform window's invalidations, in window coordinates.
class ViewTree : public testing::Test {
protected:
    ViewTree() {
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({200, 100, 400, 300});
        box = ReportingContainer::create("box", Rect(100, 50, 200, 150));
        box->Attach(window);
        headless->clearInvalidations();
    }
    ~ViewTree() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // The areas marked for repainting since the last call.
    std::vector<platform::PixelRect> repaints() {
        std::vector<platform::PixelRect> marked = headless->invalidations();
        headless->clearInvalidations();
        return marked;
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<ReportingContainer> box;
};

}  // namespace viewstest
