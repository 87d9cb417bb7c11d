/*
 * Binds event codes to handlers in an ordered table, fires them, and archives the table. Every
 * registration form builds a fresh handler and goes through addEventHandler, which releases
 * whatever the code held before. triggerEventHandler picks the handler's form in a fixed order and
 * fills a message's params from the event's information and then the bound data. It sends either a
 * message record or a by-name call to the target. The removal paths release what they take out,
 * and removeAllEventHandlers absorbs any release that raises.
 */
#include "viewkit/core/VL2EventHandlerTable.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VorlenStandardProperties.h"

using platform::Variant;

namespace {

// Adds one datum's value to a message's params. Entries already there win: the caller's information over
// the data, an earlier datum over a later one. Properties are read now, at the time of firing.
void addDatum(platform::Dictionary& params, const std::shared_ptr<VL2EventData>& datum) {
    // The contains check is what gives earlier entries priority: with info {"x": 1} and a value
    // datum keyed "x", params keep 1.
    if (!datum || params.contains(datum->messageDataKey)) return;
    // A plain VL2EventData matches neither cast and adds nothing.
    if (auto specifier = std::dynamic_pointer_cast<VL2EventDataSpecifier>(datum)) {
        std::shared_ptr<VL2Object> target = specifier->target();
        // A freed target adds nothing, and the firing goes on.
        if (!target) return;
        // A missing property leaves the key absent rather than setting it to nil.
        if (!VorlenStandardProperties::VL2ObjectHasProperty(target, {specifier->propertyKey})) return;
        Variant value = VorlenStandardProperties::VL2ObjectGetProperty(target, specifier->propertyKey, Variant());
        // A nil key falls back to the property key: propertyKey "title" with no data key sets
        // params["title"].
        params.set(specifier->messageDataKey.isNil() ? specifier->propertyKey : specifier->messageDataKey, value);
    } else if (auto fixed = std::dynamic_pointer_cast<VL2EventDataValue>(datum)) {
        // A fixed value is stored even when it is nil.
        params.set(fixed->messageDataKey, fixed->value);
    }
}

// The responder that takes a by-name binding without a target: the first object along the chain that starts
// at the first responder of the sender's root surface.
std::shared_ptr<VL2Object> findChainTarget(const std::shared_ptr<VL2Object>& sender, const std::string& name) {
    // Only hosted views lead to a responder chain; any other sender gets null, and the trigger
    // then answers false.
    auto view = std::dynamic_pointer_cast<VL2HostedView>(sender);
    if (!view) return nullptr;
    // Starts from the attached surface and climbs to its root.
    std::shared_ptr<VL2HostingSurface> surface = view->hostingSurface(/*root=*/false);
    if (!surface) return nullptr;
    std::shared_ptr<VL2HostingSurface> root = surface->rootHostingSurface();
    if (!root) return nullptr;
    auto first = std::dynamic_pointer_cast<platform::Object>(root->firstResponder());
    // The chain is searched for a responder that takes the binding's method name.
    return Vorlen2Engine::VL2ChainFindResponder(first, name);
}

bool sameTarget(const std::shared_ptr<VL2Object>& bound, const std::shared_ptr<VL2Object>& given) {
    // A null on either side never matches, which is why handlers with gone targets are left alone.
    if (!bound || !given) return false;
    auto boundAlias = std::dynamic_pointer_cast<VL2ObjectAlias>(bound);
    auto givenAlias = std::dynamic_pointer_cast<VL2ObjectAlias>(given);
    // An alias is never equal to an ordinary object, since the pointers differ.
    if (boundAlias && givenAlias) return boundAlias->isEqual(givenAlias);
    return bound == given;
}

}  // namespace

std::shared_ptr<platform::Object> VL2EventHandlerTable::createInstance() {
    return platform::make<VL2EventHandlerTable>();
}

void VL2EventHandlerTable::addEventHandler(int64_t eventCode, const std::shared_ptr<VL2EventHandler>& handler) {
    // Binding the very handler already stored under the code releases it too, emptying its data
    // before it is stored again.
    if (auto* previous = table_.find(eventCode); previous && *previous) (*previous)->Release();
    table_.set(eventCode, handler);
}

void VL2EventHandlerTable::addTarget(Vorlen2Engine::ActionDelegate action, int64_t eventCode) {
    auto handler = platform::make<VL2EventHandler>();
    // No target: this form fires without one.
    handler->simpleAction = std::move(action);
    addEventHandler(eventCode, handler);
}

void VL2EventHandlerTable::addTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode,
                                     const std::string& category, int64_t selector,
                                     std::shared_ptr<VL2EventDataArray> data) {
    auto handler = platform::make<VL2EventHandler>();
    handler->messageCategory = category;
    handler->messageSelector = selector;
    handler->setTarget(target);
    // Null keeps the handler's own empty array; a given array is held itself, so the caller's
    // later changes show up at firing.
    if (data) handler->messageData = std::move(data);
    addEventHandler(eventCode, handler);
}

void VL2EventHandlerTable::addTarget(const std::shared_ptr<VL2Object>& target, VL2TargetActionDelegate action,
                                     int64_t eventCode) {
    auto handler = platform::make<VL2EventHandler>();
    handler->setActionDelegate(std::move(action));
    handler->setTarget(target);
    addEventHandler(eventCode, handler);
}

void VL2EventHandlerTable::addTarget(const Variant& target, int64_t eventCode, const std::string& methodName) {
    // The conversion happens before anything is built, so an unconvertible target raises while the
    // old binding is still in place.
    std::shared_ptr<VL2Object> object = Vorlen2Engine::VL2ObjectFromVariant(target);
    auto handler = platform::make<VL2EventHandler>();
    handler->useNewMessageSend = true;
    handler->messageCategory = methodName;
    handler->messageSelector = 0;
    handler->setTarget(object);
    addEventHandler(eventCode, handler);
}

std::shared_ptr<VL2EventHandler> VL2EventHandlerTable::findEventHandler(int64_t eventCode) const {
    // Null when the code is not bound.
    return table_.value(eventCode, nullptr);
}

std::shared_ptr<VL2Object> VL2EventHandlerTable::targetForEvent(int64_t eventCode) const {
    auto handler = findEventHandler(eventCode);
    return handler ? handler->target() : nullptr;
}

std::shared_ptr<VL2EventHandler> VL2EventHandlerTable::anyHandler() const {
    // The first code in binding order.
    return table_.empty() ? nullptr : table_.begin()->second;
}

std::shared_ptr<VL2Object> VL2EventHandlerTable::anyTarget() const {
    for (const auto& [code, handler] : table_) {
        // Skips null handlers and those whose target has been freed.
        if (auto target = handler ? handler->target() : nullptr) return target;
    }
    return nullptr;
}

void VL2EventHandlerTable::removeEventHandler(int64_t eventCode) {
    std::shared_ptr<VL2EventHandler> handler = findEventHandler(eventCode);
    // Erased before release, so a release that raises still leaves the code unbound.
    if (!table_.erase(eventCode)) return;
    if (handler) handler->Release();
}

void VL2EventHandlerTable::removeEventHandler(const std::shared_ptr<VL2EventHandler>& handler) {
    // Stops at the first match. A handler bound under two codes keeps its later binding, though it
    // has been released.
    for (const auto& [code, bound] : table_) {
        if (bound == handler) {
            removeEventHandler(code);
            return;
        }
    }
}

void VL2EventHandlerTable::removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode) {
    for (int64_t code : table_.keys()) {
        // AnyEventCode is 0, so passing 0 means every code; a handler bound under code 0 itself
        // cannot be singled out.
        if (eventCode != AnyEventCode && code != eventCode) continue;
        std::shared_ptr<VL2EventHandler> handler = findEventHandler(code);
        if (!handler || !sameTarget(handler->target(), target)) continue;
        // Released before it is erased. A release that raises leaves this entry in the table and
        // ends the loop.
        handler->Release();
        table_.erase(code);
    }
}

void VL2EventHandlerTable::removeAllEventHandlers() noexcept {
    // Taken out first, so that whatever a release does, the table ends empty.
    Table handlers = std::move(table_);
    // Clearing gives the moved-from table a known empty state.
    table_.clear();
    for (auto& [code, handler] : handlers) {
        if (!handler) continue;
        // Only a null datum makes a release fail, after taking it out of the array; releasing again goes on
        // with the data before it, so every datum is released and the loop ends.
        for (bool released = false; !released;) {
            try {
                handler->Release();
                released = true;
            } catch (...) {
            }
        }
    }
}

bool VL2EventHandlerTable::triggerEventHandler(int64_t eventCode, const std::shared_ptr<VL2Object>& sender,
                                               const std::shared_ptr<platform::Dictionary>& info) {
    // Held until the end, so an action that rebinds or removes its own code does not disturb this run.
    std::shared_ptr<VL2EventHandler> handler = findEventHandler(eventCode);
    // Nothing bound means false.
    if (!handler) return false;
    if (handler->actionDelegate()) {
        // The delegate needs no target; reaching it always counts as dispatched.
        handler->actionDelegate()(sender);
        return true;
    }
    if (handler->simpleAction) {
        handler->simpleAction();
        return true;
    }
    std::shared_ptr<VL2Object> target = handler->target();
    // Only the by-name form falls back to the chain; a message binding whose target is freed
    // answers false.
    if (!target && handler->useNewMessageSend) target = findChainTarget(sender, handler->messageCategory);
    if (!target) return false;

    // A fresh dictionary, so the caller's info is never changed.
    auto params = platform::Dictionary::create();
    if (info) {
        // Info goes in first, so its entries win over any bound data with the same key.
        for (const auto& [key, value] : *info) params->set(key, value);
    }
    std::shared_ptr<VL2EventDataArray> data = handler->messageData;
    if (data) {
        // A copy, so a property read that changes the bound array cannot upset this loop.
        VL2EventDataArray snapshot = *data;
        for (const auto& datum : snapshot) addDatum(*params, datum);
    }

    if (!handler->useNewMessageSend) {
        // The message record carries the category, the selector and the params.
        auto message = Vorlen2Utilities::VL2MakeMessage(handler->messageCategory, handler->messageSelector, params);
        Vorlen2Engine::VL2SendMessage(sender, target, message);
        return true;
    }
    // The by-name call gets the sender as its single argument.
    Vorlen2Engine::VL2MessageSend(target, handler->messageCategory,
                                  platform::VariantArray{Vorlen2Engine::VL2ObjectVariant(sender)});
    return true;
}

void VL2EventHandlerTable::encodeWithCoder(VL2Encoder& encoder) {
    auto table = platform::Dictionary::create();
    // Codes become variant keys, and handlers are stored as object variants.
    for (const auto& [code, handler] : table_) table->set(Variant(code), Variant(handler));
    encoder.encodeDictionary(table, "mtable");
}

void VL2EventHandlerTable::initWithCoder(VL2Decoder& decoder) {
    // Decoded into a local table, so a wrong class that raises partway leaves the current table
    // untouched.
    Table decoded;
    if (auto table = decoder.decodeDictionary("mtable")) {
        for (const auto& [code, value] : *table) {
            auto handler = value.toObjectOf<VL2EventHandler>();
            // Nil values stay bound as null handlers.
            if (!value.isNil() && !handler) throw platform::IllegalCastException("Event handler of the wrong class");
            decoded.set(code.toInt64(), handler);
        }
    }
    // The previous handlers are replaced without being released.
    table_ = std::move(decoded);
}
