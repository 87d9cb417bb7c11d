/*
 * Runs a scrolling view. The document is ContentView, a container whose origin moves to negative
 * offsets as the user scrolls. Two VL2ScrollbarViews attached above it mirror that origin, each
 * with Value equal to the negated Left or Top. A bar moved by the user announces its value to
 * ScrollerDidScroll, which moves the document. Code and the wheel move the document and set the
 * bars through setValue, which announces nothing, so no loop arises. SetupScrollbars recomputes
 * each bar's range, page, visibility and frame from the view and document sizes after every size
 * or position change. With overlay scrollbars, ShowScrollbars makes the bars opaque and arms a
 * one-shot hiding timer. Event_Created must run first, since it creates ContentView, the bars and
 * the timer that every other method uses.
 */
#include "viewkit/views/VL2ScrollingView.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/views/VL2Application.h"

namespace {

// The current theme's OverlayScrollbars; without an application or theme, the theme's default (true).
bool overlayScrollbars() {
    // Reads the theme again on each call, so a theme change takes effect at the next layout or
    // showing.
    auto application = std::dynamic_pointer_cast<VL2Application>(Vorlen2Engine::VL2ApplicationObject());
    if (!application || !application->Theme) return true;
    return application->Theme->OverlayScrollbars;
}

// Toward zero, so -2.7 becomes -2, not -3.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<platform::Object> VL2ScrollingView::createInstance() { return platform::make<VL2ScrollingView>(); }

// ---- Creation ----

std::shared_ptr<VL2ScrollbarView> VL2ScrollingView::makeScrollbar(int64_t orientation) {
    auto bar = platform::make<VL2ScrollbarView>();
    // The range and page are left to SetupScrollbars; only the line step is set here, without
    // re-placing the spots.
    bar->setLineStep(1, /*rearrange=*/false);
    bar->Orientation = orientation;
    if (orientation == VL2ScrollbarPart::Horizontal) {
        // A horizontal bar runs along the bottom edge and a vertical one along the right edge,
        // each ScrollbarThickness thick.
        bar->Resize(Width(), ScrollbarThickness, /*refresh=*/false);
        bar->Move(0, Height() - ScrollbarThickness, /*refresh=*/false);
        bar->Pinning->lockBottomWidth();
    } else {
        bar->Resize(ScrollbarThickness, Height(), /*refresh=*/false);
        bar->Move(Width() - ScrollbarThickness, 0, /*refresh=*/false);
        bar->Pinning->lockRightHeight();
    }
    return bar;
}

void VL2ScrollingView::Event_Created() {
    VL2ContainerView::Event_Created();
    auto self = selfAs<VL2ScrollingView>();
    ContentView = platform::make<VL2ContainerView>();
    // The document starts at the view's own size, at the origin, so nothing needs scrolling yet.
    ContentView->Resize(Width(), Height(), /*refresh=*/false);
    ContentView->Move(0, 0, /*refresh=*/false);
    ContentView->Attach(self);

    // The listener holds the scrolling view weakly; once that view is gone, an announcement from a
    // bar does nothing.
    std::weak_ptr<VL2ScrollingView> weak = self;
    auto listen = [weak](const std::shared_ptr<VL2Object>& sender) {
        if (auto view = weak.lock()) view->ScrollerDidScroll(sender);
    };
    // The bars are attached after ContentView, which puts them above the document.
    mHorizontalScrollbar_ = makeScrollbar(VL2ScrollbarPart::Horizontal);
    mHorizontalScrollbar_->Attach(self);
    mHorizontalScrollbar_->addTarget(selfAs<VL2Object>(), listen, VL2ButtonView::ActionEvent);
    mVerticalScrollbar_ = makeScrollbar(VL2ScrollbarPart::Vertical);
    mVerticalScrollbar_->Attach(self);
    mVerticalScrollbar_->addTarget(selfAs<VL2Object>(), listen, VL2ButtonView::ActionEvent);

    scrollbarHidingTimer_ = platform::make<platform::Timer>();
    scrollbarHidingTimer_->setPeriod(ScrollbarHideDelay);
    scrollbarHidingTimer_->setAction<VL2ScrollingView>(self,
                                                       [](VL2ScrollingView& view) { view.ScrollbarTimerDidFire(); });

    // Ranges the bars for the new document, then places both at value 0, matching the document's
    // origin at 0, 0.
    SetupScrollbars();
    mHorizontalScrollbar_->setValue(0, /*rearrange=*/true);
    mVerticalScrollbar_->setValue(0, /*rearrange=*/true);
    Created();
}

// ---- Surfaces ----

void VL2ScrollingView::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    // Only the view's own three parts attach to the scrolling view itself; every other view is
    // sent into ContentView, so callers add content as if the scrolling view were the document.
    if (view == ContentView || view == mHorizontalScrollbar_ || view == mVerticalScrollbar_) {
        VL2ContainerView::VL2Surface_AttachView(view);
        return;
    }
    // An absent view is refused through platform::require with this message.
    platform::require(view, "There is no view to attach.")->Attach(ContentView);
}

std::shared_ptr<VL2Responder> VL2ScrollingView::firstResponder() {
    auto host = mSurface();
    // Unattached, there is no first responder to report.
    return host ? host->firstResponder() : nullptr;
}

void VL2ScrollingView::initWithContentView(const std::shared_ptr<VL2View>& view) {
    platform::require(view, "There is no content view.");
    // A container replaces ContentView as the document; any other view goes inside the existing
    // one.
    if (auto container = std::dynamic_pointer_cast<VL2ContainerView>(view)) {
        auto self = selfAs<VL2ScrollingView>();
        ContentView->Detach(/*refresh=*/false);
        ContentView = container;
        ContentView->Attach(self);
        // The bars go back on top of the new document.
        for (const auto& bar : {mHorizontalScrollbar_, mVerticalScrollbar_}) {
            bar->Detach(/*refresh=*/false);
            bar->Attach(self);
        }
        const platform::Rect frame = view->Frame();
        setDocumentSize({frame.Width, frame.Height});
        // The size is the new document's own, so setDocumentSize found nothing to do: range the bars for it.
        SetupScrollbars();
        return;
    }
    // Only the view's width and height set the document size; its Left and Top are not added.
    view->Attach(ContentView);
    const platform::Rect frame = view->Frame();
    setDocumentSize({frame.Width, frame.Height});
}

// ---- The document ----

platform::Size VL2ScrollingView::documentSize() const {
    const platform::Rect frame = ContentView->Frame();
    return {frame.Width, frame.Height};
}

double VL2ScrollingView::farEdgeReach() const {
    // Example: a 200 by 100 view with a 400 by 300 document needs both bars. Without overlay
    // scrollbars, both far edges may then scroll a bar's thickness further, clear of the opposite
    // bar.
    const bool bothNeeded = ContentView->Width() > Width() && ContentView->Height() > Height();
    return bothNeeded && !overlayScrollbars() ? ScrollbarThickness : 0;
}

void VL2ScrollingView::setDocumentSize(const platform::Size& size) {
    const platform::Rect frame = ContentView->Frame();
    // An unchanged size returns before the bars are set up or shown.
    if (size.Width == frame.Width && size.Height == frame.Height) return;
    ContentView->Resize(size, /*refresh=*/false);
    const double height = static_cast<double>(ContentView->Height());
    const double viewHeight = static_cast<double>(Height());
    double top = 0;
    // Example: view 100 high, document 300 high at Top -250, reach 0. The limit is 100, and -250 +
    // 300 = 50 falls short of it, so Top becomes -200. A document no taller than the view goes to
    // Top 0. Left is never changed here.
    if (height > viewHeight) {
        top = std::min(static_cast<double>(ContentView->Top()), 0.0);
        // The document's bottom goes no higher than the bottom of the area it may be scrolled to.
        const double bottomLimit = viewHeight - farEdgeReach();
        if (top + height < bottomLimit) top = bottomLimit - height;
    }
    if (truncated(top) != ContentView->Top()) ContentView->Move(ContentView->Left(), truncated(top), /*refresh=*/false);
    SetupScrollbars();
    // A size change counts as activity, so overlay bars appear.
    ShowScrollbars();
}

void VL2ScrollingView::AdjustDocumentLocationToFit() {
    const double left = static_cast<double>(ContentView->Left());
    const double top = static_cast<double>(ContentView->Top());
    const double rightLimit = static_cast<double>(Width()) - farEdgeReach();
    const double bottomLimit = static_cast<double>(Height()) - farEdgeReach();
    double y = top;
    // Only a document already scrolled away from its origin is pulled back. Example: 300 wide at
    // Left -250 in a 200 wide view gives 50 < 200, so x becomes -100.
    if (top + static_cast<double>(ContentView->Height()) < bottomLimit && top < 0) {
        y = bottomLimit - static_cast<double>(ContentView->Height());
    }
    double x = left;
    if (left + static_cast<double>(ContentView->Width()) < rightLimit && left < 0) {
        x = rightLimit - static_cast<double>(ContentView->Width());
    }
    // Never past the origin. Example: 150 wide at -20 would give x 50, capped to 0.
    x = std::min(x, 0.0);
    y = std::min(y, 0.0);
    if (x != left || y != top) ContentView->Move(truncated(x), truncated(y), /*refresh=*/false);
}

void VL2ScrollingView::AutoResizeDocument() {
    const platform::Rect frame = Frame();
    double width = frame.Width;
    double height = frame.Height;
    // The view's own size, raised to the minimum and then lowered to the maximum, so the maximum
    // wins when the two conflict.
    if (minDocumentSize) {
        width = std::max(width, minDocumentSize->Width);
        height = std::max(height, minDocumentSize->Height);
    }
    if (maxDocumentSize) {
        width = std::min(width, maxDocumentSize->Width);
        height = std::min(height, maxDocumentSize->Height);
    }
    const platform::Size current = documentSize();
    // Compared after truncation, the same way Resize would store the size. The bars are not
    // updated here; Resized calls SetupScrollbars next.
    if (truncated(width) != truncated(current.Width) || truncated(height) != truncated(current.Height)) {
        ContentView->Resize(platform::Size{width, height}, /*refresh=*/false);
    }
}

void VL2ScrollingView::AutoSizeDocumentForContent() {
    const auto region = OccupiedRegion(/*visibleOnly=*/true);
    // A document without visible views reaches nowhere.
    const platform::Rect r = region->members().empty() ? platform::Rect() : region->getRect();
    const platform::Size size{r.Left + r.Width, r.Top + r.Height};
    // The origin goes to 0, 0 unless a subview starts left of or above it, so a scrolled position
    // is not kept.
    ContentView->setFrame(platform::Rect(std::min(0.0, r.Left), std::min(0.0, r.Top), size.Width, size.Height));
    // The content's extent becomes the smallest document, and any maximum is raised to at least
    // that.
    minDocumentSize = size;
    if (maxDocumentSize) {
        maxDocumentSize->Width = std::max(maxDocumentSize->Width, size.Width);
        maxDocumentSize->Height = std::max(maxDocumentSize->Height, size.Height);
    }
    SetupScrollbars();
}

std::shared_ptr<VL2Region> VL2ScrollingView::OccupiedRegion(bool visibleOnly) {
    auto region = platform::make<VL2Region>();
    for (const auto& view : ContentView->Subviews()) {
        if (visibleOnly && !view->Visible()) continue;
        // Each member is a new Rect, so moving the region leaves the views' frames as they are.
        // append drops frames with no area.
        region->append(platform::make<platform::Rect>(view->Frame()));
    }
    return region;
}

VL2ViewList VL2ScrollingView::Content() { return ContentView->Subviews(); }

// ---- Scrolling ----

platform::Point VL2ScrollingView::scrollOffset() const {
    const platform::Rect frame = ContentView->Frame();
    // The document's origin in the view, which is negative once scrolled. For example, Top -70
    // means 70 pixels are scrolled past the top.
    return {frame.Left, frame.Top};
}

void VL2ScrollingView::setScrollOffset(const platform::Point& offset) {
    // Moves the document only: no clamping, no bar update, no refresh.
    ContentView->Move(truncated(offset.X), truncated(offset.Y), /*refresh=*/false);
}

platform::Size VL2ScrollingView::VisibleArea() {
    const auto width = static_cast<double>(Width());
    const auto height = static_cast<double>(Height());
    if (overlayScrollbars()) return {width, height};
    // Without overlay bars a thickness is taken off both sides, whether or not the bars are
    // showing.
    return {width - ScrollbarThickness, height - ScrollbarThickness};
}

platform::Rect VL2ScrollingView::documentVisibleRect() {
    const platform::Size area = VisibleArea();
    // Returned in document coordinates: the negated document origin and the visible size.
    return {-static_cast<double>(ContentView->Left()), -static_cast<double>(ContentView->Top()), area.Width,
            area.Height};
}

void VL2ScrollingView::scrollRectToVisible(const platform::Rect& rect, int64_t position, bool animated) {
    const platform::Rect vis = documentVisibleRect();
    // A rectangle already wholly visible changes nothing.
    if (rect.Left >= vis.Left && rect.Right() <= vis.Right() && rect.Top >= vis.Top && rect.Bottom() <= vis.Bottom()) {
        return;
    }
    // Only vertical distance is worked out; a rectangle hidden only sideways gives 0 and nothing
    // moves.
    double d = 0;
    if (rect.Top > vis.Bottom()) {
        // Example: visible 0 to 100 and a rectangle from 150 to 170 give d = 170 - 100 = 70, and
        // the document's Top becomes -70.
        d = rect.Bottom() - vis.Bottom();
    } else if (rect.Bottom() < vis.Top || rect.Top < vis.Top) {
        // A rectangle above the visible area, or starting above it, is brought to the top edge.
        d = rect.Top - vis.Top;
    } else if (rect.Bottom() > vis.Bottom()) {
        d = rect.Bottom() - vis.Bottom();
    }
    const int64_t distance = truncated(d);
    if (distance == 0) return;
    ContentView->Move(ContentView->Left(), ContentView->Top() - distance, /*refresh=*/false);
    // The move is not limited to the bars' range; SetupScrollbars then sets their values through
    // setValue, which clamps.
    SetupScrollbars();
    viewDidScroll();
    Refresh();
}

void VL2ScrollingView::scrollVerticallyTo(int64_t top) {
    // Going through the bar clamps the request. Example: with Maximum 200, a request for 500 gives
    // Value 200 and Top -200.
    mVerticalScrollbar_->setValue(top, /*rearrange=*/true);
    const int64_t y = -mVerticalScrollbar_->Value();
    if (y == ContentView->Top()) return;
    ContentView->Move(ContentView->Left(), y, /*refresh=*/false);
    viewDidScroll();
    Refresh();
    ShowScrollbars();
}

void VL2ScrollingView::scrollToTop(bool animated) {
    // A one-pixel strip at the document's top.
    scrollRectToVisible(platform::Rect(0, 0, static_cast<double>(Width()), 1), 1, animated);
}

void VL2ScrollingView::scrollToBottom(bool animated) {
    // A one-pixel strip at the document's last row.
    scrollRectToVisible(
        platform::Rect(0, static_cast<double>(ContentView->Height()) - 1, static_cast<double>(Width()), 1), 3,
        animated);
}

// ---- Resizing and painting ----

void VL2ScrollingView::Resized(const platform::Rect& oldFrame) {
    // The document is resized first, so that SetupScrollbars computes the bars' ranges from the
    // new size.
    if (documentAutoSize) AutoResizeDocument();
    SetupScrollbars();
    // Pulls back a document that resizing left short of the far edges.
    AdjustDocumentLocationToFit();
    viewDidScroll();
    ShowScrollbars();
}

void VL2ScrollingView::PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) {
    // Painted back to front: fill, custom background, border, custom overlay.
    if (hasBackColor) {
        g.setForeColor(backColor);
        g.FillRect(0, 0, Width(), Height());
    }
    if (customBackground) PaintBackground(g, area);
    if (!Vorlen2Extends::IsClear(BorderColor)) {
        g.setForeColor(BorderColor);
        g.DrawRect(0, 0, g.Width, g.Height);
    }
    if (customOverlay) PaintOverlay(g, area);
}

// ---- Scroll bars ----

void VL2ScrollingView::SetupScrollbars() {
    const int64_t W = Width();
    const int64_t H = Height();
    const int64_t cw = ContentView->Width();
    const int64_t ch = ContentView->Height();
    auto& horizontal = *mHorizontalScrollbar_;
    auto& vertical = *mVerticalScrollbar_;
    // Example: a 200-wide view with a 500-wide document and reach 0 gives Maximum 300 and a page
    // of 200. A narrower document gives a negative Maximum, and setValue then settles on Minimum
    // 0.
    horizontal.setMaximum(cw - W + truncated(farEdgeReach()), /*rearrange=*/false);
    horizontal.setMinimum(0, /*rearrange=*/false);
    horizontal.setPageStep(W, /*rearrange=*/false);
    // A bar shows only when the document is larger than the view along its axis.
    horizontal.setVisible(cw > W);
    vertical.setMaximum(ch - H + truncated(farEdgeReach()), /*rearrange=*/false);
    vertical.setMinimum(0, /*rearrange=*/false);
    vertical.setPageStep(H, /*rearrange=*/false);
    vertical.setVisible(ch > H);

    horizontal.Move(0, H - horizontal.Height(), /*refresh=*/false);
    const bool keepCorner = useGrowBox;
    // Each bar is shortened by a thickness when the other bar shows, or when a grow box is kept,
    // leaving the corner free.
    horizontal.Resize(vertical.Visible() || keepCorner ? W - ScrollbarThickness : W, ScrollbarThickness,
                      /*refresh=*/false);
    vertical.Move(W - vertical.Width(), 0, /*refresh=*/false);
    vertical.Resize(ScrollbarThickness, horizontal.Visible() || keepCorner ? H - ScrollbarThickness : H,
                    /*refresh=*/false);
    // The bars' values follow the document's current origin; setValue clamps them but does not
    // move the document.
    horizontal.setValue(-ContentView->Left(), /*rearrange=*/true);
    vertical.setValue(-ContentView->Top(), /*rearrange=*/true);
}

void VL2ScrollingView::setLineStep(int64_t vertical, int64_t horizontal) {
    // The vertical step comes first in the parameter list.
    mVerticalScrollbar_->setLineStep(vertical, /*rearrange=*/false);
    mHorizontalScrollbar_->setLineStep(horizontal, /*rearrange=*/false);
    SetupScrollbars();
}

void VL2ScrollingView::ScrollerDidScroll(const std::shared_ptr<VL2Object>& sender) {
    // Senders are matched by pointer identity with the bars; any other sender only triggers
    // ShowScrollbars.
    if (sender == std::static_pointer_cast<VL2Object>(mHorizontalScrollbar_)) {
        ContentView->Move(-mHorizontalScrollbar_->Value(), ContentView->Top(), /*refresh=*/false);
        viewDidScroll();
        Refresh();
    } else if (sender == std::static_pointer_cast<VL2Object>(mVerticalScrollbar_)) {
        ContentView->Move(ContentView->Left(), -mVerticalScrollbar_->Value(), /*refresh=*/false);
        viewDidScroll();
        Refresh();
    }
    ShowScrollbars();
}

VL2EventAnswer<bool> VL2ScrollingView::MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
    // The edges count as inside. A wheel turned outside the view answers false so that it can be
    // handled elsewhere.
    if (x < 0 || y < 0 || x > Width() || y > Height()) return false;
    const int64_t oldLeft = ContentView->Left();
    const int64_t oldTop = ContentView->Top();
    int64_t left = oldLeft;
    if (deltaX != 0 && mHorizontalScrollbar_->Visible()) {
        // The bar's current value is -oldLeft, so this adds delta * step to it. Example: Top -40,
        // deltaY 3 and step 10 give setValue(70) and Top -70.
        mHorizontalScrollbar_->setValue(deltaX * mHorizontalScrollbar_->LineStep() - oldLeft, /*rearrange=*/true);
        left = -mHorizontalScrollbar_->Value();
    }
    int64_t top = oldTop;
    // A hidden bar's axis does not scroll.
    if (deltaY != 0 && mVerticalScrollbar_->Visible()) {
        mVerticalScrollbar_->setValue(deltaY * mVerticalScrollbar_->LineStep() - oldTop, /*rearrange=*/true);
        top = -mVerticalScrollbar_->Value();
    }
    // Answers true even when nothing moved.
    if (left == oldLeft && top == oldTop) return true;
    ContentView->Move(left, top, /*refresh=*/false);
    viewDidScroll();
    Refresh();
    ShowScrollbars();
    return true;
}

void VL2ScrollingView::ShowScrollbars() {
    const std::shared_ptr<VL2ScrollbarView> bars[] = {mHorizontalScrollbar_, mVerticalScrollbar_};
    // With bars that do not overlay, the bars stay fully opaque and nothing hides them.
    if (!overlayScrollbars()) {
        for (const auto& bar : bars) bar->Opacity = 1;
        scrollbarHidingTimer_->setMode(platform::Timer::Mode::Off);
        return;
    }
    bool anyNeeded = false;
    for (const auto& bar : bars) {
        // Only bars that SetupScrollbars left visible take part.
        if (!bar->Visible()) continue;
        anyNeeded = true;
        // At once, ending a fade that is under way; no animation is queued.
        Vorlen2Animation::CancelAnimations(bar);
        if (bar->Opacity != 1) {
            bar->Opacity = 1;
            bar->Refresh();
        }
    }
    if (!anyNeeded) return;
    // Each showing restarts the countdown.
    if (scrollbarHidingTimer_->mode() == platform::Timer::Mode::Single) {
        scrollbarHidingTimer_->reset();
    } else {
        scrollbarHidingTimer_->setMode(platform::Timer::Mode::Single);
    }
}

void VL2ScrollingView::HideScrollbars() {
    for (const auto& bar : {mHorizontalScrollbar_, mVerticalScrollbar_}) {
        // Only visible bars fade, to opacity 0 over ScrollbarFadeDuration.
        if (bar->Visible()) Vorlen2Animation::AnimateOpacity(bar, 0, ScrollbarFadeDuration);
    }
}

// ---- Archiving ----

void VL2ScrollingView::encodeWithCoder(VL2Encoder& encoder) {
    VL2ContainerView::encodeWithCoder(encoder);
    auto sizeObject = [](const std::optional<platform::Size>& size) {
        // An absent size is written as an empty variant, and reads back as absent.
        return size ? platform::Variant(platform::make<VL2SizeObject>(*size)) : platform::Variant();
    };
    encoder.encodeBoolean(autoDragScroll, "autodragscroll");
    encoder.encodeColor(backColor, "backcolor");
    encoder.encodeBoolean(customBackground, "custombackground");
    encoder.encodeBoolean(customOverlay, "customoverlay");
    encoder.encodeBoolean(documentAutoSize, "documentautosize");
    encoder.encodeBoolean(hasBackColor, "hasbackcolor");
    encoder.encodeObject(sizeObject(maxDocumentSize), "maxdocumentsize", /*byReference=*/false);
    encoder.encodeObject(sizeObject(minDocumentSize), "mindocumentsize", /*byReference=*/false);
    encoder.encodeBoolean(useGrowBox, "usegrowbox");
}

void VL2ScrollingView::initWithCoder(VL2Decoder& decoder) {
    VL2ContainerView::initWithCoder(decoder);
    auto size = [&decoder](const char* key) -> std::optional<platform::Size> {
        // An entry that holds some other kind of object raises with this message; an absent entry
        // gives no size.
        auto object =
            archivedObject<VL2SizeObject>(decoder.decodeObject(key), "An archived document size is not a size.");
        if (!object) return std::nullopt;
        return object->Size;
    };
    // These keys cover settings only; the document and the bars are left to the container base's
    // keys.
    autoDragScroll = decoder.decodeBoolean("autodragscroll");
    backColor = decoder.decodeColor("backcolor");
    customBackground = decoder.decodeBoolean("custombackground");
    customOverlay = decoder.decodeBoolean("customoverlay");
    documentAutoSize = decoder.decodeBoolean("documentautosize");
    hasBackColor = decoder.decodeBoolean("hasbackcolor");
    maxDocumentSize = size("maxdocumentsize");
    minDocumentSize = size("mindocumentsize");
    useGrowBox = decoder.decodeBoolean("usegrowbox");
}
