#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "viewkit/core/VL2Object.h"

// Stands in for another object, its target, which it holds only weakly: every operation of the object
// protocol and the responder link go to the target as it is at the moment of the call. The window host hands
// one out as its first responder, the notification centre reaches each observer through one, and a symbolic
// target resolves into one before it asks or sends.
class VL2Proxy : public platform::Object, public VL2Object, public VL2Responder {
public:
    // A new proxy for the target (a null target gives a proxy whose target reads null).
    static std::shared_ptr<VL2Proxy> proxyWithTarget(const std::shared_ptr<VL2Object>& target);

    // Null when never set or when the target has been freed.
    std::shared_ptr<VL2Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<VL2Object>& target) { target_ = target; }

    std::shared_ptr<VL2Responder> nextResponder() override;
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override;

    // Observing callbacks are not passed on.
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override;
    // The target's action with a fresh copy of the arguments; more than ten raise OutOfBoundsException and the
    // target is not called; a gone target raises NilObjectException.
    platform::Variant performMethod(const std::string& name, const platform::VariantArray& args) override;
    // The target's answer; a gone target raises NilObjectException.
    bool respondsToMethod(const std::string& name) override;
    // Delivers the message to the target with the sender unchanged; a gone target raises OutOfBoundsException.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // 0 when both proxies stand for the same live object or both targets are gone; otherwise 1 when this
    // proxy's target lives, -1 when it is gone. A null other raises NilObjectException.
    int64_t Operator_Compare(const std::shared_ptr<VL2Proxy>& other) const;

private:
    std::weak_ptr<VL2Object> target_;
};
