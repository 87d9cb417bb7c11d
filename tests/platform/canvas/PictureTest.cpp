/*
 * Checks the picture class through its public surface: the pixel surface and its range checks,
 * masks copied from and applied to pictures, the choice among several resolutions of one picture,
 * drawing with source and destination rectangles, and PNG encoding and decoding. Each test builds
 * its pictures afresh, mostly through the solid helper, and reads results back as pixels, either
 * from the picture or from a CanvasTestSupport canvas. Alpha follows the inverted convention the
 * asserts show: 0 is opaque and 255 is fully clear.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

using namespace platform;
using canvastest::Canvas;

namespace {

// Makes a w x h picture at the given scale, filled edge to edge with one colour; the fill is in
// units, so at scale 2 it covers 2w x 2h pixels.
std::shared_ptr<Picture> solid(int w, int h, Color color, double scale = 1) {
    auto picture = Picture::create(w, h, scale);
    picture->graphics()->setDrawingColor(color);
    picture->graphics()->fillRectangle(0, 0, w, h);
    return picture;
}

TEST(PicturePixels, NewPicturesAreClearAndPixelsRoundTrip) {
    auto picture = Picture::create(4, 3);
    EXPECT_EQ(picture->width(), 4);
    EXPECT_EQ(picture->height(), 3);
    EXPECT_EQ(picture->horizontalResolution(), 72);
    // graphics() hands back the same object on every call, so drawing state set through one call
    // carries over to the next.
    EXPECT_EQ(picture->graphics(), picture->graphics());  // one graphics per picture
    auto surface = picture->rgbSurface();
    ASSERT_TRUE(surface);
    // A new picture is fully clear, which reads as alpha 255.
    EXPECT_EQ(surface->pixel(0, 0).alpha(), 255);

    // Written pixels read back unpremultiplied with the inverted alpha (to within premultiplication's rounding).
    const uint32_t colours[] = {0x00123456, 0x80FF6633, 0x7F00FF00, 0xFE0000FF};
    int x = 0;
    for (uint32_t value : colours) {
        surface->setPixel(x, 1, Color(value));
        Color back = surface->pixel(x, 1);
        EXPECT_EQ(back.alpha(), Color(value).alpha()) << std::hex << value;
        // At alpha 254 the stored channels are scaled by an opacity of 1/255, so almost nothing of
        // them survives premultiplication and only a wide margin holds; the other values lose at
        // most about 2.
        int tolerance = value >= 0xFE000000 ? 128 : 2;
        EXPECT_NEAR(back.red(), Color(value).red(), tolerance) << std::hex << value;
        EXPECT_NEAR(back.green(), Color(value).green(), tolerance) << std::hex << value;
        ++x;
    }
    EXPECT_THROW(surface->pixel(4, 0), OutOfBoundsException);
    EXPECT_THROW(surface->setPixel(0, -1, Color()), OutOfBoundsException);
}

TEST(PictureMasks, CopyAndApply) {
    auto picture = Picture::create(3, 1);
    picture->setPixel(0, 0, Color(0x00FF0000));
    picture->setPixel(1, 0, Color(0x8000FF00));
    // pixel 2 stays clear
    auto mask = picture->copyMask();
    // The mask's grey level is the pixel's alpha: alpha 0 gives black, 0x80 gives 0x808080, 255
    // gives white.
    EXPECT_EQ(mask->pixel(0, 0), Color(0x000000));  // opaque: black
    EXPECT_EQ(mask->pixel(1, 0), Color(0x808080));
    EXPECT_EQ(mask->pixel(2, 0), Color(0xFFFFFF));  // clear: white

    auto target = solid(3, 1, Color(0x0000FF));
    // Applying a mask goes the other way: each grey level becomes the target's alpha, and the
    // colour channels are kept.
    target->applyMask(*mask);
    EXPECT_EQ(target->pixel(0, 0).alpha(), 0);
    EXPECT_EQ(target->pixel(1, 0).alpha(), 128);
    EXPECT_NEAR(target->pixel(1, 0).blue(), 255, 2);
    EXPECT_EQ(target->pixel(2, 0).alpha(), 255);

    // A mask of another size is scaled over the picture.
    auto big = solid(6, 2, Color(0x000000));
    big->graphics()->setDrawingColor(Color(0xFFFFFF));
    big->graphics()->fillRectangle(3, 0, 3, 2);
    auto halves = solid(2, 1, Color(0x00FF00));
    halves->applyMask(*big);
    EXPECT_NEAR(halves->pixel(0, 0).alpha(), 0, 2);
    EXPECT_NEAR(halves->pixel(1, 0).alpha(), 255, 2);
}

TEST(PictureRepresentations, BestRepresentationIsTheSmallestThatIsLargeEnough) {
    auto one = solid(16, 16, Color(0xFF0000));
    auto two = solid(32, 32, Color(0x0000FF));
    auto three = solid(48, 48, Color(0x00FF00));
    // The representations are passed unsorted (48, 16, 32), so the choice cannot depend on their
    // order.
    auto set = make<Picture>(16.0, 16.0, std::vector<std::shared_ptr<Picture>>{three, one, two});
    EXPECT_FALSE(set->isImage());
    EXPECT_EQ(set->graphics(), nullptr);
    EXPECT_EQ(set->rgbSurface(), nullptr);
    // A set has no pixels of its own: it reports the widest representation, 48.
    EXPECT_EQ(set->pixelWidth(), 48);

    struct Case {
        double w, h, scale;
        std::shared_ptr<Picture> expected;
    };
    // The size needed is w times scale: 16 at 1.5 needs 24 pixels, so the 32 one is chosen; 8 at 2
    // needs 16, so the 16 one; 24 at 2 needs 48, so the 48 one.
    const Case cases[] = {
        {16, 16, 1, one}, {16, 16, 2, two}, {16, 16, 1.5, two}, {16, 16, 3, three},
        {16, 16, 4, three},  // nothing large enough: the largest
        {8, 8, 2, one},      // drawn small: the 1x one suffices
        {24, 24, 2, three},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set->bestRepresentation(c.w, c.h, c.scale), c.expected) << c.w << " @" << c.scale;
    }
    EXPECT_EQ(one->bestRepresentation(16, 16, 2), one);  // an image is its own representation

    // Drawing picks the representation for the graphics' scale.
    Canvas plain(16, 16);
    plain.g->drawPicture(*set, 0, 0);
    EXPECT_EQ(plain.at(8, 8), Color(0xFF0000));
    // At scale 2 the 16-unit drawing needs 32 pixels, so the blue 32 x 32 representation is drawn.
    Canvas retina(16, 16, 2);
    retina.g->drawPicture(*set, 0, 0);
    EXPECT_EQ(retina.at(16, 16), Color(0x0000FF));

    // An empty list and a list holding a null are both refused.
    EXPECT_THROW(make<Picture>(16.0, 16.0, std::vector<std::shared_ptr<Picture>>{}), NilObjectException);
    EXPECT_THROW(make<Picture>(16.0, 16.0, std::vector<std::shared_ptr<Picture>>{nullptr}), NilObjectException);
}

TEST(PictureDrawing, SourceAndDestinationRectangles) {
    // A 4 x 4 picture with a red left half and a blue right half.
    auto source = solid(4, 4, Color(0xFF0000));
    source->graphics()->setDrawingColor(Color(0x0000FF));
    source->graphics()->fillRectangle(2, 0, 2, 4);

    Canvas canvas(40, 40);
    // Columns 0 to 3 are inked and column 4 is left untouched.
    canvas.g->drawPicture(*source, 0, 0);  // own size
    EXPECT_EQ(canvas.at(0, 0), Color(0xFF0000));
    EXPECT_EQ(canvas.at(3, 3), Color(0x0000FF));
    EXPECT_TRUE(canvas.clear(4, 0));

    canvas.g->drawPicture(*source, 10, 10, 20, 20);  // scaled into the rectangle
    // Each source pixel spans 5 units: x 12 falls in source column 0 (red), x 27 in column 3
    // (blue), and x 30 and y 30 lie just past the 20-unit rectangle.
    EXPECT_EQ(canvas.at(12, 20), Color(0xFF0000));
    EXPECT_EQ(canvas.at(27, 20), Color(0x0000FF));
    EXPECT_TRUE(canvas.clear(30, 20));
    EXPECT_TRUE(canvas.clear(20, 30));

    Canvas part(40, 40);
    // The source rectangle (2, 0, 2, 4) is the blue half; it is stretched to 10 x 10, so x 11
    // stays clear.
    part.g->drawPicture(*source, 0, 0, 10, 10, 2, 0, 2, 4);  // the blue half only, stretched
    EXPECT_EQ(part.at(1, 5), Color(0x0000FF));
    EXPECT_EQ(part.at(8, 5), Color(0x0000FF));
    EXPECT_TRUE(part.clear(11, 5));

    // The same from a double-resolution picture, whose units are two pixels.
    auto sharp = solid(4, 4, Color(0xFF0000), 2);
    sharp->graphics()->setDrawingColor(Color(0x0000FF));
    sharp->graphics()->fillRectangle(2, 0, 2, 4);
    Canvas fromSharp(40, 40);
    // Source rectangles are in units, so (2, 0, 2, 4) on a scale-2 picture takes pixels 4 to 7,
    // again only the blue half.
    fromSharp.g->drawPicture(*sharp, 0, 0, 10, 10, 2, 0, 2, 4);
    EXPECT_EQ(fromSharp.at(0, 5), Color(0x0000FF));
    EXPECT_EQ(fromSharp.at(9, 9), Color(0x0000FF));
    EXPECT_TRUE(fromSharp.clear(10, 5));
    // Drawn at its own size, the scale-2 picture covers 4 units, 20 to 23, not its 8 pixels.
    fromSharp.g->drawPicture(*sharp, 20, 20);
    EXPECT_EQ(fromSharp.at(21, 21), Color(0xFF0000));
    EXPECT_EQ(fromSharp.at(23, 23), Color(0x0000FF));
    EXPECT_TRUE(fromSharp.clear(24, 24));

    // Empty sizes draw nothing and leave the context usable.
    part.g->drawPicture(*source, 20, 20, 0, 10);
    part.g->drawPicture(*source, 20, 20, 10, 10, 0, 0, 0, 0);
    EXPECT_TRUE(part.clear(25, 25));
    part.g->fillRectangle(20, 20, 2, 2);
    EXPECT_TRUE(part.inked(21, 21));
}

TEST(PicturePNG, LoadsFromMemoryAndRejectsGarbage) {
    auto original = Picture::create(5, 3);
    original->setPixel(0, 0, Color(0x00FF0000));
    original->setPixel(4, 2, Color(0x800000FF));
    std::vector<uint8_t> bytes = original->toPNG();
    // A PNG starts with an 8-byte signature, so a real image is longer than that.
    ASSERT_GT(bytes.size(), 8u);

    auto loaded = Picture::fromPNG(bytes);
    EXPECT_EQ(loaded->width(), 5);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->pixel(0, 0), Color(0x00FF0000));
    EXPECT_EQ(loaded->pixel(4, 2).alpha(), 128);
    // A pixel never written stays clear through the round trip.
    EXPECT_EQ(loaded->pixel(2, 1).alpha(), 255);

    // At scale 2 the same 5 pixels make 2.5 units, and the picture's graphics draws at scale 2.
    auto doubled = Picture::fromPNG(bytes.data(), bytes.size(), 2);
    EXPECT_EQ(doubled->width(), 2.5);
    EXPECT_EQ(doubled->pixelWidth(), 5);
    EXPECT_EQ(doubled->graphics()->scaleX(), 2);

    const uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_THROW(Picture::fromPNG(garbage, sizeof garbage), RuntimeException);
    // Half the bytes keep a valid signature but cut the image data, so decoding must fail partway
    // rather than at the header.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    EXPECT_THROW(Picture::fromPNG(truncated), RuntimeException);
    EXPECT_THROW(Picture::fromPNG(std::span<const uint8_t>()), RuntimeException);
}

}  // namespace
