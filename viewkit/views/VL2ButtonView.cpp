/*
 * Runs the button base's press cycle. Event_MouseDown stores the hot spot under the pointer in
 * DownFrame and the root surface of the press in pressRoot_. Event_MouseDrag keeps MouseWithin in
 * step with whether the pointer is inside that spot. Event_MouseUp announces a release inside the
 * spot and then ends the press through a scope guard. DoMouseUp screens out releases for a
 * disabled button or one whose root surface has changed, and Detach drops the press state.
 * Archiving writes and reads the two mode flags and the hot spot list.
 */
#include "viewkit/views/VL2ButtonView.h"

#include <functional>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/VL2Graphics.h"

namespace {

// Containment with all four edges counted.
bool spotContains(const platform::Rect& spot, double x, double y) {
    // Right() and Bottom() are included, so a spot at Left 0 with Width 10 takes every x from 0 to
    // 10, both ends counted.
    return spot.Left <= x && x <= spot.Right() && spot.Top <= y && y <= spot.Bottom();
}

// Ends the button's press when the scope is left, normally or by an exception.
class PressEnd {
public:
    explicit PressEnd(std::function<void()> end) : end_(std::move(end)) {}
    // This also runs during stack unwinding, so an 'actn' handler or hook that throws still leaves
    // the button idle.
    ~PressEnd() {
        if (end_) end_();
    }
    PressEnd(const PressEnd&) = delete;
    PressEnd& operator=(const PressEnd&) = delete;

private:
    std::function<void()> end_;
};

}  // namespace

std::shared_ptr<platform::Object> VL2ButtonView::createInstance() { return platform::make<VL2ButtonView>(); }

// ---- Hot spots ----

std::shared_ptr<platform::Rect> VL2ButtonView::FindHotSpotAtPoint(const platform::Point& point) {
    // The fallback rectangle is checked against nothing and is new on each call, so any point hits
    // it, even one outside the view.
    if (HotSpot.empty()) return platform::make<platform::Rect>(0, 0, Width(), Height());
    // The scan runs in reverse. With spots A and then B overlapping, a point inside both returns
    // B, the spot lying above.
    for (auto it = HotSpot.rbegin(); it != HotSpot.rend(); ++it) {
        if (*it && spotContains(**it, point.X, point.Y)) return *it;
    }
    return nullptr;
}

std::shared_ptr<platform::Rect> VL2ButtonView::FindHotSpotWithTag(const platform::Variant& tag) {
    for (const auto& spot : HotSpot) {
        // Plain Rect entries fail the cast and are skipped, as are null entries.
        auto tagged = std::dynamic_pointer_cast<VL2TagRect>(spot);
        if (tagged && tagged->Tag == tag) return spot;
    }
    return nullptr;
}

int64_t VL2ButtonView::controlState() const {
    if (!Enabled) return VL2Control::State::Disabled;
    if (DownFrame && MouseWithin) return VL2Control::State::Pressed;
    return VL2Control::State::Normal;
}

void VL2ButtonView::endPress() {
    // This is read before clearing, so only a press that was in progress causes a repaint; a
    // second call finds both cleared and does not repaint.
    const bool pressed = DownFrame || MouseWithin;
    DownFrame = nullptr;
    MouseWithin = false;
    if (pressed && AutoRefresh) Refresh();
}

std::shared_ptr<VL2Graphics> VL2ButtonView::sharedGraphics(VL2Graphics& g) {
    // weak_from_this yields an owner only when g is already held by a shared_ptr; a graphics on
    // the stack gets nothing and is copied.
    if (auto owned = std::dynamic_pointer_cast<VL2Graphics>(g.weak_from_this().lock())) return owned;
    return g.Copy();
}

// ---- Mouse ----

VL2EventAnswer<bool> VL2ButtonView::Event_MouseDown(int64_t x, int64_t y) {
    // This is held weakly for DoMouseUp, which compares it with the root at release time.
    pressRoot_ = parent(/*root=*/true);
    DownFrame = FindHotSpotAtPoint({double(x), double(y)});
    MouseWithin = true;
    // In announcing mode the MouseDown hook never runs, and the press is taken only when it hit a
    // spot.
    if (AutoAnnounce) {
        if (AutoRefresh) Refresh();
        return DownFrame != nullptr;
    }
    // The hook's answer is ignored; whether the press is taken depends on DownFrame alone.
    MouseDown(x, y, DownFrame);
    if (!DownFrame) return false;
    if (AutoRefresh) Refresh();
    return true;
}

void VL2ButtonView::Event_MouseDrag(int64_t x, int64_t y) {
    // With no pressed spot, event mode still passes the drag on, with a null spot.
    if (!DownFrame) {
        if (!AutoAnnounce) MouseDrag(x, y, nullptr);
        return;
    }
    const auto spot = DownFrame;
    bool inside = spotContains(*spot, double(x), double(y));
    // An absent or false answer from the hook leaves the point counted as outside.
    if (!inside) inside = Event_ShouldDeliverMouseDrag(spot).value_or(false);
    if (inside) {
        if (!AutoAnnounce) MouseDrag(x, y, spot);
        // MouseWithin changes only with AutoRefresh; without it, it stays true from the press
        // until the release.
        if (AutoRefresh && !MouseWithin) {
            MouseWithin = true;
            Refresh();
        }
    } else if (AutoRefresh && MouseWithin) {
        MouseWithin = false;
        Refresh();
    }
}

void VL2ButtonView::Event_MouseUp(int64_t x, int64_t y) {
    const auto spot = DownFrame;
    // Measured before any hook runs, against the spot this press began on.
    const bool inside = spot && spotContains(*spot, double(x), double(y));
    // Whatever the announcement or the events do, the press is over afterwards.
    PressEnd end([this] { endPress(); });
    // Announcing mode with a spot: a release outside announces nothing. Inside, the spot goes out
    // under 'valu', and Event_Action runs only when triggering 'actn' answers false.
    if (AutoAnnounce && spot) {
        if (!inside) return;
        auto info = platform::make<platform::Dictionary>();
        info->set(ValueKey, spot);
        if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>(), info)) Event_Action(spot, x, y);
        return;
    }
    // In event mode the action comes before the MouseUp hook. The MouseUp hook also runs here in
    // announcing mode when the press hit no spot.
    if (inside) {
        Event_Action(spot, x, y);
        MouseUp(x, y, spot);
        return;
    }
    MouseUp(x, y, nullptr);
}

void VL2ButtonView::DoMouseUp(int64_t x, int64_t y) {
    // A window routes a release to the view that took the press even when that view has left it since: the button
    // of a closed sheet must not act.
    if (!Enabled || parent(/*root=*/true) != pressRoot_.lock()) {
        // The press ends without the view base seeing a release, so neither the MouseUp hook nor
        // any action runs.
        endPress();
        return;
    }
    VL2View::DoMouseUp(x, y);
}

void VL2ButtonView::Detach(bool refresh, bool quiet) {
    // This clears the press directly, with no repaint, unlike endPress.
    DownFrame = nullptr;
    MouseWithin = false;
    VL2View::Detach(refresh, quiet);
}

// ---- Painting ----

void VL2ButtonView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) { PaintRect(g, area); }

// ---- Archiving ----

void VL2ButtonView::encodeWithCoder(VL2Encoder& encoder) {
    VL2View::encodeWithCoder(encoder);
    encoder.encodeBoolean(AutoAnnounce, "autoannounce");
    encoder.encodeBoolean(AutoRefresh, "autorefresh");
    // The spots are archived by value, in list order.
    platform::VariantArray spots;
    for (const auto& spot : HotSpot) spots.emplace_back(spot);
    encoder.encodeObjectArray(spots, "hotspot", /*byReference=*/false);
}

void VL2ButtonView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    AutoAnnounce = decoder.decodeBoolean("autoannounce");
    AutoRefresh = decoder.decodeBoolean("autorefresh");
    platform::VariantArray current;
    for (const auto& spot : HotSpot) current.emplace_back(spot);
    const platform::Variant answer = decoder.decodeObjectArray("hotspot", platform::Variant::array(current));
    // A nil answer keeps the current HotSpot list.
    if (answer.isNil()) return;
    // The list is built apart and assigned only at the end, so an item that fails leaves HotSpot
    // unchanged.
    HotSpotList spots;
    for (const platform::Variant& item :
         *platform::require(answer.toArray(), "The archived hot spots are not a list.")) {
        spots.push_back(
            platform::require(archivedObject<platform::Rect>(item, "An archived hot spot is not a rectangle."),
                              "An archived hot spot is empty."));
    }
    HotSpot = std::move(spots);
}
