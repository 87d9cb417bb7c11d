#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Color.h"

typedef struct _cairo cairo_t;

namespace platform {

// An open or closed figure of straight and cubic segments, in the units of the graphics it is drawn on.
class GraphicsPath : public Object {
public:
    enum class Op { Move, Line, Curve, Close };
    struct Segment {
        Op op;
        double x1, y1, x2, y2, x3, y3;  // Move/Line use (x1, y1); Curve has two control points then the end
    };

    void moveToPoint(double x, double y);
    // A segment from the current point; without one the path starts at (x, y).
    void addLineToPoint(double x, double y);
    void addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
    void addQuadraticCurveToPoint(double cpx, double cpy, double x, double y);
    void addRectangle(double x, double y, double width, double height);
    void closeSubpath();

    bool isEmpty() const { return segments_.empty(); }
    const std::vector<Segment>& segments() const { return segments_; }

    // Replays the segments onto a cairo path (the current path is not cleared first).
    void appendTo(cairo_t* cr) const;

private:
    std::vector<Segment> segments_;
    bool hasCurrent_ = false;
    double lastX_ = 0, lastY_ = 0;
};

// A vector shape drawn with Graphics::drawObject(shape, x, y): its centre lands on (x + this->x, y + this->y), it is
// scaled about that centre by `scale` and turned by `rotation` (radians, clockwise). Opacities run 0 to 100; the
// border is stroked on the outline, `borderWidth` wide. A new shape fills in opaque black and has no visible border.
class Object2D : public Object {
public:
    double x = 0;
    double y = 0;
    double scale = 1;
    double rotation = 0;
    Color fillColor;
    double fillOpacity = 100;
    Color borderColor;
    double borderOpacity = 0;
    double borderWidth = 1;

    // Adds the outline, centred on (0, 0) and unscaled, to the current path.
    virtual void addOutline(cairo_t* cr) const = 0;
    // Adds the part of the outline the border strokes; the whole outline unless the shape says otherwise.
    virtual void addBorder(cairo_t* cr) const { addOutline(cr); }
};

class OvalShape : public Object2D {
public:
    double width = 0;
    double height = 0;
    void addOutline(cairo_t* cr) const override;
};

class RectShape : public Object2D {
public:
    double width = 0;
    double height = 0;
    void addOutline(cairo_t* cr) const override;
};

// A wedge of the ellipse width x height centred on the shape's point: from startAngle, sweeping arcAngle (radians,
// clockwise from the positive x axis, as y grows downwards). Filled it is a pie slice; its border is the arc alone.
class ArcShape : public Object2D {
public:
    double width = 0;
    double height = 0;
    double startAngle = 0;
    double arcAngle = 0;
    void addOutline(cairo_t* cr) const override;
    void addBorder(cairo_t* cr) const override;
};

// Brushes are carried by the graphics for the callers that set and read them; painting does not use them yet.
class GraphicsBrush : public Object {};

class ShadowBrush : public Object {
public:
    Color color = Color(0x80000000);
    double offsetX = 0;
    double offsetY = 2;
    double blur = 4;
};

}  // namespace platform
