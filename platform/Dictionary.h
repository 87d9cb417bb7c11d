#pragma once

#include <memory>

#include "platform/Object.h"
#include "platform/OrderedDict.h"
#include "platform/Variant.h"

namespace platform {

// The framework's dictionary object: Variant keys and values in insertion order.
// Keys compare as Variants do (10 and 10.0 are one key; text keys are case-sensitive).
class Dictionary : public Object, public OrderedDict<Variant, Variant> {
public:
    using OrderedDict<Variant, Variant>::OrderedDict;

    static std::shared_ptr<Dictionary> create() { return make<Dictionary>(); }
};

}  // namespace platform
