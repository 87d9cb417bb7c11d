#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Graphics;
class Picture;

// Pixel access to a picture's image, in device pixels. Colours come out unpremultiplied with the framework's
// inverted alpha; writing replaces the pixel.
class RGBSurface {
public:
    explicit RGBSurface(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);

private:
    std::shared_ptr<Picture> picture_;
};

// A picture: either one transparent ARGB image with its own graphics, or a set of representations of the same
// image at several resolutions (no graphics or pixels of its own; drawing picks the best one).
//
// An image picture is width x height units; made with a scale s it holds width*s x height*s device pixels and its
// graphics draws in units with scaleX() == s. Resolution is 72 per inch unless set otherwise.
class Picture : public Object {
public:
    // A fully transparent image. Sizes below 1 are taken as 1.
    Picture(int width, int height, double scale = 1);
    // A picture made of representations, width x height units. Throws NilObjectException when the list is empty
    // or holds a null.
    Picture(double width, double height, std::vector<std::shared_ptr<Picture>> representations);
    ~Picture() override;

    static std::shared_ptr<Picture> create(int width, int height, double scale = 1) {
        return make<Picture>(width, height, scale);
    }
    // Decodes a PNG from memory; scale says how many pixels of it make one unit (2 for a double-resolution image).
    // Throws RuntimeException when the data is not a readable PNG.
    static std::shared_ptr<Picture> fromPNG(std::span<const uint8_t> data, double scale = 1);
    static std::shared_ptr<Picture> fromPNG(const void* data, size_t size, double scale = 1) {
        return fromPNG(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size), scale);
    }
    // Encodes the image (an image picture only) as PNG bytes.
    std::vector<uint8_t> toPNG() const;

    double width() const { return width_; }
    double height() const { return height_; }
    // Device pixels of the image (of the largest representation for a set).
    int pixelWidth() const;
    int pixelHeight() const;
    // Device pixels per unit.
    double scale() const { return scale_; }

    double horizontalResolution() const { return hRes_; }
    double verticalResolution() const { return vRes_; }
    void setHorizontalResolution(double dpi) { hRes_ = dpi; }
    void setVerticalResolution(double dpi) { vRes_ = dpi; }

    bool isImage() const { return surface_ != nullptr; }
    const std::vector<std::shared_ptr<Picture>>& representations() const { return representations_; }

    // The picture's own graphics, made on first use and the same object afterwards; null for a set of
    // representations.
    std::shared_ptr<Graphics> graphics();
    // Pixel access; null for a set of representations.
    std::shared_ptr<RGBSurface> rgbSurface();

    // The representation whose resolution suits drawing width x height units at scale: the smallest one with at
    // least width*scale x height*scale pixels, or the largest when none has. An image picture answers itself.
    std::shared_ptr<Picture> bestRepresentation(double width, double height, double scale);

    // The alpha channel as an opaque grey picture of the same size: black where this picture is opaque, white
    // where it is clear (the grey level is the framework's inverted alpha).
    std::shared_ptr<Picture> copyMask() const;
    // Takes the alpha channel from a mask made like copyMask's: each pixel's opacity becomes 255 minus the mask's
    // grey level there. A mask of another size is scaled to fit. Throws NilObjectException for a set of
    // representations.
    void applyMask(const Picture& mask);

    // The image surface (ARGB32, premultiplied); null for a set of representations.
    cairo_surface_t* surface() const { return surface_; }

    // Pixel access used by RGBSurface.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);

private:
    explicit Picture(cairo_surface_t* adopted, double scale);

    cairo_surface_t* surface_ = nullptr;
    double width_ = 0;
    double height_ = 0;
    double scale_ = 1;
    double hRes_ = 72;
    double vRes_ = 72;
    std::vector<std::shared_ptr<Picture>> representations_;
    std::shared_ptr<Graphics> graphics_;
};

}  // namespace platform
