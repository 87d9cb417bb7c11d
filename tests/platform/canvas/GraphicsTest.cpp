// Covers: platform/canvas/Graphics.cpp (all but text), platform/canvas/Shapes.cpp.

#include <gtest/gtest.h>

#include <cmath>

#include <cairo.h>

#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

using namespace platform;
using canvastest::Canvas;

namespace {

// The top byte of color is the framework alpha, passed straight through: 0 is opaque and 255 is
// clear, so a six-digit colour is opaque.
struct AlphaCase {
    uint32_t color;
    int expectedAlpha;  // framework alpha read back
};

TEST(GraphicsColour, AlphaByteIsInverted) {
    const AlphaCase cases[] = {
        {0x00FF0000, 0},     // six-digit colour: opaque
        {0x80FF0000, 128},   // half clear
        {0xC0FF0000, 192},   // mostly clear
        {0xFFFF0000, 255},   // clear: nothing drawn
    };
    for (const auto& c : cases) {
        Canvas canvas(4, 4);
        canvas.g->setDrawingColor(Color(c.color));
        canvas.g->fillRectangle(0, 0, 4, 4);
        Color got = canvas.at(2, 2);
        EXPECT_NEAR(got.alpha(), c.expectedAlpha, 1) << std::hex << c.color;
        // A fully clear pixel carries no colour worth checking, so red is tested only where
        // something was drawn.
        if (c.expectedAlpha < 255) {
            EXPECT_NEAR(got.red(), 255, 2) << std::hex << c.color;
        }
    }
}

TEST(GraphicsTransparency, MultipliesIntoEverythingDrawn) {
    Canvas canvas(60, 20);
    auto& g = *canvas.g;
    // Transparency 50 halves the opacity of every later fill, line, picture and object. Opaque
    // blue reads back as alpha about 127. The 0x80 colour is half opaque, and half of that is a
    // quarter, 64, so the pixel reads back as 255 - 64.
    g.setTransparency(50);
    g.setDrawingColor(Color(0x000000FF));
    g.fillRectangle(0, 0, 10, 10);
    g.setDrawingColor(Color(0x80000000));  // half clear colour under half transparency: a quarter opaque
    g.fillRectangle(10, 0, 10, 10);
    g.setDrawingColor(Color(0x000000));
    g.setPenSize(4);
    g.drawLine(20, 0, 20, 9);

    auto source = Picture::create(10, 10);
    source->graphics()->setDrawingColor(Color(0x00FF00));
    source->graphics()->fillRectangle(0, 0, 10, 10);
    g.drawPicture(*source, 30, 0);

    auto oval = make<OvalShape>();
    oval->width = 10;
    oval->height = 10;
    oval->fillColor = Color(0x00FF00);
    g.drawObject(*oval, 45, 5);

    EXPECT_NEAR(canvas.at(5, 5).alpha(), 127, 2);
    EXPECT_EQ(canvas.at(5, 5).blue(), 255);
    EXPECT_NEAR(canvas.at(15, 5).alpha(), 255 - 64, 2);
    EXPECT_NEAR(canvas.at(22, 5).alpha(), 127, 2);
    EXPECT_NEAR(canvas.at(35, 5).alpha(), 127, 2);
    EXPECT_NEAR(canvas.at(45, 5).alpha(), 127, 2);

    // At 100 nothing is left visible, so the black fill leaves the canvas clear.
    g.setTransparency(100);
    g.setDrawingColor(Color(0x000000));
    g.fillRectangle(0, 12, 60, 8);
    EXPECT_TRUE(canvas.clear(5, 15));

    g.setTransparency(250);  // clamped
    EXPECT_EQ(g.transparency(), 100);
}

TEST(GraphicsClip, ChildIsTranslatedClippedAndIndependent) {
    Canvas canvas(40, 40);
    auto parent = canvas.g;
    parent->setDrawingColor(Color(0xFF0000));
    parent->setTransparency(0);
    // The child's origin is the parent's (10,10) and its area is 20 by 20. It starts with the
    // parent's drawing colour.
    auto child = parent->clip(10, 10, 20, 20);
    EXPECT_EQ(child->width(), 20);
    EXPECT_EQ(child->height(), 20);
    EXPECT_EQ(child->drawingColor(), Color(0xFF0000));  // settings carried over

    // The child's origin is the clip's corner and nothing lands outside it.
    child->setDrawingColor(Color(0x0000FF));
    // A rectangle from -5 with a size of 100 lands only on device pixels 10 to 29 in each
    // direction.
    child->fillRectangle(-5, -5, 100, 100);
    EXPECT_EQ(canvas.at(10, 10), Color(0x0000FF));
    EXPECT_EQ(canvas.at(29, 29), Color(0x0000FF));
    EXPECT_TRUE(canvas.clear(9, 9));
    EXPECT_TRUE(canvas.clear(30, 30));

    // The parent is unaffected by the child's colour, origin and clip, before and after the child goes away.
    parent->fillRectangle(0, 0, 5, 5);
    EXPECT_EQ(canvas.at(2, 2), Color(0xFF0000));
    // The grandchild's origin is the child's (15,15), which is device (25,25). Its 20 by 20 would
    // reach 45 but is cut at the child's edge, 29. Resetting the child shows that the grandchild
    // keeps working without it.
    auto grandchild = child->clip(15, 15, 20, 20);  // reaches past the child: cut to the child's area
    child.reset();
    grandchild->setDrawingColor(Color(0x00FF00));
    grandchild->fillRectangle(0, 0, 20, 20);
    EXPECT_EQ(canvas.at(25, 25), Color(0x00FF00));
    EXPECT_EQ(canvas.at(29, 29), Color(0x00FF00));
    EXPECT_TRUE(canvas.clear(31, 31));
    parent->fillRectangle(35, 35, 5, 5);
    EXPECT_EQ(canvas.at(37, 37), Color(0xFF0000));
}

// A context clipped to more than one rectangle keeps all of its clip in its children and theirs.
TEST(GraphicsClip, AClipOfSeveralRectanglesReachesGrandchildren) {
    Canvas canvas(40, 40);
    // The canvas context is clipped to two strips, x 0 to 9 and 20 to 29, and then wrapped by
    // forCairo, so the parent starts with a clip made of two rectangles.
    cairo_t* cr = canvas.g->cairo();
    cairo_rectangle(cr, 0, 0, 10, 40);
    cairo_rectangle(cr, 20, 0, 10, 40);
    cairo_clip(cr);
    auto parent = Graphics::forCairo(cr, 40, 40);
    // The first clip covers device 5 to 24. The second asks for 30 by 30 from there but stays
    // inside 5 to 24 and the two strips. So (7,10) and (22,10) are inked, (15,10) lies between the
    // strips, (27,10) is past the child and (7,30) is below it.
    auto grandchild = parent->clip(5, 5, 20, 20)->clip(0, 0, 30, 30);
    grandchild->setDrawingColor(Color(0x0000FF));
    grandchild->fillRectangle(0, 0, 30, 30);
    EXPECT_EQ(canvas.at(7, 10), Color(0x0000FF));
    EXPECT_EQ(canvas.at(22, 10), Color(0x0000FF));
    EXPECT_TRUE(canvas.clear(15, 10));  // between the rectangles
    EXPECT_TRUE(canvas.clear(27, 10));  // past the child
    EXPECT_TRUE(canvas.clear(7, 30));
}

TEST(GraphicsClip, InheritsTransparencyAndOutlivesParent) {
    auto picture = Picture::create(20, 20);
    std::shared_ptr<Graphics> child;
    {
        // The parent lives only inside this block, so the later fill shows that the child outlives
        // it and keeps its transparency of 50.
        auto parent = Graphics::forCairo(picture->graphics()->cairo(), 20, 20);
        parent->setTransparency(50);
        child = parent->clip(0, 0, 10, 10);
    }
    child->fillRectangle(0, 0, 10, 10);
    EXPECT_NEAR(picture->pixel(5, 5).alpha(), 127, 2);
}

// A stamp copied from its kept image leaves the pixels that drawing it there leaves, over what was drawn before;
// where a copy could differ more it is drawn every time.
TEST(GraphicsStamp, CopiesLeaveThePixelsOfDrawing) {
    // paintsExpected is how often drawStamp calls the painter over the two placements: once when
    // the second placement is copied from the kept image, and twice when the places fall between
    // pixels or transparency is set.
    struct Case {
        const char* name;
        double scale;
        double x1, y1, x2, y2;  // the two places the stamp goes
        Color color;
        double transparency;
        int paintsExpected;
    };
    const Case cases[] = {
        {"whole places", 1, 3, 2, 20, 11, Color(0x1675BD), 0, 1},
        {"double resolution", 2, 3, 2, 20, 11, Color(0x1675BD), 0, 1},
        {"half clear colour", 1, 3, 2, 20, 11, Color(0x80FF0000), 0, 1},
        {"between pixels", 1, 3.5, 2, 20, 11.25, Color(0x1675BD), 0, 2},
        {"transparency", 1, 3, 2, 20, 11, Color(0x1675BD), 30, 2},
    };
    const auto mark = [](Graphics& g) {
        g.setPenSize(2);
        g.drawLine(1, 3, 4, 7);
        g.drawLine(4, 7, 9, 0);
    };
    for (const auto& c : cases) {
        Canvas stamped(40, 30, c.scale), drawn(40, 30, c.scale);
        int paints = 0;
        // Both canvases get the same background and two marks: the drawn one through a plain clip,
        // the stamped one through drawStamp under the case's name.
        for (Canvas* canvas : {&stamped, &drawn}) {
            auto& g = *canvas->g;
            g.setDrawingColor(Color(0xE9F0F5));
            g.fillRectangle(0, 0, 40, 15);
            g.setDrawingColor(c.color);
            g.setTransparency(c.transparency);
            for (const auto& [x, y] : {std::pair{c.x1, c.y1}, std::pair{c.x2, c.y2}}) {
                if (canvas == &drawn) {
                    mark(*g.clip(x, y, 12, 10));
                } else {
                    g.drawStamp(c.name, x, y, 12, 10, [&](const std::shared_ptr<Graphics>& s) {
                        ++paints;
                        mark(*s);
                    });
                }
            }
        }
        EXPECT_EQ(paints, c.paintsExpected) << c.name;
        int furthest = 0;
        // furthest is the largest difference in any of the four bytes of value() over every device
        // pixel of the two canvases.
        for (int y = 0; y < stamped.picture->pixelHeight(); ++y) {
            for (int x = 0; x < stamped.picture->pixelWidth(); ++x) {
                const Color a = stamped.at(x, y), b = drawn.at(x, y);
                for (int shift : {0, 8, 16, 24}) {
                    furthest = std::max(furthest, std::abs(int((a.value() >> shift) & 0xFF) -
                                                           int((b.value() >> shift) & 0xFF)));
                }
            }
        }
        // A copy blends the drawing as a whole: where its two lines overlap it may round one level apart.
        EXPECT_LE(furthest, c.paintsExpected == 1 ? 1 : 0) << c.name;
        // One point of the mark, scaled to device pixels, must be inked, so that two blank
        // canvases could not pass the comparison.
        EXPECT_TRUE(stamped.inked(int(9 * c.scale), int(9 * c.scale))) << c.name;  // the mark is there at all
    }
}

TEST(GraphicsStrokes, LieInsideTheShape) {
    const int W = 20, H = 12;
    for (double pen : {1.0, 3.0}) {
        Canvas canvas(W + 4, H + 4);
        canvas.g->setPenSize(pen);
        // The stroke lies inside the rectangle. With pen 3, columns 0 to 2 are inked, column 3 is
        // clear and column 16 (W - 1 - 3) is clear, while column 20 (W) lies outside.
        canvas.g->drawRectangle(0, 0, W, H);
        int p = int(pen);
        EXPECT_TRUE(canvas.inked(0, 5)) << pen;
        EXPECT_TRUE(canvas.inked(W - 1, 5)) << pen;
        EXPECT_TRUE(canvas.inked(5, 0)) << pen;
        EXPECT_TRUE(canvas.inked(5, H - 1)) << pen;
        EXPECT_TRUE(canvas.clear(W, 5)) << pen;
        EXPECT_TRUE(canvas.clear(5, H)) << pen;
        EXPECT_TRUE(canvas.clear(p, 5)) << pen;
        EXPECT_TRUE(canvas.clear(W - 1 - p, 5)) << pen;
        EXPECT_TRUE(canvas.inked(p - 1, 5)) << pen;
    }
}

TEST(GraphicsStrokes, LinesCoverBothEndPixelsAndFillsAreHalfOpen) {
    Canvas canvas(20, 20);
    auto& g = *canvas.g;
    // A line covers both end pixels, so x runs from 2 to 8 inclusive. Row 6 stays clear, which
    // shows that the default pen is one pixel thick.
    g.drawLine(2, 5, 8, 5);
    g.drawLine(12, 2, 12, 6);
    for (int x = 2; x <= 8; ++x) EXPECT_TRUE(canvas.inked(x, 5)) << x;
    EXPECT_TRUE(canvas.clear(1, 5));
    EXPECT_TRUE(canvas.clear(9, 5));
    EXPECT_TRUE(canvas.clear(5, 6));
    EXPECT_TRUE(canvas.inked(12, 2));
    EXPECT_TRUE(canvas.inked(12, 6));
    EXPECT_TRUE(canvas.clear(12, 7));
    EXPECT_TRUE(canvas.clear(13, 4));

    // Fills are half open: 5 by 3 from (2,10) covers x 2 to 6 and y 10 to 12, so x 7 and y 13 are
    // clear.
    g.fillRectangle(2, 10, 5, 3);
    EXPECT_TRUE(canvas.inked(2, 10));
    EXPECT_TRUE(canvas.inked(6, 12));
    EXPECT_TRUE(canvas.clear(7, 11));
    EXPECT_TRUE(canvas.clear(4, 13));
}

TEST(GraphicsStrokes, OvalsAndRoundRectanglesStayInTheirRectangle) {
    Canvas canvas(40, 40);
    auto& g = *canvas.g;
    g.setPenSize(2);
    g.drawOval(5, 5, 30, 20);
    // A maxAlpha of 254 counts any pixel that is not fully clear, so even the antialiased edge of
    // the oval must stay within 5 to 34 and 5 to 24.
    auto box = canvas.inkBox(254);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, 5);
    EXPECT_EQ(box->top, 5);
    EXPECT_EQ(box->right, 34);
    EXPECT_EQ(box->bottom, 24);
    EXPECT_TRUE(canvas.clear(20, 15));  // outline only

    Canvas rounded(40, 40);
    rounded.g->fillRoundRectangle(5, 5, 30, 20, 10, 10);
    box = rounded.inkBox(254);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, 5);
    EXPECT_EQ(box->right, 34);
    // With a corner radius of 10, the corner pixel (5,5) lies outside the curve.
    EXPECT_TRUE(rounded.clear(5, 5));     // the corner is cut
    EXPECT_TRUE(rounded.inked(20, 5));    // the edge is not
    EXPECT_TRUE(rounded.inked(20, 15));
}

TEST(GraphicsShapes, PolygonPointsStartAtIndexOne) {
    Canvas canvas(12, 12);
    // Index 0 (99) is skipped, and the points from index 1 are (0,0), (10,0) and (5,8), a
    // triangle. A vector holding only index 0 has no points, so nothing is drawn.
    canvas.g->fillPolygon(std::vector<int64_t>{99, 0, 0, 10, 0, 5, 8});
    EXPECT_TRUE(canvas.inked(5, 2));
    EXPECT_TRUE(canvas.clear(1, 7));
    EXPECT_TRUE(canvas.clear(9, 7));
    Canvas none(12, 12);
    none.g->fillPolygon(std::vector<int64_t>{0});
    EXPECT_FALSE(none.inkBox(254));
}

TEST(GraphicsShapes, PathsFillAndStroke) {
    Canvas canvas(30, 30);
    GraphicsPath path;
    path.moveToPoint(0, 0);
    path.addLineToPoint(20, 0);
    // A curve whose control points equal its ends acts as a straight right edge. The fill closes
    // the open path, and the stroke needs closePath to draw the left edge.
    path.addCurveToPoint(20, 0, 20, 20, 20, 20);
    path.addLineToPoint(0, 20);
    canvas.g->fillPath(path);
    EXPECT_TRUE(canvas.inked(10, 10));
    EXPECT_TRUE(canvas.clear(25, 10));

    Canvas stroked(30, 30);
    stroked.g->setPenSize(2);
    stroked.g->drawPath(path, /*closePath=*/true);
    EXPECT_TRUE(stroked.inked(10, 0));
    EXPECT_TRUE(stroked.inked(0, 10));  // the closing edge
    EXPECT_TRUE(stroked.clear(10, 10));
}

TEST(GraphicsShapes, ObjectsAreCentredOnTheirPointAndScaled) {
    Canvas canvas(40, 40);
    auto oval = make<OvalShape>();
    oval->width = 28;
    oval->height = 28;
    oval->x = 15;
    oval->y = 15;
    oval->fillColor = Color(0x1675BD);
    // At scale 0.5 the 28-unit oval is 14 units wide and centred on its x, y of 15 plus the draw
    // offset of 0, so it spans about 8 to 21.
    oval->scale = 0.5;
    canvas.g->drawObject(*oval, 0, 0);
    auto box = canvas.inkBox();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->left, 8, 1);
    EXPECT_NEAR(box->right, 21, 1);
    EXPECT_EQ(canvas.at(15, 15), Color(0x1675BD));

    Canvas arc(40, 40);
    auto wedge = make<ArcShape>();
    wedge->width = 30;
    wedge->height = 30;
    wedge->startAngle = 0;
    // Screen y points down, so a sweep from 0 through pi/2 covers the quarter below and to the
    // right of the centre (20,20).
    wedge->arcAngle = M_PI / 2;  // clockwise on screen: the lower right quarter
    wedge->fillColor = Color(0x000000);
    arc.g->drawObject(*wedge, 20, 20);
    EXPECT_TRUE(arc.inked(26, 26));
    EXPECT_TRUE(arc.clear(14, 14));
    EXPECT_TRUE(arc.clear(26, 14));
}

TEST(GraphicsShapes, ClearRectangleAndPixel) {
    Canvas canvas(10, 10);
    auto& g = *canvas.g;
    g.fillRectangle(0, 0, 10, 10);
    g.clearRectangle(2, 2, 3, 3);
    EXPECT_TRUE(canvas.clear(3, 3));
    EXPECT_TRUE(canvas.inked(5, 5));
    // The half-clear red reads back as alpha 128 and red 255, which shows that setPixel replaces
    // the black pixel instead of blending over it.
    g.setPixel(8, 8, Color(0x80FF0000));  // replaces, not blends over the black
    EXPECT_NEAR(canvas.at(8, 8).alpha(), 128, 1);
    EXPECT_NEAR(canvas.at(8, 8).red(), 255, 2);
}

TEST(GraphicsIcons, GlyphsAndThePainterHook) {
    Canvas canvas(100, 40);
    canvas.g->drawCautionIcon(0, 0);
    canvas.g->drawNoteIcon(34, 0);
    canvas.g->drawStopIcon(68, 0);
    // The built-in glyphs are sampled by colour: caution mostly red and green, note blue, stop
    // red.
    Color caution = canvas.at(10, 26);
    EXPECT_GT(caution.red(), 200);
    EXPECT_GT(caution.green(), 150);
    EXPECT_LT(caution.blue(), 60);
    EXPECT_GT(canvas.at(34 + 6, 16).blue(), 150);
    EXPECT_GT(canvas.at(68 + 6, 16).red(), 150);
    EXPECT_TRUE(canvas.clear(0, 35));

    int calls = 0;
    // The hook sees every icon request. Returning true means it drew the icon; returning false
    // falls back to the built-in glyph. It is reset to nullptr so that later tests get the glyphs
    // again.
    Graphics::setIconPainter([&](Graphics& g, StandardIcon icon, double x, double y) {
        ++calls;
        if (icon != StandardIcon::Stop) return false;
        g.setDrawingColor(Color(0x00FF00));
        g.fillRectangle(x, y, 32, 32);
        return true;
    });
    Canvas hooked(40, 40);
    hooked.g->drawStopIcon(0, 0);
    hooked.g->drawNoteIcon(0, 0);  // declined: falls back to the glyph
    Graphics::setIconPainter(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(hooked.at(1, 1), Color(0x00FF00));
    EXPECT_GT(hooked.at(6, 16).blue(), 150);
}

TEST(GraphicsScale, DrawingOnADoubleResolutionPictureIsInUnits) {
    // Ten units at scale 2 give 20 device pixels, and the one-unit pen covers two of them on each
    // edge: 0 and 1 on the left, 19 on the right, with 2 and 17 clear.
    Canvas canvas(10, 10, 2);
    EXPECT_EQ(canvas.picture->pixelWidth(), 20);
    EXPECT_EQ(canvas.g->scaleX(), 2);
    canvas.g->drawRectangle(0, 0, 10, 10);
    EXPECT_TRUE(canvas.inked(0, 10));
    EXPECT_TRUE(canvas.inked(1, 10));
    EXPECT_TRUE(canvas.clear(2, 10));
    EXPECT_TRUE(canvas.inked(19, 10));
    EXPECT_TRUE(canvas.clear(17, 10));
}

}  // namespace
