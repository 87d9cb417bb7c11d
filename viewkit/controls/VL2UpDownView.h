#pragma once

// VL2UpDownView: the stepper, a narrow rounded control with an up arrow in its upper half and a down arrow in
// its lower half. A click on an arrow steps value by one towards maximum or minimum and fires 'actn' (also when
// the bound holds the value where it was); holding an arrow repeats the step at every drag report once half a
// second has passed since the press. It does not show its value.
//
// Rules:
// - The arrows answer in the column 0 < x <= 13 whatever the width: the up arrow 10 rows above the middle row
//   (mid - 10 <= y < mid), the down arrow 10 rows below it (mid < y <= mid + 10), mid being half the height
//   truncated; the middle row and everything else belong to no arrow. A press anywhere is taken.
// - A press on an arrow notes the platform's microsecond clock; each drag report on an arrow 500000 us or more
//   after it steps once in that arrow's direction; the release steps once more when the pointer is on an arrow.
//   There is no timer: the window reports drags every 30 ms while the button is held.
// - Steps stop at the bounds and at the 64-bit limits: value never wraps around. value, minimum and maximum are
//   plain fields that assigning does not clamp.
// - The pressed look ends with the release (before its step fires, so a throwing handler cannot leave it on),
//   with a release that reaches the stepper after it was disabled (no step then) and with detaching.
//
// Failures: an exception from an 'actn' handler passes out of the mouse handler, the value already stepped.
// Measuring and painting need the application's theme (with a control font to measure; NilObjectException
// otherwise). The stepper is not registered with the coding factory and archives as the view base.

#include <cstdint>
#include <memory>

#include "platform/Object.h"
#include "viewkit/views/VL2View.h"

class VL2UpDownView : public VL2View {
public:
    // pressedStatus: no arrow, the up arrow (increment), the down arrow (decrement).
    static constexpr int64_t NotPressed = 0;
    static constexpr int64_t UpPressed = 1;
    static constexpr int64_t DownPressed = 2;
    // How long an arrow is held before drag reports repeat the step, in microseconds.
    static constexpr int64_t RepeatDelay = 500000;
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");

    // value := the smaller of maximum and value + 1, then 'actn'.
    void didIncrement();
    // value := the larger of minimum and value - 1, then 'actn'.
    void didDecrement();
    // 0.875 by 1.375 control-font line heights; not rounded.
    platform::Size IntrinsicSize() override;
    // The arrow at a local point: UpPressed, DownPressed or NotPressed.
    int64_t zoneAt(int64_t x, int64_t y) const;

    // A release that reaches the stepper after it was disabled ends the press without a step.
    void DoMouseUp(int64_t x, int64_t y) override;
    // Ends the press in progress, then detaches.
    void Detach(bool refresh = false, bool quiet = false) override;

    // ---- Fields ----
    int64_t value = 0;
    int64_t minimum = 0;
    int64_t maximum = 0;
    int64_t pressedStatus = NotPressed;
    // The microsecond clock at the press.
    double hitTime = 0;

protected:
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;

private:
    bool inArrowColumn(int64_t x) const;
    // pressedStatus back to NotPressed, repainting when it was not.
    void endPress();
};
