#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"
#include "platform/Object.h"

namespace platform {

// Text that is not JSON.
class JSONException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A JSON value as an object that a Variant can carry.
class JSONItem : public Object {
public:
    JSONItem() = default;
    explicit JSONItem(nlohmann::json value) : value_(std::move(value)) {}

    // Parses JSON text; JSONException when it is not JSON.
    static std::shared_ptr<JSONItem> parse(std::string_view text);

    std::string toString() const { return value_.dump(); }
    nlohmann::json& value() { return value_; }
    const nlohmann::json& value() const { return value_; }

private:
    nlohmann::json value_;
};

}  // namespace platform
