/*
 * Makes index paths, orders them by comparing their integer lists element by element, and archives
 * the list under "index".
 */
#include "viewkit/core/VL2IndexPath.h"

#include <algorithm>

std::shared_ptr<platform::Object> VL2IndexPath::createInstance() { return platform::make<VL2IndexPath>(); }

std::shared_ptr<VL2IndexPath> VL2IndexPath::indexPathWithValues(std::vector<int64_t> values) {
    auto path = platform::make<VL2IndexPath>();
    path->index = std::move(values);
    return path;
}

int VL2IndexPath::Operator_Compare(const VL2IndexPath* other) const {
    if (!other) return 1;
    auto order =
        std::lexicographical_compare_three_way(index.begin(), index.end(), other->index.begin(), other->index.end());
    // Folds the ordering into -1, 0 or 1: (0, 2) against (0, 1) differs at the second element and
    // gives 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void VL2IndexPath::encodeWithCoder(VL2Encoder& encoder) { encoder.encodeIntegerArray(index, "index"); }

void VL2IndexPath::initWithCoder(VL2Decoder& decoder) { index = decoder.decodeIntegerArray("index"); }
