#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/MainLoop.h"
#include "platform/canvas/Color.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2Region.h"
#include "viewkit/views/VL2ScrollbarView.h"

// A size that can stand in a Variant: how the scrolling view archives its document size bounds.
class VL2SizeObject : public platform::Object {
public:
    explicit VL2SizeObject(platform::Size size) : Size(size) {}
    platform::Size Size;
};

// A view that shows a document larger than itself. The document is a container, the content view, moved inside
// the scrolling view so that the wanted part shows: the scroll position is the negated origin of the content view's
// frame (a document scrolled 100 pixels down has its content view's Top at -100). Two framework-drawn scroll bars,
// 16 pixels thick, lie over the document along the bottom and the right edge; the subviews are exactly the content
// view, the horizontal bar and the vertical bar, in that order. Any other view attached to the scrolling view goes
// into the content view.
//
// The bars: SetupScrollbars ranges and places them from the document; a user action on a bar or a turn of the
// wheel over the view moves the document and shows the bars. When the current theme's OverlayScrollbars is true
// the bars show at full opacity at once and fade out over 0.25 s, 1.5 s after the last showing, and the document
// may use the whole view; otherwise they stay opaque and VisibleArea is 16 pixels smaller in both dimensions.
// Without an application or theme the bars are overlay bars, the theme's default.
//
// Rules:
// - the document is always moved and resized without telling its surface; the operations that scroll for the
//   user (the wheel, the bars, scrollRectToVisible) repaint the whole view themselves, the others leave it to
//   their callers;
// - with opaque bars, a needed bar's range reaches 16 pixels further while the other bar shows, so the document's
//   far edge can be brought out from under the other bar (a 1000-high document in a 200-high view scrolls to 816
//   when the horizontal bar shows); the fits of setDocumentSize and AdjustDocumentLocationToFit allow the same;
// - scrollRectToVisible and the scrollOffset setter apply any position unchecked.
// Failures: none of its own; a decoded document size bound that is not a VL2SizeObject raises IllegalCastException.
class VL2ScrollingView : public VL2ContainerView {
public:
    // The thickness of a bar, and what VisibleArea subtracts without overlay bars.
    static constexpr int64_t ScrollbarThickness = 16;
    // From the last showing of overlay bars to the start of their fade, in milliseconds.
    static constexpr int ScrollbarHideDelay = 1500;
    // How long the fade takes, in seconds.
    static constexpr double ScrollbarFadeDuration = 0.25;

    static std::shared_ptr<platform::Object> createInstance();

    // ---- The document ----
    // A new size equal to the content view's frame size.
    platform::Size documentSize() const;
    // The content view's AutoClearFocus: a press on the document that hits none of its views drops the focus.
    bool ContentAutoClearFocus() const { return ContentView->AutoClearFocus; }
    void setContentAutoClearFocus(bool value) { ContentView->AutoClearFocus = value; }
    // Resizes the document and keeps its vertical position in range; then SetupScrollbars and ShowScrollbars.
    // The same size changes nothing.
    virtual void setDocumentSize(const platform::Size& size);
    // Pulls a scrolled document back so that it leaves no gap at the bottom or the right; never moves it to a
    // positive origin, and leaves an unscrolled document alone.
    virtual void AdjustDocumentLocationToFit();
    // Sizes the document to the view within minDocumentSize and maxDocumentSize (the maximum wins when they
    // cross; a missing bound does not bound).
    virtual void AutoResizeDocument();
    // Sizes the document to reach from the origin (or from a view at negative coordinates) to the far edges of
    // its visible views; that size becomes minDocumentSize and raises maxDocumentSize where it is smaller.
    virtual void AutoSizeDocumentForContent();
    // The frames of the document's views, in order; with visibleOnly hidden views are left out.
    virtual std::shared_ptr<VL2Region> OccupiedRegion(bool visibleOnly);
    // The content view's subviews.
    virtual VL2ViewList Content();
    // A container becomes the document (the bars stay on top) and the bars are ranged for it; any other view goes
    // into the document. Either way, then setDocumentSize with the view's size.
    void initWithContentView(const std::shared_ptr<VL2View>& view) override;

    // ---- Scrolling ----
    // The content view's origin: (0, 0) unscrolled, negative when scrolled.
    platform::Point scrollOffset() const;
    // Moves the content view there (truncated); nothing else: no check, no bar update, no event, no repaint.
    void setScrollOffset(const platform::Point& offset);
    // The part of the view the document may use: the whole view with overlay bars, else 16 pixels less each way.
    virtual platform::Size VisibleArea();
    // The visible part of the document, in document coordinates.
    virtual platform::Rect documentVisibleRect();
    // The smallest vertical scroll that brings the rectangle (document coordinates) into view: a rectangle
    // starting above ends with its top on the visible top, one ending below with its bottom on the visible bottom.
    // Then SetupScrollbars, viewDidScroll and a repaint; nothing when no scroll is needed. position and animated
    // have no effect.
    virtual void scrollRectToVisible(const platform::Rect& rect, int64_t position, bool animated);
    // Moves the document to show that line (document coordinates) at the visible top, kept within the vertical
    // bar's range, as the wheel does: then viewDidScroll, a repaint and ShowScrollbars; nothing when it stays.
    virtual void scrollVerticallyTo(int64_t top);
    virtual void scrollToTop(bool animated);
    virtual void scrollToBottom(bool animated);

    // ---- Scroll bars ----
    // Derives each bar's range, page, visibility, frame and value from the document (the bars' Visible says
    // whether the document needs them). Moves and resizes without notifying and repaints nothing.
    virtual void SetupScrollbars();
    // The vertical bar's LineStep, then the horizontal bar's, then SetupScrollbars.
    void setLineStep(int64_t vertical, int64_t horizontal);
    // Opaque bars: both at opacity 1 and the hiding timer off. Overlay bars: each needed bar at opacity 1 at once
    // (ending a fade), and the 1.5 s countdown to the fade restarted when a bar is needed.
    virtual void ShowScrollbars();
    std::shared_ptr<VL2ScrollbarView> horizontalScrollbar() const { return mHorizontalScrollbar_; }
    std::shared_ptr<VL2ScrollbarView> verticalScrollbar() const { return mVerticalScrollbar_; }
    std::shared_ptr<platform::Timer> ScrollbarHidingTimer() const { return scrollbarHidingTimer_; }

    // ---- VL2Surface ----
    // The first responder of the surface hosting the view; null while it is not attached.
    std::shared_ptr<VL2Responder> firstResponder() override;
    // The content view and the bars join the scrolling view; any other view is attached to the content view.
    void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) override;

    // ---- Archiving ----
    // The container's keys, then "autodragscroll", "backcolor", "custombackground", "customoverlay",
    // "documentautosize", "hasbackcolor", "maxdocumentsize", "mindocumentsize" (VL2SizeObjects, Nil when absent)
    // and "usegrowbox". The border colour, the content view and the bars are not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ScrollingView"; }

    // ---- Fields ----
    // The document.
    std::shared_ptr<VL2ContainerView> ContentView;
    // Every resize first sizes the document with AutoResizeDocument.
    bool documentAutoSize = false;
    std::optional<platform::Size> minDocumentSize;
    std::optional<platform::Size> maxDocumentSize;
    // Fill the whole view with backColor before anything else is painted.
    bool hasBackColor = false;
    platform::Color backColor{0xFFFFFF};
    // A one-pixel frame around the view; clear (the default) draws none.
    platform::Color BorderColor{0xFF000000};
    // Raise PaintBackground, PaintOverlay while painting.
    bool customBackground = false;
    bool customOverlay = false;
    // Keep the bottom right 16 x 16 corner free of bars also when only one bar shows.
    bool useGrowBox = false;
    // Kept and archived; nothing reads it.
    bool autoDragScroll = false;

    // Makes the content view, the bars and the hiding timer, ranges the bars, then raises Created.
    void Event_Created() override;

protected:
    // ---- The container's events, as the scrolling view handles them ----
    // The whole view is painted beneath the document and the bars (PaintLayer BelowViewsLayer): the back colour,
    // PaintBackground, the border, PaintOverlay.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;
    // AutoResizeDocument with documentAutoSize, SetupScrollbars, AdjustDocumentLocationToFit, viewDidScroll,
    // ShowScrollbars. A subclass that overrides it calls this first.
    void Resized(const platform::Rect& oldFrame) override;
    // The wheel over the view when the view under the pointer leaves it (a bar scrolls itself): deltas in
    // LineSteps on each axis whose bar is needed, positive towards the document's end. Answers false outside the
    // view, else true, also when nothing moved.
    VL2EventAnswer<bool> MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override;

    // ---- The scrolling view's events ----
    virtual void Created() {}
    // The answers are not consulted.
    virtual VL2EventAnswer<bool> PaintBackground(VL2Graphics& g, const platform::Rect& area) { return std::nullopt; }
    virtual VL2EventAnswer<bool> PaintOverlay(VL2Graphics& g, const platform::Rect& area) { return std::nullopt; }
    // The document moved (by the wheel, a bar or scrollRectToVisible), and after every resize.
    virtual void viewDidScroll() {}

private:
    // The bars' 'actn': moves the document to the bar's value, viewDidScroll, repaint; then ShowScrollbars.
    void ScrollerDidScroll(const std::shared_ptr<VL2Object>& sender);
    // Fades each needed bar out.
    void HideScrollbars();
    void ScrollbarTimerDidFire() { HideScrollbars(); }
    // A new bar of that orientation, attached and listened to.
    std::shared_ptr<VL2ScrollbarView> makeScrollbar(int64_t orientation);
    // How much further than the view's own far edges the document may be scrolled, on both axes: a bar's
    // thickness with opaque bars while both bars are needed (a bar that is not needed keeps a range of 0 or
    // less), else 0.
    double farEdgeReach() const;

    std::shared_ptr<VL2ScrollbarView> mHorizontalScrollbar_;
    std::shared_ptr<VL2ScrollbarView> mVerticalScrollbar_;
    std::shared_ptr<platform::Timer> scrollbarHidingTimer_;
};
