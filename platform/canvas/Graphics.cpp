/*
 * Draws onto a cairo context in the framework's terms: rectangles, lines, ovals, polygons, paths,
 * pictures, standard icons and Pango text, each with the colour, pen size and transparency held in
 * the Graphics. forCairo wraps a context made elsewhere. clip() gives a child with its own context
 * on the same surface and the same Target, so hasDrawn reports drawing done by any graphics of
 * that tree. The painting methods call markDrawn after they paint. Text calls hold the TextEngine
 * lock while they use a layout, and the font is resolved lazily and refreshed after a setter or a
 * desktop font change. drawStamp keeps rendered images in a process-wide cache under a mutex.
 */
#include "platform/canvas/Graphics.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <cairo.h>

#include "platform/Exceptions.h"
#include "platform/canvas/Fonts.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/TextEngine.h"

namespace platform {

namespace {

// Guards the shared icon painter between setIconPainter and drawIcon.
std::mutex& iconPainterMutex() {
    static std::mutex m;
    return m;
}

Graphics::IconPainter& iconPainterStorage() {
    static Graphics::IconPainter painter;
    return painter;
}

// Adds an ellipse inscribed in (x, y, w, h); callers make sure w and h are positive, since a zero scale would put
// the context into an error state for good.
void addEllipse(cairo_t* cr, double x, double y, double w, double h, double, double) {
    // The two trailing parameters are unused; they give the function the six-argument shape that
    // strokeInset and fillShape expect. A unit circle is scaled into the ellipse, and restore
    // drops that scale once the path is built, so a later stroke keeps an even line width.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A rectangle with elliptical corners of radii (rx, ry), clamped to half the sides.
void addRoundRect(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Example: w 10 with rx 8 clamps rx to 5. If either radius ends up zero, a plain rectangle is
    // added instead.
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Each corner is a quarter of a unit circle scaled to (rx, ry) about its centre. The arcs run
    // clockwise from the top right, and cairo joins them with straight sides.
    auto corner = [cr, rx, ry](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(x + w - rx, y + ry, -M_PI / 2, 0);
    corner(x + w - rx, y + h - ry, 0, M_PI / 2);
    corner(x + rx, y + h - ry, M_PI / 2, M_PI);
    corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

std::shared_ptr<Graphics> Graphics::forCairo(cairo_t* cr, double width, double height, double scale) {
    require(cr, "Graphics::forCairo: no cairo context");
    // cairo_reference gives this Graphics its own reference, which the destructor releases, so the
    // caller keeps and releases its own. The fresh Target is shared with every child that clip()
    // makes from here.
    auto g = std::shared_ptr<Graphics>(new Graphics(cairo_reference(cr), width, height, scale, scale,
                                                    std::make_shared<Target>()));
    g->Event_Created();
    return g;
}

Graphics::Graphics(cairo_t* cr, double width, double height, double scaleX, double scaleY,
                   std::shared_ptr<Target> target)
    : cr_(cr), width_(width), height_(height), scaleX_(scaleX), scaleY_(scaleY), target_(std::move(target)) {}

Graphics::~Graphics() {
    if (cr_) cairo_destroy(cr_);
}

bool Graphics::hasDrawn() const {
    return target_->drawn;
}

// Copies every drawing setting, including the resolved font and its generation, so a child need
// not resolve the font again. The context, size, scale, clip and target are left as they are.
void Graphics::copySettingsFrom(const Graphics& other) {
    color_ = other.color_;
    penSize_ = other.penSize_;
    transparency_ = other.transparency_;
    fontName_ = other.fontName_;
    fontSize_ = other.fontSize_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    underline_ = other.underline_;
    condenseMode_ = other.condenseMode_;
    brush_ = other.brush_;
    shadowBrush_ = other.shadowBrush_;
    fontDirty_ = other.fontDirty_;
    fontGeneration_ = other.fontGeneration_;
    fontState_ = other.fontState_;
}

std::optional<Graphics::Box> Graphics::ownClipBox() const {
    if (clipBox_) return clipBox_;
    // A context someone else made: its clip is known when it is one rectangle and the transformation keeps
    // rectangles upright.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr_);
    // Any other rectangle count, or a clip that cannot be listed as rectangles, leaves the box
    // unknown.
    std::optional<Box> box;
    if (clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1) {
        const cairo_rectangle_t& r = clips->rectangles[0];
        // Maps the clip's corners through the scale and offset; min and max reorder them when a
        // scale is negative. Example: xx 2, x0 10, r.x 5, r.width 10 gives 20..40.
        const double x1 = m.x0 + m.xx * r.x, x2 = m.x0 + m.xx * (r.x + r.width);
        const double y1 = m.y0 + m.yy * r.y, y2 = m.y0 + m.yy * (r.y + r.height);
        box = Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    cairo_rectangle_list_destroy(clips);
    return box;
}

std::shared_ptr<Graphics> Graphics::clip(double x, double y, double w, double h) {
    // A context of its own on the same surface, with this one's transformation and clip, so parent and child
    // never disturb each other's state whatever order they are used and released in.
    cairo_t* child = cairo_create(cairo_get_group_target(cr_));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // Negative sizes count as zero: w -5 makes right equal x.
    const double right = x + std::max(w, 0.0), bottom = y + std::max(h, 0.0);

    std::optional<Box> childBox;
    if (matrix.xy == 0 && matrix.yx == 0) {
        if (const std::optional<Box> parentBox = ownClipBox()) {
            // Both rectangles upright: the clip is their intersection, set once in the untransformed space.
            const double x1 = matrix.x0 + matrix.xx * x, x2 = matrix.x0 + matrix.xx * right;
            const double y1 = matrix.y0 + matrix.yy * y, y2 = matrix.y0 + matrix.yy * bottom;
            // Example: parent box 0,0..100,100, identity matrix, clip(50, 50, 80, 80) gives
            // 50,50..100,100.
            Box box{std::max(parentBox->x1, std::min(x1, x2)), std::max(parentBox->y1, std::min(y1, y2)),
                    std::min(parentBox->x2, std::max(x1, x2)), std::min(parentBox->y2, std::max(y1, y2))};
            // Disjoint rectangles give an empty box rather than a negative one, so the child clips
            // everything away.
            if (box.x2 < box.x1) box.x2 = box.x1;
            if (box.y2 < box.y1) box.y2 = box.y1;
            cairo_rectangle(child, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
            cairo_clip(child);
            childBox = box;
        }
    }
    // Set only after the upright clip above, which was added while the child still had the
    // identity matrix. The fallback clips below are in user space and need this matrix.
    cairo_set_matrix(child, &matrix);
    if (!childBox) {
        // Fallback: copy the parent's clip rectangles in user space, under the now-equal matrix,
        // then intersect them with the requested rectangle.
        cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr_);
        if (clips->status == CAIRO_STATUS_SUCCESS) {
            for (int i = 0; i < clips->num_rectangles; ++i) {
                const cairo_rectangle_t& r = clips->rectangles[i];
                cairo_rectangle(child, r.x, r.y, r.width, r.height);
            }
            // A parent clipped to nothing lists no rectangles; the empty rectangle carries that
            // over to the child.
            if (clips->num_rectangles == 0) cairo_rectangle(child, 0, 0, 0, 0);
            cairo_clip(child);
        } else {
            // When the clip is not a list of rectangles, the child is clipped to its bounding
            // extents in user space.
            double x1, y1, x2, y2;
            cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
            cairo_rectangle(child, x1, y1, x2 - x1, y2 - y1);
            cairo_clip(child);
        }
        cairo_rectangle_list_destroy(clips);
        cairo_rectangle(child, x, y, right - x, bottom - y);
        cairo_clip(child);
    }
    // Moves the child's origin to (x, y), so its drawing uses coordinates relative to the clip's
    // corner.
    cairo_translate(child, x, y);

    auto g = std::shared_ptr<Graphics>(new Graphics(child, w, h, scaleX_, scaleY_, target_));
    // Known from here on whenever it is one upright rectangle, so that the child's own children clip fast.
    g->clipBox_ = childBox ? childBox : g->ownClipBox();
    g->copySettingsFrom(*this);
    g->Event_Created();
    return g;
}

namespace {

// The images drawStamp keeps, by key, colour, pen, size and scale. Few kinds of stamps exist; the table is emptied
// when it grows past kMostStamps.
struct StampCache {
    // Doubles compare exactly, so a stamp drawn at width 10 and one at 10.0001 get separate
    // entries.
    struct Key {
        std::string name;
        uint32_t colour;
        double pen, width, height, scale;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<std::string>()(k.name) ^ (size_t(k.colour) * 0x9E3779B97F4A7C15ull);
            for (double d : {k.pen, k.width, k.height, k.scale}) h = h * 31 + std::hash<double>()(d);
            return h;
        }
    };
    std::mutex mutex;
    std::unordered_map<Key, cairo_surface_t*, KeyHash> images;
    static constexpr size_t kMostStamps = 256;

    // Releases the cache's reference to each image.
    ~StampCache() { clear(); }
    void clear() {
        for (auto& [key, image] : images) cairo_surface_destroy(image);
        images.clear();
    }
};

StampCache& stampCache() {
    static StampCache cache;
    return cache;
}

// Example: 3.0 is whole, 3.5 is not.
bool isWholeNumber(double value) { return std::trunc(value) == value; }

}  // namespace

void Graphics::drawStamp(std::string_view key, double x, double y, double w, double h,
                         const std::function<void(const std::shared_ptr<Graphics>&)>& paint) {
    if (w <= 0 || h <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const double scale = scaleX_;
    // A cached image is reused only when it maps onto whole device pixels. That needs no scale or
    // rotation in the matrix, one whole-number scale of at least 1 on both axes, origin and size
    // on pixel edges, and no transparency. Example: scale 2, m.x0 0, x 3.5 gives 7, so it is
    // copyable; x 3.25 gives 6.5, so paint draws directly through clip().
    const bool copyable = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && scaleY_ == scale && scale >= 1 &&
                          isWholeNumber(scale) && isWholeNumber((m.x0 + x) * scale) &&
                          isWholeNumber((m.y0 + y) * scale) && isWholeNumber(w * scale) &&
                          isWholeNumber(h * scale) && transparency_ == 0;
    if (!copyable) {
        paint(clip(x, y, w, h));
        return;
    }
    // Colour and pen size are part of the key, so the same key drawn in another colour gets its
    // own image.
    StampCache::Key name{std::string(key), color_.value(), penSize_, w, h, scale};
    cairo_surface_t* image = nullptr;
    {
        StampCache& cache = stampCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto found = cache.images.find(name);
        // The extra reference keeps the image alive if another thread clears the cache before it
        // is painted here; the destroy after the fill releases it.
        if (found != cache.images.end()) image = cairo_surface_reference(found->second);
    }
    if (!image) {
        // The image is sized in device pixels and given the device scale, so paint draws in the
        // same units as this graphics. Example: w 16 at scale 2 gives a 32-pixel-wide image.
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w * scale), int(h * scale));
        cairo_surface_set_device_scale(image, scale, scale);
        cairo_t* cr = cairo_create(image);
        // Its own Target keeps painting into the image from counting as drawing on this graphics;
        // markDrawn below records the copy instead.
        auto stamp = std::shared_ptr<Graphics>(new Graphics(cr, w, h, scale, scale, std::make_shared<Target>()));
        stamp->clipBox_ = Box{0, 0, w, h};
        stamp->copySettingsFrom(*this);
        stamp->Event_Created();
        // paint runs outside the cache lock, so it may draw stamps itself without blocking on it.
        paint(stamp);
        // Dropping the stamp before the flush lets its context be destroyed, unless paint kept a
        // copy of it.
        stamp.reset();
        cairo_surface_flush(image);
        StampCache& cache = stampCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        // When full, every image is released at once; none is picked out for eviction.
        if (cache.images.size() >= StampCache::kMostStamps) cache.clear();
        cache.images.emplace(std::move(name), cairo_surface_reference(image));
    }
    cairo_new_path(cr_);
    // The image is placed at (x, y) in user space. With the plain matrix checked above, its pixels
    // land one to one on device pixels.
    cairo_set_source_surface(cr_, image, x, y);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_surface_destroy(image);
    markDrawn();
}

void Graphics::setTransparency(double value) {
    // A percentage: 0 draws at the colour's own opacity, and 100 makes every later drawing fully
    // clear.
    transparency_ = std::clamp(value, 0.0, 100.0);
}

void Graphics::setTextFont(std::string name) {
    // Each font setter marks a change only when the value differs, so repeated calls keep the
    // resolved font.
    if (name != fontName_) {
        fontName_ = std::move(name);
        fontChanged();
    }
}

void Graphics::setTextSize(double size) {
    if (size != fontSize_) {
        fontSize_ = size;
        fontChanged();
    }
}

void Graphics::setBold(bool on) {
    if (on != bold_) {
        bold_ = on;
        fontChanged();
    }
}

void Graphics::setItalic(bool on) {
    if (on != italic_) {
        italic_ = on;
        fontChanged();
    }
}

void Graphics::setUnderline(bool on) {
    // Underline is not part of the resolved font; it is handed to each layout, so no font change
    // is needed.
    underline_ = on;
}

double Graphics::effectiveOpacity(double opacity) const {
    // Example: colour opacity 1 with transparency 25 gives 0.75.
    return opacity * (100.0 - transparency_) / 100.0;
}

void Graphics::setSource(Color color) {
    // The colour bytes become cairo's 0..1 channels. The inverted alpha byte becomes opacity,
    // which the transparency then reduces further.
    cairo_set_source_rgba(cr_, color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                          effectiveOpacity(color.opacity()));
}

// ---- Shapes ----

void Graphics::clearRectangle(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    // CLEAR makes the area fully transparent whatever the source. The operator goes back to OVER,
    // the operator the other methods here draw with.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    markDrawn();
}

void Graphics::fillRectangle(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    markDrawn();
}

void Graphics::drawRectangle(double x, double y, double w, double h) {
    double p = penSize_;
    if (w <= 0 || h <= 0 || p <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    // A frame whose pen covers the whole rectangle is drawn as a solid fill. Example: w 10, h 3,
    // pen 2: h is at most 4, so the rectangle is filled.
    if (w <= 2 * p || h <= 2 * p) {
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
    } else {
        // The frame as the ring between the rectangle and its pen-inset copy: exact edges, no stroke geometry.
        cairo_rectangle(cr_, x, y, w, h);
        cairo_rectangle(cr_, x + p, y + p, w - 2 * p, h - 2 * p);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr_);
        // The fill rule goes back to winding for the next fill.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    }
    markDrawn();
}

void Graphics::drawLine(double x1, double y1, double x2, double y2) {
    double p = penSize_;
    if (p <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    // Example: (0,0) to (10,0) with pen 1 fills an 11 by 1 rectangle at (0,0).
    if (x1 == x2 || y1 == y2) {
        // Straight lines are the pen square swept from one end point to the other: both end pixels covered.
        cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + p, std::abs(y2 - y1) + p);
        cairo_fill(cr_);
    } else {
        // Diagonals run through the centres of the pen squares at the end points; square caps
        // extend each end by half the pen.
        cairo_move_to(cr_, x1 + p / 2, y1 + p / 2);
        cairo_line_to(cr_, x2 + p / 2, y2 + p / 2);
        cairo_set_line_width(cr_, p);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        cairo_stroke(cr_);
    }
    markDrawn();
}

void Graphics::strokeInset(void (*addPath)(cairo_t*, double, double, double, double, double, double), double x,
                           double y, double w, double h, double a, double b) {
    double p = penSize_;
    if (w <= 0 || h <= 0 || p <= 0) return;
    // A shape no wider or taller than the pen has no hole, so it is filled instead.
    if (w <= p || h <= p) {
        fillShape(addPath, x, y, w, h, a, b);
        return;
    }
    setSource(color_);
    cairo_new_path(cr_);
    // The path runs down the middle of the pen, inset by half of it, so the stroke's outer edge
    // meets (x, y, w, h). Example: x 0, w 20, pen 2 gives a path from 1 to 19 and a stroke
    // covering 0..20. The arc sizes shrink by the pen and are halved into radii, because the arcs'
    // centre line sits inside as well.
    addPath(cr_, x + p / 2, y + p / 2, w - p, h - p, std::max(a - p, 0.0) / 2, std::max(b - p, 0.0) / 2);
    cairo_set_line_width(cr_, p);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr_);
    markDrawn();
}

void Graphics::fillShape(void (*addPath)(cairo_t*, double, double, double, double, double, double), double x,
                         double y, double w, double h, double a, double b) {
    if (w <= 0 || h <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    // Arc sizes are diameters, halved here into radii. Example: arcWidth 10 gives rx 5.
    addPath(cr_, x, y, w, h, a / 2, b / 2);
    cairo_fill(cr_);
    markDrawn();
}

void Graphics::drawOval(double x, double y, double w, double h) {
    // Ellipses ignore the arc arguments, so zeros are passed.
    strokeInset(addEllipse, x, y, w, h, 0, 0);
}

void Graphics::fillOval(double x, double y, double w, double h) {
    fillShape(addEllipse, x, y, w, h, 0, 0);
}

void Graphics::drawRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight) {
    strokeInset(addRoundRect, x, y, w, h, arcWidth, arcHeight);
}

void Graphics::fillRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight) {
    fillShape(addRoundRect, x, y, w, h, arcWidth, arcHeight);
}

void Graphics::polygon(const double* xy, size_t count, bool fill) {
    // Fewer than two points draw nothing; an outline also needs a positive pen.
    if (count < 2) return;
    // Outlines are shifted by half the pen, like drawLine's diagonals, so the stroke sits below
    // and to the right of each point.
    double offset = fill ? 0 : penSize_ / 2;
    if (!fill && penSize_ <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    cairo_move_to(cr_, xy[0] + offset, xy[1] + offset);
    // xy holds count x, y pairs; close_path joins the last point back to the first.
    for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, xy[2 * i] + offset, xy[2 * i + 1] + offset);
    cairo_close_path(cr_);
    if (fill) {
        cairo_fill(cr_);
    } else {
        cairo_set_line_width(cr_, penSize_);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr_);
    }
    markDrawn();
}

namespace {

template <class T>
std::vector<double> polygonPoints(const std::vector<T>& points) {
    std::vector<double> xy;
    // Pairs are read from index 1 on, with element 0 skipped and an odd trailing element dropped;
    // fewer than three elements give no points. Example: size 7 gives 3 pairs from indices 1..6,
    // and size 6 gives 2 pairs from 1..4.
    if (points.size() < 3) return xy;
    size_t pairs = (points.size() - 1) / 2;
    xy.reserve(pairs * 2);
    for (size_t i = 0; i < pairs; ++i) {
        xy.push_back(double(points[1 + 2 * i]));
        xy.push_back(double(points[2 + 2 * i]));
    }
    return xy;
}

}  // namespace

void Graphics::drawPolygon(const std::vector<int64_t>& points) {
    auto xy = polygonPoints(points);
    polygon(xy.data(), xy.size() / 2, /*fill=*/false);
}

void Graphics::fillPolygon(const std::vector<int64_t>& points) {
    auto xy = polygonPoints(points);
    polygon(xy.data(), xy.size() / 2, /*fill=*/true);
}

void Graphics::drawPolygon(const std::vector<double>& points) {
    auto xy = polygonPoints(points);
    polygon(xy.data(), xy.size() / 2, /*fill=*/false);
}

void Graphics::fillPolygon(const std::vector<double>& points) {
    auto xy = polygonPoints(points);
    polygon(xy.data(), xy.size() / 2, /*fill=*/true);
}

void Graphics::drawPath(const GraphicsPath& path, bool closePath) {
    if (path.isEmpty() || penSize_ <= 0) return;
    setSource(color_);
    cairo_new_path(cr_);
    path.appendTo(cr_);
    if (closePath) cairo_close_path(cr_);
    cairo_set_line_width(cr_, penSize_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    // Butt caps make an open path end exactly at its end points.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
    markDrawn();
}

void Graphics::fillPath(const GraphicsPath& path, bool evenOdd) {
    if (path.isEmpty()) return;
    setSource(color_);
    cairo_new_path(cr_);
    path.appendTo(cr_);
    if (evenOdd) cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
    // The rule goes back to winding afterwards, whichever rule was used.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    markDrawn();
}

void Graphics::drawObject(const Object2D& shape, double x, double y) {
    // A part is drawn only when it has some opacity and a colour that is not fully clear. With
    // neither part, or a zero scale, nothing is drawn and the context is left untouched.
    bool fill = shape.fillOpacity > 0 && !shape.fillColor.isClear();
    bool border = shape.borderOpacity > 0 && shape.borderWidth > 0 && !shape.borderColor.isClear();
    if ((!fill && !border) || shape.scale == 0) return;
    // save and restore undo the translation, rotation and scale for later calls. The shape's own
    // position is relative to (x, y).
    cairo_save(cr_);
    cairo_translate(cr_, x + shape.x, y + shape.y);
    if (shape.rotation != 0) cairo_rotate(cr_, shape.rotation);
    cairo_scale(cr_, shape.scale, shape.scale);
    cairo_new_path(cr_);
    if (fill) {
        shape.addOutline(cr_);
        const Color c = shape.fillColor;
        // Fill opacity is a percentage clamped to 0..100, multiplied by the colour's own opacity
        // and then by the graphics' transparency. Example: an opaque colour, fillOpacity 50 and
        // transparency 0 give 0.5.
        cairo_set_source_rgba(cr_, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                              effectiveOpacity(c.opacity() * std::clamp(shape.fillOpacity, 0.0, 100.0) / 100));
        cairo_fill(cr_);
    }
    if (border) {
        shape.addBorder(cr_);
        const Color c = shape.borderColor;
        cairo_set_source_rgba(cr_, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                              effectiveOpacity(c.opacity() * std::clamp(shape.borderOpacity, 0.0, 100.0) / 100));
        // The border width is set under the shape's scale, so it grows and shrinks with the shape.
        cairo_set_line_width(cr_, shape.borderWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
    markDrawn();
}

void Graphics::setPixel(double x, double y, Color color) {
    // SOURCE replaces the pixel, alpha included, instead of blending with it; the transparency
    // setting is not applied here.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0, color.opacity());
    cairo_new_path(cr_);
    // A unit square, which covers one device pixel only at scale 1.
    cairo_rectangle(cr_, x, y, 1, 1);
    cairo_fill(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    markDrawn();
}

void Graphics::drawPicture(const Picture& picture, double x, double y, double w, double h, double sx, double sy,
                           double sw, double sh) {
    // Unspecified sizes default to the picture's own size, so leaving all four out draws the whole
    // picture at natural size.
    if (w == kUnspecified) w = picture.width();
    if (h == kUnspecified) h = picture.height();
    if (sw == kUnspecified) sw = picture.width();
    if (sh == kUnspecified) sh = picture.height();
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || picture.width() <= 0 || picture.height() <= 0) return;

    // The representation is chosen for the source part's share of the destination, at this graphics' scale.
    double wholeW = w * picture.width() / sw;
    double wholeH = h * picture.height() / sh;
    std::shared_ptr<Picture> rep = const_cast<Picture&>(picture).bestRepresentation(wholeW, wholeH,
                                                                                    std::max(scaleX_, scaleY_));
    // Without a representation the picture itself is used. kx and ky turn picture units into the
    // chosen image's units; example: a 200-pixel image of a 100-unit picture gives kx 2.
    const Picture& image = rep ? *rep : picture;
    if (!image.surface()) return;
    double kx = image.width() / picture.width();
    double ky = image.height() / picture.height();

    // Source coordinates in the representation's units.
    double rx = sx * kx, ry = sy * ky, rw = sw * kx, rh = sh * ky;
    cairo_surface_t* source = image.surface();
    bool whole = rx == 0 && ry == 0 && rw == image.width() && rh == image.height();
    if (!whole) {
        // A part of the image: sample from a sub-surface so that filtering at its edges does not pull in the
        // pixels around it.
        source = cairo_surface_create_for_rectangle(image.surface(), rx, ry, rw, rh);
    }

    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    // Scales the source part onto the destination rectangle: rw source units become w destination
    // units.
    cairo_scale(cr_, w / rw, h / rh);
    cairo_set_source_surface(cr_, source, 0, 0);
    // PAD repeats the edge pixels beyond the image, so filtering at the border does not blend in
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    // The image keeps its own alpha; only the graphics' transparency is applied.
    cairo_paint_with_alpha(cr_, effectiveOpacity(1));
    cairo_restore(cr_);
    if (!whole) cairo_surface_destroy(source);
    markDrawn();
}

// ---- Icons ----

void Graphics::setIconPainter(IconPainter painter) {
    std::lock_guard<std::mutex> guard(iconPainterMutex());
    iconPainterStorage() = std::move(painter);
}

void Graphics::drawIcon(StandardIcon icon, double x, double y) {
    // The painter is copied under the mutex and called without it. When there is no painter, or it
    // returns false, the built-in glyph is drawn instead.
    IconPainter painter;
    {
        std::lock_guard<std::mutex> guard(iconPainterMutex());
        painter = iconPainterStorage();
    }
    if (painter && painter(*this, icon, x, y)) {
        markDrawn();
        return;
    }
    drawIconGlyph(icon, x, y);
}

void Graphics::drawIconGlyph(StandardIcon icon, double x, double y) {
    // Plain vector glyphs in the familiar shapes and colours: a yellow warning triangle, a blue information disc
    // and a red stop octagon, each with a white or black mark, drawn on a 32-unit square.
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_new_path(cr_);
    // Icon colours go through setSource, so the graphics' transparency applies to icons too.
    auto source = [this](uint32_t rgb) { setSource(Color(rgb)); };
    switch (icon) {
    case StandardIcon::Caution:
        cairo_move_to(cr_, 16, 2);
        cairo_line_to(cr_, 31, 29);
        cairo_line_to(cr_, 1, 29);
        cairo_close_path(cr_);
        source(0xF2C200);
        cairo_fill_preserve(cr_);
        source(0x8A6D00);
        cairo_set_line_width(cr_, 1);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr_);
        source(0x000000);
        cairo_rectangle(cr_, 14.5, 10, 3, 11);
        cairo_rectangle(cr_, 14.5, 23, 3, 3);
        cairo_fill(cr_);
        break;
    case StandardIcon::Note:
        cairo_arc(cr_, 16, 16, 15, 0, 2 * M_PI);
        source(0x2A6FD6);
        cairo_fill(cr_);
        source(0xFFFFFF);
        cairo_rectangle(cr_, 14.5, 13, 3, 12);
        cairo_rectangle(cr_, 14.5, 7, 3, 3);
        cairo_fill(cr_);
        break;
    case StandardIcon::Stop:
        // The vertices sit at 22.5° plus multiples of 45° on a radius-15 circle about (16,16),
        // giving an octagon with a flat top, bottom and sides.
        for (int i = 0; i < 8; ++i) {
            double angle = M_PI / 8 + i * M_PI / 4;
            double px = 16 + 15 * std::cos(angle);
            double py = 16 + 15 * std::sin(angle);
            if (i == 0) cairo_move_to(cr_, px, py);
            else cairo_line_to(cr_, px, py);
        }
        cairo_close_path(cr_);
        source(0xD32F2F);
        cairo_fill(cr_);
        source(0xFFFFFF);
        cairo_rectangle(cr_, 14.5, 7, 3, 12);
        cairo_rectangle(cr_, 14.5, 22, 3, 3);
        cairo_fill(cr_);
        break;
    }
    cairo_restore(cr_);
    markDrawn();
}

// ---- Text ----

const ResolvedFont& Graphics::font() {
    // The font is resolved again when a setter marked it dirty, when it was never resolved, or
    // when setDesktopFont bumped the generation since; otherwise the cached one is returned.
    uint64_t generation = Fonts::generation();
    if (fontDirty_ || !fontState_ || generation != fontGeneration_) {
        fontState_ = TextEngine::instance().font(fontName_, fontSize_, bold_, italic_);
        fontGeneration_ = generation;
        fontDirty_ = false;
    }
    return *fontState_;
}

double Graphics::textWidth(std::string_view text) {
    // The lock is held while the engine's layout is built and read. Pango units are divided by
    // PANGO_SCALE to give user units.
    auto lock = TextEngine::instance().lock();
    PangoLayout* layout = TextEngine::instance().layout(font(), underline_, text, LayoutMode::Line, 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

std::vector<double> Graphics::caretOffsets(std::string_view text) {
    // Byte index of each character boundary: every byte that does not continue a UTF-8 sequence starts one.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    // One offset per character plus one for the end of the text; an empty text gives a single 0.
    std::vector<double> offsets(starts.size() + 1, 0.0);
    if (text.empty()) return offsets;

    auto lock = TextEngine::instance().lock();
    PangoLayout* layout = TextEngine::instance().layout(font(), underline_, text, LayoutMode::Line, 0);
    struct Cluster {
        size_t index;
        double x;
        double width;
    };
    std::vector<Cluster> clusters;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        if (!pango_layout_iter_get_run_readonly(iter)) continue;  // the line's end
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
        clusters.push_back({static_cast<size_t>(pango_layout_iter_get_index(iter)), double(logical.x) / PANGO_SCALE,
                            double(logical.width) / PANGO_SCALE});
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    // Clusters come in visual order; sorting them by byte index puts them in logical order, so
    // right-to-left runs map onto the right characters.
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.index < b.index; });

    PangoRectangle whole;
    pango_layout_get_extents(layout, nullptr, &whole);
    size_t character = 0;
    // Each cluster's characters share its width evenly, and characters before a cluster's start
    // take its x. Example: a ligature cluster at x 10, width 9, holding three characters gives 10,
    // 13 and 16.
    for (size_t c = 0; c < clusters.size(); ++c) {
        const size_t end = c + 1 < clusters.size() ? clusters[c + 1].index : text.size();
        while (character < starts.size() && starts[character] < clusters[c].index) offsets[character++] = clusters[c].x;
        const size_t first = character;
        size_t count = 0;
        while (first + count < starts.size() && starts[first + count] < end) ++count;
        for (size_t k = 0; k < count; ++k) {
            offsets[first + k] = clusters[c].x + clusters[c].width * double(k) / double(count);
        }
        character = first + count;
    }
    // Every offset still unset, at least the end-of-text one, gets the layout's right edge.
    for (; character <= starts.size(); ++character) offsets[character] = double(whole.x + whole.width) / PANGO_SCALE;
    return offsets;
}

double Graphics::textHeight() {
    auto lock = TextEngine::instance().lock();
    return font().lineHeight;
}

double Graphics::textAscent() {
    auto lock = TextEngine::instance().lock();
    return font().ascent;
}

double Graphics::textHeight(std::string_view text, double wrapWidth) {
    auto lock = TextEngine::instance().lock();
    // A positive wrap width wraps the text; otherwise it is measured as one line.
    LayoutMode mode = wrapWidth > 0 ? LayoutMode::Wrap : LayoutMode::Line;
    PangoLayout* layout = TextEngine::instance().layout(font(), underline_, text, mode, wrapWidth);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.height) / PANGO_SCALE;
}

namespace {

// True when the one-line layout has a single left-to-right line no wider than the wrap width, so that wrapping at
// that width lays it out alike. (A right-to-left line would be placed at the width's right end instead.)
bool fitsOnOneLine(PangoLayout* line, double wrapWidth) {
    if (pango_layout_get_line_count(line) != 1) return false;
    if (pango_layout_get_line_readonly(line, 0)->resolved_dir != PANGO_DIRECTION_LTR) return false;
    PangoRectangle logical;
    pango_layout_get_extents(line, nullptr, &logical);
    // Compared in Pango units, with the wrap width rounded to the nearest unit.
    return logical.x >= 0 && logical.x + logical.width <= std::lround(wrapWidth * PANGO_SCALE);
}

}  // namespace

void Graphics::drawText(std::string_view text, double x, double y, double wrapWidth, bool condense) {
    // Empty text draws nothing and marks nothing drawn.
    if (text.empty()) return;
    TextEngine& engine = TextEngine::instance();
    auto lock = engine.lock();
    const ResolvedFont& f = font();
    double squeeze = 1;
    PangoLayout* layout;
    // Four layouts. With no width, one line. With a width and no condense, wrapped lines. With
    // condense in Ellipsis mode, text cut with an ellipsis at the width. In any other condense
    // mode, a single line squeezed sideways.
    if (wrapWidth <= 0) {
        layout = engine.layout(f, underline_, text, LayoutMode::Line, 0);
    } else if (!condense) {
        // A left-to-right text that fits the width on one line wraps nowhere: it lays out as one line, which
        // measuring it has mostly laid out already, so it is not shaped a second time.
        layout = engine.layout(f, underline_, text, LayoutMode::Line, 0);
        if (!fitsOnOneLine(layout, wrapWidth)) layout = engine.layout(f, underline_, text, LayoutMode::Wrap, wrapWidth);
    } else if (condenseMode_ == CondenseMode::Ellipsis) {
        layout = engine.layout(f, underline_, text, LayoutMode::Ellipsis, wrapWidth);
    } else {
        layout = engine.layout(f, underline_, text, LayoutMode::SingleLine, 0);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double natural = double(logical.width) / PANGO_SCALE;
        // Example: natural width 200 and wrap width 150 give squeeze 0.75. Narrower text is not
        // stretched.
        if (natural > wrapWidth) squeeze = wrapWidth / natural;
    }
    // y is the first line's baseline. Pango draws from the layout's top-left, so the layout is
    // placed baseline units above y.
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    setSource(color_);
    cairo_new_path(cr_);
    if (squeeze != 1) {
        cairo_save(cr_);
        // The squeeze scales about x, so the text still starts at x.
        cairo_translate(cr_, x, y - baseline);
        cairo_scale(cr_, squeeze, 1);
        cairo_move_to(cr_, 0, 0);
        pango_cairo_show_layout(cr_, layout);
        cairo_restore(cr_);
    } else {
        cairo_move_to(cr_, x, y - baseline);
        pango_cairo_show_layout(cr_, layout);
    }
    markDrawn();
}

}  // namespace platform
