#include "viewkit/core/VL2Message.h"

#include "platform/Exceptions.h"

namespace {

// The text of a key or value; a value without one (an object, an array) is written "__Unknown".
std::string entryText(const platform::Variant& value) {
    try {
        return value.toText();
    } catch (const platform::TypeMismatchException&) {
        return "__Unknown";
    }
}

}  // namespace

std::string VL2Message::description() const {
    platform::require(params, "The message has no parameters.");
    // The selector's bytes as a little-endian machine stores a 32-bit integer: the letters come out reversed.
    auto code = static_cast<uint32_t>(selector);
    std::string letters;
    for (int i = 0; i < 4; ++i) letters += static_cast<char>((code >> (8 * i)) & 0xFF);

    std::string text = category + ": '" + letters + "'=" + std::to_string(selector) + " (";
    bool first = true;
    for (const auto& [key, value] : *params) {
        if (!first) text += ", ";
        first = false;
        text += entryText(key) + ":" + entryText(value);
    }
    return text + " )";
}

namespace Vorlen2Utilities {

std::shared_ptr<VL2Message> VL2MakeMessage(const std::string& category, int64_t selector,
                                           const std::shared_ptr<platform::Dictionary>& params) {
    auto message = platform::make<VL2Message>();
    message->category = category;
    message->selector = selector;
    if (params) message->params = params;
    return message;
}

}  // namespace Vorlen2Utilities
