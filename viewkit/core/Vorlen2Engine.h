#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Variant.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"

// Acting by name and delivering messages: the engine every sender goes through.
namespace Vorlen2Engine {

// A plain action delegate without parameters.
using ActionDelegate = std::function<void()>;

// Sends the action name to the target with the arguments and answers the target's result. The target's
// performMethod gets this very argument list. A null target raises NilObjectException before anything is
// called; an unanswered name raises VL2MethodNotFoundException from the target.
platform::Variant VL2MessageSend(const std::shared_ptr<VL2Object>& target, const std::string& name,
                                 const platform::VariantArray& args);

// The same with the arguments written out: VL2MessageSend(target, "didFinish", senderVariant, 3).
template <class... Args>
requires(!(sizeof...(Args) == 1 &&
           (std::is_same_v<std::remove_cvref_t<Args>, platform::VariantArray> && ...))) platform::Variant
    VL2MessageSend(const std::shared_ptr<VL2Object>& target, const std::string& name, Args&&... args) {
    platform::VariantArray list{platform::Variant(std::forward<Args>(args))...};
    return VL2MessageSend(target, name, list);
}

// The target's respondsToMethod answer; a null target raises NilObjectException.
bool VL2MessageFound(const std::shared_ptr<VL2Object>& target, const std::string& name);

// The object that answers name, or null. With a start object its responder chain is searched (the start
// first); without one the context decides: a surface's focus view chain, a view's root surface focus chain,
// the front window for a menu item, a responder's own chain; with neither, the front window's focus view
// chain and then the window's chain. An empty name raises NilObjectException. Every walk along nextResponder
// stops when it meets an object it has already visited, so a cycle of links ends the search.
std::shared_ptr<VL2Object> VL2MessageFindResponder(const platform::Variant& start, const std::string& name,
                                                   const platform::Variant& context);

// Delivers the message to the target: target->VL2Object_Action(sender, message). The message's result is not
// reset first. A null message raises NilObjectException, a null target OutOfBoundsException.
void VL2SendMessage(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Object>& target,
                    const std::shared_ptr<VL2Message>& message);

// Passes a message a receiver did not handle on to next, keeping its sender. With no next object the result
// becomes NoNextResponder; when the forwarder is the sender itself it becomes ReturnedToSender, so a message
// never rises past the object that sent it. Only the forwarder's identity is used.
void VL2ForwardMessage(const VL2Object* forwarder, const std::shared_ptr<VL2Object>& sender,
                       const std::shared_ptr<VL2Object>& next, const std::shared_ptr<VL2Message>& message);

// The chain search alone: start itself when it answers name, else the first object along its nextResponder
// links that answers it. Objects of the chain that are not VL2Objects are passed over, their links followed.
std::shared_ptr<VL2Object> VL2ChainFindResponder(const std::shared_ptr<platform::Object>& start,
                                                 const std::string& name);

}  // namespace Vorlen2Engine
