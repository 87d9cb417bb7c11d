#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/Picture.h"
#include "viewkit/theme/VL2Gradient.h"

#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2View.h"

// A view that hosts subviews: a VL2View and a VL2Surface at once, so view trees nest to any depth. A subview's
// frame is in the container's own coordinates (origin at its top-left corner). The container paints its
// background and composites its subviews, passes its subviews' repaint requests up towards the window, keeps
// its pinned subviews in place when it is resized and hands theme changes down.
//
// After handling a view event it raises its own event of the same name (PaintRect with a layer, Resized,
// ThemeChanged), the hooks its subclasses override.
class VL2ContainerView : public VL2View, public VL2Surface {
public:
    // When the container's own PaintRect runs (PaintLayer), and which of its runs a PaintRect call is (layer).
    // Beneath the subviews.
    static constexpr int64_t BelowViewsLayer = 0;
    // Above the subviews.
    static constexpr int64_t AboveViewsLayer = 1;
    // PaintLayer only: beneath and above the subviews.
    static constexpr int64_t BothLayers = -1;

    static std::shared_ptr<platform::Object> createInstance();
    // Detaches the subviews quietly, first to last (each gets its Close; no repaint, no call back).
    ~VL2ContainerView() override;

    // ---- Subviews ----
    // A copy of the subview list, in attach order.
    VL2ViewList Subviews() const { return views_; }
    // Detaches every subview (a copy of the list, first to last) with both flags false; nothing is repainted.
    virtual void removeAllSubviews();
    // Attaches the view to the container (not quietly): listed at the front, opened and repainted.
    virtual void initWithContentView(const std::shared_ptr<VL2View>& view);
    // Places the subviews; runs after a theme change. The container itself places nothing (a stack flows them).
    virtual void LayoutSubviews() {}
    // Makes the subview under the point the tracked one: the old one's DoMouseExit before the new one's
    // DoMouseEnter, then its DoMouseMove in its coordinates; over no subview, MouseMove (local coordinates).
    virtual void DoTrackMouseMovement(int64_t x, int64_t y);
    // True as soon as one subview handles contextual clicks, so such a click travels down to it.
    bool doesHandleContextualClick() override;

    // A container never takes the focus itself; its focusable subviews do.
    bool DoesAcceptFocus() override { return false; }
    // Setting the flag sets it on every subview too, and so down through nested containers.
    void setHighlighted(bool value) override;

    // ---- VL2Surface ----
    std::shared_ptr<VL2Responder> firstResponder() override { return nullptr; }
    // The view's own operation: its surface's picture.
    std::shared_ptr<platform::Picture> BitmapForCaching(int64_t width, int64_t height) override {
        return VL2View::BitmapForCaching(width, height);
    }
    void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) override;
    // ParentSpace and WindowSpace: the container's own bounds in that space; ContentSpace: null; ScreenSpace: its
    // place on the screen.
    std::shared_ptr<platform::Rect> VL2Surface_Bounds(int64_t space) override;
    // Handed to the container's own surface; nothing when it is not attached.
    void VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) override;
    // Handed to the container's own surface; NilObjectException when it is not attached.
    void VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) override;
    std::shared_ptr<VL2DragObject> VL2Surface_CreateDragObject(const platform::Rect& rect, int64_t unused) override {
        return nullptr;
    }
    // A subview that holds the window's focus first gets DoLostFocus (the window's focus record stays as it
    // is) and the pressed and tracked records forget it; then it leaves the list. A view that is not a subview
    // raises OutOfBoundsException.
    void VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly, bool descend,
                                                        int64_t space) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                       bool visibleOnly) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward,
                                                        bool flag) override;
    // The container itself.
    std::shared_ptr<VL2View> VL2Surface_FirstFocusView() override;
    // The focus view of the window the container is in; null when not attached.
    std::shared_ptr<VL2View> VL2Surface_focusView() override;
    const VL2ViewList& VL2Surface_getViewList() override { return views_; }
    bool VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) override;
    // Its own surface's answer, whatever the space (nothing when not attached).
    std::optional<platform::Point> VL2Surface_MousePosition(int64_t space) override;
    std::shared_ptr<VL2Surface> VL2Surface_ParentSurface() override { return mSurface(); }
    std::shared_ptr<VL2Surface> VL2Surface_RootSurface() override;
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                           bool sizeChanged, bool originChanged) override {}
    // Clipped to the container and moved into its host's coordinates on the way up; nothing when not attached.
    void VL2Surface_UpdateRect(const platform::Rect& rect) override;
    // Raises ThemeChanged, which passes the theme to the subviews.
    void ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) override { VL2View::ThemeDidRefresh(theme); }

    // When the container's own PaintRect runs: BelowViewsLayer, AboveViewsLayer, BothLayers; other values never.
    int64_t PaintLayer = BelowViewsLayer;
    // Re-place pinned subviews when the container is resized.
    bool AutoArrangeLockedViews = true;
    // A press on no subview drops the window's keyboard focus before MouseDown runs.
    bool AutoClearFocus = false;
    // Drawn over the whole container after the background colour, start colour at the top.
    std::shared_ptr<VL2Gradient> backgroundGradient;
    // Drawn scaled to the whole container after the background colour.
    std::shared_ptr<platform::Picture> backgroundImage;
    // The container keeps every pointer event for itself: its own events only, no routing.
    bool OverrideMouseEvents = false;

    // An opaque background colour appends visible, as for any view; otherwise the container appends what its
    // subviews cover (Vorlen2Engine::VL2CollectOpaqueFrames), since it paints them into the part of dirty inside
    // its frame.
    void addOpaqueFrames(const platform::Rect& frame, const platform::Rect& visible, const platform::Rect& dirty,
                         std::vector<platform::Rect>& frames) const override;

    // ---- Archiving ----
    // The view's keys, then "autoarrangelockedviews", "mview" (the subviews), "overridemouseevents", "paintlayer".
    void encodeWithCoder(VL2Encoder& encoder) override;
    // The same keys; "mview" must hold views (IllegalCastException otherwise) and replaces the list.
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ContainerView"; }

protected:
    // The view base's events, as the container handles them. Painting fills the background colour (a second
    // time after the view base's own fill, unless the colour is opaque and Vorlen2Engine::VL2PaintShortcuts is
    // on), then runs PaintRect and composites the subviews as PaintLayer says.
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // Leaves out what opaque subviews paint over (Vorlen2Engine::VL2FillRectUncovered).
    void FillBackground(VL2Graphics& g, const platform::Rect& area) override;
    void Event_Resized(const platform::Rect& oldFrame) override;
    void Event_ThemeChanged(const std::shared_ptr<VL2Theme>& theme) override;
    // Activation, deactivation and menu enabling go on to every subview; a close request goes to the subviews
    // in order until one keeps the window open (true), and only then to the container's own CancelClose.
    void Event_Activate() override;
    void Event_Deactivate() override;
    VL2EventAnswer<bool> Event_CancelClose(bool appQuitting) override;
    void Event_EnableMenuItems() override;
    // Pointer events go to the subview under the pointer in its own coordinates, a press's drags and release to
    // the subview that took it, wherever they are; what no subview takes raises the container's own event.
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_MouseMove(int64_t x, int64_t y) override;
    void Event_MouseExit() override;
    VL2EventAnswer<bool> Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override;
    VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) override;
    VL2EventAnswer<bool> Event_ContextualMenuAction(platform::MenuItem& item) override;
    // Drags go to the tracked subview (no hit test).
    VL2EventAnswer<bool> Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) override;
    VL2EventAnswer<bool> Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag,
                                        int64_t action) override;
    void Event_DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) override;
    void Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) override;
    // Attached: KeyDown's answer; not attached: false. No subview gets the key.
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    // Forgets the contextual-menu view, tells the tracked subview that the pointer left, ends the focus of every
    // view inside the container (stopping when the window's focus view no longer changes), then raises Close.
    void Event_Close() override;
    void Event_GotFocus() override { GotFocus(); }
    void Event_LostFocus() override { LostFocus(); }
    void Event_Maximize() override { Maximize(); }
    void Event_Minimize() override { Minimize(); }
    void Event_Restore() override { Restore(); }
    void Event_Open() override { Open(); }
    void Event_MouseEnter() override { MouseEnter(); }

    // The container's own events, raised after its handling.
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual VL2EventAnswer<bool> CancelClose(bool appQuitting) { return std::nullopt; }
    virtual void EnableMenuItems() {}
    virtual void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) {}
    virtual void Resized(const platform::Rect& oldFrame) {}
    virtual void ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {}
    virtual void Close() {}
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
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual VL2EventAnswer<bool> KeyDown(const std::string& key) { return std::nullopt; }
    virtual void Maximize() {}
    virtual void Minimize() {}
    virtual void Restore() {}
    virtual void Open() {}
    virtual VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) { return std::nullopt; }
    virtual void MouseDrag(int64_t x, int64_t y) {}
    virtual void MouseUp(int64_t x, int64_t y) {}
    virtual void MouseMove(int64_t x, int64_t y) {}
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual VL2EventAnswer<bool> MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
        return std::nullopt;
    }

    // The subview that took the current press, the one tracked under the pointer, and the one under the last
    // contextual click.
    std::shared_ptr<VL2View> mMouseDownView;
    std::shared_ptr<VL2View> mMouseOverView;
    std::shared_ptr<VL2View> mContextualMenuView;

private:
    // The subview under the local point (visible only, not descending), or null.
    std::shared_ptr<VL2View> subviewAt(int64_t x, int64_t y);

    VL2ViewList views_;
};
