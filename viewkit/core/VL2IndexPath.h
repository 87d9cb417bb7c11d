#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "viewkit/core/VL2Coding.h"

// A path of integers, outermost first, that names a place in a nested list: a list view's rows are
// (section, row).
//
// Paths are ordered element by element as signed integers, and a path comes before every longer path that
// starts with it: () < (0) < (0, 1) < (0, 2) < (1) < (1, 2). Every path is greater than no path (null), so a
// path never equals null. Two distinct paths with the same elements compare equal (Operator_Compare answers
// 0, == is true) but are not isEqual, which asks for the very same object.
//
// Archive key: "index" (an integer list, replaced as a whole on reading).
class VL2IndexPath : public platform::Object, public VL2Coding {
public:
    // A new empty path, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();
    // A new path holding the values in the given order; none gives the empty path.
    static std::shared_ptr<VL2IndexPath> indexPathWithValues(std::vector<int64_t> values = {});

    // -1, 0 or 1 as this path sorts before, with or after other; 1 for null.
    int Operator_Compare(const VL2IndexPath* other) const;
    int Operator_Compare(const std::shared_ptr<VL2IndexPath>& other) const { return Operator_Compare(other.get()); }
    bool operator==(const VL2IndexPath& other) const { return Operator_Compare(&other) == 0; }
    std::strong_ordering operator<=>(const VL2IndexPath& other) const { return Operator_Compare(&other) <=> 0; }

    // True only for this very object.
    bool isEqual(const std::shared_ptr<platform::Object>& other) const { return other.get() == this; }

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2IndexPath"; }

    std::vector<int64_t> index;
};
