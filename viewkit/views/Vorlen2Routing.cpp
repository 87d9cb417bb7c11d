/*
 * Pointer routing over records the surface owns, passed by reference so that clearing or replacing
 * a record reaches the surface.
 */
#include "viewkit/views/Vorlen2Routing.h"

#include <utility>

namespace Vorlen2Engine {

bool VL2TrackPointer(std::shared_ptr<VL2View>& tracked, const std::shared_ptr<VL2View>& hit, int64_t x, int64_t y) {
    if (!hit) {
        VL2PointerLeft(tracked);
        return false;
    }
    // The old view is exited first; that call also clears the record, so the hit view is entered
    // next.
    if (tracked && tracked != hit) VL2PointerLeft(tracked);
    // When the hit is already the tracked view, the record is not empty and only DoMouseMove
    // follows.
    if (!tracked) {
        tracked = hit;
        hit->DoMouseEnter();
    }
    // A point x of 50 over a view at Left 20 reaches the view as 30.
    hit->DoMouseMove(x - hit->Left(), y - hit->Top());
    return true;
}

void VL2PointerLeft(std::shared_ptr<VL2View>& tracked) {
    // The record is cleared before DoMouseExit runs, so an exit that throws still leaves it empty.
    if (auto view = std::exchange(tracked, nullptr)) view->DoMouseExit();
}

void VL2RouteMouseDrag(VL2View& pressed, int64_t x, int64_t y) {
    if (pressed.CancelDragging) return;
    bool cancel = false;
    pressed.DoMouseDrag(x - pressed.Left(), y - pressed.Top(), cancel);
    // Once set, this stays set: every later drag returns at the first check.
    if (cancel) pressed.CancelDragging = true;
}

bool VL2RouteContextualMenuAction(std::shared_ptr<VL2View>& recorded, platform::MenuItem& item) {
    if (!recorded || !recorded->DoContextualMenuAction(item)) return false;
    recorded = nullptr;
    return true;
}

}  // namespace Vorlen2Engine
