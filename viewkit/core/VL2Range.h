#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "viewkit/core/VL2Coding.h"

// A run of elements: where it starts and how many it covers (the text field answers the word under a character
// position as one). Neither value is checked: a negative position or length is kept as given.
//
// Archive keys, in order: "length", "position" (integers).
class VL2Range : public platform::Object, public VL2Coding {
public:
    VL2Range() = default;
    VL2Range(int64_t position, int64_t length) : length(length), position(position) {}

    // A new range at 0 with length 0, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // A new range with the same position and length.
    std::shared_ptr<VL2Range> copy() const;

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2Range"; }

    int64_t length = 0;
    int64_t position = 0;
};
