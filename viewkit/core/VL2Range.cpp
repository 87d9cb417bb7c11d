/*
 * Holds a position and a length, copies them, and archives them by key. Decoding reads each value
 * by its key, so writing and reading agree on names rather than on order.
 */
#include "viewkit/core/VL2Range.h"

std::shared_ptr<platform::Object> VL2Range::createInstance() { return platform::make<VL2Range>(); }

std::shared_ptr<VL2Range> VL2Range::copy() const { return platform::make<VL2Range>(position, length); }

void VL2Range::encodeWithCoder(VL2Encoder& encoder) {
    encoder.encodeInteger(length, "length");
    encoder.encodeInteger(position, "position");
}

void VL2Range::initWithCoder(VL2Decoder& decoder) {
    length = decoder.decodeInteger("length");
    position = decoder.decodeInteger("position");
}
