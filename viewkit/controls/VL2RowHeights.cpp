#include "viewkit/controls/VL2RowHeights.h"

#include <algorithm>

namespace {

int64_t lowbit(int64_t i) { return i & -i; }

}  // namespace

void VL2RowHeights::reset(int64_t count, int64_t estimate) {
    estimate_ = std::max<int64_t>(estimate, 0);
    const auto n = static_cast<size_t>(std::max<int64_t>(count, 0));
    heights_.assign(n, estimate_);
    measured_.assign(n, 0);
    tree_.resize(n + 1);
    // With every row at the estimate, node i sums lowbit(i) rows.
    tree_[0] = 0;
    for (size_t i = 1; i <= n; ++i) tree_[i] = estimate_ * lowbit(static_cast<int64_t>(i));
    total_ = estimate_ * static_cast<int64_t>(n);
}

void VL2RowHeights::add(int64_t row, int64_t delta) {
    const auto n = static_cast<int64_t>(heights_.size());
    for (int64_t i = row + 1; i <= n; i += lowbit(i)) tree_[static_cast<size_t>(i)] += delta;
    total_ += delta;
}

void VL2RowHeights::setMeasured(int64_t row, int64_t height) {
    height = std::max<int64_t>(height, 0);
    const auto index = static_cast<size_t>(row);
    measured_[index] = 1;
    if (height == heights_[index]) return;
    add(row, height - heights_[index]);
    heights_[index] = height;
}

int64_t VL2RowHeights::top(int64_t row) const {
    int64_t sum = 0;
    for (int64_t i = std::min<int64_t>(row, count()); i > 0; i -= lowbit(i)) sum += tree_[static_cast<size_t>(i)];
    return sum;
}

int64_t VL2RowHeights::rowReaching(int64_t y) const {
    // The most rows whose heights sum below y, found by descending the tree: the row after them is the first to
    // reach y.
    const int64_t n = count();
    int64_t step = 1;
    while (step * 2 <= n) step *= 2;
    int64_t position = 0;
    int64_t remaining = y;
    for (; step > 0; step /= 2) {
        const int64_t next = position + step;
        if (next <= n && tree_[static_cast<size_t>(next)] < remaining) {
            position = next;
            remaining -= tree_[static_cast<size_t>(next)];
        }
    }
    return position;
}
