/*
 * Drives a firing: it sends the selector by name to the target when the target answers it, then
 * delivers the message with the caller, or the timer itself, as sender. An alias target is also
 * owned here so that its weak hold does not lapse.
 */
#include "viewkit/core/VL2Timer.h"

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Engine.h"

void VL2Timer::setTarget(const std::shared_ptr<VL2Object>& object) {
    target_ = object;
    // Keeps a strong hold on an alias target. Any other object clears that hold, releasing an
    // earlier alias.
    objectAlias_ = std::dynamic_pointer_cast<VL2ObjectAlias>(object);
}

void VL2Timer::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                      const std::shared_ptr<platform::Dictionary>&) {}

void VL2Timer::VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) {
    throw platform::OutOfBoundsException("A timer sends messages and receives none.");
}

void VL2Timer::Event_Action() {
    // The target is read afresh for each step: the method may free it.
    if (auto receiver = target(); receiver && Vorlen2Engine::VL2MessageFound(receiver, selector)) {
        Vorlen2Engine::VL2MessageSend(receiver, selector, platform::VariantArray{});
    }
    auto receiver = target();
    if (!receiver || !message) return;
    std::shared_ptr<VL2Object> sender = caller();
    // Without a live caller, the timer stands as the sender.
    if (!sender) sender = Vorlen2Engine::VL2ObjectPointer(*this);
    Vorlen2Engine::VL2SendMessage(sender, receiver, message);
}
