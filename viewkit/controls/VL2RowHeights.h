#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// The heights of a column of rows whose heights are learnt one row at a time: every row counts at an estimated
// height until it is measured, and the tops of the rows are kept as running sums over a binary indexed tree, so a
// row's top, the row at a position and a measurement each cost O(log n), however many rows there are.
//
// Rules:
// - rows are numbered from 0; row r spans top(r) to top(r) + height(r), the first row starting at 0;
// - a height below 0 counts as 0 (the tops never decrease down the column);
// - reset forgets every measurement; it costs what the measurements made since the last one, not the row count
//   (the tree holds only the nodes that measurements touched);
// - measuring a row moves the tops of the rows below it only.
// Failures: none; a row outside 0 to count() - 1 is a caller's error (checked by the callers, not here).
class VL2RowHeights {
public:
    // count rows, all unmeasured at the estimate (at least 0).
    void reset(int64_t count, int64_t estimate);
    int64_t count() const { return count_; }
    int64_t estimate() const { return estimate_; }
    bool isMeasured(int64_t row) const { return measured_.count(row) != 0; }
    // The row's measured height, or the estimate while it is unmeasured.
    int64_t height(int64_t row) const;
    // Records the row's measured height.
    void setMeasured(int64_t row, int64_t height);
    // The sum of the heights of the rows above the row; top(count()) is the column's height.
    int64_t top(int64_t row) const;
    int64_t total() const { return total_; }
    // The first row whose bottom is at or below y (a row that ends exactly at y counts); count() when none is.
    int64_t rowReaching(int64_t y) const;

private:
    int64_t count_ = 0;
    int64_t estimate_ = 0;
    int64_t total_ = 0;
    // The measured rows' heights.
    std::unordered_map<int64_t, int64_t> measured_;
    // What the measurements add to the estimates: node i (1-based) sums it over rows i - lowbit(i) to i - 1. Only
    // the nodes a measurement changed are held; a missing node adds nothing.
    std::unordered_map<int64_t, int64_t> tree_;
    int64_t node(int64_t i) const;
};
