#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Geometry.h"
#include "platform/Variant.h"

// Input helpers for views that handle the mouse and keys themselves.
namespace Vorlen2Utilities {

// The platform's tick count, sixtieths of a second (the desktop's clock, which tests drive).
int64_t VL2Ticks();

// Clicks within this many ticks of a series' first click continue the series.
int64_t VL2DoubleClickTime();
// Counts clicks on one object across the whole program: true when this click continues the series on the same
// object within the double-click time of the series' first click, and then count receives the clicks so far
// (2 for a double click); false when it starts a new series, leaving count alone. The object of the series is
// held weakly and compared by identity, so a new object made where a freed one lived starts a new series.
bool VL2CheckClickCount(const platform::Variant& object, int64_t& count);
bool VL2CheckDoubleClick(const platform::Variant& object);
// Hides the pointer until the mouse moves (while the user types).
void VL2ObscureCursor();

// A list of rectangles carried in one dictionary: each rectangle object is a key (with a Nil value), so the
// same object listed twice is one key. From the dictionary the keys come back in its own order; a key that is
// not a rectangle raises IllegalCastException, a null dictionary NilObjectException.
using VL2RectList = std::vector<std::shared_ptr<platform::Rect>>;
std::shared_ptr<platform::Dictionary> VL2RectListToDictionary(const VL2RectList& list);
VL2RectList VL2RectListFromDictionary(const std::shared_ptr<platform::Dictionary>& dictionary);

}  // namespace Vorlen2Utilities

// The one-character key texts of Escape and the arrow keys, as key-down handlers receive them.
namespace Vorlen2Keyboard {

std::string VL2KeyboardEscapeKey();
std::string VL2KeyboardLeftKey();
std::string VL2KeyboardRightKey();
std::string VL2KeyboardUpKey();
std::string VL2KeyboardDownKey();

}  // namespace Vorlen2Keyboard
