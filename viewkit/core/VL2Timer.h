#pragma once

#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VL2ObjectAlias.h"

// A timer that runs no code of its own: at each firing it sends its selector by name to its target (when the
// target answers it) and then delivers its message to the target. Target and caller are held weakly (an alias
// target also strongly, since nothing else owns it). A firing does nothing for a step whose object is missing:
// no method without a live target, no message without a live target or without a message.
class VL2Timer : public platform::Timer, public VL2NamedActions {
public:
    // The sender of the message; the timer itself when none is set or it is gone.
    std::shared_ptr<VL2Object> caller() const { return caller_.lock(); }
    void setCaller(const std::shared_ptr<VL2Object>& object) { caller_ = object; }
    std::shared_ptr<VL2Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<VL2Object>& object);

    // Delivered at every firing; the same instance each time, never reset by the timer.
    std::shared_ptr<VL2Message> message;
    // Sent by name, without arguments, at every firing.
    std::string selector;

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    // A timer is an action source, never a receiver: a message raises OutOfBoundsException.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

protected:
    void Event_Action() override;

private:
    std::weak_ptr<VL2Object> caller_;
    std::shared_ptr<VL2ObjectAlias> objectAlias_;
    std::weak_ptr<VL2Object> target_;
};
