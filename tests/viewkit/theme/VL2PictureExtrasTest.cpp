/*
 * Checks the pressed-state picture helpers: darkening one pixel by halving each colour channel
 * while keeping alpha, darkening a whole picture into a new one of the same size and resolution
 * from the representation that matches a scale, and cutting a picture to its upper half. Two local
 * helpers build a solid picture and assert that every pixel of a picture holds one colour; the
 * cases feed their results straight into these checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "viewkit/theme/VL2PictureExtras.h"

using platform::Color;
using platform::Picture;

namespace {

// The rectangle is given in the picture's own width and height, so at scale 2 it still covers
// every pixel.
std::shared_ptr<Picture> filled(int width, int height, double scale, Color color) {
    auto picture = Picture::create(width, height, scale);
    picture->graphics()->setDrawingColor(color);
    picture->graphics()->fillRectangle(0, 0, width, height);
    return picture;
}

// ASSERT_EQ returns from this helper at the first pixel that differs and reports its coordinates,
// rather than flooding the log with one failure per pixel.
void expectEveryPixel(Picture& picture, Color expected) {
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            ASSERT_EQ(picture.pixel(x, y).value(), expected.value()) << "at " << x << ", " << y;
        }
    }
}

}  // namespace

// Each channel is halved and truncated while the top byte is kept: 0xFF becomes 0x7F, 0x33 (51)
// becomes 0x19 (25), and a channel of 1 becomes 0.
TEST(VL2PictureExtras, PressedPixelHalvesTheChannelsAndKeepsAlpha) {
    struct Case {
        uint32_t pixel;
        uint32_t pressed;
    } cases[] = {
        {0x80FF6633, 0x807F3319},
        {0xFFFFFF, 0x7F7F7F},
        {0xFF000000, 0xFF000000},
        {0x01010101, 0x01000000},
    };
    for (const Case& c : cases) EXPECT_EQ(VL2PictureExtras::PressedPixel(Color(c.pixel)).value(), c.pressed);
}

TEST(VL2PictureExtras, PressedDarkensEveryPixelInPlaceAndKeepsTheMask) {
    auto picture = filled(3, 2, 1, Color(0x202020));
    picture->setPixel(0, 0, Color(0xFF6633));
    picture->setPixel(1, 0, Color(0x80FF6633));
    picture->setPixel(2, 0, Color(0xFF000000));
    picture->setHorizontalResolution(144);
    picture->setVerticalResolution(96);
    // The translucent pixel is read back after setPixel, because the stored value may differ from
    // the one written; it then serves as the reference for the rule.
    Color translucent = picture->pixel(1, 0);

    auto pressed = VL2PictureExtras::Pressed(picture, 1.0);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->pixelWidth(), 3);
    EXPECT_EQ(pressed->pixelHeight(), 2);
    EXPECT_EQ(pressed->horizontalResolution(), 144);
    EXPECT_EQ(pressed->verticalResolution(), 96);
    EXPECT_EQ(pressed->pixel(0, 0).value(), 0x7F3319u);
    // A fully clear pixel stays clear, and the untouched background 0x202020 halves to 0x101010.
    EXPECT_TRUE(pressed->pixel(2, 0).isClear());
    EXPECT_EQ(pressed->pixel(2, 1).value(), 0x101010u);
    // Half-transparent pixels are stored premultiplied in eight bits, which cannot hold every channel value at
    // half opacity: the alpha comes back exactly, each channel within one of the rule.
    Color got = pressed->pixel(1, 0);
    Color want = VL2PictureExtras::PressedPixel(translucent);
    EXPECT_EQ(got.alpha(), 0x80);
    EXPECT_LE(std::abs(got.red() - want.red()), 1);
    EXPECT_LE(std::abs(got.green() - want.green()), 1);
    EXPECT_LE(std::abs(got.blue() - want.blue()), 1);
    EXPECT_EQ(picture->pixel(0, 0).value(), 0xFF6633u);  // the given picture is left as it was

    // A null picture yields null here, where the upper-half helper below throws instead.
    EXPECT_EQ(VL2PictureExtras::Pressed(nullptr, 2.0), nullptr);
}

TEST(VL2PictureExtras, PressedTakesTheRepresentationForTheScaleInItsPixels) {
    auto single = filled(10, 10, 1, Color(0xFF0000));
    auto doubled = filled(10, 10, 2, Color(0x0000FF));
    // The result is one picture of 10 by 10 points holding two representations: red at scale 1 and
    // blue at scale 2.
    auto picture = platform::make<Picture>(10.0, 10.0, std::vector<std::shared_ptr<Picture>>{single, doubled});
    struct Case {
        double scale;
        int pixels;
        uint32_t pressed;
    } cases[] = {{2.0, 20, 0x00007F}, {1.0, 10, 0x7F0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        auto pressed = VL2PictureExtras::Pressed(picture, c.scale);
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pressed->pixelWidth(), c.pixels);
        EXPECT_EQ(pressed->pixelHeight(), c.pixels);
        // The result's width equals its pixel count, so it comes back as a plain picture of the
        // chosen representation's pixels, at scale 1.
        EXPECT_EQ(pressed->width(), c.pixels);
        expectEveryPixel(*pressed, Color(c.pressed));
    }
}

TEST(VL2PictureExtras, PictureAndMaskKeepsTheUpperHalf) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The height is odd: 41 rows with the top 20 painted red, so an upper half of 20 holds no
        // blue row.
        auto picture = filled(20, 41, scale, Color(0x0000FF));
        picture->graphics()->setDrawingColor(Color(0xFF0000));
        picture->graphics()->fillRectangle(0, 0, 20, 20);
        auto upper = VL2PictureExtras::PictureAndMask_Deprecated2015(picture);
        EXPECT_EQ(upper->width(), 20);
        EXPECT_EQ(upper->height(), 20);
        EXPECT_EQ(upper->pixelHeight(), int(20 * scale));
        expectEveryPixel(*upper, Color(0xFF0000));
    }
    EXPECT_THROW(VL2PictureExtras::PictureAndMask_Deprecated2015(nullptr), platform::NilObjectException);
}
