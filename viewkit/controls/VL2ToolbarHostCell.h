#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2View.h"

// A toolbar item that hosts one ordinary view, the embedded view (a search field), above a caption. The cell is a
// view in the toolbar's row and the surface of the embedded view, whose frame is in the cell's own coordinates.
//
// Layout: the cell is as wide as the larger of its caption and the embedded view's intrinsic width, and 3.5
// control-font heights high; the embedded view keeps its intrinsic size and is centred, half a font height above the
// centre when there is a caption. Painting: the caption along the bottom edge (VL2ToolbarView::DrawItemTitle, never
// pressed), then the embedded view composited over it.
//
// Events: a press is offered to the embedded view first (in its coordinates, wherever it lies in the cell); when the
// embedded view takes it, its drags and release go to the embedded view, else to the cell's own events. Hover is
// tracked over the embedded view (enter, move, exit). Contextual menus over the embedded view, contextual menu actions
// and close requests go to the embedded view first. The cell's own events (MouseDown, ..., Resized) are raised for
// what the embedded view does not take. A disabled cell passes nothing on.
//
// Surface operations answer as a container view's do, with these differences: the view list holds the embedded view
// alone (empty without one); attaching a view makes it the embedded view, replacing (not detaching) an earlier one;
// the focus view is the cell's own surface's, so an embedded container asking its surface never comes back to itself;
// the cursor, drag objects and the root surface come from the cell's surface and are nothing without one; the pointer
// position in ParentSpace is moved into the cell's coordinates.
//
// Enabling (validate) reads the embedded view's event table: its target for 'actn', else any target, decides by its
// VL2ActionNames::ValidateToolbarItem answer and enables the cell when it does not answer that; without a target the
// 'actn' handler, else any handler, goes to the responder chain (VL2ToolbarView::enabledByResponderChain). Only the
// cell's Enabled is set, with no repaint; the embedded view keeps its own. A cell without an embedded view is disabled.
//
// Failures: a cell without an embedded view sizes to its caption, lays out nothing and paints its caption alone.
// VL2Surface_Bounds with a space other than ParentSpace to ScreenSpace raises TypeMismatchException. Errors of the
// embedded view's entry points and of VL2ActionNames::ValidateToolbarItem reach the caller. Sizing and painting need
// the application's theme with a control font (NilObjectException otherwise).
class VL2ToolbarHostCell : public VL2View, public VL2Surface {
public:
    // The event code of the embedded view's action, whose binding decides the cell's enabling first.
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");

    static std::shared_ptr<platform::Object> createInstance();

    // Sizes the embedded view to its intrinsic size and centres it (see above), without telling the cell.
    virtual void LayoutEmbedddedView();
    platform::Size IntrinsicSize() override;
    // Sets Enabled by the rule above.
    virtual void validate();
    // Hover over the embedded view: enter on the first move over it, then moves in its coordinates; exit on the first
    // move in the cell off it, which also raises the cell's MouseMove.
    void DoTrackMouseMovement(int64_t x, int64_t y);

    // The hosted view, or null.
    std::shared_ptr<VL2View> embeddedView() const { return mEmbeddedView; }

    // ---- VL2Surface ----
    std::shared_ptr<VL2Responder> firstResponder() override { return nullptr; }
    std::shared_ptr<platform::Picture> BitmapForCaching(int64_t width, int64_t height) override {
        return VL2View::BitmapForCaching(width, height);
    }
    void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) override;
    std::shared_ptr<platform::Rect> VL2Surface_Bounds(int64_t space) override;
    void VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) override;
    void VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) override;
    std::shared_ptr<VL2DragObject> VL2Surface_CreateDragObject(const platform::Rect& rect, int64_t action) override;
    // Forgets the embedded view; any other view is left alone.
    void VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) override;
    // The embedded view when its frame holds the point (visibility and opacity not tested), or with descend the view
    // under the point inside an embedded surface; null otherwise.
    std::shared_ptr<VL2View> VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly, bool descend,
                                                        int64_t space) override;
    std::shared_ptr<VL2View> VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                       bool visibleOnly) override;
    // The embedded view, for any view but itself; null without one.
    std::shared_ptr<VL2View> VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward,
                                                        bool flag) override;
    std::shared_ptr<VL2View> VL2Surface_FirstFocusView() override { return selfAs<VL2View>(); }
    std::shared_ptr<VL2View> VL2Surface_focusView() override;
    const VL2ViewList& VL2Surface_getViewList() override { return viewList_; }
    bool VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) override;
    std::optional<platform::Point> VL2Surface_MousePosition(int64_t space) override;
    std::shared_ptr<VL2Surface> VL2Surface_ParentSurface() override { return mSurface(); }
    std::shared_ptr<VL2Surface> VL2Surface_RootSurface() override;
    // Sizes the cell to its intrinsic size again and reports its own frame change to its surface when it changed.
    void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view, const platform::Rect& oldFrame,
                                           bool sizeChanged, bool originChanged) override;
    // Clipped to the cell and moved into its surface's coordinates; nothing without a surface.
    void VL2Surface_UpdateRect(const platform::Rect& rect) override;
    void ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) override { VL2View::ThemeDidRefresh(theme); }

    // ---- Archiving ----
    // The view's keys, then "caption" and "membeddedview"; reading requires a view there (IllegalCastException).
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ToolbarHostCell"; }

    std::string Caption;

protected:
    // ---- The view base's events, as the cell handles them ----
    VL2EventAnswer<bool> Event_CancelClose(bool appQuitting) override;
    void Event_Close() override { Close(); }
    VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) override;
    VL2EventAnswer<bool> Event_ContextualMenuAction(platform::MenuItem& item) override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseMove(int64_t x, int64_t y) override { DoTrackMouseMovement(x, y); }
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    void Event_Resized(const platform::Rect& oldFrame) override;

    // ---- The cell's own events ----
    virtual VL2EventAnswer<bool> CancelClose(bool appQuitting) { return std::nullopt; }
    virtual void Close() {}
    virtual VL2EventAnswer<bool> ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
        return std::nullopt;
    }
    virtual VL2EventAnswer<bool> ContextualMenuAction(platform::MenuItem& item) { return std::nullopt; }
    virtual VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) { return std::nullopt; }
    virtual void MouseDrag(int64_t x, int64_t y) {}
    virtual void MouseMove(int64_t x, int64_t y) {}
    virtual void MouseUp(int64_t x, int64_t y) {}
    virtual void Resized(const platform::Rect& oldFrame) {}

    // The embedded view took the current press, so its drags and release go to it.
    bool MouseDown_EmbeddedView = false;
    // Hover tracking last saw the pointer over the embedded view.
    bool mMouseOverEmbedded = false;

private:
    // Makes the view the embedded one (null: none) and the view list match it.
    void setEmbeddedView(const std::shared_ptr<VL2View>& view);

    std::shared_ptr<VL2View> mEmbeddedView;
    // The embedded view alone, or empty.
    VL2ViewList viewList_;
};
