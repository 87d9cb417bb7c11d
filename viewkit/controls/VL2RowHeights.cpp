#include "viewkit/controls/VL2RowHeights.h"

#include <algorithm>

namespace {

int64_t lowbit(int64_t i) { return i & -i; }

}  // namespace

void VL2RowHeights::reset(int64_t count, int64_t estimate) {
    estimate_ = std::max<int64_t>(estimate, 0);
    count_ = std::max<int64_t>(count, 0);
    measured_.clear();
    tree_.clear();
    total_ = estimate_ * count_;
}

int64_t VL2RowHeights::node(int64_t i) const {
    const auto found = tree_.find(i);
    return found == tree_.end() ? 0 : found->second;
}

int64_t VL2RowHeights::height(int64_t row) const {
    const auto found = measured_.find(row);
    return found == measured_.end() ? estimate_ : found->second;
}

void VL2RowHeights::setMeasured(int64_t row, int64_t height) {
    height = std::max<int64_t>(height, 0);
    const int64_t delta = height - this->height(row);
    measured_[row] = height;
    if (delta == 0) return;
    for (int64_t i = row + 1; i <= count_; i += lowbit(i)) tree_[i] += delta;
    total_ += delta;
}

int64_t VL2RowHeights::top(int64_t row) const {
    const int64_t rows = std::clamp<int64_t>(row, 0, count_);
    int64_t sum = rows * estimate_;
    for (int64_t i = rows; i > 0; i -= lowbit(i)) sum += node(i);
    return sum;
}

int64_t VL2RowHeights::rowReaching(int64_t y) const {
    // The most rows whose heights sum below y, found by descending the tree (a node of `step` rows holds what their
    // measurements add to step estimates): the row after them is the first to reach y.
    int64_t step = 1;
    while (step * 2 <= count_) step *= 2;
    int64_t position = 0;
    int64_t remaining = y;
    for (; step > 0; step /= 2) {
        const int64_t next = position + step;
        if (next > count_) continue;
        const int64_t sum = node(next) + step * estimate_;
        if (sum < remaining) {
            position = next;
            remaining -= sum;
        }
    }
    return position;
}
