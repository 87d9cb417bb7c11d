#pragma once

#include "platform/Object.h"

namespace platform {

// A point, in doubles.
struct Point {
    double X = 0;
    double Y = 0;
};

// A size, in doubles.
struct Size {
    double Width = 0;
    double Height = 0;
};

// A rectangle in doubles: its top-left corner and its size. Right and Bottom are derived.
//
// Rectangles are values (copied freely, compared with Vorlen2Extends::IsEqualTo), and also objects: a
// std::shared_ptr<Rect> can stand in a Variant, so a list of rectangles can travel as the keys of one
// Dictionary, each rectangle being its own key. Copying a Rect copies its four numbers only.
class Rect : public Object {
public:
    Rect() = default;
    Rect(double left, double top, double width, double height)
        : Left(left), Top(top), Width(width), Height(height) {}
    Rect(const Rect& other) : Object(), Left(other.Left), Top(other.Top), Width(other.Width), Height(other.Height) {}
    Rect& operator=(const Rect& other) {
        Left = other.Left;
        Top = other.Top;
        Width = other.Width;
        Height = other.Height;
        return *this;
    }

    static std::shared_ptr<Rect> create(double left, double top, double width, double height) {
        return make<Rect>(left, top, width, height);
    }

    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }

    // Whether the point lies inside: the left and top edges count, the right and bottom ones do not.
    bool Contains(const Point& point) const {
        return point.X >= Left && point.Y >= Top && point.X < Right() && point.Y < Bottom();
    }
    // Whether the two share some area; rectangles that only touch along an edge do not.
    bool Intersects(const Rect& other) const {
        return Left < other.Right() && other.Left < Right() && Top < other.Bottom() && other.Top < Bottom() &&
               Width > 0 && Height > 0 && other.Width > 0 && other.Height > 0;
    }
    // The area the two share; when they share none, a rectangle whose width or height is 0 or less.
    Rect Intersection(const Rect& other) const {
        double left = Left > other.Left ? Left : other.Left;
        double top = Top > other.Top ? Top : other.Top;
        double right = Right() < other.Right() ? Right() : other.Right();
        double bottom = Bottom() < other.Bottom() ? Bottom() : other.Bottom();
        return Rect(left, top, right - left, bottom - top);
    }
    // The smallest rectangle holding both.
    Rect Union(const Rect& other) const {
        double left = Left < other.Left ? Left : other.Left;
        double top = Top < other.Top ? Top : other.Top;
        double right = Right() > other.Right() ? Right() : other.Right();
        double bottom = Bottom() > other.Bottom() ? Bottom() : other.Bottom();
        return Rect(left, top, right - left, bottom - top);
    }
    // Moves the rectangle; its size stays.
    void Offset(double dx, double dy) {
        Left += dx;
        Top += dy;
    }

    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

}  // namespace platform
