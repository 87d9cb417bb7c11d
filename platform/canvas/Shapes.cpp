/*
 * Builds vector outlines for cairo. GraphicsPath records move, line, cubic and close segments
 * while tracking a current point, so each later segment knows where it starts, and replays them
 * onto a cairo path on demand. Each shape adds its outline centred on the origin, and ellipses are
 * drawn as unit circles under a temporary scale.
 */
#include "platform/canvas/Shapes.h"

#include <cmath>

#include <cairo.h>

namespace platform {

void GraphicsPath::moveToPoint(double x, double y) {
    segments_.push_back({Op::Move, x, y, 0, 0, 0, 0});
    hasCurrent_ = true;
    lastX_ = x;
    lastY_ = y;
}

void GraphicsPath::addLineToPoint(double x, double y) {
    // A line with no current point only sets one, so the first segment of a path is always a move.
    if (!hasCurrent_) {
        moveToPoint(x, y);
        return;
    }
    segments_.push_back({Op::Line, x, y, 0, 0, 0, 0});
    lastX_ = x;
    lastY_ = y;
}

void GraphicsPath::addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) {
    if (!hasCurrent_) moveToPoint(cp1x, cp1y);
    segments_.push_back({Op::Curve, cp1x, cp1y, cp2x, cp2y, x, y});
    lastX_ = x;
    lastY_ = y;
}

void GraphicsPath::addQuadraticCurveToPoint(double cpx, double cpy, double x, double y) {
    // For example, from (0, 0) with control (3, 3) to (6, 0), the cubic's controls are (2, 2) and
    // (4, 2).
    if (!hasCurrent_) moveToPoint(cpx, cpy);
    // The cubic with the same shape: control points two thirds of the way towards the quadratic one.
    double x0 = lastX_, y0 = lastY_;
    addCurveToPoint(x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0), x + 2.0 / 3 * (cpx - x),
                    y + 2.0 / 3 * (cpy - y), x, y);
}

void GraphicsPath::addRectangle(double x, double y, double width, double height) {
    moveToPoint(x, y);
    addLineToPoint(x + width, y);
    addLineToPoint(x + width, y + height);
    addLineToPoint(x, y + height);
    closeSubpath();
}

void GraphicsPath::closeSubpath() {
    // With no current point there is nothing to close; hasCurrent_ stays set after a close.
    if (!hasCurrent_) return;
    segments_.push_back({Op::Close, 0, 0, 0, 0, 0, 0});
    // After a close the current point is the subpath's start; find it for later relative segments.
    for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
        if (it->op == Op::Move) {
            lastX_ = it->x1;
            lastY_ = it->y1;
            break;
        }
    }
}

void GraphicsPath::appendTo(cairo_t* cr) const {
    for (const Segment& s : segments_) {
        switch (s.op) {
        case Op::Move:
            cairo_move_to(cr, s.x1, s.y1);
            break;
        case Op::Line:
            cairo_line_to(cr, s.x1, s.y1);
            break;
        case Op::Curve:
            cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
            break;
        case Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

namespace {

// An ellipse arc of the given size centred on the origin; zero sizes add nothing (a zero scale would break the
// context).
void ellipseArc(cairo_t* cr, double width, double height, double from, double sweep) {
    if (width <= 0 || height <= 0) return;
    // The scale is undone before returning, so the arc keeps its ellipse shape while later path
    // points and stroke widths stay unscaled. A negative sweep runs the other way round.
    cairo_save(cr);
    cairo_scale(cr, width / 2, height / 2);
    if (sweep >= 0) cairo_arc(cr, 0, 0, 1, from, from + sweep);
    else cairo_arc_negative(cr, 0, 0, 1, from, from + sweep);
    cairo_restore(cr);
}

}  // namespace

void OvalShape::addOutline(cairo_t* cr) const {
    if (width <= 0 || height <= 0) return;
    // A new subpath keeps cairo from joining the ellipse to an existing current point with a line.
    cairo_new_sub_path(cr);
    ellipseArc(cr, width, height, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void RectShape::addOutline(cairo_t* cr) const {
    if (width <= 0 || height <= 0) return;
    cairo_rectangle(cr, -width / 2, -height / 2, width, height);
}

void ArcShape::addOutline(cairo_t* cr) const {
    if (width <= 0 || height <= 0 || arcAngle == 0) return;
    // Because the arc starts at the centre, cairo joins it to the centre with a line, and the
    // close runs back, giving the pie slice.
    cairo_move_to(cr, 0, 0);
    ellipseArc(cr, width, height, startAngle, arcAngle);
    cairo_close_path(cr);
}

void ArcShape::addBorder(cairo_t* cr) const {
    if (width <= 0 || height <= 0 || arcAngle == 0) return;
    cairo_new_sub_path(cr);
    ellipseArc(cr, width, height, startAngle, arcAngle);
}

}  // namespace platform
