/*
 * Implements Picture over cairo ARGB32 image surfaces. An image picture owns one premultiplied
 * surface whose device scale makes its lazily made Graphics draw in units. A set of
 * representations holds no surface and hands pixel sizes and the drawing choice to its largest or
 * best-fitting member. Pixel reads and writes convert between cairo's premultiplied storage and
 * the framework's unpremultiplied colours with inverted alpha, flushing before touching raw memory
 * and marking it dirty afterwards; PNG data moves through in-memory stream callbacks.
 */
#include "platform/canvas/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"

namespace platform {

namespace {

// Throws RuntimeException when cairo cannot make the surface, destroying the error surface first;
// the device scale makes one unit span scale pixels.
cairo_surface_t* newImage(int pixelWidth, int pixelHeight, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw RuntimeException("Picture: cannot make a " + std::to_string(pixelWidth) + " x " +
                               std::to_string(pixelHeight) + " image");
    }
    cairo_surface_set_device_scale(surface, scale, scale);
    return surface;
}

// The offset is computed in size_t so that the row times stride product of a tall image does not
// overflow int.
inline uint32_t* row(cairo_surface_t* surface, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       size_t(y) * size_t(cairo_image_surface_get_stride(surface)));
}

// Premultiplied ARGB32 to the framework's colour (unpremultiplied, inverted alpha).
Color fromPremultiplied(uint32_t p) {
    // A zero alpha byte has no recoverable colour and gives fully transparent black. Otherwise
    // each channel is divided back with rounding: 0x80404040 has a = 128 and channel 64, giving
    // (64*255 + 64) / 128 = 128, so rgb 128 with inverted alpha 127.
    int a = int(p >> 24);
    if (a == 0) return Color(0xFF000000);
    auto un = [a](uint32_t c) { return int((c * 255 + uint32_t(a) / 2) / uint32_t(a)); };
    return Color::rgb(un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), 255 - a);
}

// The framework's alpha is inverted, so 255 minus it is cairo's opacity; each channel is scaled by
// it with rounding, and an opaque colour keeps its channels unchanged.
uint32_t toPremultiplied(Color c) {
    uint32_t a = uint32_t(255 - c.alpha());
    auto pre = [a](int v) { return (uint32_t(v) * a + 127) / 255; };
    return (a << 24) | (pre(c.red()) << 16) | (pre(c.green()) << 8) | pre(c.blue());
}

struct PngReader {
    std::span<const uint8_t> data;
    size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Compared as remaining bytes rather than offset plus length, so the sum cannot wrap. Fewer
    // bytes than cairo asks for ends decoding as a read error, and offset never passes the end.
    if (reader->data.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    // Each chunk cairo produces is appended in order, so the vector ends up holding the whole
    // file.
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Picture::Picture(int width, int height, double scale) {
    // The negated test also turns NaN into 1, not only zero and negatives.
    if (!(scale > 0)) scale = 1;
    width = std::max(width, 1);
    height = std::max(height, 1);
    scale_ = scale;
    width_ = width;
    height_ = height;
    // Pixel sizes round up: width 3 at scale 1.5 makes ceil(4.5) = 5 device pixels.
    surface_ = newImage(int(std::ceil(width * scale)), int(std::ceil(height * scale)), scale);
}

Picture::Picture(double width, double height, std::vector<std::shared_ptr<Picture>> representations)
    : width_(width), height_(height), representations_(std::move(representations)) {
    if (representations_.empty()) throw NilObjectException("Picture: no representations");
    for (const auto& rep : representations_) {
        // Every member must be an image, so bestRepresentation and pixelWidth never recurse into a
        // nested set.
        if (!rep || !rep->isImage()) throw NilObjectException("Picture: a representation is not an image");
    }
    // Smallest first, so bestRepresentation can stop at the first that is big enough.
    std::stable_sort(representations_.begin(), representations_.end(),
                     [](const auto& a, const auto& b) { return a->pixelWidth() < b->pixelWidth(); });
    // The scale is that of the largest member: 64 pixels over a width of 32 units gives 2. A width
    // of zero or less falls back to 1.
    scale_ = width_ > 0 ? double(representations_.back()->pixelWidth()) / width_ : 1;
}

// Takes over the caller's reference to the surface, which the destructor releases; the sizes in
// units come from dividing its pixel sizes by the scale.
Picture::Picture(cairo_surface_t* adopted, double scale) : surface_(adopted), scale_(scale) {
    cairo_surface_set_device_scale(surface_, scale, scale);
    width_ = cairo_image_surface_get_width(surface_) / scale;
    height_ = cairo_image_surface_get_height(surface_) / scale;
}

Picture::~Picture() {
    // The graphics goes first so that its context releases the surface before this picture drops
    // its own reference.
    graphics_.reset();
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Picture> Picture::fromPNG(std::span<const uint8_t> data, double scale) {
    if (!(scale > 0)) scale = 1;
    PngReader reader{data};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        // The status text is copied before the surface that reports it is destroyed.
        std::string why = cairo_status_to_string(cairo_surface_status(decoded));
        cairo_surface_destroy(decoded);
        throw RuntimeException("Picture: not a readable PNG image (" + why + ")");
    }
    cairo_surface_t* image = decoded;
    if (cairo_image_surface_get_format(decoded) != CAIRO_FORMAT_ARGB32) {
        // Opaque and grey images come back in other formats; pixel access wants ARGB32 throughout.
        int w = cairo_image_surface_get_width(decoded);
        int h = cairo_image_surface_get_height(decoded);
        // Made at scale 1 because the adopting constructor sets the real device scale; the SOURCE
        // operator copies the pixels instead of blending them over transparency.
        image = newImage(w, h, 1);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(decoded);
    }
    auto picture = std::shared_ptr<Picture>(new Picture(image, scale));
    picture->Event_Created();
    return picture;
}

std::vector<uint8_t> Picture::toPNG() const {
    require(surface_, "Picture: a set of representations has no image to encode");
    std::vector<uint8_t> bytes;
    // Flushing makes pending drawing through the graphics land in the data before it is encoded.
    cairo_surface_flush(surface_);
    cairo_status_t status = cairo_surface_write_to_png_stream(surface_, writePng, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw RuntimeException(std::string("Picture: PNG encoding failed (") + cairo_status_to_string(status) + ")");
    }
    return bytes;
}

int Picture::pixelWidth() const {
    if (surface_) return cairo_image_surface_get_width(surface_);
    // Representations are sorted by width, so the last one is the largest.
    return representations_.back()->pixelWidth();
}

int Picture::pixelHeight() const {
    if (surface_) return cairo_image_surface_get_height(surface_);
    return representations_.back()->pixelHeight();
}

std::shared_ptr<Graphics> Picture::graphics() {
    if (!surface_) return nullptr;
    if (!graphics_) {
        cairo_t* cr = cairo_create(surface_);
        graphics_ = Graphics::forCairo(cr, width_, height_, scale_);
        // forCairo keeps its own reference to the context, so this one can be dropped at once.
        cairo_destroy(cr);
    }
    return graphics_;
}

std::shared_ptr<RGBSurface> Picture::rgbSurface() {
    if (!surface_) return nullptr;
    // Each call makes a new accessor; all of them share this picture.
    return std::make_shared<RGBSurface>(selfAs<Picture>());
}

std::shared_ptr<Picture> Picture::bestRepresentation(double width, double height, double scale) {
    if (surface_) return selfAs<Picture>();
    double wantW = width * scale;
    double wantH = height * scale;
    // Members run smallest first, so the first with both sizes big enough is chosen. With 32, 64
    // and 128 pixel members, 32 units at scale 1.5 want 48 pixels and get the 64 one; the small
    // tolerance absorbs floating-point error in the product.
    for (const auto& rep : representations_) {
        if (rep->pixelWidth() >= wantW - 1e-9 && rep->pixelHeight() >= wantH - 1e-9) return rep;
    }
    return representations_.back();
}

Color Picture::pixel(int x, int y) const {
    require(surface_, "Picture: a set of representations has no pixels");
    // Bounds are in device pixels, not units.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        throw OutOfBoundsException("Picture: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") outside the image");
    }
    cairo_surface_flush(surface_);
    return fromPremultiplied(row(surface_, y)[x]);
}

void Picture::setPixel(int x, int y, Color color) {
    require(surface_, "Picture: a set of representations has no pixels");
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        throw OutOfBoundsException("Picture: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") outside the image");
    }
    cairo_surface_flush(surface_);
    row(surface_, y)[x] = toPremultiplied(color);
    // Marking the pixel dirty tells cairo that its memory changed outside its own drawing.
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

std::shared_ptr<Picture> Picture::copyMask() const {
    require(surface_, "Picture: a set of representations has no mask");
    // The mask is made at the rounded unit size and the same scale, so its pixel size can differ
    // slightly from this picture's; only the overlap is copied, and the rest stays transparent.
    auto mask = make<Picture>(int(std::lround(width_)), int(std::lround(height_)), scale_);
    cairo_surface_flush(surface_);
    int w = std::min(pixelWidth(), mask->pixelWidth());
    int h = std::min(pixelHeight(), mask->pixelHeight());
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = row(surface_, y);
        uint32_t* dst = row(mask->surface_, y);
        for (int x = 0; x < w; ++x) {
            // A premultiplied pixel's top byte is its true opacity, so an opaque pixel gives grey
            // 0 (black) and a clear one gives 255 (white).
            uint32_t grey = 255 - (src[x] >> 24);
            dst[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(mask->surface_);
    return mask;
}

void Picture::applyMask(const Picture& mask) {
    require(surface_, "Picture: a set of representations takes no mask");
    const Picture* source = &mask;
    std::shared_ptr<Picture> fitted;
    if (!mask.surface_ || mask.pixelWidth() != pixelWidth() || mask.pixelHeight() != pixelHeight()) {
        // Scale the mask (or its best representation) onto an opaque white image of our pixel size.
        fitted = make<Picture>(pixelWidth(), pixelHeight(), 1);
        auto g = fitted->graphics();
        g->setDrawingColor(Color(0xFFFFFF));
        g->fillRectangle(0, 0, pixelWidth(), pixelHeight());
        g->drawPicture(mask, 0, 0, pixelWidth(), pixelHeight());
        source = fitted.get();
    }
    cairo_surface_flush(surface_);
    cairo_surface_flush(source->surface_);
    for (int y = 0; y < pixelHeight(); ++y) {
        const uint32_t* m = row(source->surface_, y);
        uint32_t* dst = row(surface_, y);
        for (int x = 0; x < pixelWidth(); ++x) {
            Color grey = fromPremultiplied(m[x]);
            Color c = fromPremultiplied(dst[x]);
            if (dst[x] >> 24 == 0) c = Color(0xFF000000);
            // The mask's red level becomes the framework's inverted alpha, so black makes the
            // pixel opaque and white makes it clear, while the colour channels are kept.
            dst[x] = toPremultiplied(c.withAlpha(grey.red()));
        }
    }
    cairo_surface_mark_dirty(surface_);
}

Color RGBSurface::pixel(int x, int y) const {
    return picture_->pixel(x, y);
}

void RGBSurface::setPixel(int x, int y, Color color) {
    picture_->setPixel(x, y, color);
}

}  // namespace platform
