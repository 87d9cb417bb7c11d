// The view's entry points for window state, menus, keys, the mouse and drag and drop: each applies the view's
// gates and raises the matching event. (Opening, activation, painting and the pointer's entering and leaving
// are in VL2View.cpp.)

#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/views/VL2PushButtonKeys.h"
#include "viewkit/views/VL2View.h"

namespace {

// Ctrl is both the Command and the Control key on Linux keyboards.
bool commandKeyHeld() {
    // Without a current application no modifier counts as held.
    if (!platform::PlatformApplication::hasCurrent()) return false;
    const platform::Modifiers held = platform::PlatformApplication::current().services().modifiers();
    return held.command || held.control;
}

// False without a current application, so every press then counts as an ordinary one.
bool pressIsContextual() {
    return platform::PlatformApplication::hasCurrent() &&
           platform::PlatformApplication::current().services().isContextualClick();
}

// A function-local static: the slot is created on first use and is shared by every view.
std::shared_ptr<VL2PushButtonKeys>& pushButtonKeySlot() {
    static std::shared_ptr<VL2PushButtonKeys> handler;
    return handler;
}

}  // namespace

namespace Vorlen2Engine {

std::shared_ptr<VL2PushButtonKeys> VL2PushButtonKeyHandler() { return pushButtonKeySlot(); }

void VL2SetPushButtonKeyHandler(std::shared_ptr<VL2PushButtonKeys> handler) {
    // A null handler turns off the cancel and default button keys in DoKeyDown.
    pushButtonKeySlot() = std::move(handler);
}

}  // namespace Vorlen2Engine

// ---- Window state ----

void VL2View::DoMaximize() { Event_Maximize(); }

void VL2View::DoMinimize() { Event_Minimize(); }

void VL2View::DoRestore() { Event_Restore(); }

// An unanswered event gives false, so the close goes ahead.
bool VL2View::DoCancelClose(bool appQuitting) { return Event_CancelClose(appQuitting).value_or(false); }

// ---- Menus ----

void VL2View::DoEnableMenuItems() {
    if (Enabled) Event_EnableMenuItems();
}

bool VL2View::DoConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
    // A disabled view builds no menu; an unanswered event counts as not handled.
    return Enabled && Event_ConstructContextualMenu(base, x, y).value_or(false);
}

bool VL2View::DoContextualMenuAction(platform::MenuItem& item) {
    return Enabled && Event_ContextualMenuAction(item).value_or(false);
}

// ---- Keys ----

bool VL2View::DoKeyDown(const std::string& key) {
    // A key pressed with Command or Control held is reported as handled before the Enabled gate,
    // so neither the view's event nor the push-button keys see it.
    if (commandKeyHeld()) return true;
    if (!Enabled) return false;
    // The view's own handler goes first; only a key it leaves unhandled can trigger the cancel or
    // default button.
    if (Event_KeyDown(key).value_or(false)) return true;
    auto buttons = Vorlen2Engine::VL2PushButtonKeyHandler();
    if (!buttons) return false;
    // The cancel key is tested before the default key, so a key that matches both fires the cancel
    // button.
    if (buttons->isCancelButtonKey(key)) return buttons->performCancelButtonNearView(selfAs<VL2View>());
    if (buttons->isDefaultButtonKey(key)) return buttons->performDefaultButtonNearView(selfAs<VL2View>());
    return false;
}

// ---- Mouse ----

bool VL2View::DoMouseDown(int64_t x, int64_t y) {
    if (!Enabled) return false;
    // A contextual press the view does not take returns here, before the two flags below are
    // reset.
    if (pressIsContextual() && !doesHandleContextualClick()) return false;
    // Each accepted press clears both flags, so a drag cancelled during the previous press does
    // not carry over.
    mMouseUpCalled = false;
    CancelDragging = false;
    return Event_MouseDown(x, y).value_or(false);
}

void VL2View::DoMouseDrag(int64_t x, int64_t y, bool& cancelled) {
    if (!Enabled) return;
    // Once the drag is cancelled, each further drag only reports cancelled and raises no event.
    if (CancelDragging) {
        cancelled = true;
        return;
    }
    Event_MouseDrag(x, y);
    // If a handler set CancelDragging during this drag, the mouse-up is raised now and
    // mMouseUpCalled is set, so DoMouseUp swallows the real release once.
    if (CancelDragging && !mMouseUpCalled) {
        DoMouseUp(x, y);
        mMouseUpCalled = true;
    }
}

void VL2View::DoMouseUp(int64_t x, int64_t y) {
    if (!Enabled) return;
    // This is the release after a cancelled drag: its event was already raised from DoMouseDrag,
    // so it is dropped and the flag is cleared for the next press.
    if (mMouseUpCalled) {
        mMouseUpCalled = false;
        return;
    }
    Event_MouseUp(x, y);
}

void VL2View::DoMouseMove(int64_t x, int64_t y) {
    if (Enabled) Event_MouseMove(x, y);
}

bool VL2View::DoMouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
    return Enabled && Event_MouseWheel(x, y, deltaX, deltaY).value_or(false);
}

// ---- Drag and drop ----

bool VL2View::DoDragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    // Only an accepted enter opens the drag; DoDragOver, DoDragExit and DoDropObject do nothing
    // until mDragOver is set.
    if (!Enabled || !Event_DragEnter(drag, action).value_or(false)) return false;
    mDragOver = true;
    return true;
}

bool VL2View::DoDragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    return Enabled && mDragOver && Event_DragOver(x, y, drag, action).value_or(false);
}

void VL2View::DoDragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (!Enabled || !mDragOver) return;
    // Cleared before the event, so a second exit for the same drag raises nothing.
    mDragOver = false;
    Event_DragExit(drag, action);
}

void VL2View::DoDropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
    if (!Enabled || !mDragOver) return;
    // A drop closes the drag like an exit does, so a later exit for the same drag raises nothing.
    mDragOver = false;
    Event_DropObject(drag, action);
}
