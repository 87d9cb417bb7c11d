/*
 * Sends property and compare messages to objects and answers property messages on the receiving
 * side. The sending helpers build a message of one category and selector, put the property names
 * into its params as keys, send it with no sender and read back its result and reply.
 * VL2AnswerPropertyMessage turns a received property message into calls on a VL2PropertyOwner and
 * fills in the reply and result the sending helpers then read. The compare helpers send a compare
 * message from one object to the other, except that two aliases are compared directly.
 */
#include "viewkit/core/VorlenStandardProperties.h"

#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "viewkit/core/VL2ObjectAlias.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/core/Vorlen2Extends.h"

using platform::Variant;
using Vorlen2Engine::VL2MessageResult;

namespace {

// Only the category and selector are set here; each caller fills the params itself before sending.
std::shared_ptr<VL2Message> propertyMessage(int64_t selector) {
    auto message = platform::make<VL2Message>();
    message->category = VorlenStandardProperties::PropertyCategory;
    message->selector = selector;
    return message;
}

}  // namespace

namespace VorlenStandardProperties {

Variant VL2ObjectGetProperty(const std::shared_ptr<VL2Object>& object, const Variant& name, const Variant& fallback) {
    auto message = propertyMessage(GetPropertySelector);
    // A get needs only the keys: the receiver reads the params' keys, so the value is an empty
    // placeholder.
    message->params->set(name, Variant());
    Vorlen2Engine::VL2SendMessage(nullptr, object, message);
    // Any result other than Handled gives the fallback, including a receiver that ignores property
    // messages.
    if (message->result != VL2MessageResult::Handled) return fallback;
    // A dictionary is what VL2AnswerPropertyMessage replies with; a name it holds no answer for
    // falls back through FindValue.
    if (auto answers = message->reply.isObject() ? message->reply.toObjectOf<platform::Dictionary>() : nullptr) {
        return Vorlen2Extends::FindValue(answers, name, fallback);
    }
    return message->reply;
}

bool VL2ObjectHasProperty(const std::shared_ptr<VL2Object>& object, const platform::VariantArray& names) {
    auto message = propertyMessage(HasPropertySelector);
    // Each name becomes a key of the params; the receiver gets them all in one message.
    for (const Variant& name : names) message->params->set(name, Variant());
    Vorlen2Engine::VL2SendMessage(nullptr, object, message);
    if (message->result != VL2MessageResult::Handled) return false;
    // A reply that is not a Boolean reads as false, even when the message was handled.
    return message->reply.isBoolean() && message->reply.toBool();
}

void VL2ObjectSetProperty(const std::shared_ptr<VL2Object>& object, const Variant& name, const Variant& value) {
    auto message = propertyMessage(SetPropertySelector);
    message->params->set(name, value);
    // The message's result is never read, so a refused value goes unnoticed here.
    Vorlen2Engine::VL2SendMessage(nullptr, object, message);
}

bool VL2AnswerPropertyMessage(VL2PropertyOwner& owner, VL2Message& message) {
    if (message.category != PropertyCategory) return false;
    const int64_t selector = message.selector;
    if (selector != GetPropertySelector && selector != HasPropertySelector && selector != SetPropertySelector) {
        return false;
    }
    // Raises when the message carries no params, but only after the category and selector proved
    // it a property message.
    const auto& params = platform::require(message.params, "The property message has no parameters.");
    if (selector == GetPropertySelector) {
        auto answers = platform::Dictionary::create();
        // DoPropertyGet's return value is ignored: the message is handled even when some names got
        // no answer, and the sender's lookup then gives its fallback for those.
        owner.DoPropertyGet(params->keys(), answers);
        message.reply = Variant(answers);
        message.result = VL2MessageResult::Handled;
    } else if (selector == HasPropertySelector) {
        message.reply = Variant(owner.DoPropertyCheck(params->keys()));
        message.result = VL2MessageResult::Handled;
    } else if (owner.DoPropertySet(params)) {
        message.result = VL2MessageResult::Handled;
    }
    // True means the message was recognised as a property message, not that it was handled.
    return true;
}

}  // namespace VorlenStandardProperties

namespace VorlenStandardActions {

int64_t VL2ObjectCompare(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second) {
    auto message = platform::make<VL2Message>();
    message->category = ActionCategory;
    message->selector = CompareSelector;
    // The second object is the sender and the first the receiver, so the reply is the first
    // object's view of the second.
    Vorlen2Engine::VL2SendMessage(second, first, message);
    return message->reply.toInt64();
}

bool VL2ObjectEqual(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second) {
    auto firstAlias = std::dynamic_pointer_cast<VL2ObjectAlias>(first);
    auto secondAlias = std::dynamic_pointer_cast<VL2ObjectAlias>(second);
    // Two aliases are compared directly, without sending a message.
    if (firstAlias && secondAlias) return firstAlias->isEqual(secondAlias);
    return VL2ObjectCompare(first, second) == 0;
}

}  // namespace VorlenStandardActions
