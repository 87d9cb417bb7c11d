// Covers: viewkit/theme/VL2Graphics.cpp (shapes, arrows, arcs, gradients, pictures), and the recording graphics
// of ThemeTestSupport.h.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/theme/VL2Gradient.h"
#include "viewkit/theme/VL2Graphics.h"

using platform::Color;
using themetest::RecordingGraphics;

namespace {

const Color kRed(0xFF0000);
const Color kBlue(0x0000FF);

// Wraps a fresh picture in a VL2Graphics with red as the fore colour, so any pixel that is not
// clear was painted by the call under test.
struct Canvas {
    explicit Canvas(int width = 60, int height = 40)
        : picture(platform::Picture::create(width, height)), g(platform::make<VL2Graphics>(picture->graphics())) {
        g->setForeColor(kRed);
    }
    Color at(int x, int y) const { return picture->pixel(x, y); }
    bool painted(int x, int y) const { return !at(x, y).isClear(); }

    std::shared_ptr<platform::Picture> picture;
    std::shared_ptr<VL2Graphics> g;
};

}  // namespace

TEST(VL2GraphicsArrows, PointsTouchAllFourSidesWithTheApexInTheMiddle) {
    // ArrowPoints returns a 0 at index 0, then three x,y pairs: the two corners of the base, then
    // the apex at the middle of the opposite side. Downwards from (10, 20), 9 x 6, the base runs
    // from (10, 20) to (19, 20) and the apex is at (10 + 9 / 2, 20 + 6) = (14, 26). Directions
    // other than the four named ones give an empty list.
    struct Case {
        int64_t left, top, width, height, direction;
        std::vector<int64_t> points;
    } cases[] = {
        {10, 20, 9, 6, VL2Graphics::ArrowDown, {0, 10, 20, 19, 20, 14, 26}},
        {10, 20, 9, 6, VL2Graphics::ArrowUp, {0, 10, 26, 19, 26, 14, 20}},
        {10, 20, 9, 6, VL2Graphics::ArrowLeft, {0, 19, 20, 19, 26, 10, 23}},
        {10, 20, 9, 6, VL2Graphics::ArrowRight, {0, 10, 20, 10, 26, 19, 23}},
        {10, 20, 1, 6, VL2Graphics::ArrowDown, {0, 10, 20, 11, 20, 10, 26}},  // half of 1 is 0
        {-10, 0, 9, 7, VL2Graphics::ArrowRight, {0, -10, 0, -10, 7, -1, 3}},  // halves truncate toward zero
        {10, 20, 9, 6, 7, {}},
        {10, 20, 9, 6, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VL2Graphics::ArrowPoints(c.left, c.top, c.width, c.height, c.direction), c.points)
            << c.left << "," << c.top << " direction " << c.direction;
    }
}

// FillArrow paints the triangle and DrawArrow only its outline. An unknown direction paints
// nothing at all, which is checked over every pixel of the 60 x 40 canvas.
TEST(VL2GraphicsArrows, FillAndDrawPaintTheTriangleOrNothing) {
    Canvas down;
    down.g->FillArrow(10, 20, 9, 6, VL2Graphics::ArrowDown);
    EXPECT_EQ(down.at(14, 21), kRed);    // inside near the base
    EXPECT_EQ(down.at(14, 23), kRed);    // towards the apex
    EXPECT_FALSE(down.painted(11, 25));  // beside the apex
    EXPECT_FALSE(down.painted(14, 27));  // below it

    Canvas right;
    right.g->DrawArrow(10, 20, 9, 6, VL2Graphics::ArrowRight);
    EXPECT_EQ(right.at(10, 22), kRed);    // the outline's left side
    EXPECT_FALSE(right.painted(13, 23));  // not filled

    Canvas none;
    none.g->FillArrow(10, 20, 9, 6, 7);
    none.g->DrawArrow(10, 20, 9, 6, 7);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) ASSERT_FALSE(none.painted(x, y)) << x << "," << y;
    }
}

// The list is read as x,y pairs from index 1 on, so the leading 99 is ignored and the triangle is
// (0, 0), (10, 0), (5, 8).
TEST(VL2GraphicsPolygons, IndexZeroIsNotAPoint) {
    Canvas c;
    c.g->FillPolygon({99, 0, 0, 10, 0, 5, 8});
    EXPECT_EQ(c.at(5, 2), kRed);
    EXPECT_FALSE(c.painted(1, 6));
    EXPECT_FALSE(c.painted(20, 2));
}

TEST(VL2GraphicsArcs, FillArcCentresTheWedgeInItsRectangleDrawArcOnItsPoint) {
    // A quarter of the ellipse 40 x 20, from the positive x axis clockwise (downwards): placed on its centre
    // point, so FillArc's wedge hangs right of and below (20, 10), DrawArc's arc right of and below (0, 0).
    const double quarter = M_PI / 2;
    Canvas fill;
    // The ellipse's centre is (20, 10) and its radii are 20 and 10, so a quarter from 0 to pi / 2
    // covers the part below and to the right of the centre.
    fill.g->FillArc(0, 0, 40, 20, 0, quarter);
    EXPECT_EQ(fill.at(25, 13), kRed);    // inside the wedge, right of and below the centre
    EXPECT_FALSE(fill.painted(15, 13));  // left of the centre: another quarter
    EXPECT_FALSE(fill.painted(25, 7));   // above the centre
    EXPECT_FALSE(fill.painted(5, 3));

    Canvas draw;
    draw.g->DrawArc(0, 0, 40, 20, 0, quarter);
    // The arc runs from (20, 0) to (0, 10) through (14.1, 7.1); the inside stays empty.
    EXPECT_TRUE(draw.painted(14, 7));
    EXPECT_FALSE(draw.painted(5, 3));
    EXPECT_FALSE(draw.painted(25, 13));
    // On the same quarter around (20, 10), 20 + 20 cos 45 degrees is about 34.1 and 10 + 10 sin 45
    // degrees is about 17.1.
    EXPECT_FALSE(draw.painted(34, 17));  // where the same arc around (20, 10) would run

    // The whole ellipse 20 x 10: FillArc's fills its rectangle from (0, 0), DrawArc's runs around (0, 0).
    Canvas wholeFill;
    wholeFill.g->FillArc(0, 0, 20, 10, 0, 2 * M_PI);
    EXPECT_EQ(wholeFill.at(10, 5), kRed);
    EXPECT_EQ(wholeFill.at(2, 5), kRed);
    // The rectangle's corner lies outside the inscribed ellipse, which is centred at (10, 5) with
    // radii 10 and 5.
    EXPECT_FALSE(wholeFill.painted(0, 0));
    EXPECT_FALSE(wholeFill.painted(21, 5));
    Canvas wholeDraw;
    wholeDraw.g->DrawArc(0, 0, 20, 10, 0, 2 * M_PI);
    // Around (0, 0) with radii 10 and 5, (7 / 10) squared plus (3 / 5) squared is 0.85, close
    // enough to the ring for the pen to cover it.
    EXPECT_TRUE(wholeDraw.painted(7, 3));  // on the quarter of the ring inside the picture
    EXPECT_FALSE(wholeDraw.painted(2, 1));
    EXPECT_FALSE(wholeDraw.painted(10, 5));
}

TEST(VL2GraphicsRoundRectangles, ThePathRunsClockwiseFromBelowTheTopLeftCorner) {
    using Op = platform::GraphicsPath::Op;
    // The radii are top-left 5, top-right 6, bottom-left 7 and bottom-right 8. In the 100 x 50
    // rectangle at (10, 40), the straight edges end at y 45, x 104, y 82 and x 17. Each corner is
    // one curve whose first control point is its own start and whose second control point is the
    // square corner.
    auto path = VL2Graphics::RoundRectanglePath(10, 40, 100, 50, 5, 6, 7, 8);
    const auto& s = path->segments();
    ASSERT_EQ(s.size(), 9u);
    struct Expected {
        Op op;
        double x1, y1, x2, y2, x3, y3;
    } expected[] = {
        {Op::Move, 10, 45, 0, 0, 0, 0},  {Op::Curve, 10, 45, 10, 40, 15, 40},
        {Op::Line, 104, 40, 0, 0, 0, 0}, {Op::Curve, 104, 40, 110, 40, 110, 46},
        {Op::Line, 110, 82, 0, 0, 0, 0}, {Op::Curve, 110, 82, 110, 90, 102, 90},
        {Op::Line, 17, 90, 0, 0, 0, 0},  {Op::Curve, 17, 90, 10, 90, 10, 83},
        {Op::Line, 10, 45, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(s[i].op, e.op) << i;
        EXPECT_EQ(s[i].x1, e.x1) << i;
        EXPECT_EQ(s[i].y1, e.y1) << i;
        // Move and Line segments carry only x1 and y1, so the other fields are compared for curves
        // only.
        if (e.op != Op::Curve) continue;
        EXPECT_EQ(s[i].x2, e.x2) << i;
        EXPECT_EQ(s[i].y2, e.y2) << i;
        EXPECT_EQ(s[i].x3, e.x3) << i;
        EXPECT_EQ(s[i].y3, e.y3) << i;
    }
}

TEST(VL2GraphicsRoundRectangles, OnlyTheCornersWithARadiusAreRounded) {
    Canvas square;
    square.g->FillRoundRectangle(10, 10, 30, 20, 0, 0, 0, 0);
    // With every radius 0, the fill covers exactly pixels 10 to 39 across and 10 to 29 down.
    for (auto [x, y] : {std::pair{10, 10}, {39, 10}, {10, 29}, {39, 29}}) EXPECT_EQ(square.at(x, y), kRed);
    EXPECT_FALSE(square.painted(40, 10));
    EXPECT_FALSE(square.painted(10, 30));

    Canvas topLeft;
    // Only the first radius is set, so only the top-left corner loses its pixel.
    topLeft.g->FillRoundRectangle(10, 10, 30, 20, 8, 0, 0, 0);
    EXPECT_FALSE(topLeft.painted(10, 10));
    EXPECT_EQ(topLeft.at(39, 10), kRed);
    EXPECT_EQ(topLeft.at(10, 29), kRed);
    EXPECT_EQ(topLeft.at(39, 29), kRed);

    Canvas outline;
    // The last radius rounds the bottom-right corner.
    outline.g->DrawRoundRectangle(10, 10, 30, 20, 0, 0, 0, 8);
    EXPECT_TRUE(outline.painted(10, 20));   // the left edge (the pen centred on the path)
    EXPECT_FALSE(outline.painted(25, 20));  // not filled
    EXPECT_FALSE(outline.painted(39, 29));  // the rounded bottom-right corner
}

TEST(VL2GraphicsGradients, OneLinePerUnitStoppingOneStepShortOfTheEnd) {
    const Color black(0x000000), white(0xFFFFFF);
    Canvas down(8, 8);
    // Not horizontal, so each of the 4 rows gets one colour of Steps(4) and the colour varies
    // downwards. Steps(4) from black to white are 0x000000, 0x3F3F3F, 0x7F7F7F and 0xBFBFBF, so
    // the bottom row is not white.
    down.g->FillGradientRect(2, 1, 4, 4, black, white, /*horizontal=*/false);
    const auto steps = VL2Gradient(black, white).Steps(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(down.at(2, 1 + i), steps[size_t(i)]) << i;
        EXPECT_EQ(down.at(5, 1 + i), steps[size_t(i)]) << i;
    }
    EXPECT_EQ(down.at(2, 1), black);
    EXPECT_FALSE(down.painted(6, 1));
    EXPECT_FALSE(down.painted(2, 5));
    EXPECT_EQ(down.g->ForeColor(), steps[3]);  // left at the last line's colour

    Canvas across(8, 8);
    // Horizontal, so the steps run along the 4 columns and every row repeats them.
    across.g->FillGradientRect(0, 0, 4, 3, black, white, /*horizontal=*/true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(across.at(i, 2), steps[size_t(i)]) << i;
    EXPECT_FALSE(across.painted(0, 3));

    Canvas empty(8, 8);
    // A zero height and a negative width both make no lines.
    empty.g->FillGradientRect(0, 0, 4, 0, black, white, /*horizontal=*/false);
    empty.g->FillGradientRect(0, 0, -2, 4, black, white, /*horizontal=*/true);
    EXPECT_EQ(empty.g->ForeColor(), kRed);  // nothing drawn, the colour untouched
    EXPECT_FALSE(empty.painted(0, 0));
}

// DrawPicture has three forms: at the picture's own size, scaled to a destination rectangle, or a
// source part scaled to a destination. A null picture throws.
TEST(VL2GraphicsPictures, OwnSizeScaledOrAPartOfIt) {
    // A 4 x 2 picture: left half red, right half blue.
    auto source = platform::Picture::create(4, 2);
    source->graphics()->setDrawingColor(kRed);
    source->graphics()->fillRectangle(0, 0, 2, 2);
    source->graphics()->setDrawingColor(kBlue);
    source->graphics()->fillRectangle(2, 0, 2, 2);

    Canvas own;
    own.g->DrawPicture(source, 10, 10);
    EXPECT_EQ(own.at(10, 10), kRed);
    EXPECT_EQ(own.at(13, 11), kBlue);
    EXPECT_FALSE(own.painted(14, 10));
    EXPECT_FALSE(own.painted(10, 12));

    Canvas scaled;
    scaled.g->DrawPicture(source, 0, 0, 40, 20);
    EXPECT_EQ(scaled.at(5, 15), kRed);
    EXPECT_EQ(scaled.at(35, 15), kBlue);
    EXPECT_FALSE(scaled.painted(41, 5));

    Canvas part;
    // The source part starts at x 2 and is 2 wide, which picks the blue half, stretched to 20 x
    // 20.
    part.g->DrawPicture(source, 0, 0, 20, 20, 2, 0, 2, 2);  // the blue half, scaled up
    EXPECT_EQ(part.at(1, 1), kBlue);
    EXPECT_EQ(part.at(19, 19), kBlue);
    EXPECT_FALSE(part.painted(21, 5));

    EXPECT_THROW(own.g->DrawPicture(nullptr, 0, 0), platform::NilObjectException);
}

TEST(VL2GraphicsForwards, RectanglesKeepFractionsTheIntegerFormsPassWholeUnits) {
    Canvas c;
    // The Rect form keeps fractions: it covers x 10.5 to 12.5, so pixel 10 is half covered and
    // pixel 11 fully.
    c.g->FillRect(platform::Rect(10.5, 0, 2, 2));
    const int half = c.at(10, 0).alpha();
    EXPECT_GT(half, 0);  // half covered
    EXPECT_LT(half, 255);
    EXPECT_EQ(c.at(11, 0), kRed);
    c.g->ClearRect(11, 0, 1, 1);
    EXPECT_FALSE(c.painted(11, 0));
    c.g->setPixel(30, 30, kBlue);
    EXPECT_EQ(c.at(30, 30), kBlue);
    c.g->DrawLine(0, 20, 9, 20);
    EXPECT_EQ(c.at(0, 20), kRed);
    EXPECT_EQ(c.at(9, 20), kRed);  // both end points covered
    c.g->FillOval(40, 0, 10, 10);
    EXPECT_EQ(c.at(45, 5), kRed);
    EXPECT_FALSE(c.painted(40, 0));

    Canvas shapes(100, 60);
    shapes.g->FillRoundRect(0, 0, 30, 20, 10, 10);
    EXPECT_FALSE(shapes.painted(0, 0));  // a rounded corner
    EXPECT_EQ(shapes.at(15, 0), kRed);
    shapes.g->DrawRoundRect(40, 0, 30, 20, 10, 10);
    EXPECT_EQ(shapes.at(55, 0), kRed);
    EXPECT_FALSE(shapes.painted(55, 10));  // an outline only
    shapes.g->DrawOval(0, 30, 20, 20);
    EXPECT_TRUE(shapes.painted(10, 30));
    EXPECT_FALSE(shapes.painted(10, 40));
    // (76, 41) is the icon's middle, (60 + 16, 25 + 16).
    shapes.g->DrawStopIcon(60, 25);  // 32 x 32 from its top-left corner
    EXPECT_TRUE(shapes.painted(76, 41));
    EXPECT_FALSE(shapes.painted(58, 41));
}

TEST(VL2GraphicsRecording, ARecordingGraphicsLogsEachCallWithItsColourAndPenAndStillDraws) {
    // RecordingGraphics logs each drawing call with its arguments, the fore colour and the pen
    // size at the time of the call, and still draws into its picture.
    auto g = RecordingGraphics::create(60, 40);
    g->setForeColor(Color(0x1675BD));
    g->PushPenSize(2, 2);
    g->FillRoundRect(0, 0, 40, 20, 8, 8);
    g->PopPenSize();
    g->setForeColor(Color(0x80FFFEFE));
    // ArrowDown is logged as its number, 0, and the pen is back at 1 after the pop.
    g->FillArrow(10, 20, 9, 6, VL2Graphics::ArrowDown);
    // The line is logged with the colour that was current before the call. The call then leaves
    // the fore colour at its last step, 0x7F7F7F, which is 255 / 2 truncated, and the DrawString
    // line below shows it.
    g->FillGradientRect(0, 0, 2, 2, Color(0x000000), Color(0xFFFFFF), /*horizontal=*/false);
    g->fakeMetrics = RecordingGraphics::Metrics{};
    g->DrawString("Pay", platform::Rect(0, 0, 40, 20), Vorlen2Engine::AlignLeft, /*condense=*/true);
    EXPECT_EQ(g->lines(), (std::vector<std::string>{
                              "FillRoundRect(0, 0, 40, 20, 8, 8) #1675BD pen 2",
                              "FillArrow(10, 20, 9, 6, 0) #80FFFEFE pen 1",
                              "FillGradientRect(\"#000000 #FFFFFF\", 0, 0, 2, 2, 0) #80FFFEFE pen 1",
                              "DrawString(\"Pay\", 0, 14, 40, 1) #7F7F7F pen 1",
                          }));
    EXPECT_EQ(g->calls[3].fontName, "System");
    // (35, 18) lies inside the rounded rectangle 0..40 x 0..20 with 8-unit corners.
    EXPECT_EQ(g->picture->pixel(35, 18), Color(0x1675BD));  // drawn as well
}
