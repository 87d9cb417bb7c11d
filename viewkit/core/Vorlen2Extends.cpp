#include "viewkit/core/Vorlen2Extends.h"

#include "platform/Exceptions.h"

namespace Vorlen2Extends {

std::shared_ptr<platform::Dictionary> Copy(const std::shared_ptr<platform::Dictionary>& dictionary) {
    if (!dictionary) throw platform::NilObjectException();
    auto copy = platform::Dictionary::create();
    for (const auto& [key, value] : *dictionary) copy->set(key, value);
    return copy;
}

platform::Variant FindValue(const std::shared_ptr<platform::Dictionary>& dictionary, const platform::Variant& key,
                            const platform::Variant& fallback) {
    if (!dictionary) return fallback;
    return dictionary->value(key, fallback);
}

}  // namespace Vorlen2Extends
