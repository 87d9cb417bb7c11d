#pragma once

#include <memory>

#include "platform/Dictionary.h"
#include "platform/Variant.h"

// Dictionary helpers shared by the framework.
namespace Vorlen2Extends {

// A new dictionary with every key of the given one and the same values (a shallow copy); null raises
// NilObjectException.
std::shared_ptr<platform::Dictionary> Copy(const std::shared_ptr<platform::Dictionary>& dictionary);
// The dictionary's value for the key when it has the key, otherwise the fallback (also for a null dictionary).
platform::Variant FindValue(const std::shared_ptr<platform::Dictionary>& dictionary, const platform::Variant& key,
                            const platform::Variant& fallback);

}  // namespace Vorlen2Extends
