/*
 * Gives a menu item an action that it resolves to a receiver at two moments, each time from
 * scratch. When the menu bar opens, Event_MenuBarSelected decides the enabled state: an item
 * without an action or without a receiver is disabled, and a receiver that validates menu items
 * has the final say. When the item is chosen, Event_MenuItemSelected sends the action with the
 * item as its argument. The receiver is the explicit target while that object lives, otherwise
 * whatever responder() finds. The event-binding table is a separate store that neither path uses.
 */
#include "viewkit/desktop/VL2MenuItem.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/Vorlen2Engine.h"

using platform::Variant;

// Auto-enabling is turned off so that only Event_MenuBarSelected sets the enabled state.
VL2MenuItem::VL2MenuItem() : EventHandlerTable(platform::make<VL2EventHandlerTable>()) { setAutoEnabled(false); }

// The table is released when the item goes.
VL2MenuItem::~VL2MenuItem() { EventHandlerTable->Release(); }

std::shared_ptr<VL2MenuItem> VL2MenuItem::Separator() {
    auto item = platform::make<VL2MenuItem>();
    item->setText("-");
    return item;
}

std::shared_ptr<VL2Object> VL2MenuItem::responder() {
    // Looks for an object that answers the action, passing the item itself as the argument.
    return Vorlen2Engine::VL2MessageFindResponder(Variant(), actionSelector, Variant(selfAs<VL2MenuItem>()));
}

void VL2MenuItem::Event_MenuBarSelected() {
    // No action means nothing could receive it, so the item is disabled; Separator items fall
    // here.
    if (actionSelector.empty()) {
        setEnabled(false);
        return;
    }
    // An explicit target that has been freed locks to null, and the search falls back to the
    // responder lookup.
    std::shared_ptr<VL2Object> receiver = target();
    if (!receiver) {
        receiver = responder();
        if (!receiver) {
            setEnabled(false);
            return;
        }
    }
    // Only the object that would receive the action is asked; without a validator the item is enabled.
    if (!Vorlen2Engine::VL2MessageFound(receiver, VL2ActionNames::ValidateMenuItem)) {
        setEnabled(true);
        return;
    }
    auto self = Vorlen2Engine::VL2ObjectVariant(Vorlen2Engine::VL2ObjectPointer(*this));
    // The validator's reply, read as a Boolean, becomes the enabled state.
    setEnabled(Vorlen2Engine::VL2MessageSend(receiver, VL2ActionNames::ValidateMenuItem, self).toBool());
}

bool VL2MenuItem::Event_MenuItemSelected() {
    // True marks an item without an action as handled.
    if (actionSelector.empty()) return true;
    auto self = Vorlen2Engine::VL2ObjectVariant(Vorlen2Engine::VL2ObjectPointer(*this));
    if (std::shared_ptr<VL2Object> receiver = target()) {
        Vorlen2Engine::VL2MessageSend(receiver, actionSelector, self);
        // False even after a successful send.
        return false;
    }
    // When no responder is found, nothing is sent and the result is still false.
    if (std::shared_ptr<VL2Object> receiver = responder())
        Vorlen2Engine::VL2MessageSend(receiver, actionSelector, self);
    return false;
}

void VL2MenuItem::addTarget_Deprecated(const std::shared_ptr<VL2Object>& target, int64_t eventCode,
                                       const std::string& category, int64_t selector,
                                       std::shared_ptr<VL2EventDataArray> data) {
    EventHandlerTable->addTarget(target, eventCode, category, selector, std::move(data));
}

void VL2MenuItem::removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode) {
    EventHandlerTable->removeTarget(target, eventCode);
}

void VL2MenuItem::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                         const std::shared_ptr<platform::Dictionary>&) {}

void VL2MenuItem::VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) {}

namespace Vorlen2Utilities {

std::shared_ptr<VL2MenuInfo> VL2MenuItemToMenuInfo(const std::shared_ptr<platform::MenuItem>& item) {
    // Raises on a null item before anything is read.
    platform::require(item, "There is no menu item to describe.");
    auto info = platform::make<VL2MenuInfo>();
    info->Enabled = item->isEnabled();
    info->Tag = item->tag();
    info->Text = item->text();
    return info;
}

}  // namespace Vorlen2Utilities
