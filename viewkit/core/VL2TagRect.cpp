/*
 * Archives the inherited rectangle's coordinates as integers and the tag as an embedded object,
 * under fixed keys.
 */
#include "viewkit/core/VL2TagRect.h"

#include <cstdint>

std::shared_ptr<platform::Object> VL2TagRect::createInstance() { return platform::make<VL2TagRect>(); }

void VL2TagRect::encodeWithCoder(VL2Encoder& encoder) {
    // The conversion to an integer truncates toward zero: 2.7 is written as 2, -2.7 as -2.
    encoder.encodeInteger(static_cast<int64_t>(Height), "height");
    encoder.encodeInteger(static_cast<int64_t>(Left), "left");
    encoder.encodeInteger(static_cast<int64_t>(Top), "top");
    encoder.encodeInteger(static_cast<int64_t>(Width), "width");
    encoder.encodeObject(Tag, "tag", /*byReference=*/false);
}

void VL2TagRect::initWithCoder(VL2Decoder& decoder) {
    // Reading restores only whole numbers: a width of 2.7 that is encoded and then decoded comes
    // back as 2.0.
    Height = static_cast<double>(decoder.decodeInteger("height"));
    Left = static_cast<double>(decoder.decodeInteger("left"));
    Top = static_cast<double>(decoder.decodeInteger("top"));
    Width = static_cast<double>(decoder.decodeInteger("width"));
    // The tag comes back as whatever object the decoder makes for it.
    Tag = decoder.decodeObject("tag");
}
