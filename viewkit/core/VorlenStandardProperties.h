#pragma once

#include <cstdint>
#include <memory>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"

// The receiving side of the property messages: an object that reads, tests and writes its own properties by
// name. Every view is one (VL2HostedView); its message handler hands the property messages to
// VorlenStandardProperties::VL2AnswerPropertyMessage, which calls these.
class VL2PropertyOwner {
public:
    virtual ~VL2PropertyOwner() = default;

    // Reads the named properties into answers; false when the owner could not answer every name.
    virtual bool DoPropertyGet(const platform::VariantArray& names,
                               const std::shared_ptr<platform::Dictionary>& answers) = 0;
    // True when the owner has every named property; false for no names.
    virtual bool DoPropertyCheck(const platform::VariantArray& names) = 0;
    // Writes each value under its name; true when the owner took every one.
    virtual bool DoPropertySet(const std::shared_ptr<platform::Dictionary>& values) = 0;
};

// Reading, writing and testing any object's properties by name, through property messages the receiver answers
// (sender nil). A null object raises OutOfBoundsException, the message send's error for a missing target.
namespace VorlenStandardProperties {

// The category of the property messages.
constexpr const char* PropertyCategory = "vl2o_property";
// Reads the properties its params' keys name; the reply is a dictionary of the answers.
constexpr int64_t GetPropertySelector = platform::fourCharCode("getp");
// Asks whether the receiver has every property its params' keys name; the reply is a Boolean.
constexpr int64_t HasPropertySelector = platform::fourCharCode("hasp");
// Writes its params' values under their keys; handled when the receiver took every one.
constexpr int64_t SetPropertySelector = platform::fourCharCode("setp");

// The object's value for the name, or the fallback when the object does not answer (or answers with a
// dictionary that lacks the name). A reply that is not a dictionary is returned as it is.
platform::Variant VL2ObjectGetProperty(const std::shared_ptr<VL2Object>& object, const platform::Variant& name,
                                       const platform::Variant& fallback);
// True only when the object confirms every name; false for no names.
bool VL2ObjectHasProperty(const std::shared_ptr<VL2Object>& object, const platform::VariantArray& names);
// Hands the value to the object; whether it took it is not reported.
void VL2ObjectSetProperty(const std::shared_ptr<VL2Object>& object, const platform::Variant& name,
                          const platform::Variant& value);

// The receiver's side: answers a property message from the owner's properties. GetPropertySelector replies with a
// new dictionary of DoPropertyGet's answers for the params' keys and HasPropertySelector with DoPropertyCheck's
// answer, both handled; SetPropertySelector hands the params to DoPropertySet and is handled when it took every
// value. A property message without params raises NilObjectException. False, the message untouched, for any other
// message, which the receiver goes on to handle its own way.
bool VL2AnswerPropertyMessage(VL2PropertyOwner& owner, VL2Message& message);

}  // namespace VorlenStandardProperties

// Comparing objects through a compare message. No receiver of the framework answers it, so plain objects compare
// as equal; only symbolic aliases are told apart (by what they name).
namespace VorlenStandardActions {

// The category of the standard action messages.
constexpr const char* ActionCategory = "vl2o_action";
// Compares the receiver with the sender; the reply is an integer, 0 for equal.
constexpr int64_t CompareSelector = platform::fourCharCode("cmpr");

// The first object's reply about the second as an integer; an empty reply reads 0.
int64_t VL2ObjectCompare(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second);
// Two aliases: the same target code and name. Anything else: VL2ObjectCompare is 0.
bool VL2ObjectEqual(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second);

}  // namespace VorlenStandardActions
