#pragma once

#include <cstdint>
#include <memory>

#include "platform/Variant.h"
#include "viewkit/core/VL2Object.h"

// Reading, writing and testing any object's properties by name, through "vl2o_property" messages the receiver
// answers ('getp', 'hasp', 'setp'; sender nil). A null object raises OutOfBoundsException, the message send's
// error for a missing target.
namespace VorlenStandardProperties {

// The object's value for the name, or the fallback when the object does not answer (or answers with a
// dictionary that lacks the name). A reply that is not a dictionary is returned as it is.
platform::Variant VL2ObjectGetProperty(const std::shared_ptr<VL2Object>& object, const platform::Variant& name,
                                       const platform::Variant& fallback);
// True only when the object confirms every name; false for no names.
bool VL2ObjectHasProperty(const std::shared_ptr<VL2Object>& object, const platform::VariantArray& names);
// Hands the value to the object; whether it took it is not reported.
void VL2ObjectSetProperty(const std::shared_ptr<VL2Object>& object, const platform::Variant& name,
                          const platform::Variant& value);

}  // namespace VorlenStandardProperties

// Comparing objects through a "vl2o_action" 'cmpr' message. No receiver of the framework answers it, so plain
// objects compare as equal; only symbolic aliases are told apart (by what they name).
namespace VorlenStandardActions {

// The first object's reply about the second as an integer; an empty reply reads 0.
int64_t VL2ObjectCompare(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second);
// Two aliases: the same target code and name. Anything else: VL2ObjectCompare is 0.
bool VL2ObjectEqual(const std::shared_ptr<VL2Object>& first, const std::shared_ptr<VL2Object>& second);

}  // namespace VorlenStandardActions
