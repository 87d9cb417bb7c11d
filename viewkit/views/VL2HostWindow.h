#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/PlatformWindow.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VL2Proxy.h"
#include "viewkit/views/VL2DefaultButtonContainer.h"
#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2View.h"

// The platform window that hosts a tree of views: it holds the root views (index 0 at the back), answers the
// surface operations for them, paints them, keeps its pinned root views in place when it is resized, owns the
// keyboard focus stack and hands out the first responder. It makes its platform window when it is created and
// listens to it as the window's event sink; the platform window, held by the application while it is open,
// refers back to it only weakly, so whoever shows the window keeps the host.
class VL2HostWindow : public platform::Object,
                      public platform::WindowEventSink,
                      public VL2NamedActions,
                      public VL2Responder,
                      public VL2Surface,
                      public VL2DefaultButtonContainer {
public:
    explicit VL2HostWindow(platform::WindowOptions options = {});
    // Makes the platform window (the desktop application must exist) and becomes its event sink.
    void Event_Created() override;

    std::shared_ptr<platform::PlatformWindow> platformWindow() const { return window_; }

    // ---- The platform window's events ----
    // Notes the window's bounds for the pinning layout, gives text measuring a picture of this window's
    // resolution (VL2Graphics::SharedMeasuringPicture), then raises Opening.
    void Event_Opening() override;
    // Fills the window with the theme's background, raises PaintRect for each dirty area and composites the root
    // views once into the union of the areas (the whole window when none is given), so several areas marked in one
    // frame cost one paint of each view.
    void Event_Paint(platform::Graphics& graphics, const std::vector<platform::PixelRect>& dirty) override;
    // A paint fills the whole window with the theme's background colour where no opaque view lies: opaque when
    // that colour is.
    bool Event_PaintIsOpaque() override;
    // Gives text measuring a picture of this window's resolution, then activates the root views and raises
    // Activate.
    void Event_Activated() override;
    void Event_Deactivated() override;
    // Gives text measuring a picture of the new resolution; nothing is repainted.
    void Event_ScaleFactorChanged() override;
    // Lays the pinned root views out for the change since the last layout, then raises Resizing or Resized.
    void Event_Resizing() override;
    void Event_Resized() override;
    // Forgets the contextual-menu view, tells the view under the pointer that it left, ends every focus, detaches
    // the root views quietly, then raises Closing.
    void Event_Closing() override;

    // ---- Input routing ----
    // The root view under a point is the topmost visible one with an opacity above 0 containing it; it gets the
    // point in its own coordinates. What no view takes goes to the window's own event of the same name.
    // The first root view that keeps the window open ends the query; else CancelClose answers.
    bool Event_CancelClosing(bool appQuitting) override;
    // A press the view under the pointer takes makes it the pressed view: it gets every drag and the release, in
    // its own coordinates wherever the pointer is; after the release the view under the pointer is tracked again.
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    // Hover tracking (DoTrackMouseMovement).
    void Event_MouseMove(int x, int y) override;
    // Raises MouseEnter, then tracks the pointer where the platform window reports it.
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    // Both amounts 0: taken at once. Else each is multiplied by the window's scale factor (truncated) and goes to
    // the view under the pointer, then, unless it took it, to MouseWheel.
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    // The focus view's DoKeyDown (which pushes the default and cancel buttons), then KeyDown; an untaken Tab
    // (Shift-Tab) then moves the focus to the next (previous) focusable view of the focus view's default-button
    // container, in view-list order, wrapping; a container that holds the focus itself (a sheet's overlay) gives it
    // to its first (last) focusable view. Without a focus view only KeyDown is asked.
    bool Event_KeyDown(const std::string& key) override;
    bool Event_ConstructContextualMenu(platform::MenuItem& base, int x, int y) override;
    bool Event_ContextualMenuItemSelected(platform::MenuItem& item) override;
    // Each root view's DoEnableMenuItems, then EnableMenuItems.
    void Event_MenuBarSelected() override;
    void Event_Moved() override { Moved(); }
    void Event_Maximized() override { Maximize(); }
    void Event_Minimized() override { Minimize(); }
    // Drags over the window go to the tracked root view (no hit test), else to the window's own events. The
    // platform has no drop target, so only tests call these.
    bool Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    bool Event_DragOver(int x, int y, const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    void Event_DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    void Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    // Makes the root view under the point the tracked one: the old one's DoMouseExit before the new one's
    // DoMouseEnter, then its DoMouseMove; over no view, MouseMove.
    virtual void DoTrackMouseMovement(int64_t x, int64_t y);

    // ---- Focus stack ----
    // The focus view is the last entry whose view still exists.
    std::shared_ptr<VL2View> currentFocusView();
    // Makes the view the focus view: the previous one gets DoLostFocus, the view DoGotFocus.
    bool beginFocusWithView(const std::shared_ptr<VL2View>& view);
    // Takes the view off the stack (DoLostFocus) and gives the focus back to the view below it.
    bool endFocusWithView(const std::shared_ptr<VL2View>& view);
    // Drops the entries of freed views, keeping the order; nothing else happens.
    void cleanFocusList();

    // ---- Responder chain and messages ----
    // One proxy, kept: it stands for the focus view, or for the window when no view has (had) the focus.
    std::shared_ptr<VL2Responder> firstResponder() override;
    std::shared_ptr<VL2Responder> nextResponder() override { return nextResponder_.lock(); }
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { nextResponder_ = responder; }
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    // A null message raises NilObjectException; HandleMessage runs, then an unhandled message goes on to the
    // application object (without one its result becomes NoNextResponder).
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // ---- VL2DefaultButtonContainer ----
    // The marked push buttons among the root views and inside them.
    std::vector<std::shared_ptr<VL2PushButtonView>> FindDefaultButtons() override;

    // ---- VL2Surface ----
    // An off-screen picture of that size at the window's resolution.
    std::shared_ptr<platform::Picture> BitmapForCaching(int64_t width, int64_t height) override;
    void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) override;
    // ParentSpace, ContentSpace and WindowSpace: the content at the origin; ScreenSpace: the content on the screen.
    std::shared_ptr<platform::Rect> VL2Surface_Bounds(int64_t space) override;
    // TakeFocus: the window takes the platform's keyboard focus and the view goes on top of the focus stack
    // (whether it accepts the focus is not asked). ReleaseFocus: the view leaves the stack, or with no view every
    // focused view does in turn. NextFocus and PreviousFocus: the focus goes to the first view along the view's
    // focus links (VL2FindViewSibling) that accepts it; the walk stops when it comes back to the focus view or to
    // a view it met before. Other directions do nothing.
    void VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) override;
    // The platform window's pointer shape.
    void VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) override;
    std::shared_ptr<VL2DragObject> VL2Surface_CreateDragObject(const platform::Rect& rect, int64_t unused) override {
        return nullptr;
    }
    // Removes the first entry of the view; a view that is not a root view raises OutOfBoundsException.
    void VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly, bool descend,
                                                       int64_t space) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                      bool visibleOnly) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward,
                                                       bool flag) override;
    std::shared_ptr<VL2View> VL2Surface_FirstFocusView() override { return nullptr; }
    std::shared_ptr<VL2View> VL2Surface_focusView() override { return currentFocusView(); }
    const VL2ViewList& VL2Surface_getViewList() override { return mView; }
    bool VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) override;
    std::optional<platform::Point> VL2Surface_MousePosition(int64_t space) override;
    std::shared_ptr<VL2Surface> VL2Surface_ParentSurface() override { return nullptr; }
    std::shared_ptr<VL2Surface> VL2Surface_RootSurface() override { return selfAs<VL2HostWindow>(); }
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                           bool sizeChanged, bool originChanged) override {}
    // Marks the area of the platform window for repainting, rounded outward to whole units (not erased first).
    void VL2Surface_UpdateRect(const platform::Rect& rect) override;
    // Hands the theme to every root view.
    void ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) override;

protected:
    // ---- Events for the window's subclass ----
    virtual void Activate() {}
    virtual void Closing() {}
    virtual void Deactivate() {}
    virtual void HandleMessage(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Message>& message) {}
    virtual void Opening() {}
    virtual VL2EventAnswer<bool> PaintRect(VL2Graphics& g, const platform::Rect& area) { return std::nullopt; }
    virtual void Resized() {}
    virtual void Resizing() {}
    // The input events for what no root view takes (window coordinates); unhandled Boolean ones answer false.
    virtual VL2EventAnswer<bool> CancelClose(bool appQuitting) { return std::nullopt; }
    virtual VL2EventAnswer<bool> ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
        return std::nullopt;
    }
    virtual VL2EventAnswer<bool> ContextualMenuAction(platform::MenuItem& item) { return std::nullopt; }
    virtual VL2EventAnswer<bool> DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
        return std::nullopt;
    }
    virtual void DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {}
    virtual VL2EventAnswer<bool> DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag,
                                          int64_t action) {
        return std::nullopt;
    }
    virtual void DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {}
    virtual void EnableMenuItems() {}
    virtual VL2EventAnswer<bool> KeyDown(const std::string& key) { return std::nullopt; }
    virtual void Maximize() {}
    virtual void Minimize() {}
    virtual VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) { return std::nullopt; }
    virtual void MouseDrag(int64_t x, int64_t y) {}
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual void MouseMove(int64_t x, int64_t y) {}
    virtual void MouseUp(int64_t x, int64_t y) {}
    virtual VL2EventAnswer<bool> MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
        return std::nullopt;
    }
    virtual void Moved() {}

    // The root view under the contextual click of the last contextual menu, the one that took the current press,
    // and the one tracked under the pointer.
    std::shared_ptr<VL2View> mContextualMenuView;
    std::shared_ptr<VL2View> mMouseDownView;
    std::shared_ptr<VL2View> mMouseOverView;

    bool mActive = false;
    // The root views in attach order; the last is the topmost.
    VL2ViewList mView;
    // The window's frame on the screen as of the last layout; null until the window opens.
    std::shared_ptr<platform::Rect> mWindowBounds;

private:
    void arrange(bool live);
    // The root view under the point for the routing (visible only, not descending), or null.
    std::shared_ptr<VL2View> rootViewAt(int64_t x, int64_t y);
    // Moves the focus one step along the Tab order of the focus view's container; false when there is none.
    bool cycleFocus(const std::shared_ptr<VL2View>& focus);

    platform::WindowOptions options_;
    std::shared_ptr<platform::PlatformWindow> window_;
    std::shared_ptr<VL2Proxy> firstResponder_;
    std::vector<std::weak_ptr<VL2View>> focusStack_;
    std::weak_ptr<VL2Responder> nextResponder_;
};
