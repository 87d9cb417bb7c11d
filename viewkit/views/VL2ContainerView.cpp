/*
 * A view that is also a surface for subviews, kept in views_ in list order. Focus, cursor,
 * mouse-position and root-surface queries go up to the surface it is attached to. Pointer, wheel,
 * drag and contextual-menu events go down to the subview under the point, while lifecycle events
 * reach each subview in turn before the container's own hooks. mMouseDownView holds the subview
 * that took a press until its release, mMouseOverView the one being tracked under the pointer, and
 * mContextualMenuView the one that built the last menu. Painting lays down the background colour,
 * image and gradient, then composites the subviews between the two PaintRect layers.
 */
#include "viewkit/views/VL2ContainerView.h"

#include <algorithm>
#include <utility>

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/views/Vorlen2Compositing.h"
#include "viewkit/views/Vorlen2Layout.h"
#include "viewkit/views/Vorlen2NestedSurfaces.h"
#include "viewkit/views/Vorlen2Routing.h"
#include "viewkit/views/Vorlen2ViewSearch.h"

std::shared_ptr<platform::Object> VL2ContainerView::createInstance() { return platform::make<VL2ContainerView>(); }

void VL2ContainerView::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    // require throws on a null view, so nothing is appended. The new view takes this container's
    // active state before its open and activate events run.
    views_.push_back(platform::require(view, "There is no view to attach."));
    view->setActive(Active());
    view->DoOpen();
    view->DoActivate();
}

std::shared_ptr<platform::Rect> VL2ContainerView::VL2Surface_Bounds(int64_t space) {
    return Vorlen2Engine::VL2NestedSurfaceBounds(*this, space);
}

void VL2ContainerView::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) {
    // With no host, the focus change is dropped silently.
    if (auto host = mSurface()) host->VL2Surface_ChangeFocus(view, direction);
}

void VL2ContainerView::VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) {
    // Unlike the other forwarding calls, this one throws when the container is unattached.
    platform::require(mSurface(), "The container is not attached to a surface.")->VL2Surface_ChangeMouseCursor(cursor);
}

std::optional<platform::Point> VL2ContainerView::VL2Surface_MousePosition(int64_t space) {
    auto host = mSurface();
    if (!host) return std::nullopt;
    return host->VL2Surface_MousePosition(space);
}

void VL2ContainerView::VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) {
    // Focus ends first and the pointer references are cleared next. A view not in views_ still
    // goes through both steps before OutOfBoundsException is raised.
    if (auto host = mSurface(); host && view && host->VL2Surface_focusView() == view) view->DoLostFocus();
    if (mMouseDownView == view) mMouseDownView = nullptr;
    if (mMouseOverView == view) mMouseOverView = nullptr;
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) throw platform::OutOfBoundsException("The view is not a subview of this container.");
    views_.erase(it);
}

std::shared_ptr<VL2View> VL2ContainerView::VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly,
                                                                      bool descend, int64_t space) {
    return Vorlen2Engine::VL2FindViewAtPoint(views_, point, visibleOnly, descend, space);
}

std::shared_ptr<VL2View> VL2ContainerView::VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                                     bool visibleOnly) {
    return Vorlen2Engine::VL2FindViewByName(views_, name, descend, visibleOnly);
}

std::shared_ptr<VL2View> VL2ContainerView::VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view,
                                                                      bool forward, bool flag) {
    return Vorlen2Engine::VL2FindViewSibling(view, forward, flag);
}

std::shared_ptr<VL2View> VL2ContainerView::VL2Surface_FirstFocusView() { return selfAs<VL2View>(); }

std::shared_ptr<VL2View> VL2ContainerView::VL2Surface_focusView() {
    auto host = mSurface();
    return host ? host->VL2Surface_focusView() : nullptr;
}

bool VL2ContainerView::VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) {
    auto host = mSurface();
    return host && host->VL2Surface_isFocusView(view);
}

std::shared_ptr<VL2Surface> VL2ContainerView::VL2Surface_RootSurface() {
    auto host = mSurface();
    // An unattached container is its own root, so a chain of nested containers answers with the
    // root of its outermost host.
    if (!host) return selfAs<VL2Surface>();
    return host->VL2Surface_RootSurface();
}

void VL2ContainerView::VL2Surface_UpdateRect(const platform::Rect& rect) {
    Vorlen2Engine::VL2NestedSurfaceUpdateRect(*this, rect);
}

void VL2ContainerView::setHighlighted(bool value) {
    VL2View::setHighlighted(value);
    // Each direct subview gets the same value; nested containers pass it further down through this
    // same override.
    for (size_t i = 0; i < views_.size(); ++i) views_[i]->setHighlighted(value);
}

void VL2ContainerView::FillBackground(VL2Graphics& g, const platform::Rect& area) {
    Vorlen2Engine::VL2FillRectUncovered(g, views_, platform::Rect(0, 0, double(Width()), double(Height())), area);
}

void VL2ContainerView::addOpaqueFrames(const platform::Rect& frame, const platform::Rect& visible,
                                       const platform::Rect& dirty, std::vector<platform::Rect>& frames) const {
    // With a fully clear background the container is treated as a plain view. Otherwise the
    // subviews' frames are collected, offset by this frame's origin and limited to the dirty part
    // inside the frame.
    if (BackgroundColor.alpha() == 0) return VL2View::addOpaqueFrames(frame, visible, dirty, frames);
    Vorlen2Engine::VL2CollectOpaqueFrames(views_, {frame.Left, frame.Top}, visible, dirty.Intersection(frame), frames);
}

void VL2ContainerView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    // DoPaint has filled the view with its background already: a second fill of an opaque colour changes nothing.
    const bool filled = Vorlen2Engine::VL2PaintShortcuts && BackgroundColor.alpha() == 0;
    if (!Vorlen2Extends::IsClear(BackgroundColor) && !filled) {
        g.setForeColor(BackgroundColor);
        g.FillRect(0, 0, Width(), Height());
    }
    // The image and gradient cover the whole view after the colour. The gradient spans the
    // graphics' own Width and Height rather than the view's.
    if (backgroundImage) g.DrawPicture(backgroundImage, 0, 0, Width(), Height());
    if (backgroundGradient) {
        g.FillGradientRect(0, 0, g.Width, g.Height, backgroundGradient->StartColor, backgroundGradient->EndColor,
                           /*horizontal=*/false);
    }
    // The layer order is: below-views paint, then the subviews, then above-views paint; BothLayers
    // calls PaintRect twice.
    if (PaintLayer == BelowViewsLayer || PaintLayer == BothLayers) PaintRect(g, area, BelowViewsLayer);
    Vorlen2Engine::VL2CompositeRect(g, views_, area);
    if (PaintLayer == AboveViewsLayer || PaintLayer == BothLayers) PaintRect(g, area, AboveViewsLayer);
}

void VL2ContainerView::Event_Resized(const platform::Rect& oldFrame) {
    // Locked subviews are rearranged from the old frame to the new one before the Resized hook
    // sees the change.
    if (AutoArrangeLockedViews) Vorlen2Engine::VL2ArrangeLockedViews(oldFrame, Frame(), /*live=*/false, views_);
    Resized(oldFrame);
}

void VL2ContainerView::Event_ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {
    // Subviews hear of the theme first, then the layout is redone, and only then does the
    // container's hook run.
    VL2View::NotifyThemeChanged(views_, theme);
    LayoutSubviews();
    ThemeChanged(theme);
}

void VL2ContainerView::Event_Activate() {
    // This iterates a copy of views_, so a subview that attaches or detaches views during its
    // event does not disturb the loop.
    for (const auto& view : VL2ViewList(views_)) view->DoActivate();
    Activate();
}

void VL2ContainerView::Event_Deactivate() {
    for (const auto& view : VL2ViewList(views_)) view->DoDeactivate();
    Deactivate();
}

VL2EventAnswer<bool> VL2ContainerView::Event_CancelClose(bool appQuitting) {
    for (const auto& view : VL2ViewList(views_)) {
        // The first subview that cancels stops the loop: later subviews and the container's own
        // hook are not asked.
        if (view->DoCancelClose(appQuitting)) return true;
    }
    return CancelClose(appQuitting);
}

void VL2ContainerView::Event_EnableMenuItems() {
    for (const auto& view : VL2ViewList(views_)) view->DoEnableMenuItems();
    EnableMenuItems();
}

// ---- Subviews ----

VL2ContainerView::~VL2ContainerView() {
    // Each view leaves views_ before its Detach, and any exception from Detach is swallowed, so
    // the loop reaches every subview.
    while (!views_.empty()) {
        auto view = views_.front();
        views_.erase(views_.begin());
        // A view that another live surface hosts now (a list read from an archive) is not this container's to
        // let go. Teardown cannot report a failing Close handler; the remaining subviews are still let go.
        if (view->mSurface()) continue;
        try {
            view->Detach(/*refresh=*/false, /*quiet=*/true);
        } catch (...) {}
    }
}

void VL2ContainerView::removeAllSubviews() {
    // This walks a copy, since the list may change while each view detaches.
    for (const auto& view : VL2ViewList(views_)) view->Detach(/*refresh=*/false, /*quiet=*/false);
}

void VL2ContainerView::initWithContentView(const std::shared_ptr<VL2View>& view) {
    // The content view attaches itself to this container as its surface.
    platform::require(view, "There is no content view.")->Attach(selfAs<VL2Surface>(), /*quiet=*/false);
}

bool VL2ContainerView::doesHandleContextualClick() {
    for (const auto& view : VL2ViewList(views_)) {
        if (view->doesHandleContextualClick()) return true;
    }
    return false;
}

std::shared_ptr<VL2View> VL2ContainerView::subviewAt(int64_t x, int64_t y) {
    // Only direct, visible subviews are tested, with the point taken in ParentSpace.
    return VL2Surface_FindViewAtPoint({double(x), double(y)}, /*visibleOnly=*/true, /*descend=*/false, ParentSpace);
}

// ---- Pointer routing ----

VL2EventAnswer<bool> VL2ContainerView::Event_MouseDown(int64_t x, int64_t y) {
    // With OverrideMouseEvents no routing happens at all; the container's own hooks get every
    // pointer event.
    if (OverrideMouseEvents) return MouseDown(x, y);
    auto view = subviewAt(x, y);
    if (view) {
        // The point is shifted into the subview's space: x 30 over a subview at Left 10 arrives as
        // 20.
        if (view->DoMouseDown(x - view->Left(), y - view->Top())) {
            // Only a subview that takes the press becomes mMouseDownView; one that declines leaves
            // the press to the container's hook.
            mMouseDownView = view;
            return true;
        }
    } else if (AutoClearFocus) {
        VL2Surface_ChangeFocus(nullptr, ReleaseFocus);
    }
    return MouseDown(x, y);
}

void VL2ContainerView::Event_MouseDrag(int64_t x, int64_t y) {
    if (OverrideMouseEvents || !mMouseDownView) {
        MouseDrag(x, y);
        return;
    }
    // Drags go to the subview that took the press, even after the pointer has left it.
    Vorlen2Engine::VL2RouteMouseDrag(*mMouseDownView, x, y);
}

void VL2ContainerView::Event_MouseUp(int64_t x, int64_t y) {
    if (OverrideMouseEvents || !mMouseDownView) {
        MouseUp(x, y);
        return;
    }
    // The press view is cleared before the release is delivered, so a release that throws or
    // re-enters leaves no stale press view.
    auto view = std::exchange(mMouseDownView, nullptr);
    view->DoMouseUp(x - view->Left(), y - view->Top());
}

void VL2ContainerView::Event_MouseMove(int64_t x, int64_t y) {
    if (OverrideMouseEvents) {
        MouseMove(x, y);
        return;
    }
    DoTrackMouseMovement(x, y);
}

void VL2ContainerView::DoTrackMouseMovement(int64_t x, int64_t y) {
    // The container's own MouseMove hook runs only when the tracker answers false.
    if (!Vorlen2Engine::VL2TrackPointer(mMouseOverView, subviewAt(x, y), x, y)) MouseMove(x, y);
}

void VL2ContainerView::Event_MouseExit() {
    if (!OverrideMouseEvents) Vorlen2Engine::VL2PointerLeft(mMouseOverView);
    MouseExit();
}

VL2EventAnswer<bool> VL2ContainerView::Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
    if (!OverrideMouseEvents) {
        auto view = subviewAt(x, y);
        if (view && view->DoMouseWheel(x - view->Left(), y - view->Top(), deltaX, deltaY)) return true;
    }
    return MouseWheel(x, y, deltaX, deltaY);
}

// ---- Contextual menus, drags and keys ----

VL2EventAnswer<bool> VL2ContainerView::Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
    auto view = subviewAt(x, y);
    // This is stored even when null, so a later menu action is not routed to a subview that built
    // an earlier menu.
    mContextualMenuView = view;
    if (!view) return ConstructContextualMenu(base, x, y);
    return view->DoConstructContextualMenu(base, x - view->Left(), y - view->Top());
}

VL2EventAnswer<bool> VL2ContainerView::Event_ContextualMenuAction(platform::MenuItem& item) {
    // The container's hook sees the action only when routing to the stored subview answers false.
    if (Vorlen2Engine::VL2RouteContextualMenuAction(mContextualMenuView, item)) return true;
    return ContextualMenuAction(item);
}

VL2EventAnswer<bool> VL2ContainerView::Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    // Drag events follow mMouseOverView from pointer tracking rather than a fresh hit test.
    if (mMouseOverView) return mMouseOverView->DoDragEnter(drag, action);
    return DragEnter(drag, action);
}

VL2EventAnswer<bool> VL2ContainerView::Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag,
                                                      int64_t action) {
    if (auto view = mMouseOverView) return view->DoDragOver(x - view->Left(), y - view->Top(), drag, action);
    return DragOver(x, y, drag, action);
}

void VL2ContainerView::Event_DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (mMouseOverView) {
        mMouseOverView->DoDragExit(drag, action);
        return;
    }
    DragExit(drag, action);
}

void VL2ContainerView::Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (mMouseOverView) {
        mMouseOverView->DoDropObject(drag, action);
        return;
    }
    DropObject(drag, action);
}

VL2EventAnswer<bool> VL2ContainerView::Event_KeyDown(const std::string& key) {
    // An unattached container answers false without consulting its hook.
    if (!mSurface()) return false;
    return KeyDown(key);
}

void VL2ContainerView::Event_Close() {
    mContextualMenuView = nullptr;
    Vorlen2Engine::VL2PointerLeft(mMouseOverView);
    if (auto host = mSurface()) {
        const auto self = selfAs<VL2Surface>();
        auto focus = host->VL2Surface_focusView();
        // Focus held by this container or any descendant is released, so the host's focus does not
        // point into closed views. Each pass rereads the host's focus.
        while (focus && focus->isDescendantOfView(self)) {
            focus->ChangeFocus(ReleaseFocus);
            auto next = host->VL2Surface_focusView();
            // A focus that does not move (a view whose focus cannot be ended) would loop for ever.
            if (next == focus) break;
            focus = next;
        }
    }
    Close();
}

// ---- Archiving ----

void VL2ContainerView::encodeWithCoder(VL2Encoder& encoder) {
    VL2View::encodeWithCoder(encoder);
    encoder.encodeBoolean(AutoArrangeLockedViews, "autoarrangelockedviews");
    // The subviews are archived by value, in list order.
    platform::VariantArray subviews(views_.begin(), views_.end());
    encoder.encodeObjectArray(subviews, "mview", /*byReference=*/false);
    encoder.encodeBoolean(OverrideMouseEvents, "overridemouseevents");
    encoder.encodeInteger(PaintLayer, "paintlayer");
}

void VL2ContainerView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    AutoArrangeLockedViews = decoder.decodeBoolean("autoarrangelockedviews");
    const platform::Variant answer = decoder.decodeObjectArray(
        "mview", platform::Variant::array(platform::VariantArray(views_.begin(), views_.end())));
    // A nil answer keeps the current subviews. The new list is built apart, so a bad item leaves
    // views_ unchanged.
    if (!answer.isNil()) {
        VL2ViewList subviews;
        for (const platform::Variant& item :
             *platform::require(answer.toArray(), "The archived subviews are not a list.")) {
            subviews.push_back(platform::require(archivedObject<VL2View>(item, "An archived subview is not a view."),
                                                 "An archived subview is empty."));
        }
        views_ = std::move(subviews);
    }
    // The pointer flag and the paint layer are read after the subviews, matching the order of
    // encodeWithCoder.
    OverrideMouseEvents = decoder.decodeBoolean("overridemouseevents");
    PaintLayer = decoder.decodeInteger("paintlayer");
}
