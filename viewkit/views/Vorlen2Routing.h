#pragma once

#include <cstdint>
#include <memory>

#include "viewkit/views/VL2View.h"

// The pointer routing a surface does one level down, over its own views: the window host for its root views, a
// container for its subviews. The surface keeps its records (the tracked view under the pointer, the view under the
// last contextual click) and hands them in; positions are in the surface's coordinates and reach a view made local
// (less its Left and Top). Exceptions from the views pass out; a record already changed stays changed.
namespace Vorlen2Engine {

// Makes hit the tracked view: the old tracked view's DoMouseExit before the new one's DoMouseEnter, then the hit's
// DoMouseMove. A null hit only lets go of the tracked view. Answers whether a view was hit.
bool VL2TrackPointer(std::shared_ptr<VL2View>& tracked, const std::shared_ptr<VL2View>& hit, int64_t x, int64_t y);
// The tracked view's DoMouseExit, and the record cleared.
void VL2PointerLeft(std::shared_ptr<VL2View>& tracked);
// A drag of the press the view took; nothing once the view cancelled its dragging, and a view that cancels now
// gets CancelDragging set.
void VL2RouteMouseDrag(VL2View& pressed, int64_t x, int64_t y);
// The chosen contextual item to the recorded view: true (and the record cleared) when it handled it; false when
// there is no record or the view declined (the record stays).
bool VL2RouteContextualMenuAction(std::shared_ptr<VL2View>& recorded, platform::MenuItem& item);

}  // namespace Vorlen2Engine
