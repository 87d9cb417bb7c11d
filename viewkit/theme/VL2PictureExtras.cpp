/*
 * Makes new pictures from existing ones and leaves the given picture as it was. Pressed takes the
 * representation chosen for the display scale and redraws it pixel for pixel into a scratch
 * picture so its pixels can be read. It then writes a darkened copy of each pixel into a new
 * picture of the same pixel size and applies the scratch picture's mask to it.
 * PictureAndMask_Deprecated2015 copies the upper half of a picture into a new one at the same
 * scale.
 */
#include "viewkit/theme/VL2PictureExtras.h"

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"

namespace VL2PictureExtras {

using platform::Color;
using platform::Picture;

// int() truncates, so (201, 101, 7, alpha 128) becomes (100, 50, 3, 128).
Color PressedPixel(Color pixel) {
    return Color::rgb(int(pixel.red() * 0.5), int(pixel.green() * 0.5), int(pixel.blue() * 0.5), pixel.alpha());
}

std::shared_ptr<Picture> Pressed(const std::shared_ptr<Picture>& picture, double scale) {
    if (!picture) return nullptr;
    auto rep = platform::require(picture->bestRepresentation(picture->width(), picture->height(), scale),
                                 "The picture has no representation for the display scale.");
    // The result's size is the representation's pixel count, not the picture's: a 20 x 20 pixel
    // representation gives a 20 x 20 result.
    int width = rep->pixelWidth();
    int height = rep->pixelHeight();
    auto result = Picture::create(width, height);
    // The resolutions are taken from the given picture, not from the representation.
    result->setHorizontalResolution(picture->horizontalResolution());
    result->setVerticalResolution(picture->verticalResolution());
    auto target = result->rgbSurface();
    // A result without pixels ends here with null, before the scratch copy is made.
    if (!target) return nullptr;

    // The representation drawn pixel for pixel onto an image of its own, whatever its scale.
    auto copy = Picture::create(width, height);
    // Drawing the representation into exactly width x height pixels makes pixel (x, y) of the copy
    // the representation's pixel (x, y), so the loop reads and writes the same coordinates.
    platform::require(copy->graphics(), "The pressed picture's copy has no graphics.")
        ->drawPicture(*rep, 0, 0, width, height);
    auto source = platform::require(copy->rgbSurface(), "The pressed picture's copy has no pixels.");
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) target->setPixel(x, y, PressedPixel(source->pixel(x, y)));
    }
    // The mask comes from the scratch copy, so the darkened pixels keep the outline the
    // representation drew.
    result->applyMask(*copy->copyMask());
    return result;
}

std::shared_ptr<Picture> PictureAndMask_Deprecated2015(const std::shared_ptr<Picture>& picture) {
    platform::require(picture, "No picture to take the upper half of.");
    double width = picture->width();
    double half = picture->height() / 2;
    // A height of 33 gives an upper half of 16 rows.
    auto upper = Picture::create(int(width), int(half), picture->scale());
    platform::require(upper->graphics(), "The upper half's picture has no graphics.")
        ->drawPicture(*picture, 0, 0, width, half, 0, 0, width, half);
    return upper;
}

}  // namespace VL2PictureExtras
