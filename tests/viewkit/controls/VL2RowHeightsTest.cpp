// Covers: viewkit/controls/VL2RowHeights.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "viewkit/controls/VL2RowHeights.h"

namespace {

// The tops and the row reaching each position agree with a plain walk over the same heights, whatever rows are
// measured and in whatever order, zero heights and negative answers included.
TEST(RowHeights, TopsAndTheRowAtAPositionMatchAWalkOverTheRows) {
    std::mt19937 random(7);
    for (const int64_t count : {0, 1, 2, 7, 64, 1000}) {
        VL2RowHeights heights;
        heights.reset(count, 20);
        std::vector<int64_t> plain(size_t(count), 20);
        for (int round = 0; round < 200 && count > 0; ++round) {
            const int64_t row = int64_t(random() % uint64_t(count));
            const int64_t height = int64_t(random() % 60) - 5;  // a few below 0, counted as 0
            heights.setMeasured(row, height);
            plain[size_t(row)] = std::max<int64_t>(height, 0);
            ASSERT_TRUE(heights.isMeasured(row));
        }
        int64_t top = 0;
        for (int64_t row = 0; row < count; ++row) {
            ASSERT_EQ(heights.top(row), top) << count << " rows, row " << row;
            ASSERT_EQ(heights.height(row), plain[size_t(row)]);
            top += plain[size_t(row)];
        }
        EXPECT_EQ(heights.total(), top);
        EXPECT_EQ(heights.top(count), top);
        // The first row whose bottom reaches y, by the walk.
        for (int64_t y = -3; y <= top + 3; y += count > 100 ? 97 : 1) {
            int64_t expected = 0;
            for (int64_t bottom = 0; expected < count; ++expected) {
                bottom += plain[size_t(expected)];
                if (bottom >= y) break;
            }
            ASSERT_EQ(heights.rowReaching(y), expected) << count << " rows, y " << y;
        }
    }
}

TEST(RowHeights, AResetForgetsTheMeasurementsAndCountsEveryRowAtTheEstimate) {
    VL2RowHeights heights;
    heights.reset(5, 20);
    heights.setMeasured(2, 50);
    heights.reset(4, 16);
    EXPECT_FALSE(heights.isMeasured(2));
    EXPECT_EQ(heights.total(), 64);
    EXPECT_EQ(heights.top(3), 48);
    EXPECT_EQ(heights.rowReaching(33), 2);
    heights.reset(-1, -5);
    EXPECT_EQ(heights.count(), 0);
    EXPECT_EQ(heights.total(), 0);
    EXPECT_EQ(heights.rowReaching(10), 0);
}

}  // namespace
