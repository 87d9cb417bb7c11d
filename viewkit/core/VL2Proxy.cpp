/*
 * Forwards the object protocol to a weakly held target, reading it through target() at every call.
 * A freed target therefore shows up as null, and the engine's checks raise on it. Responder links
 * are read from and written to the target when it is a VL2Responder.
 */
#include "viewkit/core/VL2Proxy.h"

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Engine.h"

using platform::Variant;
using platform::VariantArray;

namespace {
// The most arguments performMethod passes on; eleven or more raise before the target is touched.
constexpr size_t kMaxForwardedArguments = 10;
}

std::shared_ptr<VL2Proxy> VL2Proxy::proxyWithTarget(const std::shared_ptr<VL2Object>& target) {
    auto proxy = platform::make<VL2Proxy>();
    proxy->setTarget(target);
    return proxy;
}

std::shared_ptr<VL2Responder> VL2Proxy::nextResponder() {
    auto responder = std::dynamic_pointer_cast<VL2Responder>(target());
    // A target that is gone or is not a responder ends the chain here with null.
    return responder ? responder->nextResponder() : nullptr;
}

void VL2Proxy::setNextResponder(const std::shared_ptr<VL2Responder>& next) {
    // When the target is gone or is not a responder, the link is dropped without notice.
    if (auto responder = std::dynamic_pointer_cast<VL2Responder>(target())) responder->setNextResponder(next);
}

void VL2Proxy::observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                      const std::shared_ptr<platform::Dictionary>&) {}

Variant VL2Proxy::performMethod(const std::string& name, const VariantArray& args) {
    if (args.size() > kMaxForwardedArguments) {
        throw platform::OutOfBoundsException("A proxy forwards at most " + std::to_string(kMaxForwardedArguments) +
                                             " arguments.");
    }
    // The receiver gets its own array with the same values, never the caller's.
    VariantArray copy(args);
    return Vorlen2Engine::VL2MessageSend(target(), name, copy);
}

bool VL2Proxy::respondsToMethod(const std::string& name) { return Vorlen2Engine::VL2MessageFound(target(), name); }

void VL2Proxy::VL2Object_Action(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Message>& message) {
    Vorlen2Engine::VL2SendMessage(sender, target(), message);
}

int64_t VL2Proxy::Operator_Compare(const std::shared_ptr<VL2Proxy>& other) const {
    platform::require(other, "There is no proxy to compare with.");
    std::shared_ptr<VL2Object> mine = target();
    // Compares target addresses, so two proxies for different live targets each give 1 when
    // compared with the other.
    if (mine == other->target()) return 0;
    return mine ? 1 : -1;
}
