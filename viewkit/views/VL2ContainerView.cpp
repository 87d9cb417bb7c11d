#include "viewkit/views/VL2ContainerView.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/views/Vorlen2Compositing.h"
#include "viewkit/views/Vorlen2Layout.h"
#include "viewkit/views/Vorlen2NestedSurfaces.h"
#include "viewkit/views/Vorlen2ViewSearch.h"

std::shared_ptr<platform::Object> VL2ContainerView::createInstance() { return platform::make<VL2ContainerView>(); }

void VL2ContainerView::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    views_.push_back(platform::require(view, "There is no view to attach."));
    view->setActive(Active());
    view->DoOpen();
    view->DoActivate();
}

std::shared_ptr<platform::Rect> VL2ContainerView::VL2Surface_Bounds(int64_t space) {
    return Vorlen2Engine::VL2NestedSurfaceBounds(*this, space);
}

void VL2ContainerView::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) {
    if (auto host = mSurface()) host->VL2Surface_ChangeFocus(view, direction);
}

void VL2ContainerView::VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) {
    platform::require(mSurface(), "The container is not attached to a surface.")->VL2Surface_ChangeMouseCursor(cursor);
}

std::optional<platform::Point> VL2ContainerView::VL2Surface_MousePosition(int64_t space) {
    auto host = mSurface();
    if (!host) return std::nullopt;
    return host->VL2Surface_MousePosition(space);
}

void VL2ContainerView::VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) {
    if (auto host = mSurface(); host && view && host->VL2Surface_focusView() == view) view->DoLostFocus();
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
    if (!host) return selfAs<VL2Surface>();
    return host->VL2Surface_RootSurface();
}

void VL2ContainerView::VL2Surface_UpdateRect(const platform::Rect& rect) {
    Vorlen2Engine::VL2NestedSurfaceUpdateRect(*this, rect);
}

void VL2ContainerView::setHighlighted(bool value) {
    VL2View::setHighlighted(value);
    for (size_t i = 0; i < views_.size(); ++i) views_[i]->setHighlighted(value);
}

void VL2ContainerView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    if (!Vorlen2Extends::IsClear(BackgroundColor)) {
        g.setForeColor(BackgroundColor);
        g.FillRect(0, 0, Width(), Height());
    }
    if (PaintLayer == BelowViewsLayer || PaintLayer == BothLayers) PaintRect(g, area, BelowViewsLayer);
    Vorlen2Engine::VL2CompositeRect(g, views_, area);
    if (PaintLayer == AboveViewsLayer || PaintLayer == BothLayers) PaintRect(g, area, AboveViewsLayer);
}

void VL2ContainerView::Event_Resized(const platform::Rect& oldFrame) {
    if (AutoArrangeLockedViews) Vorlen2Engine::VL2ArrangeLockedViews(oldFrame, Frame(), /*live=*/false, views_);
    Resized(oldFrame);
}

void VL2ContainerView::Event_ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {
    VL2View::NotifyThemeChanged(views_, theme);
    LayoutSubviews();
    ThemeChanged(theme);
}

void VL2ContainerView::Event_Activate() {
    for (const auto& view : VL2ViewList(views_)) view->DoActivate();
    Activate();
}

void VL2ContainerView::Event_Deactivate() {
    for (const auto& view : VL2ViewList(views_)) view->DoDeactivate();
    Deactivate();
}

VL2EventAnswer<bool> VL2ContainerView::Event_CancelClose(bool appQuitting) {
    for (const auto& view : VL2ViewList(views_)) {
        if (view->DoCancelClose(appQuitting)) return true;
    }
    return CancelClose(appQuitting);
}

void VL2ContainerView::Event_EnableMenuItems() {
    for (const auto& view : VL2ViewList(views_)) view->DoEnableMenuItems();
    EnableMenuItems();
}
