/*
 * Archives event data and handlers under fixed keys, and tears handlers down. Each class has a
 * createInstance maker for the coding factory. Its encodeWithCoder writes its fields, and its
 * initWithCoder reads them back under the same keys. Both targeted classes store targets through
 * storeTarget: a weak pointer, plus a strong pointer when the target is an alias. Targets are
 * decoded through the engine's conversion from a variant.
 */
#include "viewkit/core/VL2EventHandler.h"

#include "platform/Exceptions.h"

using platform::Variant;

namespace {

// Symbolic aliases are owned by whoever binds them; every other target only weakly.
void storeTarget(const std::shared_ptr<VL2Object>& object, std::weak_ptr<VL2Object>& target,
                 std::shared_ptr<VL2ObjectAlias>& alias) {
    // The weak pointer is always replaced, even by null.
    target = object;
    // The cast yields null for an ordinary object, so giving a new ordinary target also drops
    // ownership of a previous alias.
    alias = std::dynamic_pointer_cast<VL2ObjectAlias>(object);
}

std::shared_ptr<VL2Object> decodeTarget(VL2Decoder& decoder) {
    // Specifier and handler share this "target" key.
    return Vorlen2Engine::VL2ObjectFromVariant(decoder.decodeObject("target"));
}

}  // namespace

std::shared_ptr<platform::Object> VL2EventData::createInstance() { return platform::make<VL2EventData>(); }

void VL2EventData::encodeWithCoder(VL2Encoder& encoder) {
    // The key is written as text, so it always comes back as a string Variant, whatever kind of
    // value it was.
    encoder.encodeString(messageDataKey.toText(), "messagedatakey");
}

void VL2EventData::initWithCoder(VL2Decoder& decoder) {
    messageDataKey = Variant(decoder.decodeString("messagedatakey"));
}

std::shared_ptr<platform::Object> VL2EventDataValue::createInstance() { return platform::make<VL2EventDataValue>(); }

void VL2EventDataValue::encodeWithCoder(VL2Encoder& encoder) {
    // Does not call the base, so the data key is neither written nor read for a fixed value.
    encoder.encodeObject(value, "value", /*byReference=*/true);
}

void VL2EventDataValue::initWithCoder(VL2Decoder& decoder) { value = decoder.decodeObject("value"); }

int64_t VL2EventDataValue::type() const { return ValueType; }

std::shared_ptr<platform::Object> VL2EventDataSpecifier::createInstance() {
    return platform::make<VL2EventDataSpecifier>();
}

void VL2EventDataSpecifier::encodeWithCoder(VL2Encoder& encoder) {
    // The base's "messagedatakey" comes first, and initWithCoder reads it back through the base in
    // the same way.
    VL2EventData::encodeWithCoder(encoder);
    encoder.encodeString(propertyKey.toText(), "propertykey");
    encoder.encodeObject(Vorlen2Engine::VL2ObjectVariant(target()), "target", /*byReference=*/true);
}

void VL2EventDataSpecifier::initWithCoder(VL2Decoder& decoder) {
    VL2EventData::initWithCoder(decoder);
    propertyKey = Variant(decoder.decodeString("propertykey"));
    // Going through setTarget means a decoded alias is also held strongly.
    setTarget(decodeTarget(decoder));
}

int64_t VL2EventDataSpecifier::type() const { return SpecifierType; }

void VL2EventDataSpecifier::setTarget(const std::shared_ptr<VL2Object>& object) {
    storeTarget(object, target_, objectAlias_);
}

std::shared_ptr<platform::Object> VL2EventHandler::createInstance() { return platform::make<VL2EventHandler>(); }

void VL2EventHandler::encodeWithCoder(VL2Encoder& encoder) {
    encoder.encodeString(messageCategory, "messagecategory");
    platform::VariantArray data;
    // Each datum goes into a plain variant array; the "false" flag below archives the data in
    // place, unlike the target.
    for (const auto& datum : *messageData) data.emplace_back(datum);
    encoder.encodeObjectArray(data, "messagedata", /*byReference=*/false);
    encoder.encodeInteger(messageSelector, "messageselector");
    encoder.encodeObject(Vorlen2Engine::VL2ObjectVariant(target()), "target", /*byReference=*/true);
}

void VL2EventHandler::initWithCoder(VL2Decoder& decoder) {
    messageCategory = decoder.decodeString("messagecategory");
    platform::VariantArray current;
    // The current data are passed as the default, so an archive without "messagedata" keeps what
    // the handler already had (empty for a fresh handler).
    for (const auto& datum : *messageData) current.emplace_back(datum);
    Variant decoded = decoder.decodeObjectArray("messagedata", Variant::array(current));
    // A fresh array replaces messageData, so an array shared with whoever registered the handler
    // is not altered.
    auto data = std::make_shared<VL2EventDataArray>();
    if (auto items = decoded.toArray()) {
        for (const Variant& item : *items) {
            auto datum = item.toObjectOf<VL2EventData>();
            // Nil items become null entries: [datum, nil] decodes to two entries, the second null.
            if (!item.isNil() && !datum) throw platform::IllegalCastException("Event data of the wrong class");
            data->push_back(datum);
        }
    }
    messageData = data;
    messageSelector = decoder.decodeInteger("messageselector");
    setTarget(decodeTarget(decoder));
}

void VL2EventHandler::Release() {
    messageCategory.clear();
    // Each datum is popped before its null check, so a raise leaves it out of the array and a
    // later call continues with the data before it. For example, with [a, null, b]: b is released,
    // the null raises, and a second call releases a. After a raise the category is already empty
    // but the selector is not yet zeroed.
    while (messageData && !messageData->empty()) {
        std::shared_ptr<VL2EventData> datum = messageData->back();
        messageData->pop_back();
        if (!datum) throw platform::NilObjectException("The event data hold an empty entry.");
        datum->Release();
    }
    messageSelector = 0;
}

void VL2EventHandler::setTarget(const std::shared_ptr<VL2Object>& object) {
    storeTarget(object, target_, objectAlias_);
}
