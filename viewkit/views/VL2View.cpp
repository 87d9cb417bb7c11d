/*
 * Carries out the base view: its frame in the hosting surface's coordinates, attaching to and
 * detaching from a surface, repaint requests, the Do entry points that lead to the overridable
 * Event_ handlers, focus, help tags, the property and message protocol, and the surface's answers
 * to the core's hosting interface. The frame lives in mBounds; Move and Resize change it and, with
 * refresh, report the change through VL2Surface_SubviewDidChangeBounds, while Refresh and
 * RefreshRect shift local rectangles into the surface's coordinates for VL2Surface_UpdateRect. The
 * surface link is set by Attach and reset by Detach, and listedIn_ remembers the surface that last
 * listed the view, so Attach can take it out of that list first.
 */
#include "viewkit/views/VL2View.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/core/VorlenStandardProperties.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"

using platform::Dictionary;
using platform::Rect;
using platform::Variant;
using platform::VariantArray;
using namespace platform::literals;

namespace {

// Truncates toward zero rather than rounding down: -2.5 gives -2 and 2.9 gives 2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// The name under which a pending help tag is posted and cancelled for this view.
constexpr const char* kShowHelpMessage = "ShowHelpMessage";

// The six properties the base view answers itself; a name that is not text never matches.
bool isBaseProperty(const Variant& name) {
    if (!name.isText()) return false;
    const std::string text = name.toText();
    return text == "left" || text == "top" || text == "width" || text == "height" || text == "visible" ||
           text == "opacity";
}

}  // namespace

// Each view starts with its own pinning and its own event handler table; the table comes from the
// registry maker and is cast back.
VL2View::VL2View()
    : Pinning(platform::make<VL2Pinning>()),
      EventHandlerTable(std::static_pointer_cast<VL2EventHandlerTable>(VL2EventHandlerTable::createInstance())) {}

std::shared_ptr<platform::Object> VL2View::createInstance() { return platform::make<VL2View>(); }

void VL2View::NotifyThemeChanged(const VL2ViewList& views, const std::shared_ptr<VL2Theme>& theme) {
    // Loops over a copy, so a handler that attaches or detaches views does not upset the loop; a
    // null entry raises with kEmptyViewListEntry.
    for (const auto& view : VL2ViewList(views)) {
        platform::require(view, kEmptyViewListEntry)->DoThemeChanged(theme);
    }
}

// ---- Geometry ----

int64_t VL2View::Left() const { return truncated(mBounds.Left); }

int64_t VL2View::Top() const { return truncated(mBounds.Top); }

int64_t VL2View::Width() const { return truncated(mBounds.Width); }

int64_t VL2View::Height() const { return truncated(mBounds.Height); }

void VL2View::setFrame(const Rect& frame) {
    // An unchanged frame does nothing; the origin and the size are then applied separately without
    // refresh, so Resized still fires but the surface is not told.
    if (Vorlen2Extends::IsEqualTo(frame, mBounds)) return;
    if (frame.Left != mBounds.Left || frame.Top != mBounds.Top) {
        Move(truncated(frame.Left), truncated(frame.Top), /*refresh=*/false);
    }
    if (frame.Width != mBounds.Width || frame.Height != mBounds.Height) {
        Resize(truncated(frame.Width), truncated(frame.Height), /*refresh=*/false);
    }
}

std::shared_ptr<Rect> VL2View::bounds(int64_t space) {
    switch (space) {
        case ParentSpace:
            return platform::make<Rect>(mBounds);
        case WindowSpace: {
            auto rect = platform::make<Rect>(mBounds);
            if (auto surface = mSurface()) {
                // The surface's window origin is added: a view at (10, 20) in a container placed
                // at (100, 50) in its window gives (110, 70); without a surface, or without a
                // window rectangle, the frame stays in parent coordinates.
                if (auto origin = surface->VL2Surface_Bounds(WindowSpace)) rect->Offset(origin->Left, origin->Top);
            }
            return rect;
        }
        case ScreenSpace: {
            // Unlike WindowSpace, this needs the view attached and raises otherwise.
            auto surface = platform::require(mSurface(), "The view is not attached.");
            auto screen =
                platform::require(surface->VL2Surface_Bounds(ScreenSpace), "The surface has no place on the screen.");
            // Only the origin of the surface's screen rectangle is kept; the size becomes the
            // view's truncated size before the frame origin is added.
            auto rect = platform::make<Rect>(*screen);
            rect->Width = static_cast<double>(Width());
            rect->Height = static_cast<double>(Height());
            rect->Offset(mBounds.Left, mBounds.Top);
            return rect;
        }
        case LocalSpace:
            // The view's size at the origin, untruncated.
            return platform::make<Rect>(0, 0, mBounds.Width, mBounds.Height);
        default:
            // ContentSpace and any unknown space answer null for a view.
            return nullptr;
    }
}

void VL2View::Move(int64_t left, int64_t top, bool refresh) {
    // The integers are compared with the stored doubles: a view at left 10.5 moved to 10 is moved,
    // not skipped.
    if (mBounds.Top == static_cast<double>(top) && mBounds.Left == static_cast<double>(left)) return;
    const Rect old = mBounds;
    mBounds.Top = static_cast<double>(top);
    mBounds.Left = static_cast<double>(left);
    // Without refresh the new origin is stored and nothing is reported to the surface.
    if (!refresh) return;
    if (auto surface = mSurface())
        surface->VL2Surface_SubviewDidChangeBounds(selfAs<VL2View>(), old, /*sizeChanged=*/false,
                                                   /*originChanged=*/true);
}

void VL2View::Resize(int64_t width, int64_t height, bool refresh) {
    if (mBounds.Width == static_cast<double>(width) && mBounds.Height == static_cast<double>(height)) return;
    const Rect old = mBounds;
    mBounds = Rect(old.Left, old.Top, static_cast<double>(width), static_cast<double>(height));
    // Resized receives the old frame and runs whether refresh is set or not.
    Event_Resized(old);
    if (!refresh) return;
    if (auto surface = mSurface())
        surface->VL2Surface_SubviewDidChangeBounds(selfAs<VL2View>(), old, /*sizeChanged=*/true,
                                                   /*originChanged=*/false);
}

void VL2View::Resize(const platform::Size& size, bool refresh) {
    Resize(truncated(size.Width), truncated(size.Height), refresh);
}

// The base size is the current truncated size, so AutoSize on a plain view only drops fractions:
// 50.7 x 20 becomes 50 x 20.
platform::Size VL2View::IntrinsicSize() { return {static_cast<double>(Width()), static_cast<double>(Height())}; }

void VL2View::AutoSize() { Resize(IntrinsicSize(), /*refresh=*/false); }

bool VL2View::containsPoint(int64_t x, int64_t y) {
    const double px = static_cast<double>(x);
    const double py = static_cast<double>(y);
    // Inclusive on all four edges: a frame (0, 0, 10, 10) contains (10, 10).
    return mBounds.Left <= px && px <= mBounds.Right() && mBounds.Top <= py && py <= mBounds.Bottom();
}

// ---- Attachment ----

std::shared_ptr<VL2Surface> VL2View::parent(bool root) {
    auto surface = mSurface();
    // Without a surface both forms answer null; with root the surface's root is asked for.
    if (!root || !surface) return surface;
    return surface->VL2Surface_RootSurface();
}

void VL2View::Attach(const std::shared_ptr<VL2Surface>& surface, bool quiet) {
    // A view is listed by one surface at most: one that its present surface, or the surface that last listed
    // it (a quiet Detach leaves the view in that list), still lists leaves that list first, quietly (no Close,
    // no repaint), so no view is owned, painted or hit in two places.
    auto self = selfAs<VL2View>();
    // When the present and the listing surface are the same, the second lookup finds the view
    // already gone and does nothing.
    for (const auto& previous : {mSurface(), listedIn_.lock()}) {
        if (!previous) continue;
        const VL2ViewList& listed = previous->VL2Surface_getViewList();
        if (std::find(listed.begin(), listed.end(), self) != listed.end()) previous->VL2Surface_DetachView(self);
    }
    // The link is stored before AttachView, so the surface sees it; a null surface leaves the view
    // detached.
    surface_ = surface;
    auto attached = mSurface();
    // A quiet attach stores the link but neither lists the view nor repaints, and listedIn_ keeps
    // the earlier surface.
    if (!attached || quiet) return;
    attached->VL2Surface_AttachView(self);
    // The surface may have handed the view on to another that lists it (a toolbar to its row, a scrolling view to
    // its document).
    listedIn_ = mSurface();
    Refresh();
}

void VL2View::Detach(bool refresh, bool quiet) {
    // Close runs first, even for a view that has no surface.
    Event_Close();
    // A help tag still waiting for its delay has no place to show any more.
    platform::MainLoop::cancelFor(this, kShowHelpMessage);
    auto surface = mSurface();
    if (!surface) return;
    // A quiet detach leaves the view in the surface's list; the next Attach removes it from there.
    if (!quiet) surface->VL2Surface_DetachView(selfAs<VL2View>());
    // The repaint uses the frame while the link still stands, in the surface's coordinates.
    if (refresh) surface->VL2Surface_UpdateRect(*bounds(ParentSpace));
    surface_.reset();
}

void VL2View::Refresh() {
    auto surface = mSurface();
    if (!surface) return;
    Rect rect = *bounds(LocalSpace);
    if (Vorlen2Extends::IsEmpty(rect)) return;
    // The local rectangle is shifted by the origin: a 40 x 30 view at (5, 8) asks for (5, 8, 40,
    // 30); a view of zero size asks for nothing.
    rect.Offset(mBounds.Left, mBounds.Top);
    surface->VL2Surface_UpdateRect(rect);
}

void VL2View::RefreshRect(const Rect& rect) {
    auto surface = mSurface();
    if (!surface) return;
    const Rect local = *bounds(LocalSpace);
    if (!rect.Intersects(local)) return;
    // The rectangle is in the view's coordinates and clipped to it: (30, 20, 50, 50) on a 40 x 30
    // view at (5, 8) becomes (30, 20, 10, 10), then (35, 28, 10, 10).
    Rect area = rect.Intersection(local);
    area.Offset(mBounds.Left, mBounds.Top);
    if (Vorlen2Extends::IsEmpty(area)) return;
    surface->VL2Surface_UpdateRect(area);
}

// The surface's theme call reaches the same handler as DoThemeChanged.
void VL2View::ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) { Event_ThemeChanged(theme); }

// ---- Entry points ----

void VL2View::DoOpen() { Event_Open(); }

void VL2View::DoClose() { Event_Close(); }

void VL2View::DoActivate() {
    // The flag is set before the handler runs, so the handler already sees the new state.
    mActive = true;
    Event_Activate();
}

void VL2View::DoDeactivate() {
    mActive = false;
    Event_Deactivate();
}

void VL2View::DoThemeChanged(const std::shared_ptr<VL2Theme>& theme) { Event_ThemeChanged(theme); }

void VL2View::DoPaint(VL2Graphics& g, const Rect& area) {
    // A clear background skips the fill; FillBackground runs with the fore colour already set to
    // the background.
    if (!Vorlen2Extends::IsClear(BackgroundColor)) {
        g.setForeColor(BackgroundColor);
        FillBackground(g, area);
    }
    Event_PaintRect(g, area);
    // The debug box is drawn last, over the view's own painting.
    if (Vorlen2Engine::VL2DebugBoundingBox) {
        g.setForeColor(platform::Color(0xFF0000));
        g.DrawRect(0, 0, Width(), Height());
    }
}

void VL2View::FillBackground(VL2Graphics& g, const Rect&) { g.FillRect(0, 0, Width(), Height()); }

void VL2View::addOpaqueFrames(const Rect&, const Rect& visible, const Rect&, std::vector<Rect>& frames) const {
    if (BackgroundColor.alpha() == 0) frames.push_back(visible);
}

void VL2View::DoMouseEnter() {
    // A disabled view gets neither the enter event nor a help tag.
    if (!Enabled) return;
    Event_MouseEnter();
    if (HelpMessage.empty()) return;
    // The pending call refers to the view weakly: a view freed in the meantime shows nothing.
    platform::MainLoop::postFor<VL2View>(selfAs<VL2View>(), kShowHelpMessage, VL2HelpTagDelay,
                                         [](VL2View& view) { view.ShowHelpMessage(); });
}

void VL2View::DoMouseExit() {
    // Only the exit handler depends on Enabled; the cancel and the hide always run.
    if (Enabled) Event_MouseExit();
    // The tag goes even when the view was disabled, or its message cleared, while the pointer rested on it.
    platform::MainLoop::cancelFor(this, kShowHelpMessage);
    // Hides when there is a message or a tag was shown, which covers a message cleared after its
    // tag appeared.
    if (!HelpMessage.empty() || helpTagShown_) HideHelpMessage();
    helpTagShown_ = false;
}

void VL2View::ShowHelpMessage() {
    if (HelpMessage.empty()) return;
    // A view that left its window while the tag was pending has no place on the screen: it shows nothing.
    // Its tree must still end in a window; a surface at the root that is itself a view is an unattached
    // container.
    auto root = parent(/*root=*/true);
    if (!root || std::dynamic_pointer_cast<VL2View>(root)) return;
    // The root check above ensures the view is attached, so this call does not raise for a
    // detached view.
    auto screen = bounds(ScreenSpace);
    const double x = screen->Left;
    // The tag sits at the view's bottom-left corner on the screen: a view at (200, 100) that is 30
    // high shows it at (200, 130).
    const double y = screen->Top + static_cast<double>(Height());
    // Without an application nothing is shown and helpTagShown_ stays as it was.
    if (!platform::PlatformApplication::hasCurrent()) return;
    platform::PlatformApplication::current().services().showTooltip(HelpMessage, static_cast<int>(truncated(x)),
                                                                    static_cast<int>(truncated(y)), true);
    helpTagShown_ = true;
}

void VL2View::HideHelpMessage() {
    if (!platform::PlatformApplication::hasCurrent()) return;
    platform::PlatformApplication::current().services().hideTooltip();
}

// ---- Focus and responder chain ----

bool VL2View::DoesAcceptFocus() { return Enabled && CanFocus; }

void VL2View::DoGotFocus() {
    // A disabled view ignores the focus entirely, while DoLostFocus has no such check, so a view
    // disabled while focused still hears that it lost it.
    if (!Enabled) return;
    // The table's handlers run before the view's own Event_GotFocus.
    EventHandlerTable->triggerEventHandler(GotFocusEvent, selfAs<VL2View>());
    Event_GotFocus();
}

void VL2View::DoLostFocus() {
    EventHandlerTable->triggerEventHandler(LostFocusEvent, selfAs<VL2View>());
    Event_LostFocus();
}

bool VL2View::hasFocus() {
    auto surface = mSurface();
    // Asks the surface; an unattached view never has the focus.
    return surface && surface->VL2Surface_isFocusView(selfAs<VL2View>());
}

std::shared_ptr<VL2Responder> VL2View::nextResponder() {
    // An explicit next responder, held weakly, wins while it lives; otherwise the surface, if it
    // is a responder.
    if (auto responder = nextResponder_.lock()) return responder;
    return std::dynamic_pointer_cast<VL2Responder>(mSurface());
}

std::shared_ptr<VL2HostingSurface> VL2View::hostingSurface(bool root) { return parent(root); }

// ---- Properties and messages ----

bool VL2View::DoPropertyGet(const VariantArray& names, const std::shared_ptr<Dictionary>& answers) {
    // An empty list answers false before the dictionary is checked.
    if (names.empty()) return false;
    platform::require(answers, "There is no dictionary for the property answers.");
    VariantArray others;
    for (const Variant& name : names) {
        // A name that is not text becomes empty and is passed on to the subclass.
        const std::string text = name.isText() ? name.toText() : std::string();
        if (text == "left") {
            answers->set(name, Variant(Left()));
        } else if (text == "top") {
            answers->set(name, Variant(Top()));
        } else if (text == "width") {
            answers->set(name, Variant(Width()));
        } else if (text == "height") {
            answers->set(name, Variant(Height()));
        } else if (text == "visible") {
            answers->set(name, Variant(Visible()));
        } else if (text == "opacity") {
            answers->set(name, Variant(Opacity));
        } else {
            others.push_back(name);
        }
    }
    // When the base answered every name the subclass is not asked.
    if (others.empty()) return true;
    // The subclass answers the rest; no answer counts as false.
    return Event_PropertyGet(others, answers).value_or(false);
}

bool VL2View::DoPropertySet(const std::shared_ptr<Dictionary>& values) {
    // A null dictionary raises; an empty one answers false.
    if (platform::require(values, "There are no property values to set.")->empty()) return false;
    // The four coordinates are gathered into one new frame and applied as one change; visibility and opacity
    // are applied at once and always repaint, even with the value they already had.
    Rect frame = mBounds;
    bool changed = false;
    auto others = Dictionary::create();
    for (const auto& [key, value] : *values) {
        const std::string text = key.isText() ? key.toText() : std::string();
        if (text == "left") {
            frame.Left = value.toDouble();
        } else if (text == "top") {
            frame.Top = value.toDouble();
        } else if (text == "width") {
            frame.Width = value.toDouble();
        } else if (text == "height") {
            frame.Height = value.toDouble();
        } else if (text == "visible") {
            setVisible(value.toBool());
            changed = true;
        } else if (text == "opacity") {
            Opacity = value.toDouble();  // not clamped
            changed = true;
        } else {
            others->set(key, value);
        }
    }
    // The frame is stored directly: no Move or Resize, no Resized, the surface is not told.
    if (!Vorlen2Extends::IsEqualTo(frame, mBounds)) {
        Refresh();  // the area the view covered
        mBounds = frame;
        changed = true;
    }
    if (changed) Refresh();  // the area it covers now
    if (others->empty()) return true;
    // Keys the base does not know go to the subclass; no answer counts as false.
    return Event_PropertySet(others).value_or(false);
}

bool VL2View::DoPropertyCheck(const VariantArray& names) {
    if (names.empty()) return false;
    VariantArray others;
    for (const Variant& name : names) {
        // Only the names the base does not answer are asked of the subclass.
        if (!isBaseProperty(name)) others.push_back(name);
    }
    if (others.empty()) return true;
    return Event_PropertyCheck(others).value_or(false);
}

void VL2View::VL2Object_Action(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Message>& message) {
    using Vorlen2Engine::VL2MessageResult;
    platform::require(message, "There is no message to receive.");
    // Standard property messages are answered first and end the handling.
    if (VorlenStandardProperties::VL2AnswerPropertyMessage(*this, *message)) return;
    if (message->category == ViewMessageCategory) {
        // Enable acts only on a disabled view and Disable only on an enabled one; a repeated one
        // falls through to Event_HandleMessage and may be forwarded.
        if ((message->selector == EnableSelector && !Enabled) || (message->selector == DisableSelector && Enabled)) {
            Enabled = message->selector == EnableSelector;
            Refresh();
            message->result = VL2MessageResult::Handled;
            return;
        }
        if (message->selector == AutoSizeSelector) {
            AutoSize();
            message->result = VL2MessageResult::Handled;
            return;
        }
    }
    Event_HandleMessage(sender, message);
    // Handled or ReturnedToSender stops here; any other result sends the message on.
    if (message->result == VL2MessageResult::Handled || message->result == VL2MessageResult::ReturnedToSender) return;
    if (auto surface = mSurface()) {
        // The surface receives it as an object; an unattached view drops the message.
        Vorlen2Engine::VL2ForwardMessage(this, sender, std::dynamic_pointer_cast<VL2Object>(surface), message);
    }
}

// ---- The surface's answers to the core's hosting interface ----

std::shared_ptr<VL2Object> VL2Surface::focusViewObject() { return VL2Surface_focusView(); }

// Each hosting answer delegates to the matching surface operation.
std::shared_ptr<VL2HostingSurface> VL2Surface::rootHostingSurface() { return VL2Surface_RootSurface(); }

std::shared_ptr<VL2Object> VL2Surface::findViewObjectByName(const std::string& name, bool descend, bool visibleOnly) {
    return VL2Surface_FindViewByName(name, descend, visibleOnly);
}
