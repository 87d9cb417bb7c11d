/*
 * Connects a platform window to a tree of root views (mView). Event_Created makes the platform
 * window, and the other events and surface methods that query the window use window_ from then on.
 * Pointer, wheel, key, drag, menu and close events go to the root views, with coordinates relative
 * to the receiving view, and the window's own hook runs when no view takes them. Painting fills
 * the theme background and composites the views into the dirty area. A stack of weak references
 * holds the focus, with its topmost live entry as the focus view, and resizes re-place pinned
 * views.
 */
#include "viewkit/views/VL2HostWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2DragObject.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/Vorlen2Compositing.h"
#include "viewkit/views/Vorlen2Layout.h"
#include "viewkit/views/Vorlen2Routing.h"
#include "viewkit/views/Vorlen2ViewSearch.h"

using platform::Rect;

namespace {

// Keeps left, top, width and height as they are; a rectangle and a pixel rectangle share one
// layout here.
std::shared_ptr<Rect> rectOf(const platform::PixelRect& r) {
    return platform::make<Rect>(r.left, r.top, r.width, r.height);
}

// The theme of the application, if it has one.
std::shared_ptr<VL2Theme> applicationTheme() {
    // Null when the application object is missing or is not a VL2ThemeApplication.
    auto application = std::dynamic_pointer_cast<VL2ThemeApplication>(Vorlen2Engine::VL2ApplicationObject());
    return application ? application->applicationTheme() : nullptr;
}

}  // namespace

// Only keeps the options; the platform window does not exist until Event_Created.
VL2HostWindow::VL2HostWindow(platform::WindowOptions options) : options_(std::move(options)) {}

void VL2HostWindow::Event_Created() {
    // From here on the platform window's events arrive at this host.
    window_ = platform::PlatformApplication::current().createWindow(options_);
    window_->setEventSink(selfAs<VL2HostWindow>());
}

// ---- Platform events ----

void VL2HostWindow::Event_Opening() {
    // Records the screen bounds so the first resize has an earlier size for arrange to follow,
    // then makes the shared measuring picture at the window's scale factor.
    mWindowBounds = rectOf(window_->bounds());
    VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1));
    Opening();
}

void VL2HostWindow::Event_Paint(platform::Graphics& graphics, const std::vector<platform::PixelRect>& dirty) {
    VL2Graphics vg(std::static_pointer_cast<platform::Graphics>(graphics.shared_from_this()));
    const platform::PixelSize size = window_->size();
    // The area the views are composited into: the union of the marked areas, or the whole window.
    Rect all(0, 0, size.width, size.height);
    if (!dirty.empty()) {
        all = *rectOf(dirty.front());
        for (const platform::PixelRect& area : dirty) all = all.Union(*rectOf(area));
    }
    // Without an application theme no background is filled. With one, the fill covers the whole
    // window but skips what opaque views cover and stays inside the composited area.
    if (auto theme = applicationTheme()) {
        vg.setForeColor(theme->BackgroundColor);
        Vorlen2Engine::VL2FillRectUncovered(vg, mView, Rect(0, 0, double(vg.Width), double(vg.Height)), all);
    }
    // With no marked areas, the window's PaintRect and the compositing pass both cover the whole
    // window.
    if (dirty.empty()) {
        PaintRect(vg, all);
        Vorlen2Engine::VL2CompositeRect(vg, mView, all);
        return;
    }
    // The window's own PaintRect for each marked area, then one compositing pass over their union: a view that
    // meets several areas paints once in the frame.
    for (const platform::PixelRect& area : dirty) PaintRect(vg, *rectOf(area));
    Vorlen2Engine::VL2CompositeRect(vg, mView, all);
}

// True only when there is a theme and the alpha value of its background colour is 0; false without
// a theme.
bool VL2HostWindow::Event_PaintIsOpaque() {
    auto theme = applicationTheme();
    return theme && theme->BackgroundColor.alpha() == 0;
}

void VL2HostWindow::Event_Activated() {
    // The measuring picture is remade on activation as well, so it follows the scale of the window
    // that is now active.
    VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1));
    mActive = true;
    // Iterates a copy, so views that attach or detach during DoActivate do not change the list
    // being walked.
    for (const auto& view : VL2ViewList(mView)) view->DoActivate();
    Activate();
}

void VL2HostWindow::Event_Deactivated() {
    mActive = false;
    for (const auto& view : VL2ViewList(mView)) view->DoDeactivate();
    Deactivate();
}

// A new scale factor needs a measuring picture made at that scale.
void VL2HostWindow::Event_ScaleFactorChanged() { VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1)); }

void VL2HostWindow::arrange(bool live) {
    auto now = VL2Surface_Bounds(ScreenSpace);
    // Before the window has opened there is no earlier size to follow.
    if (mWindowBounds) Vorlen2Engine::VL2ArrangeLockedViews(*mWindowBounds, *now, live, mView);
    mWindowBounds = VL2Surface_Bounds(ScreenSpace);
}

void VL2HostWindow::Event_Resizing() {
    // During the drag the arrangement is live; Event_Resized repeats it with live false once the
    // resize ends.
    arrange(/*live=*/true);
    Resizing();
}

void VL2HostWindow::Event_Resized() {
    arrange(/*live=*/false);
    Resized();
}

void VL2HostWindow::Event_Closing() {
    mContextualMenuView = nullptr;
    // The tracked view is told that the pointer left before the focus stack empties. Each
    // endFocusWithView removes the top view and gives the next one DoGotFocus, which it loses on
    // the next pass.
    Vorlen2Engine::VL2PointerLeft(mMouseOverView);
    while (auto focus = currentFocusView()) endFocusWithView(focus);
    while (!mView.empty()) {
        auto view = mView.front();
        // A detach that reaches VL2Surface_DetachView already erases the view. The front is erased
        // here only when it is still the same view, so every pass removes one view.
        view->Detach(/*refresh=*/false, /*quiet=*/true);
        if (!mView.empty() && mView.front() == view) mView.erase(mView.begin());
    }
    Closing();
}

// ---- Input routing ----

std::shared_ptr<VL2View> VL2HostWindow::rootViewAt(int64_t x, int64_t y) {
    // Only visible root views are hit-tested, and nested views are not searched; window
    // coordinates are the root views' parent space.
    return VL2Surface_FindViewAtPoint({double(x), double(y)}, /*visibleOnly=*/true, /*descend=*/false, ParentSpace);
}

bool VL2HostWindow::Event_CancelClosing(bool appQuitting) {
    // The first root view in list order that keeps the window open ends the search. The size is
    // read again on each pass.
    for (size_t i = 0; i < mView.size(); ++i) {
        if (mView[i]->DoCancelClose(appQuitting)) return true;
    }
    return CancelClose(appQuitting).value_or(false);
}

bool VL2HostWindow::Event_MouseDown(int x, int y) {
    auto view = rootViewAt(x, y);
    // A press at (50,30) on a view with Left 40 and Top 10 reaches it as (10,20). The view becomes
    // the press view only when it accepts the press.
    if (view && view->DoMouseDown(x - view->Left(), y - view->Top())) {
        mMouseDownView = view;
        return true;
    }
    return MouseDown(x, y).value_or(false);
}

void VL2HostWindow::Event_MouseDrag(int x, int y) {
    // Drags go to the press view wherever the pointer is, with no hit test.
    if (auto view = mMouseDownView) {
        Vorlen2Engine::VL2RouteMouseDrag(*view, x, y);
        return;
    }
    MouseDrag(x, y);
}

void VL2HostWindow::Event_MouseUp(int x, int y) {
    if (!mMouseDownView) {
        MouseUp(x, y);
        return;
    }
    // The press view is cleared before DoMouseUp runs. Tracking then runs again, since the pointer
    // may now be over another view.
    auto view = std::exchange(mMouseDownView, nullptr);
    view->DoMouseUp(x - view->Left(), y - view->Top());
    DoTrackMouseMovement(x, y);
}

void VL2HostWindow::DoTrackMouseMovement(int64_t x, int64_t y) {
    // The window's own MouseMove runs only when VL2TrackPointer answers false.
    if (!Vorlen2Engine::VL2TrackPointer(mMouseOverView, rootViewAt(x, y), x, y)) MouseMove(x, y);
}

void VL2HostWindow::Event_MouseMove(int x, int y) { DoTrackMouseMovement(x, y); }

void VL2HostWindow::Event_MouseEnter() {
    MouseEnter();
    // When the platform has no pointer position, no view is tracked.
    if (auto pointer = window_->pointerPosition()) DoTrackMouseMovement(pointer->x, pointer->y);
}

void VL2HostWindow::Event_MouseExit() {
    Vorlen2Engine::VL2PointerLeft(mMouseOverView);
    MouseExit();
}

bool VL2HostWindow::Event_MouseWheel(int x, int y, int deltaX, int deltaY) {
    const float dx = static_cast<float>(deltaX);
    const float dy = static_cast<float>(deltaY);
    // Zero deltas count as handled and reach neither a view nor the window's MouseWheel.
    if (dx == 0 && dy == 0) return true;
    const double scale = window_->scaleFactor();
    // Deltas scale by the window's scale factor and are truncated toward zero: -3 at a factor of
    // 1.5 gives -4.5, which becomes -4.
    const auto sx = static_cast<int64_t>(static_cast<float>(dx * scale));
    const auto sy = static_cast<int64_t>(static_cast<float>(dy * scale));
    auto view = rootViewAt(x, y);
    if (view && view->DoMouseWheel(x - view->Left(), y - view->Top(), sx, sy)) return true;
    return MouseWheel(x, y, sx, sy).value_or(false);
}

bool VL2HostWindow::Event_KeyDown(const std::string& key) {
    auto focus = currentFocusView();
    // Without a focus view only the window's KeyDown runs, and Tab does not cycle the focus.
    if (!focus) return KeyDown(key).value_or(false);
    if (focus->DoKeyDown(key)) return true;
    if (KeyDown(key).value_or(false)) return true;
    // Tab cycles the focus only when neither the focus view nor the window's KeyDown took the key.
    if (key != std::string(1, platform::keycode::kTab)) return false;
    return cycleFocus(focus);
}

bool VL2HostWindow::cycleFocus(const std::shared_ptr<VL2View>& focus) {
    // The cycle stays inside the nearest default-button container of the focus view that is also a
    // surface. When there is none, Tab is not handled.
    auto scope = std::dynamic_pointer_cast<VL2Surface>(VL2PushButtonView::FindDefaultButtonContainer(focus));
    if (!scope) return false;
    const VL2ViewList order = Vorlen2Engine::VL2FindFocusableViews(scope->VL2Surface_getViewList());
    if (order.empty()) return false;
    // Shift reverses the cycle. Without a current application the cycle goes forward.
    const bool backward = platform::PlatformApplication::hasCurrent() &&
                          platform::PlatformApplication::current().services().modifiers().shift;
    // A container that holds the focus itself (a sheet's overlay before any of its views took it) hands it to its
    // first view, or its last going backward.
    if (std::dynamic_pointer_cast<VL2View>(scope) == focus) {
        (backward ? order.back() : order.front())->ChangeFocus(TakeFocus);
        return true;
    }
    const auto at = std::find(order.begin(), order.end(), currentFocusView());
    // A focus view outside the order (disabled meanwhile, say) keeps the focus.
    if (at == order.end()) return true;
    const auto i = static_cast<size_t>(at - order.begin());
    // Wraps at both ends: with three views, forward from index 2 goes to 0, and backward from 0
    // goes to 2.
    const size_t next = backward ? (i == 0 ? order.size() - 1 : i - 1) : (i + 1 == order.size() ? 0 : i + 1);
    order[next]->ChangeFocus(TakeFocus);
    return true;
}

bool VL2HostWindow::Event_ConstructContextualMenu(platform::MenuItem& base, int x, int y) {
    auto view = rootViewAt(x, y);
    // Recorded even when null, for Event_ContextualMenuItemSelected to route the chosen item. When
    // a view is found, the window's ConstructContextualMenu is not raised.
    mContextualMenuView = view;
    if (!view) return ConstructContextualMenu(base, x, y).value_or(false);
    return view->DoConstructContextualMenu(base, x - view->Left(), y - view->Top());
}

bool VL2HostWindow::Event_ContextualMenuItemSelected(platform::MenuItem& item) {
    if (Vorlen2Engine::VL2RouteContextualMenuAction(mContextualMenuView, item)) return true;
    return ContextualMenuAction(item).value_or(false);
}

void VL2HostWindow::Event_MenuBarSelected() {
    // Each root view, in list order, enables its items before the window's own EnableMenuItems.
    for (size_t i = 0; i < mView.size(); ++i) mView[i]->DoEnableMenuItems();
    EnableMenuItems();
}

bool VL2HostWindow::Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    // Drag events go to the view tracked under the pointer, with no hit test. DragOver gets
    // coordinates relative to that view.
    if (mMouseOverView) return mMouseOverView->DoDragEnter(drag, action);
    return DragEnter(drag, action).value_or(false);
}

bool VL2HostWindow::Event_DragOver(int x, int y, const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (auto view = mMouseOverView) return view->DoDragOver(x - view->Left(), y - view->Top(), drag, action);
    return DragOver(x, y, drag, action).value_or(false);
}

void VL2HostWindow::Event_DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (mMouseOverView) {
        mMouseOverView->DoDragExit(drag, action);
        return;
    }
    DragExit(drag, action);
}

void VL2HostWindow::Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (mMouseOverView) {
        mMouseOverView->DoDropObject(drag, action);
        return;
    }
    DropObject(drag, action);
}

// ---- Focus stack ----

std::shared_ptr<VL2View> VL2HostWindow::currentFocusView() {
    // Expired entries are skipped but not removed; cleanFocusList removes them.
    for (auto it = focusStack_.rbegin(); it != focusStack_.rend(); ++it) {
        if (auto view = it->lock()) return view;
    }
    return nullptr;
}

bool VL2HostWindow::beginFocusWithView(const std::shared_ptr<VL2View>& view) {
    // Rebuilds the stack without expired entries or any entry of the view. The topmost other live
    // entry loses the focus, and the view goes on top and gets DoGotFocus. A null view only cleans
    // the stack and takes the focus from the previous view. The answer is always false.
    std::vector<std::weak_ptr<VL2View>> kept;
    std::shared_ptr<VL2View> previous;
    for (const auto& entry : focusStack_) {
        auto live = entry.lock();
        if (live && live != view) {
            kept.push_back(entry);
            previous = live;
        }
    }
    if (previous) previous->DoLostFocus();
    if (view) kept.push_back(view);
    focusStack_ = std::move(kept);
    if (view) view->DoGotFocus();
    return false;
}

bool VL2HostWindow::endFocusWithView(const std::shared_ptr<VL2View>& view) {
    // Every entry of the view is removed and it gets DoLostFocus; the live entry now on top, if
    // any, gets DoGotFocus back. The answer is always true.
    std::vector<std::weak_ptr<VL2View>> kept;
    for (const auto& entry : focusStack_) {
        auto live = entry.lock();
        if (live && live != view) kept.push_back(entry);
    }
    focusStack_ = std::move(kept);
    if (view) view->DoLostFocus();
    if (auto below = currentFocusView()) below->DoGotFocus();
    return true;
}

void VL2HostWindow::cleanFocusList() {
    std::erase_if(focusStack_, [](const std::weak_ptr<VL2View>& entry) { return entry.expired(); });
}

// ---- Responder chain and messages ----

std::shared_ptr<VL2Responder> VL2HostWindow::firstResponder() {
    // One proxy is made and kept. Each call points it at the focus view. With no focus view it
    // keeps its earlier target, and it points at the window only when it has no target at all.
    if (!firstResponder_) firstResponder_ = VL2Proxy::proxyWithTarget(selfAs<VL2HostWindow>());
    if (auto focus = VL2Surface_focusView()) firstResponder_->setTarget(focus);
    if (!firstResponder_->target()) firstResponder_->setTarget(selfAs<VL2HostWindow>());
    return firstResponder_;
}

void VL2HostWindow::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                     const std::shared_ptr<VL2Message>& message) {
    using Vorlen2Engine::VL2MessageResult;
    // A null message throws here before any handling.
    platform::require(message, "There is no message to receive.");
    HandleMessage(sender, message);
    // Handled messages and messages returned to the sender stop here; any other result goes on to
    // the application object.
    if (message->result == VL2MessageResult::Handled || message->result == VL2MessageResult::ReturnedToSender) return;
    // Without an application object the message ends here, marked as having had no next object.
    Vorlen2Engine::VL2ForwardMessage(
        this, sender, std::dynamic_pointer_cast<VL2Object>(Vorlen2Engine::VL2ApplicationObject()), message);
}

// ---- VL2DefaultButtonContainer ----

std::vector<std::shared_ptr<VL2PushButtonView>> VL2HostWindow::FindDefaultButtons() {
    return VL2PushButtonView::FindDefaultButtons(mView);
}

// ---- VL2Surface ----

std::shared_ptr<platform::Picture> VL2HostWindow::BitmapForCaching(int64_t width, int64_t height) {
    // The requested size is narrowed to int, and the picture takes the window's scale factor.
    return platform::Picture::create(static_cast<int>(width), static_cast<int>(height), window_->scaleFactor());
}

void VL2HostWindow::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    // Root views are appended at the end of the list; a null view throws. The view takes the
    // window's active state, then gets DoOpen and DoActivate, in that order.
    mView.push_back(platform::require(view, "There is no view to attach."));
    view->setActive(mActive);
    view->DoOpen();
    view->DoActivate();
}

std::shared_ptr<Rect> VL2HostWindow::VL2Surface_Bounds(int64_t space) {
    const platform::PixelRect frame = window_->bounds();
    // Parent, content and window space all mean the window's own area with its origin at (0,0).
    // Screen space gives the window's bounds, and any other value throws TypeMismatchException.
    switch (space) {
        case ParentSpace:
        case ContentSpace:
        case WindowSpace:
            return platform::make<Rect>(0, 0, frame.width, frame.height);
        case ScreenSpace:
            return rectOf(frame);
        default:
            throw platform::TypeMismatchException("No such coordinate space: " + std::to_string(space));
    }
}

void VL2HostWindow::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) {
    switch (direction) {
        case TakeFocus:
            // The platform window takes the keyboard focus before the view goes on top of the
            // stack.
            window_->takeFocus();
            beginFocusWithView(view);
            return;
        case ReleaseFocus:
            // A null view releases every entry of the stack, one at a time from the top.
            if (view) {
                endFocusWithView(view);
            } else {
                while (auto focus = currentFocusView()) endFocusWithView(focus);
            }
            return;
        case NextFocus:
        case PreviousFocus: {
            const bool forward = direction == NextFocus;
            const auto focus = currentFocusView();
            // Walks the siblings from the view until one accepts the focus. The walk stops without
            // a change at the current focus view, at the end of the siblings, or at a sibling
            // already met, which ends a cycle that never reaches the focus view.
            std::vector<VL2View*> met{view.get()};
            for (auto candidate = VL2Surface_FindViewSibling(view, forward, /*flag=*/false);
                 candidate && candidate != focus;
                 candidate = VL2Surface_FindViewSibling(candidate, forward, /*flag=*/false)) {
                if (std::find(met.begin(), met.end(), candidate.get()) != met.end()) return;
                if (candidate->DoesAcceptFocus()) {
                    beginFocusWithView(candidate);
                    return;
                }
                met.push_back(candidate.get());
            }
            return;
        }
        // Other directions are ignored.
        default:
            return;
    }
}

void VL2HostWindow::VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) { window_->setCursor(cursor); }

std::optional<platform::Point> VL2HostWindow::VL2Surface_MousePosition(int64_t space) {
    const std::optional<platform::PixelPoint> pointer = window_->pointerPosition();
    if (!pointer) return std::nullopt;
    switch (space) {
        case ParentSpace:
        case ContentSpace:
        case WindowSpace:
            return platform::Point{double(pointer->x), double(pointer->y)};
        case ScreenSpace: {
            const platform::PixelRect frame = window_->bounds();
            // The pointer at (5,7) in a window whose left and top are (100,200) gives (105,207).
            // Other spaces, or a missing pointer, give nothing.
            return platform::Point{double(frame.left + pointer->x), double(frame.top + pointer->y)};
        }
        default:
            return std::nullopt;
    }
}

void VL2HostWindow::VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) {
    auto it = std::find(mView.begin(), mView.end(), view);
    // The view only leaves the list; the focus stack and the press and tracked records stay as
    // they are.
    if (it == mView.end()) throw platform::OutOfBoundsException("The view is not a root view of this window.");
    mView.erase(it);
}

std::shared_ptr<VL2View> VL2HostWindow::VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly,
                                                                  bool descend, int64_t space) {
    return Vorlen2Engine::VL2FindViewAtPoint(mView, point, visibleOnly, descend, space);
}

std::shared_ptr<VL2View> VL2HostWindow::VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                                 bool visibleOnly) {
    return Vorlen2Engine::VL2FindViewByName(mView, name, descend, visibleOnly);
}

std::shared_ptr<VL2View> VL2HostWindow::VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward,
                                                                  bool flag) {
    return Vorlen2Engine::VL2FindViewSibling(view, forward, flag);
}

bool VL2HostWindow::VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) {
    return view && view == currentFocusView();
}

void VL2HostWindow::VL2Surface_UpdateRect(const Rect& rect) {
    // An empty area invalidates nothing.
    if (Vorlen2Extends::IsEmpty(rect)) return;
    // Outward, so the fractional edges of the area are repainted too.
    const int left = static_cast<int>(std::floor(rect.Left));
    const int top = static_cast<int>(std::floor(rect.Top));
    const int right = static_cast<int>(std::ceil(rect.Right()));
    const int bottom = static_cast<int>(std::ceil(rect.Bottom()));
    window_->invalidate({left, top, right - left, bottom - top});
}

void VL2HostWindow::ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) {
    // The theme goes to the root views; nested views get it through their containers.
    VL2View::NotifyThemeChanged(mView, theme);
}
