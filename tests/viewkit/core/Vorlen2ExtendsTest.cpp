#include <gtest/gtest.h>

#include <cmath>

#include "platform/Geometry.h"
#include "viewkit/core/Vorlen2Extends.h"

using platform::Point;
using platform::Rect;
using namespace Vorlen2Extends;

TEST(GeometryExtends, EmptyUnlessBothSidesArePositive) {
    struct Case {
        Rect rect;
        bool empty;
    };
    for (const Case& c : std::vector<Case>{{Rect(5, 5, 10, 0), true},
                                           {Rect(5, 5, 1, 1), false},
                                           {Rect(-50, -50, 1, 1), false},
                                           {Rect(0, 0, -5, 10), true},
                                           {Rect(0, 0, 0.5, 0.5), false}}) {
        EXPECT_EQ(IsEmpty(c.rect), c.empty) << c.rect.Width << " x " << c.rect.Height;
    }
}

TEST(GeometryExtends, RectanglesCompareExactly) {
    Rect r(1, 2, 3, 4);
    EXPECT_TRUE(IsEqualTo(r, Rect(1, 2, 3, 4)));
    EXPECT_FALSE(IsEqualTo(r, Rect(1, 2, 3, 4.000001)));
    EXPECT_FALSE(IsEqualTo(r, std::shared_ptr<Rect>()));
    EXPECT_TRUE(IsEqualTo(r, Rect::create(1, 2, 3, 4)));
    EXPECT_FALSE(IsEqualTo(Rect(NAN, 0, 0, 0), Rect(NAN, 0, 0, 0)));
    EXPECT_TRUE(IsEqualTo(Point{1, 2}, Point{1, 2}));
    EXPECT_FALSE(IsEqualTo(platform::Size{1, 2}, platform::Size{2, 1}));
}

TEST(GeometryExtends, OverlapIsStrictAndOffsetKeepsTheSize) {
    Rect view(10, 20, 100, 50);
    EXPECT_FALSE(view.Intersects(Rect(110, 20, 10, 10)));  // touches the right edge only
    EXPECT_TRUE(view.Intersects(Rect(109.5, 20, 10, 10)));
    Rect shared = view.Intersection(Rect(0, 0, 50, 30));
    EXPECT_TRUE(IsEqualTo(shared, Rect(10, 20, 40, 10)));
    Offset(shared, Point{-10, -20});
    EXPECT_TRUE(IsEqualTo(shared, Rect(0, 0, 40, 10)));
    Rect copy = view;  // a copy is its own rectangle
    copy.Offset(1, 1);
    EXPECT_EQ(view.Left, 10);
}
