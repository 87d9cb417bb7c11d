#include "viewkit/views/VL2HostWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/Vorlen2Compositing.h"
#include "viewkit/views/Vorlen2Layout.h"
#include "viewkit/views/Vorlen2ViewSearch.h"

using platform::Rect;

namespace {

int truncatedInt(double value) { return static_cast<int>(std::trunc(value)); }

std::shared_ptr<Rect> rectOf(const platform::PixelRect& r) {
    return platform::make<Rect>(r.left, r.top, r.width, r.height);
}

}  // namespace

VL2HostWindow::VL2HostWindow(platform::WindowOptions options) : options_(std::move(options)) {}

void VL2HostWindow::Event_Created() {
    window_ = platform::PlatformApplication::current().createWindow(options_);
    window_->setEventSink(selfAs<VL2HostWindow>());
}

// ---- Platform events ----

void VL2HostWindow::Event_Opening() {
    mWindowBounds = rectOf(window_->bounds());
    VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1));
    Opening();
}

void VL2HostWindow::Event_Paint(platform::Graphics& graphics, const std::vector<platform::PixelRect>& dirty) {
    VL2Graphics vg(std::static_pointer_cast<platform::Graphics>(graphics.shared_from_this()));
    auto application = std::dynamic_pointer_cast<VL2ThemeApplication>(Vorlen2Engine::VL2ApplicationObject());
    if (auto theme = application ? application->applicationTheme() : nullptr) {
        vg.setForeColor(theme->BackgroundColor);
        vg.FillRect(0, 0, vg.Width, vg.Height);
    }
    if (dirty.empty()) {
        const platform::PixelSize size = window_->size();
        const Rect all(0, 0, size.width, size.height);
        PaintRect(vg, all);
        Vorlen2Engine::VL2CompositeRect(vg, mView, all);
        return;
    }
    for (const platform::PixelRect& area : dirty) {
        const Rect r = *rectOf(area);
        PaintRect(vg, r);
        Vorlen2Engine::VL2CompositeRect(vg, mView, r);
    }
}

void VL2HostWindow::Event_Activated() {
    VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1));
    mActive = true;
    for (const auto& view : VL2ViewList(mView)) view->DoActivate();
    Activate();
}

void VL2HostWindow::Event_Deactivated() {
    mActive = false;
    for (const auto& view : VL2ViewList(mView)) view->DoDeactivate();
    Deactivate();
}

void VL2HostWindow::Event_ScaleFactorChanged() { VL2Graphics::setSharedMeasuringPicture(BitmapForCaching(1, 1)); }

void VL2HostWindow::arrange(bool live) {
    auto now = VL2Surface_Bounds(ScreenSpace);
    // Before the window has opened there is no earlier size to follow.
    if (mWindowBounds) Vorlen2Engine::VL2ArrangeLockedViews(*mWindowBounds, *now, live, mView);
    mWindowBounds = VL2Surface_Bounds(ScreenSpace);
}

void VL2HostWindow::Event_Resizing() {
    arrange(/*live=*/true);
    Resizing();
}

void VL2HostWindow::Event_Resized() {
    arrange(/*live=*/false);
    Resized();
}

void VL2HostWindow::Event_Closing() {
    while (auto focus = currentFocusView()) endFocusWithView(focus);
    while (!mView.empty()) {
        auto view = mView.front();
        view->Detach(/*refresh=*/false, /*quiet=*/true);
        if (!mView.empty() && mView.front() == view) mView.erase(mView.begin());
    }
    Closing();
}

// ---- Focus stack ----

std::shared_ptr<VL2View> VL2HostWindow::currentFocusView() {
    for (auto it = focusStack_.rbegin(); it != focusStack_.rend(); ++it) {
        if (auto view = it->lock()) return view;
    }
    return nullptr;
}

bool VL2HostWindow::beginFocusWithView(const std::shared_ptr<VL2View>& view) {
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

// ---- Responder chain and messages ----

std::shared_ptr<VL2Responder> VL2HostWindow::firstResponder() {
    if (!firstResponder_) firstResponder_ = VL2Proxy::proxyWithTarget(selfAs<VL2HostWindow>());
    if (auto focus = VL2Surface_focusView()) firstResponder_->setTarget(focus);
    if (!firstResponder_->target()) firstResponder_->setTarget(selfAs<VL2HostWindow>());
    return firstResponder_;
}

void VL2HostWindow::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                     const std::shared_ptr<VL2Message>& message) {
    using Vorlen2Engine::VL2MessageResult;
    platform::require(message, "There is no message to receive.");
    HandleMessage(sender, message);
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
    return platform::Picture::create(static_cast<int>(width), static_cast<int>(height), window_->scaleFactor());
}

void VL2HostWindow::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    mView.push_back(platform::require(view, "There is no view to attach."));
    view->setActive(mActive);
    view->DoOpen();
    view->DoActivate();
}

std::shared_ptr<Rect> VL2HostWindow::VL2Surface_Bounds(int64_t space) {
    const platform::PixelRect frame = window_->bounds();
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
            window_->takeFocus();
            beginFocusWithView(view);
            return;
        case ReleaseFocus:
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
            return platform::Point{double(frame.left + pointer->x), double(frame.top + pointer->y)};
        }
        default:
            return std::nullopt;
    }
}

void VL2HostWindow::VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) {
    auto it = std::find(mView.begin(), mView.end(), view);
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
    if (Vorlen2Extends::IsEmpty(rect)) return;
    window_->invalidate(
        {truncatedInt(rect.Left), truncatedInt(rect.Top), truncatedInt(rect.Width), truncatedInt(rect.Height)});
}

void VL2HostWindow::ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) {
    VL2View::NotifyThemeChanged(mView, theme);
}
