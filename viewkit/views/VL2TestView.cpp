/*
 * Carries out the demonstration view's handlers, its archiving and three helpers. Each handler
 * changes the freckle, the last key or a base property (background, opacity, whether the view
 * accepts the focus), then calls Refresh so the surface repaints it; Event_PaintRect reads all of
 * them back. Every move of the freckle goes through setFreckle, so observers get a will/did pair
 * around each change. The beep, the dialogs, the random numbers and the modifier keys come from
 * the current platform application through the helpers in the anonymous namespace.
 */
#include "viewkit/views/VL2TestView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/core/VorlenKeyValueObserving.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Variant;

namespace {

// Painting centres the dot on mFreckle by subtracting half of this, 3, from each coordinate.
constexpr int64_t kFreckleSize = 6;
// The wheel keeps the freckle's centre this far inside every edge.
constexpr int64_t kWheelMargin = 3;
// Each wheel step with Option held changes Opacity by this much: a deltaY of 3 adds 0.3 before the
// result is clamped to [0, 1].
constexpr double kOpacityPerWheelStep = 0.1;
constexpr int64_t kDragHighlightPen = 10;
// Used as both the x and the y of the last key's text.
constexpr int64_t kLastKeyAt = 10;
constexpr Color kFocusedFrame{0xFF0000};
constexpr Color kFrame{0xAAAAAA};
constexpr Color kInk{0x000000};
constexpr Color kDragHighlight{0xFF0000};

// Unlike heldKeys, this does not check hasCurrent first, so the beep, the dialogs and the random
// colours reach current() even without an application.
platform::PlatformApplication& desktop() { return platform::PlatformApplication::current(); }

// The modifier keys held now; none without a desktop application.
platform::Modifiers heldKeys() {
    if (!platform::PlatformApplication::hasCurrent()) return {};
    return desktop().services().modifiers();
}

// The random number is scaled by 255 and truncated toward zero: 0.5 gives 127.
int randomChannel() { return static_cast<int>(std::trunc(desktop().services().randomNumber() * 255)); }

}  // namespace

// The registry's maker hands the view back as a plain object.
std::shared_ptr<platform::Object> VL2TestView::createInstance() { return platform::make<VL2TestView>(); }

// (3, 3) holds only until Event_Open centres the freckle once the view has its size.
void VL2TestView::Event_Created() {
    mFreckle = Point{3, 3};
    CanFocus = true;
    Name = "test_view";
}

// ---- Archiving ----

void VL2TestView::encodeWithCoder(VL2Encoder& encoder) {
    // The base view's keys are written before this view's two, and initWithCoder also decodes the
    // base first.
    VL2View::encodeWithCoder(encoder);
    // A Point is not an object, so it is wrapped in a VL2PointObject to stand in a Variant.
    encoder.encodeObject(Variant(platform::make<VL2PointObject>(mFreckle)), "mfreckle", /*byReference=*/false);
    encoder.encodeString(mLastKeyPress, "mlastkeypress");
}

void VL2TestView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    // The handlers rely on a freckle: an archive without one leaves the view's own in place.
    if (auto freckle =
            archivedObject<VL2PointObject>(decoder.decodeObject("mfreckle"), "The archived freckle is not a point.")) {
        mFreckle = freckle->point;
    }
    // Unlike the freckle, nothing is checked here: whatever decodeString answers replaces the last
    // key.
    mLastKeyPress = decoder.decodeString("mlastkeypress");
}

// ---- Menus ----

VL2EventAnswer<bool> VL2TestView::Event_ConstructContextualMenu(platform::MenuItem& base, int64_t, int64_t) {
    // The position is ignored, so the same single item is added wherever the menu opens.
    base.append(platform::MenuItem::create("Something"));
    return true;
}

VL2EventAnswer<bool> VL2TestView::Event_ContextualMenuAction(platform::MenuItem& item) {
    desktop().dialogs().showMessageBox("Menu Item: " + item.text());
    return true;
}

// ---- Drag and drop ----

VL2EventAnswer<bool> VL2TestView::Event_DragEnter(const std::shared_ptr<VL2DragObject>&, int64_t) {
    // Every drag is accepted on entry, after a beep.
    desktop().services().beep();
    return true;
}

VL2EventAnswer<bool> VL2TestView::Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>&, int64_t) {
    // A drop is accepted only while the pointer is inside the view's own rectangle: on a view 100
    // wide, x = 99 accepts and x = 100 does not.
    return insideLocally(x, y);
}

void VL2TestView::Event_DropObject(const std::shared_ptr<VL2DragObject>&, int64_t) { desktop().services().beep(); }

// ---- Focus, messages and keys ----

void VL2TestView::Event_GotFocus() { Refresh(); }

// Both focus changes repaint, so Event_PaintRect picks the frame colour again through hasFocus.
void VL2TestView::Event_LostFocus() { Refresh(); }

void VL2TestView::Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) {
    // Both the category and the selector must match; any other message keeps its result, so
    // VL2View::VL2Object_Action forwards it to the surface.
    if (message->category != TestMessageCategory || message->selector != RandomBackgroundSelector) return;
    takeRandomBackground();
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
}

VL2EventAnswer<bool> VL2TestView::Event_KeyDown(const std::string& key) {
    // Tab is left to the window, which moves the focus on.
    if (key == std::string(1, platform::keycode::kTab)) return false;
    // Any other key string is stored whole and painted at (10, 10).
    mLastKeyPress = key;
    Refresh();
    return true;
}

// ---- Mouse ----

VL2EventAnswer<bool> VL2TestView::Event_MouseDown(int64_t, int64_t) {
    // Ctrl is the Command key on Linux.
    const platform::Modifiers held = heldKeys();
    if (held.command || held.control) {
        desktop().services().beep();
        CanFocus = !CanFocus;
        // A flip that turned the focus off declines the press; one that turned it on goes on to
        // the double-click check.
        if (!CanFocus) return false;
    }
    if (Vorlen2Utilities::VL2CheckDoubleClick(Variant(selfAs<VL2TestView>()))) {
        desktop().dialogs().showMessageBox("Double-Click This View!");
    }
    return true;
}

// The point is shifted up and left by 2 without a bounds check, so the freckle can leave the view.
void VL2TestView::Event_MouseDrag(int64_t x, int64_t y) { setFreckle(Point{double(x - 2), double(y - 2)}); }

// A release outside the rectangle leaves the focus where it is.
void VL2TestView::Event_MouseUp(int64_t x, int64_t y) {
    // Taking the focus does not ask whether the view accepts it.
    if (insideLocally(x, y)) ChangeFocus(VL2Surface::TakeFocus);
}

void VL2TestView::Event_MouseEnter() { takeRandomBackground(); }

void VL2TestView::Event_MouseExit() { takeRandomBackground(); }

VL2EventAnswer<bool> VL2TestView::Event_MouseWheel(int64_t, int64_t, int64_t deltaX, int64_t deltaY) {
    // With Option held, deltaY alone sets the opacity and deltaX is ignored: an Opacity of 0.95
    // with deltaY 1 gives 1.05, clamped to 1.0.
    if (heldKeys().option) {
        Opacity = std::clamp(Opacity + static_cast<double>(deltaY) * kOpacityPerWheelStep, 0.0, 1.0);
        Refresh();
        return true;
    }
    // The view inset by the margin on each side: a 100 x 50 view gives (3, 3, 94, 44).
    const Rect within(kWheelMargin, kWheelMargin, static_cast<double>(Width() - 2 * kWheelMargin),
                      static_cast<double>(Height() - 2 * kWheelMargin));
    Point moved = mFreckle;
    Vorlen2Extends::Offset(moved, deltaX, deltaY, &within);
    setFreckle(moved);
    return true;
}

// ---- Opening and painting ----

void VL2TestView::Event_Open() {
    // The centre of the view's size: a 100 x 50 view gives (50, 25).
    mFreckle = Point{static_cast<double>(Width()) / 2, static_cast<double>(Height()) / 2};
}

void VL2TestView::Event_PaintRect(VL2Graphics& g, const Rect&) {
    g.setForeColor(hasFocus() ? kFocusedFrame : kFrame);
    g.DrawRect(0, 0, Width(), Height());

    g.setForeColor(kInk);
    const int64_t half = kFreckleSize / 2;
    // The oval's top-left is the centre minus 3, truncated toward zero: a freckle at (10.7, 5) is
    // drawn from (7, 2), 6 x 6.
    g.FillOval(static_cast<int64_t>(std::trunc(mFreckle.X - half)), static_cast<int64_t>(std::trunc(mFreckle.Y - half)),
               kFreckleSize, kFreckleSize);

    g.setForeColor(kInk);
    g.DrawString(mLastKeyPress, kLastKeyAt, kLastKeyAt, VL2Graphics::SingleLine, /*condense=*/false);

    if (mDragOver) {
        g.setForeColor(kDragHighlight);
        // The wide pen is popped right after this frame, so later painting keeps the pen it had.
        g.PushPenSize(kDragHighlightPen, kDragHighlightPen);
        g.DrawRect(0, 0, Width(), Height());
        g.PopPenSize();
    }
}

// ---- Helpers ----

bool VL2TestView::insideLocally(int64_t x, int64_t y) {
    return Rect(0, 0, static_cast<double>(Width()), static_cast<double>(Height()))
        .Contains(Point{static_cast<double>(x), static_cast<double>(y)});
}

void VL2TestView::setFreckle(const Point& position) {
    auto self = selfAs<VL2TestView>();
    // The old and new positions are handed over as Description strings, so observers get text, not
    // a point.
    VorlenKeyValueObserving::willChangeValueForKeyPath(self, Variant(Vorlen2Extends::Description(mFreckle)),
                                                       FreckleKeyPath);
    // The field changes between the will and the did calls, so observers see it as one change.
    mFreckle = position;
    VorlenKeyValueObserving::didChangeValueForKeyPath(self, Variant(Vorlen2Extends::Description(mFreckle)),
                                                      FreckleKeyPath);
    Refresh();
}

void VL2TestView::takeRandomBackground() {
    // Red, green and blue are drawn in that order.
    const int red = randomChannel();
    const int green = randomChannel();
    const int blue = randomChannel();
    // VL2View::DoPaint fills the view with this colour whenever it is not clear.
    BackgroundColor = Color::rgb(red, green, blue);
    Refresh();
}
