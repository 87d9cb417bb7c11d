#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"

namespace Vorlen2Engine {

// How far a message's delivery got. There is no value 2.
enum class VL2MessageResult : int64_t {
    NotHandled = 0,
    Handled = 1,
    ReturnedToSender = 3,
    NoNextResponder = 4,
};

}  // namespace Vorlen2Engine

// A message record: a family (category), one message of it (a four-character selector) and named data. The
// record is shared, not copied, along its way: the sender reads reply and result from the same instance
// after the send returns.
class VL2Message : public platform::Object {
public:
    VL2Message() : params(platform::Dictionary::create()) {}

    std::string category;
    int64_t selector = 0;
    std::shared_ptr<platform::Dictionary> params;
    platform::Variant reply;
    Vorlen2Engine::VL2MessageResult result = Vorlen2Engine::VL2MessageResult::NotHandled;

    // One line for inspection: "vl2view: 'zsta'=1635021690 ( )". The selector's letters come out reversed,
    // as the bytes of a little-endian 32-bit integer; entries are "key:value", and a key or value that has no
    // text form is written "__Unknown". A nil params raises NilObjectException.
    std::string description() const;
};

namespace Vorlen2Utilities {

// A new message of that category and selector. A given params dictionary becomes the message's own (the
// same object, so the caller's later changes are seen by the receiver); without one the message keeps its
// new empty dictionary.
std::shared_ptr<VL2Message> VL2MakeMessage(const std::string& category, int64_t selector,
                                           const std::shared_ptr<platform::Dictionary>& params = nullptr);

}  // namespace Vorlen2Utilities
