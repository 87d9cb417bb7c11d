#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/views/VL2Pinning.h"

// An area made of rectangles (the members), kept in the order they were added. The scrolling view collects its
// subviews' frames in one to find the size its document needs.
//
// The region keeps the rectangle objects it is given, not copies: offset moves the caller's rectangles, and a
// change a caller makes to a rectangle it appended shows in every later answer. Nothing is cached; each answer
// walks the members again, first to last. Members may overlap or repeat; none is ever removed.
//
// Bounding values are whole numbers, each member's coordinate truncated toward zero. left and top start from
// 2147483647 and right and bottom from 0, so right and bottom are never below 0, and a region without members
// answers left = top = 2147483647, right = bottom = 0, width = height = -2147483647.
//
// Hit tests ask each member in turn and answer true at the first member that passes: a point is inside when it
// lies within a member, all four edges included; a probe rectangle is contained only when one single member
// holds all of it (shared edges count); it intersects when it overlaps a member with some area, which a probe
// without area strictly inside a member does too, while rectangles that only touch along an edge do not.
//
// Failures: an absent rectangle given to the list constructor stays a member, and every operation that reaches
// it raises NilObjectException there. A region without members answers false or does nothing whatever it is
// given. Archive key: "mrect" (the member list, as objects, not by reference); initWithCoder raises, and keeps
// the members it had, when the archive holds something other than a list of rectangles there.
class VL2Region : public platform::Object, public VL2Coding {
public:
    using RectList = std::vector<std::shared_ptr<platform::Rect>>;

    // An empty region.
    VL2Region() = default;
    // A region of every rectangle of the list, in order, the empty ones too (append would skip them).
    explicit VL2Region(RectList rects) : rects_(std::move(rects)) {}

    // A new empty region, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // Adds the rectangle after the last member; an absent or empty rectangle (width or height not above 0) is
    // ignored.
    void append(const std::shared_ptr<platform::Rect>& rect);
    // The members, first to last.
    const RectList& members() const { return rects_; }

    // ---- bounding values ----
    int64_t left() const;
    int64_t top() const;
    int64_t right() const;
    int64_t bottom() const;
    int64_t width() const { return right() - left(); }
    int64_t height() const { return bottom() - top(); }
    // The bounding rectangle (left, top, width, height).
    platform::Rect getRect() const;
    // The size of the bounding rectangle, not a sum of the members' areas.
    platform::Size area() const;
    // True when no member has area (also when there is no member).
    bool empty() const;
    // True when the rectangle's Left, Top, Width and Height equal left, top, width and height exactly; a
    // rectangle with a fractional coordinate never does.
    bool equal(const platform::Rect& rect) const;

    // ---- hit tests ----
    bool containsPoint(int64_t x, int64_t y) const;
    bool containsPoint(const platform::Point& point) const;
    bool containsRect(int64_t x, int64_t y, int64_t width, int64_t height) const;
    bool containsRect(int64_t x, int64_t y, const platform::Size& size) const;
    bool containsRect(const platform::Point& point, const platform::Size& size) const;
    bool containsRect(const platform::Rect& rect) const;
    bool intersects(int64_t x, int64_t y, int64_t width, int64_t height) const;
    bool intersects(int64_t x, int64_t y, const platform::Size& size) const;
    bool intersects(const platform::Point& point, int64_t width, int64_t height) const;
    bool intersects(const platform::Point& point, const platform::Size& size) const;
    bool intersects(const platform::Rect& rect) const;

    // Moves every member; their sizes stay.
    void offset(int64_t x, int64_t y);
    void offset(const platform::Point& delta);

    // ---- placeholders: nothing uses them; they answer no rectangle, the empty text, and change nothing ----
    std::shared_ptr<platform::Rect> intersection(int64_t, int64_t, int64_t, int64_t) const { return nullptr; }
    std::shared_ptr<platform::Rect> intersection(int64_t, int64_t, const platform::Size&) const { return nullptr; }
    std::shared_ptr<platform::Rect> intersection(const platform::Point&, int64_t, int64_t) const { return nullptr; }
    std::shared_ptr<platform::Rect> intersection(const platform::Point&, const platform::Size&) const {
        return nullptr;
    }
    std::shared_ptr<platform::Rect> intersection(const platform::Rect&) const { return nullptr; }
    std::shared_ptr<platform::Rect> copy() const { return nullptr; }
    std::string description() const { return {}; }
    void expand(int64_t, int64_t, const std::shared_ptr<VL2Pinning>&) {}
    void expand(const platform::Rect&) {}

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2Region"; }

private:
    RectList rects_;
};
