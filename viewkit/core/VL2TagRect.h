#pragma once

#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Coding.h"

// A rectangle that carries a tag of any kind (a button keeps its hot spots as tagged rectangles and finds one by
// its tag). It is a platform::Rect in every other respect. The coding registry has no maker for it.
//
// Archive keys, in order: "height", "left", "top", "width" (integers: each coordinate truncated toward zero on
// writing, stored as read on reading), then "tag" (an object, not by reference).
class VL2TagRect : public platform::Rect, public VL2Coding {
public:
    VL2TagRect() = default;
    // An empty rectangle at the origin with the tag.
    explicit VL2TagRect(platform::Variant tag) : Tag(std::move(tag)) {}

    // A new empty rectangle without a tag, as an object.
    static std::shared_ptr<platform::Object> createInstance();

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2TagRect"; }

    platform::Variant Tag;
};
