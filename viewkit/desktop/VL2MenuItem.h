#pragma once

#include <memory>
#include <string>

#include "platform/Variant.h"
#include "platform/ui/Menus.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Object.h"

// A menu item that carries the name of an action. When the menus are about to show it enables itself by
// asking the object that would receive the action (VL2ActionNames::ValidateMenuItem); when chosen it sends the action
// by name, with itself as the one argument, to that object: its explicit target (held weakly) if set, else the
// first object along the front window's responder chains that answers the action. Nothing is remembered
// between the two: the receiver is found again at each.
class VL2MenuItem : public platform::MenuItem, public VL2NamedActions, public VL2MenuItemContext {
public:
    // Not auto-enabled: the item's own handler sets its enabled state whenever the menus open.
    VL2MenuItem();
    ~VL2MenuItem() override;

    // A new item whose text is "-"; with no action it is always disabled.
    static std::shared_ptr<VL2MenuItem> Separator();

    std::shared_ptr<VL2Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<VL2Object>& object) { target_ = object; }

    void Event_MenuBarSelected() override;
    // True (handled) only for an item without an action; false after sending and when nobody answered.
    bool Event_MenuItemSelected() override;

    // Binds an event code of the item's own table to a message (the table's message form).
    void addTarget_Deprecated(const std::shared_ptr<VL2Object>& target, int64_t eventCode, const std::string& category,
                              int64_t selector, std::shared_ptr<VL2EventDataArray> data = nullptr);
    void removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode);

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // The action name; empty: the item has no action.
    std::string actionSelector;
    // The item's own event-binding table; it takes no part in enabling or sending.
    std::shared_ptr<VL2EventHandlerTable> EventHandlerTable;

private:
    // The object that would receive the action now, or null.
    std::shared_ptr<VL2Object> responder();

    std::weak_ptr<VL2Object> target_;
};

// A copy of a menu item's visible state, so that a chosen item can travel in event data.
class VL2MenuInfo : public platform::Object {
public:
    bool Enabled = false;
    platform::Variant Tag;
    std::string Text;
};

namespace Vorlen2Utilities {

// The item's enabled state, tag and text; any platform menu item is accepted. Null raises NilObjectException.
std::shared_ptr<VL2MenuInfo> VL2MenuItemToMenuInfo(const std::shared_ptr<platform::MenuItem>& item);

}  // namespace Vorlen2Utilities
