#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Shapes.h"

typedef struct _cairo cairo_t;

namespace platform {

class Picture;
struct ResolvedFont;

// How drawText shortens a line that does not fit its wrap width when asked to condense: on screen the line ends in
// an ellipsis; on paper it is squeezed horizontally so that every character still prints.
enum class CondenseMode { Ellipsis, Squeeze };

enum class StandardIcon { Caution, Note, Stop };

// A drawing context: what every paint handler, picture and printed page draws through.
//
// Units are points at 72 per inch; scaleX/scaleY tell how many device pixels make one unit. Colours are &hAARRGGBB
// with inverted alpha (0 opaque). Pixel rules: fills cover [x, x + w) x [y, y + h); strokes lie inside the shape's
// rectangle (a one-unit drawRectangle(0, 0, W, H) covers columns 0 and W - 1); a line from (x1, y1) to (x2, y2) is
// traced by a pen square hanging right of and below the path, so both end points' pixels are covered.
// Transparency (0 opaque to 100 invisible) multiplies into everything drawn afterwards.
//
// Text is laid out with Pango at 72 units per inch with metric hinting off and unrounded glyph positions, so a
// width measured on any graphics (a 1 x 1 picture included) equals the drawn extent on any other, at any scale.
class Graphics : public Object {
public:
    // Sizes a caller leaves out of drawPicture.
    static constexpr double kUnspecified = -10000;

    // A graphics over a context someone else owns (a window's paint context, a print job's page). The cairo_t is
    // referenced, not taken over: the caller may destroy its own reference whenever it likes. width and height
    // are in units; scale is device pixels per unit.
    static std::shared_ptr<Graphics> forCairo(cairo_t* cr, double width, double height, double scale = 1);

    ~Graphics() override;

    cairo_t* cairo() const { return cr_; }

    double width() const { return width_; }
    double height() const { return height_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

    // A graphics confined to (x, y, w, h) of this one, with its origin at (x, y) and a copy of this one's settings
    // (colour, pen, transparency, font). It draws on the same surface through its own context, so the parent and
    // any number of children stay usable in any order and outlive each other freely.
    std::shared_ptr<Graphics> clip(double x, double y, double w, double h);

    // ---- Settings ----
    Color drawingColor() const { return color_; }
    void setDrawingColor(Color color) { color_ = color; }
    double penSize() const { return penSize_; }
    void setPenSize(double size) { penSize_ = size < 0 ? 0 : size; }
    double transparency() const { return transparency_; }
    void setTransparency(double value);

    // Font name ("System", "SmallSystem", or a family; empty means "System"), size in points (0: the name's
    // default size), style.
    const std::string& textFont() const { return fontName_; }
    void setTextFont(std::string name);
    double textSize() const { return fontSize_; }
    void setTextSize(double size);
    bool bold() const { return bold_; }
    void setBold(bool on);
    bool italic() const { return italic_; }
    void setItalic(bool on);
    bool underline() const { return underline_; }
    void setUnderline(bool on);

    CondenseMode condenseMode() const { return condenseMode_; }
    void setCondenseMode(CondenseMode mode) { condenseMode_ = mode; }

    std::shared_ptr<GraphicsBrush> brush() const { return brush_; }
    void setBrush(std::shared_ptr<GraphicsBrush> brush) { brush_ = std::move(brush); }
    std::shared_ptr<ShadowBrush> shadowBrush() const { return shadowBrush_; }
    void setShadowBrush(std::shared_ptr<ShadowBrush> brush) { shadowBrush_ = std::move(brush); }

    // ---- Shapes ----
    // Makes the rectangle fully clear (ignores colour and transparency).
    void clearRectangle(double x, double y, double w, double h);
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double x, double y, double w, double h);
    void fillRectangle(double x, double y, double w, double h);
    void drawOval(double x, double y, double w, double h);
    void fillOval(double x, double y, double w, double h);
    // arcWidth and arcHeight are the diameters of the corner ellipses.
    void drawRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight);
    void fillRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight);
    // Points laid out x1, y1, x2, y2, ... from index 1; index 0 is not read. A trailing odd value is ignored.
    void drawPolygon(const std::vector<int64_t>& points);
    void fillPolygon(const std::vector<int64_t>& points);
    void drawPolygon(const std::vector<double>& points);
    void fillPolygon(const std::vector<double>& points);
    // drawPath strokes with the pen centred on the path, closing it first when asked; fillPath fills with the
    // even-odd rule when asked, else non-zero winding.
    void drawPath(const GraphicsPath& path, bool closePath = false);
    void fillPath(const GraphicsPath& path, bool evenOdd = false);
    void drawObject(const Object2D& shape, double x, double y);

    // Sets one unit square to the colour, replacing what was there.
    void setPixel(double x, double y, Color color);

    // The picture's source rectangle (sx, sy, sw, sh), in the picture's units, scaled into the destination
    // rectangle. kUnspecified sizes mean the picture's own width or height. Of a picture with several
    // representations the one best suited to the destination size at this graphics' scale is used.
    void drawPicture(const Picture& picture, double x, double y, double w = kUnspecified, double h = kUnspecified,
                     double sx = 0, double sy = 0, double sw = kUnspecified, double sh = kUnspecified);

    // Draws what paint draws into the w x h area at (x, y), through a graphics whose origin is that corner and
    // which is confined to the area. What paint draws must follow from key and from this graphics's drawing colour
    // and pen size alone: the first drawing is kept as an image, and later calls with the same key, colour, pen,
    // size and scale copy that image instead of drawing again. A copy blends the drawing as a whole, so where its
    // parts overlap a channel may round one level apart from drawing them one by one. Where a copy could differ
    // more (a corner between device pixels, a stretched or turned context, transparency) paint draws every time.
    void drawStamp(std::string_view key, double x, double y, double w, double h,
                   const std::function<void(const std::shared_ptr<Graphics>&)>& paint);

    // The standard alert icons, 32 x 32 with their top-left corner at (x, y).
    void drawCautionIcon(double x, double y) { drawIcon(StandardIcon::Caution, x, y); }
    void drawNoteIcon(double x, double y) { drawIcon(StandardIcon::Note, x, y); }
    void drawStopIcon(double x, double y) { drawIcon(StandardIcon::Stop, x, y); }
    void drawIcon(StandardIcon icon, double x, double y);

    // The GTK backend installs a painter that draws the desktop theme's icons; it answers false to fall back to
    // the built-in glyphs.
    using IconPainter = std::function<bool(Graphics& g, StandardIcon icon, double x, double y)>;
    static void setIconPainter(IconPainter painter);
    static constexpr double kIconSize = 32;

    // ---- Text, in the current font ----
    // Logical width of the text on one line (unrounded).
    double textWidth(std::string_view text);
    // The x of every character boundary of the text on one line (characters are code points): element i is where
    // a caret before character i stands, element 0 is 0 and the last the text's logical width. All come from one
    // layout, so a long text costs one shaping, not one per prefix. Characters of one cluster (a ligature, a base
    // with its marks) share its width evenly. The text must be valid UTF-8.
    std::vector<double> caretOffsets(std::string_view text);
    // Height of one line of the font, and its ascent.
    double textHeight();
    double textAscent();
    // Height of the text wrapped at wrapWidth (0 or less: not wrapped; line ends still break).
    double textHeight(std::string_view text, double wrapWidth);
    // Draws the text with the baseline of its first line at y and its left edge at x. wrapWidth 0 or less draws
    // without wrapping; otherwise the text wraps at word (or, failing that, character) boundaries, or, when
    // condense is set, stays on one line shortened to the width as condenseMode says.
    void drawText(std::string_view text, double x, double y, double wrapWidth = 0, bool condense = false);

    // True once anything has been drawn through this graphics or another on the same target since the target
    // last reset it (print jobs use it to tell a blank job from a real one).
    bool hasDrawn() const;

protected:
    // Shared by a graphics and its clips: what drawn-ness and other per-surface state they have in common.
    struct Target {
        bool drawn = false;
    };

    Graphics(cairo_t* cr, double width, double height, double scaleX, double scaleY, std::shared_ptr<Target> target);

    std::shared_ptr<Target> target() const { return target_; }
    void copySettingsFrom(const Graphics& other);

private:
    void markDrawn() { target_->drawn = true; }
    void setSource(Color color);
    double effectiveOpacity(double opacity) const;
    void strokeInset(void (*addPath)(cairo_t*, double, double, double, double, double, double), double x, double y,
                     double w, double h, double a, double b);
    void fillShape(void (*addPath)(cairo_t*, double, double, double, double, double, double), double x, double y,
                   double w, double h, double a, double b);
    void polygon(const double* xy, size_t count, bool fill);
    const ResolvedFont& font();
    void fontChanged() { fontDirty_ = true; }
    void drawIconGlyph(StandardIcon icon, double x, double y);

    // An axis-aligned rectangle in the space of a fresh context on the surface (before any transformation).
    struct Box {
        double x1, y1, x2, y2;
    };
    // The clip of cr_ as such a rectangle, or nothing when it is not known to be one.
    std::optional<Box> ownClipBox() const;

    cairo_t* cr_ = nullptr;
    // Set by clip() on the graphics it makes when cr_'s clip is exactly this rectangle.
    std::optional<Box> clipBox_;
    double width_ = 0;
    double height_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    std::shared_ptr<Target> target_;

    Color color_;
    double penSize_ = 1;
    double transparency_ = 0;
    std::string fontName_ = "System";
    double fontSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    CondenseMode condenseMode_ = CondenseMode::Ellipsis;
    std::shared_ptr<GraphicsBrush> brush_;
    std::shared_ptr<ShadowBrush> shadowBrush_;

    bool fontDirty_ = true;
    uint64_t fontGeneration_ = 0;
    std::shared_ptr<const ResolvedFont> fontState_;
};

}  // namespace platform
