/*
 * Makes a toolbar item that is both a view in the toolbar's row and the VL2Surface of a single
 * embedded view. setEmbeddedView keeps mEmbeddedView and viewList_ in step, and every surface
 * query, the compositing and the archiving work from those two. Pointer and menu events are
 * offered to the embedded view first, in its own coordinates (minus its Left and Top), and
 * MouseDown_EmbeddedView makes a taken press's drags and release follow it. Focus, cursor, drag
 * objects, the root surface and the pointer position are forwarded to the cell's own surface
 * (mSurface()). A resize re-centres the embedded view, and a bounds change of the embedded view
 * re-sizes the cell and reports its own frame upward.
 */
#include "viewkit/controls/VL2ToolbarHostCell.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/Vorlen2Compositing.h"
#include "viewkit/views/Vorlen2NestedSurfaces.h"

namespace {

// Truncates toward zero, so -2.7 gives -2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

std::shared_ptr<VL2Font> controlFont() {
    // platform::require throws when the current theme has no control font.
    return platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
}

bool sameFrame(const platform::Rect& a, const platform::Rect& b) {
    // All four fields must match exactly; this is a plain double comparison.
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

std::shared_ptr<platform::Object> VL2ToolbarHostCell::createInstance() { return platform::make<VL2ToolbarHostCell>(); }

// Replacing the view neither detaches nor notifies the earlier one; a null view leaves the list
// empty.
void VL2ToolbarHostCell::setEmbeddedView(const std::shared_ptr<VL2View>& view) {
    mEmbeddedView = view;
    viewList_.clear();
    if (view) viewList_.push_back(view);
}

// ---- Layout ----

void VL2ToolbarHostCell::LayoutEmbedddedView() {
    if (!mEmbeddedView) return;
    // AutoSize first, so the centring below uses the embedded view's intrinsic size.
    mEmbeddedView->AutoSize();
    const double x = Width() / 2.0 - mEmbeddedView->Width() / 2.0;
    double y = Height() / 2.0 - mEmbeddedView->Height() / 2.0;
    // For example, a cell of 80 by 42 with a view of 60 by 22 gives (10, 10); with a caption and a
    // font height of 12, y becomes 4.
    if (!Caption.empty()) y -= controlFont()->Height / 2;
    // Moved without a refresh, and the cell itself is not told of the move.
    mEmbeddedView->Move(truncated(x), truncated(y), /*refresh=*/false);
}

platform::Size VL2ToolbarHostCell::IntrinsicSize() {
    auto font = controlFont();
    VL2Graphics g;
    g.setFont(font);
    double width = static_cast<double>(g.StringWidth(Caption));
    // The embedded view widens the cell only; the height depends on the font alone.
    if (mEmbeddedView) width = std::max(width, mEmbeddedView->IntrinsicSize().Width);
    return {width, VL2ToolbarView::ItemHeightInFontHeights * font->Height};
}

void VL2ToolbarHostCell::Event_Resized(const platform::Rect& oldFrame) {
    // Layout comes before the Resized hook, so the hook sees the embedded view already placed.
    LayoutEmbedddedView();
    Resized(oldFrame);
}

// ---- Enabling ----

void VL2ToolbarHostCell::validate() {
    if (!mEmbeddedView) {
        // No repaint is requested here; the toolbar refreshes after validating its items.
        Enabled = false;
        return;
    }
    const VL2EventHandlerTable& table =
        *platform::require(mEmbeddedView->eventHandlerTable(), "The embedded view has no event table.");
    auto target = table.targetForEvent(ActionEvent);
    if (!target) target = table.anyTarget();
    auto self = selfAs<VL2View>();
    if (target) {
        // A target that does not answer the validator enables the cell. Unlike the button cell,
        // the action itself is not checked.
        Enabled = VL2ToolbarView::validatorAnswer(target, self).value_or(true);
        return;
    }
    auto handler = table.findEventHandler(ActionEvent);
    if (!handler) handler = table.anyHandler();
    // enabledByResponderChain answers false for a null handler, so a table with no handlers
    // disables the cell.
    Enabled = VL2ToolbarView::enabledByResponderChain(handler, self);
}

// ---- Painting ----

void VL2ToolbarHostCell::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    // The font must be set before DrawItemTitle measures the caption.
    g.setFont(controlFont());
    auto theme = Vorlen2Theme::CurrentTheme();
    VL2ToolbarView::DrawItemTitle(g, Caption, theme->StandardTextColor(theme->PrimaryBarColor),
                                  static_cast<double>(Width()), static_cast<double>(Height()), /*pressed=*/false);
    if (mEmbeddedView) {
        // The caption is painted first and the embedded view composited over the whole cell
        // rectangle, whatever area was asked for.
        Vorlen2Engine::VL2CompositeRect(g, viewList_, platform::Rect(0, 0, double(Width()), double(Height())));
    }
}

// ---- Events passed to the embedded view ----

VL2EventAnswer<bool> VL2ToolbarHostCell::Event_MouseDown(int64_t x, int64_t y) {
    if (!mEmbeddedView) return MouseDown(x, y);
    // The local reference keeps the embedded view alive through its handler, even if it is
    // detached meanwhile.
    auto embedded = mEmbeddedView;
    // For example, a press at (30, 15) with the embedded view at (10, 10) reaches it as (20, 5).
    if (embedded->DoMouseDown(x - embedded->Left(), y - embedded->Top())) {
        MouseDown_EmbeddedView = true;
        return true;
    }
    return MouseDown(x, y);
}

void VL2ToolbarHostCell::Event_MouseDrag(int64_t x, int64_t y) {
    if (!mEmbeddedView) return;
    if (!MouseDown_EmbeddedView) {
        MouseDrag(x, y);
        return;
    }
    auto embedded = mEmbeddedView;
    // Once the embedded view cancelled dragging, later drags of the same press are dropped.
    if (embedded->CancelDragging) return;
    bool cancelled = false;
    embedded->DoMouseDrag(x - embedded->Left(), y - embedded->Top(), cancelled);
    // DoMouseDrag reports cancellation through its out parameter, and the flag is kept on the
    // embedded view.
    if (cancelled) embedded->CancelDragging = true;
}

void VL2ToolbarHostCell::Event_MouseUp(int64_t x, int64_t y) {
    if (!mEmbeddedView) return;
    if (!MouseDown_EmbeddedView) {
        MouseUp(x, y);
        return;
    }
    // The flag is cleared before the release is delivered, so even a throwing DoMouseUp leaves the
    // next press routed afresh.
    MouseDown_EmbeddedView = false;
    auto embedded = mEmbeddedView;
    embedded->DoMouseUp(x - embedded->Left(), y - embedded->Top());
}

void VL2ToolbarHostCell::DoTrackMouseMovement(int64_t x, int64_t y) {
    // Searches the cell's own coordinates without descending, so over is the embedded view or
    // null.
    auto over =
        VL2Surface_FindViewAtPoint({double(x), double(y)}, /*visibleOnly=*/true, /*descend=*/false, ParentSpace);
    if (over) {
        // Enter is raised once for each stay over the embedded view.
        if (!mMouseOverEmbedded) {
            over->DoMouseEnter();
            mMouseOverEmbedded = true;
        }
        over->DoMouseMove(x - over->Left(), y - over->Top());
        return;
    }
    // Exit is raised only after a stay and while an embedded view still exists; the cell's
    // MouseMove follows every move that is off it.
    if (mMouseOverEmbedded && mEmbeddedView) {
        mMouseOverEmbedded = false;
        mEmbeddedView->DoMouseExit();
    }
    MouseMove(x, y);
}

VL2EventAnswer<bool> VL2ToolbarHostCell::Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
    // The embedded view's frame is in the cell's coordinates, so x and y are tested as they are.
    if (auto embedded = mEmbeddedView; embedded && embedded->containsPoint(x, y)) {
        return embedded->DoConstructContextualMenu(base, x - embedded->Left(), y - embedded->Top());
    }
    return ConstructContextualMenu(base, x, y);
}

VL2EventAnswer<bool> VL2ToolbarHostCell::Event_ContextualMenuAction(platform::MenuItem& item) {
    // True from the embedded view ends the event; otherwise the cell's own hook answers.
    if (auto embedded = mEmbeddedView; embedded && embedded->DoContextualMenuAction(item)) return true;
    return ContextualMenuAction(item);
}

VL2EventAnswer<bool> VL2ToolbarHostCell::Event_CancelClose(bool appQuitting) {
    // The embedded view may cancel the close first; otherwise the cell's CancelClose decides.
    if (auto embedded = mEmbeddedView; embedded && embedded->DoCancelClose(appQuitting)) return true;
    return CancelClose(appQuitting);
}

// ---- VL2Surface ----

void VL2ToolbarHostCell::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    // platform::require throws on null; an earlier embedded view is replaced, not detached.
    setEmbeddedView(platform::require(view, "There is no view to embed."));
    // The new view takes the cell's activation before DoOpen runs.
    view->setActive(Active());
    view->DoOpen();
}

std::shared_ptr<platform::Rect> VL2ToolbarHostCell::VL2Surface_Bounds(int64_t space) {
    return Vorlen2Engine::VL2NestedSurfaceBounds(*this, space);
}

void VL2ToolbarHostCell::VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) {
    if (auto host = mSurface()) host->VL2Surface_ChangeFocus(view, direction);
}

void VL2ToolbarHostCell::VL2Surface_ChangeMouseCursor(platform::CursorShape cursor) {
    if (auto host = mSurface()) host->VL2Surface_ChangeMouseCursor(cursor);
}

std::shared_ptr<VL2DragObject> VL2ToolbarHostCell::VL2Surface_CreateDragObject(const platform::Rect& rect,
                                                                               int64_t action) {
    auto host = mSurface();
    return host ? host->VL2Surface_CreateDragObject(rect, action) : nullptr;
}

void VL2ToolbarHostCell::VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) {
    // A view that is not the embedded one is ignored, as is null.
    if (view && view == mEmbeddedView) setEmbeddedView(nullptr);
}

std::shared_ptr<VL2View> VL2ToolbarHostCell::VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly,
                                                                        bool descend, int64_t space) {
    auto embedded = mEmbeddedView;
    // The point is truncated before the frame test; visibleOnly is not consulted here.
    if (!embedded || !embedded->containsPoint(truncated(point.X), truncated(point.Y))) return nullptr;
    auto surface = std::dynamic_pointer_cast<VL2Surface>(embedded);
    // Without descend, or for an embedded view that is not a surface, the embedded view itself is
    // the answer.
    if (!surface || !descend) return embedded;
    const platform::Point local{point.X - double(embedded->Left()), point.Y - double(embedded->Top())};
    // The nested search may answer null even though the point lies inside the embedded view.
    return surface->VL2Surface_FindViewAtPoint(local, visibleOnly, descend, space);
}

std::shared_ptr<VL2View> VL2ToolbarHostCell::VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                                       bool visibleOnly) {
    auto embedded = mEmbeddedView;
    if (!embedded) return nullptr;
    // The embedded view's own name is checked before any nested search.
    if (embedded->Name == name) return embedded;
    auto surface = std::dynamic_pointer_cast<VL2Surface>(embedded);
    if (descend && surface) return surface->VL2Surface_FindViewByName(name, descend, visibleOnly);
    return nullptr;
}

std::shared_ptr<VL2View> VL2ToolbarHostCell::VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view,
                                                                        bool forward, bool flag) {
    // Any view other than the embedded one, null included, is given the embedded view as its
    // sibling.
    if (!mEmbeddedView || view == mEmbeddedView) return nullptr;
    return mEmbeddedView;
}

std::shared_ptr<VL2View> VL2ToolbarHostCell::VL2Surface_focusView() {
    auto host = mSurface();
    return host ? host->VL2Surface_focusView() : nullptr;
}

bool VL2ToolbarHostCell::VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) {
    auto host = mSurface();
    return host && host->VL2Surface_isFocusView(view);
}

std::optional<platform::Point> VL2ToolbarHostCell::VL2Surface_MousePosition(int64_t space) {
    auto host = mSurface();
    // With no embedded view there is no position either.
    if (!host || !mEmbeddedView) return std::nullopt;
    auto position = host->VL2Surface_MousePosition(space);
    // Only ParentSpace is shifted. For example, the host reporting (50, 20) for a cell at (30, 5)
    // gives (20, 15).
    if (position && space == ParentSpace) {
        position->X -= double(Left());
        position->Y -= double(Top());
    }
    return position;
}

std::shared_ptr<VL2Surface> VL2ToolbarHostCell::VL2Surface_RootSurface() {
    auto host = mSurface();
    return host ? host->VL2Surface_RootSurface() : nullptr;
}

void VL2ToolbarHostCell::VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view,
                                                           const platform::Rect& oldFrame, bool sizeChanged,
                                                           bool originChanged) {
    const platform::Rect old = Frame();
    // The cell's own AutoSize may change its frame; the embedded view's old frame and flags are
    // not passed on.
    AutoSize();
    const platform::Rect now = Frame();
    auto host = mSurface();
    // Nothing is reported when the cell has no surface or its frame is unchanged.
    if (!host || sameFrame(old, now)) return;
    // The size and origin flags are derived separately from the old and new frames, with the cell
    // as the changed view.
    host->VL2Surface_SubviewDidChangeBounds(selfAs<VL2View>(), old, old.Width != now.Width || old.Height != now.Height,
                                            old.Left != now.Left || old.Top != now.Top);
}

void VL2ToolbarHostCell::VL2Surface_UpdateRect(const platform::Rect& rect) {
    Vorlen2Engine::VL2NestedSurfaceUpdateRect(*this, rect);
}

// ---- Archiving ----

void VL2ToolbarHostCell::encodeWithCoder(VL2Encoder& encoder) {
    VL2View::encodeWithCoder(encoder);
    encoder.encodeString(Caption, "caption");
    // The embedded view is archived by value under "membeddedview", after the caption.
    encoder.encodeObject(platform::Variant(std::static_pointer_cast<platform::Object>(mEmbeddedView)), "membeddedview",
                         /*byReference=*/false);
}

void VL2ToolbarHostCell::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    Caption = decoder.decodeString("caption");
    // archivedObject throws when the decoded object is not a view; setEmbeddedView then rebuilds
    // the view list.
    setEmbeddedView(
        archivedObject<VL2View>(decoder.decodeObject("membeddedview"), "The archived embedded view is not a view."));
}
