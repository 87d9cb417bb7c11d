/*
 * Turns presses in a narrow arrow column into single steps of value, each followed by the 'actn'
 * event. Event_MouseDown notes which arrow is hit and when. Each Event_MouseDrag recomputes the
 * arrow under the pointer and steps again once RepeatDelay has passed. Event_MouseUp clears the
 * pressed look and then makes the final step. pressedStatus is shared by the mouse handlers and
 * Event_PaintRect, which fills the pressed half of the control. DoMouseUp and Detach reset it so
 * that no press outlives the control being disabled or detached.
 */
#include "viewkit/controls/VL2UpDownView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

// The arrow column's right edge, and how far the arrows reach from the middle row.
constexpr int64_t kColumnRight = 13;
// Sized to the control's own height. At a 16-pixel font, for example, the height is 22 and mid is
// 11, so rows 1 to 10 are up, rows 12 to 21 are down, and row 11 is neither.
constexpr int64_t kArrowReach = 10;
// The control's size in control-font line heights, and each arrow's in the control's size.
constexpr double kWidthRatio = 0.875;
constexpr double kHeightRatio = 1.375;
constexpr double kArrowWidthRatio = 0.428;
constexpr double kArrowHeightRatio = 0.136;

// As a double so that it subtracts directly from hitTime and compares with RepeatDelay.
double microsecondsNow() {
    return static_cast<double>(platform::PlatformApplication::current().services().microseconds());
}

// Truncates toward zero, so negative drawing coordinates round up rather than down.
int64_t whole(double value) { return static_cast<int64_t>(value); }

}  // namespace

// ---- Steps ----

void VL2UpDownView::didIncrement() {
    // The guard keeps value + 1 from overflowing a signed 64-bit value. At the limit only the
    // clamp runs, which still pulls a value above maximum down to maximum.
    if (value < std::numeric_limits<int64_t>::max())
        value = std::min(maximum, value + 1);
    else
        value = std::min(maximum, value);
    EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>());
}

void VL2UpDownView::didDecrement() {
    if (value > std::numeric_limits<int64_t>::min())
        value = std::max(value - 1, minimum);
    else
        value = std::max(value, minimum);
    EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>());
}

platform::Size VL2UpDownView::IntrinsicSize() {
    auto font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    return {kWidthRatio * font->Height, kHeightRatio * font->Height};
}

// ---- The press ----

bool VL2UpDownView::inArrowColumn(int64_t x) const { return 0 < x && x <= kColumnRight; }

int64_t VL2UpDownView::zoneAt(int64_t x, int64_t y) const {
    if (!inArrowColumn(x)) return NotPressed;
    const int64_t mid = Height() / 2;
    if (mid - kArrowReach <= y && y < mid) return UpPressed;
    if (mid < y && y <= mid + kArrowReach) return DownPressed;
    return NotPressed;
}

VL2EventAnswer<bool> VL2UpDownView::Event_MouseDown(int64_t x, int64_t y) {
    pressedStatus = NotPressed;
    // A press outside the column is still taken (true), but hitTime is not reset and nothing is
    // repainted.
    if (!inArrowColumn(x)) return true;
    pressedStatus = zoneAt(x, y);
    hitTime = microsecondsNow();
    Refresh();
    return true;
}

void VL2UpDownView::Event_MouseDrag(int64_t x, int64_t y) {
    pressedStatus = zoneAt(x, y);
    // The zone is recomputed first, so dragging from one arrow onto the other repeats in the new
    // direction. Dragging off both arrows stops repeating without ending the press.
    const bool repeating = microsecondsNow() - hitTime >= RepeatDelay;
    if (repeating && pressedStatus == UpPressed) didIncrement();
    if (repeating && pressedStatus == DownPressed) didDecrement();
    Refresh();
}

void VL2UpDownView::Event_MouseUp(int64_t, int64_t) {
    // Copied before endPress, because endPress clears pressedStatus and the step must follow that
    // clearing.
    const int64_t status = pressedStatus;
    endPress();
    if (status == UpPressed) didIncrement();
    if (status == DownPressed) didDecrement();
}

void VL2UpDownView::endPress() {
    const bool pressed = pressedStatus != NotPressed;
    pressedStatus = NotPressed;
    if (pressed) Refresh();
}

void VL2UpDownView::DoMouseUp(int64_t x, int64_t y) {
    // Returning without the base's handling keeps Event_MouseUp, and so any step, from running.
    if (!Enabled) {
        endPress();
        return;
    }
    VL2View::DoMouseUp(x, y);
}

void VL2UpDownView::Detach(bool refresh, bool quiet) {
    pressedStatus = NotPressed;
    VL2View::Detach(refresh, quiet);
}

// ---- Painting ----

void VL2UpDownView::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const double w = static_cast<double>(Width());
    const double h = static_cast<double>(Height());
    // Half the width as the corner radius gives fully rounded ends. A width of 14, for example,
    // gives a radius of 7.
    const int64_t arc = Width() / 2;
    g.setForeColor(theme->BackgroundColor);
    g.FillRoundRect(0, 0, Width(), Height(), arc, arc);
    g.setForeColor(Enabled ? theme->PrimaryColor : theme->DisabledPrimaryColor);
    g.DrawRoundRect(0, 0, Width(), Height(), arc, arc);

    const platform::Color onPrimary = theme->StandardTextColor(theme->PrimaryColor);
    const platform::Color onBackground = theme->StandardTextColor(theme->BackgroundColor);
    platform::Color up = onBackground;
    platform::Color down = onBackground;
    if (pressedStatus == UpPressed) {
        up = onPrimary;
        g.setForeColor(theme->PrimaryColor);
        g.FillRoundRect(0, 0, Width(), whole(h / 2), arc, arc);
    } else if (pressedStatus == DownPressed) {
        down = onPrimary;
        g.FillRoundRect(0, whole(h / 2), Width(), whole(h / 2), arc, arc);
    }

    // At width 14 and height 22: arrow 6 by 3, left 4, up arrow at y 4 (centred in the upper
    // half), down arrow at y 15 (centred in the lower half).
    const double arrowWidth = std::ceil(w * kArrowWidthRatio);
    const double arrowHeight = std::ceil(h * kArrowHeightRatio);
    const int64_t left = whole(w / 2 - arrowWidth / 2);
    g.setForeColor(Enabled ? down : theme->DisabledPrimaryColor);
    g.FillArrow(left, whole(h / 4 - arrowHeight / 2 + h / 2), whole(arrowWidth), whole(arrowHeight),
                VL2Graphics::ArrowDown);
    g.setForeColor(Enabled ? up : theme->DisabledPrimaryColor);
    g.FillArrow(left, whole(h / 2 - (arrowHeight / 2 + h / 4)), whole(arrowWidth), whole(arrowHeight),
                VL2Graphics::ArrowUp);
}
