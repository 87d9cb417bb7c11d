#pragma once

// What the controls share that take the keyboard focus without typing text (the popup menu, the segmented control,
// the state buttons): the keys that work them and the ring that shows which of them has the focus.
//
// Rules:
// - such a control takes the focus only from Tab and Shift-Tab (and from code), never from a click, so a click
//   leaves the focus where the user put it;
// - Space presses the focused control; the arrows step it; Tab, Return, Enter and Escape are left to the window
//   (the focus order and the sheet's default and cancel buttons);
// - the ring is drawn over the control's own drawing, two units wide just inside the rectangle it marks (the whole
//   control, or a check box's box), in the theme's primary colour, while the control has the focus.
// Failures: drawing the ring needs the application's theme (NilObjectException otherwise).

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class VL2Graphics;

namespace VL2KeyboardControl {

// The space bar.
bool isPressKey(const std::string& key);
// Which way an arrow key steps a list shown top to bottom (Up -1, Down +1) or a row shown left to right (Left -1,
// Right +1); 0 for every other key, and for the arrows of the other axis.
int64_t verticalStep(const std::string& key);
int64_t horizontalStep(const std::string& key);
// The focus ring just inside the rectangle (the control's own coordinates), its corners rounded by the arc (0: square).
void drawFocusRing(VL2Graphics& g, const platform::Rect& marked, int64_t arc);

}  // namespace VL2KeyboardControl
