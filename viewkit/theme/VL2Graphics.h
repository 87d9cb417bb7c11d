#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/Shapes.h"

class VL2Font;

namespace Vorlen2Engine {

// Horizontal alignment of a text in a rectangle; any code other than right and centre draws left-aligned.
using VL2Alignment = int64_t;
constexpr VL2Alignment AlignLeft = 0;
constexpr VL2Alignment AlignRight = 1;
constexpr VL2Alignment AlignCenter = 2;

}  // namespace Vorlen2Engine

// The drawing context every view paints through: one platform graphics behind an integer interface, with
// save-and-restore stacks for the pen size and the transparency, and text measurement in whole units.
//
// A painting wrapper wraps a graphics someone hands out (a window's paint, a picture); Clip narrows it to one
// view. A measuring wrapper, made without a graphics, wraps the one shared 1 x 1 measuring picture and serves
// to measure text where no paint is under way.
//
// Rules: integer coordinates go to the platform as doubles unchanged; widths and wrapped heights come back
// rounded up, line heights and ascents truncated. Every drawing call uses the graphics' current colour, pen size
// and transparency. Translucency nests: a wrapper clipped (or copied) from one with a pushed transparency
// multiplies its own pushes into that one, so a half-transparent view in a half-transparent container shows at a
// quarter; within one wrapper a push replaces the value in force, and each pop restores exactly what its push
// replaced. Failures: a missing graphics, font or picture raises NilObjectException; a pop beyond the pushes
// raises OutOfBoundsException and changes nothing. Nothing is caught.
//
// The drawing and measuring calls are virtual so that a test can record what a theme draws.
class VL2Graphics : public platform::Object {
public:
    // A measuring wrapper over the shared measuring picture (made on first need).
    VL2Graphics();
    // A wrapper over the graphics; a null graphics raises NilObjectException.
    explicit VL2Graphics(std::shared_ptr<platform::Graphics> context);
    ~VL2Graphics() override = default;

    // The picture measuring wrappers draw into; null until the first measuring wrapper makes it or a window
    // puts one for its own display.
    static std::shared_ptr<platform::Picture> SharedMeasuringPicture();
    static void setSharedMeasuringPicture(std::shared_ptr<platform::Picture> picture);

    // A new wrapper over the same graphics, with fresh stacks and this wrapper's Background.
    std::shared_ptr<VL2Graphics> Copy();
    // A new wrapper confined to the rectangle, whose origin is the rectangle's top-left corner. It starts with
    // the settings of this one (colour, pen, transparency, font) and stacks of its own; no Background.
    std::shared_ptr<VL2Graphics> Clip(int64_t left, int64_t top, int64_t width, int64_t height);
    // No native handle is exposed: always 0.
    int64_t Handle() const { return 0; }
    // The wrapped platform graphics.
    std::shared_ptr<platform::Graphics> context() const { return context_; }

    // ---- Settings ----
    platform::Color ForeColor() const { return context_->drawingColor(); }
    void setForeColor(platform::Color color) { context_->setDrawingColor(color); }
    // Applies the font's name, size, bold, italic and underline; a null font raises NilObjectException.
    void setFont(const std::shared_ptr<VL2Font>& font);
    void setBrush(std::shared_ptr<platform::GraphicsBrush> brush) { context_->setBrush(std::move(brush)); }
    std::shared_ptr<platform::ShadowBrush> ShadowBrush() const { return context_->shadowBrush(); }
    void setShadowBrush(std::shared_ptr<platform::ShadowBrush> brush) { context_->setShadowBrush(std::move(brush)); }
    void setUnderline(bool on) { context_->setUnderline(on); }
    // Sets one unit square to the colour, replacing what was there.
    void setPixel(int64_t x, int64_t y, platform::Color color);
    // Device pixels per unit: the larger of the two axes.
    double Scale() const;

    // ---- Save and restore ----
    // Saves the pen size and sets a new one (the graphics has one pen size: height wins). Every wrapper starts
    // with its initial pen size saved once, so one pop more than the pushes restores it; another raises
    // OutOfBoundsException.
    void PushPenSize(int64_t width, int64_t height);
    void PopPenSize();
    // Saves the transparency (0 opaque to 100 invisible) and sets a new one: the value itself, multiplied into
    // the transparency this wrapper inherited from a translucent wrapper it was clipped from. A pop without a
    // push raises OutOfBoundsException.
    void pushTransparency(double value);
    void popTransparency();

    // ---- Text ----
    // Text measurement in the current font: widths and wrapped heights rounded up, line height and ascent
    // truncated.
    virtual int64_t StringWidth(const std::string& text);
    virtual int64_t StringHeight(const std::string& text, int64_t wrapWidth);
    virtual int64_t TextAscent();
    virtual int64_t TextHeight();

    // DrawString's wrapWidth besides a width: no wrapping.
    static constexpr int64_t NoWrap = 0;
    // DrawString's wrapWidth besides a width: one line, never condensed.
    static constexpr int64_t SingleLine = -1;

    // Draws the text with its left edge at x and the baseline of its first line at y, wrapping at wrapWidth
    // (or NoWrap, SingleLine).
    virtual void DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth = NoWrap,
                            bool condense = false);
    // Draws the text into the rectangle, wrapping (or condensing) at its width, with the line box centred in the
    // rectangle's height measured from 0: the rectangle's Top is not added (callers pass rectangles whose top is
    // 0). Right and centre alignment apply when the rectangle is wider than the text; a text as wide as the
    // rectangle or wider starts at its left edge.
    void DrawString(const std::string& text, const platform::Rect& rect, Vorlen2Engine::VL2Alignment alignment,
                    bool condense);

    // ---- Stamps ----
    // Draws what paint draws into the area (left, top, width, height), given the graphics to draw through and the
    // area's top-left corner in it. The drawing must follow from key and the colour and pen in force alone: it is
    // made once and copied afterwards where the copy looks the same (see platform::Graphics::drawStamp).
    using StampPainter = std::function<void(VL2Graphics& g, int64_t left, int64_t top)>;
    virtual void DrawStamp(const std::string& key, int64_t left, int64_t top, int64_t width, int64_t height,
                           const StampPainter& paint);

    // ---- Shapes ----
    // Makes the rectangle fully clear, whatever the colour and transparency.
    virtual void ClearRect(int64_t left, int64_t top, int64_t width, int64_t height);
    virtual void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    virtual void DrawRect(int64_t left, int64_t top, int64_t width, int64_t height);
    // The rectangle's fractions are kept.
    virtual void DrawRect(const platform::Rect& rect);
    virtual void FillRect(int64_t left, int64_t top, int64_t width, int64_t height);
    virtual void FillRect(const platform::Rect& rect);
    virtual void DrawOval(int64_t left, int64_t top, int64_t width, int64_t height);
    virtual void FillOval(int64_t left, int64_t top, int64_t width, int64_t height);
    // arcWidth and arcHeight are the diameters of the corner ellipses.
    virtual void DrawRoundRect(int64_t left, int64_t top, int64_t width, int64_t height, int64_t arcWidth,
                               int64_t arcHeight);
    virtual void FillRoundRect(int64_t left, int64_t top, int64_t width, int64_t height, int64_t arcWidth,
                               int64_t arcHeight);
    // A rectangle with a radius of its own at each corner (0: square), each corner one cubic curve; the outline
    // is stroked, the inside filled.
    virtual void DrawRoundRectangle(double x, double y, double width, double height, double radiusTopLeft,
                                    double radiusTopRight, double radiusBottomLeft, double radiusBottomRight);
    virtual void FillRoundRectangle(double x, double y, double width, double height, double radiusTopLeft,
                                    double radiusTopRight, double radiusBottomLeft, double radiusBottomRight);
    // The outline path of the rounded rectangle: it starts at (x, y + radiusTopLeft) and runs clockwise.
    static std::shared_ptr<platform::GraphicsPath> RoundRectanglePath(double x, double y, double width, double height,
                                                                      double radiusTopLeft, double radiusTopRight,
                                                                      double radiusBottomLeft,
                                                                      double radiusBottomRight);

    // An arc shape of the ellipse width x height, from startAngle sweeping arcAngle (radians, clockwise from the
    // positive x axis), in the colour in force. DrawArc strokes the arc with its centre at (x, y) itself; FillArc
    // fills the wedge with its centre at the middle of the rectangle (x, y, width, height).
    virtual void DrawArc(int64_t x, int64_t y, int64_t width, int64_t height, double startAngle, double arcAngle);
    virtual void FillArc(int64_t x, int64_t y, int64_t width, int64_t height, double startAngle, double arcAngle);

    // Arrow directions: where the apex points.
    static constexpr int64_t ArrowDown = 0;
    static constexpr int64_t ArrowUp = 1;
    static constexpr int64_t ArrowLeft = 2;
    static constexpr int64_t ArrowRight = 3;
    // A triangle touching all four sides of the rectangle, its apex in the middle of the side the direction
    // names (half sizes truncated); any other direction draws nothing.
    virtual void DrawArrow(int64_t left, int64_t top, int64_t width, int64_t height, int64_t direction);
    virtual void FillArrow(int64_t left, int64_t top, int64_t width, int64_t height, int64_t direction);
    // The arrow's point list as the polygon calls take it: [0, x1, y1, x2, y2, x3, y3], or empty for an unknown
    // direction.
    static std::vector<int64_t> ArrowPoints(int64_t left, int64_t top, int64_t width, int64_t height,
                                            int64_t direction);

    // Points laid out x1, y1, x2, y2, ... from index 1; index 0 is not read.
    virtual void DrawPolygon(const std::vector<int64_t>& points);
    virtual void FillPolygon(const std::vector<int64_t>& points);
    // The path stroked, closed first when asked; filled, with the even-odd rule when asked.
    virtual void DrawPath(const platform::GraphicsPath& path, bool closePath);
    virtual void FillPath(const platform::GraphicsPath& path, bool evenOdd);
    virtual void DrawObject(const platform::Object2D& object, int64_t x, int64_t y);

    // A gradient from startColor to endColor, one line a unit across (horizontal) or down the rectangle: the
    // first line in the start colour, the last one step short of the end colour. The colour in force is left at
    // the last line's; a width (or height) of 0 or less draws nothing and leaves it alone.
    virtual void FillGradientRect(int64_t left, int64_t top, int64_t width, int64_t height, platform::Color startColor,
                                  platform::Color endColor, bool horizontal);

    // ---- Pictures and icons ----
    // The whole picture at its own size with its top-left corner at (x, y); scaled into (x, y, width, height);
    // or its source rectangle scaled into the destination. platform::Graphics::kUnspecified stands for a size
    // not given. A null picture raises NilObjectException.
    virtual void DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y);
    virtual void DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y, int64_t width,
                             int64_t height);
    virtual void DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t left, int64_t top,
                             int64_t width, int64_t height, int64_t sourceLeft, int64_t sourceTop, int64_t sourceWidth,
                             int64_t sourceHeight);
    // The standard alert icons, 32 x 32 with their top-left corner at (x, y).
    virtual void DrawCautionIcon(int64_t x, int64_t y);
    virtual void DrawNoteIcon(int64_t x, int64_t y);
    virtual void DrawStopIcon(int64_t x, int64_t y);

    // Copies onto the whole picture the part of Background under it when its top-left corner is at (x, y),
    // unscaled. Without a Background nothing happens; with one, a null picture raises NilObjectException.
    void PutBackground(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y);

    // A picture to copy backgrounds from; carried by Copy.
    std::shared_ptr<platform::Picture> Background;
    // The wrapped graphics' size when the wrapper was made, truncated.
    int64_t Height = 0;
    int64_t Width = 0;

protected:
    // Saved transparencies, the last pushed at the end.
    std::vector<double> transparency;

private:
    // Gives the arc shape the size and angles and a border in the colour in force.
    void setUpArc(platform::ArcShape& arc, int64_t width, int64_t height, double startAngle, double arcAngle) const;
    // The transparency a wrapper derived from this one multiplies its pushes into.
    double transparencyForDerived() const;

    std::shared_ptr<platform::Graphics> context_;
    std::vector<int64_t> penHeights_;
    std::vector<int64_t> penWidths_;
    // The pushed transparency in force in the wrapper this one was clipped or copied from (0: none).
    double inheritedTransparency_ = 0;
};
