/*
 * Parses text with nlohmann::json in its non-throwing mode and reports a discarded result as
 * JSONException.
 */
#include "platform/JSONItem.h"

namespace platform {

std::shared_ptr<JSONItem> JSONItem::parse(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) throw JSONException("Invalid JSON text");
    return make<JSONItem>(std::move(value));
}

}  // namespace platform
