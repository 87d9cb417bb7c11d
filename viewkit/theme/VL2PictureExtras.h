#pragma once

#include <memory>

#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"

// Pictures derived from others for the picture buttons and the toolbar: the darkened copy a pressed button shows,
// and the upper half of an old picture that carries its mask in its lower half.
//
// Rules: both answer new pictures and leave the given one as it was. Pressed answers null for a null picture;
// PictureAndMask_Deprecated2015 raises NilObjectException for one. Platform failures (an image too large to make)
// reach the caller; no partial result is answered.
namespace VL2PictureExtras {

// A copy of the picture's representation for drawing it at the display scale, in that representation's pixels
// (a picture at scale 1, its resolution that of the given picture), with every pixel made PressedPixel of
// itself and the representation's mask applied. Null for a null picture.
std::shared_ptr<platform::Picture> Pressed(const std::shared_ptr<platform::Picture>& picture, double scale);

// The per-pixel rule of Pressed: red, green and blue halved and truncated, alpha kept.
platform::Color PressedPixel(platform::Color pixel);

// A new picture of the given one's width and half its height (truncated), holding its upper half at its own size;
// the lower half (the old format's mask) is not read. Made at the given picture's scale.
std::shared_ptr<platform::Picture> PictureAndMask_Deprecated2015(const std::shared_ptr<platform::Picture>& picture);

}  // namespace VL2PictureExtras
