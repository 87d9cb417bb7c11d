/*
 * Keeps a region as a list of shared rectangles and answers its bounding edges, emptiness and hit
 * tests over them. Every query reaches the members through member, so a null member raises instead
 * of being passed over. The point, rectangle and overlap tests answer true when any single member
 * passes; the union is never tested as a whole. offset moves the member rectangles themselves, and
 * archiving writes and reads them as an object array under "mrect".
 */
#include "viewkit/views/VL2Region.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/core/Vorlen2Extends.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The largest 32-bit value, where left and top start.
constexpr int64_t kFarEdge = 2147483647;

// Dereferences a member, raising through require when it is null.
Rect& member(const std::shared_ptr<Rect>& rect) {
    return *platform::require(rect, "The region holds an absent rectangle.");
}

// Edges count as inside.
bool holdsPoint(const Rect& m, double x, double y) {
    // For the rectangle at 0,0 sized 10 by 10, the point 10,10 is inside, since Right and Bottom
    // are compared with <=.
    return m.Left <= x && x <= m.Right() && m.Top <= y && y <= m.Bottom();
}

bool holdsRect(const Rect& m, const Rect& probe) {
    // The probe must lie within one member; a probe spread over two touching members is not held.
    return probe.Left >= m.Left && probe.Top >= m.Top && probe.Right() <= m.Right() && probe.Bottom() <= m.Bottom();
}

// Unlike Rect::Intersects, a probe without area strictly inside the member overlaps it.
bool overlaps(const Rect& m, const Rect& probe) {
    // The comparisons are strict: members that only share an edge do not overlap, while a
    // zero-sized probe at 5,5 inside 0,0 sized 10 by 10 does, since 5 < 10 and 0 < 5 on each axis.
    return probe.Top < m.Bottom() && m.Top < probe.Bottom() && probe.Left < m.Right() && m.Left < probe.Right();
}

Rect probe(double x, double y, double width, double height) { return Rect(x, y, width, height); }

}  // namespace

std::shared_ptr<platform::Object> VL2Region::createInstance() { return platform::make<VL2Region>(); }

void VL2Region::append(const std::shared_ptr<Rect>& rect) {
    // Null and empty rectangles are dropped, so they never count toward the bounds or the hit
    // tests; the pointer itself is kept, so offset also moves the caller's rectangle.
    if (!rect || Vorlen2Extends::IsEmpty(*rect)) return;
    rects_.push_back(rect);
}

// ---- bounding values ----

int64_t VL2Region::left() const {
    // With no members the value stays 2147483647, while right stays 0.
    int64_t value = kFarEdge;
    // Each step truncates toward zero: members at Left 10.7 and then 5.2 give 10, then min(5.2,
    // 10.0) cast to 5.
    for (const auto& rect : rects_) value = static_cast<int64_t>(std::min(member(rect).Left, double(value)));
    return value;
}

int64_t VL2Region::top() const {
    int64_t value = kFarEdge;
    for (const auto& rect : rects_) value = static_cast<int64_t>(std::min(member(rect).Top, double(value)));
    return value;
}

int64_t VL2Region::right() const {
    // Starting at 0, right is never below 0, and a region without members answers 0.
    int64_t value = 0;
    for (const auto& rect : rects_) value = static_cast<int64_t>(std::max(member(rect).Right(), double(value)));
    return value;
}

int64_t VL2Region::bottom() const {
    int64_t value = 0;
    for (const auto& rect : rects_) value = static_cast<int64_t>(std::max(member(rect).Bottom(), double(value)));
    return value;
}

Rect VL2Region::getRect() const { return Rect(double(left()), double(top()), double(width()), double(height())); }

Size VL2Region::area() const { return Size{double(width()), double(height())}; }

bool VL2Region::empty() const {
    // all_of answers true for a region without members.
    return std::all_of(rects_.begin(), rects_.end(),
                       [](const auto& rect) { return Vorlen2Extends::IsEmpty(member(rect)); });
}

// Compares with the bounding box, so a region of several members can equal one rectangle.
bool VL2Region::equal(const Rect& rect) const {
    return rect.Left == double(left()) && rect.Top == double(top()) && rect.Width == double(width()) &&
           rect.Height == double(height());
}

// ---- hit tests ----

bool VL2Region::containsPoint(int64_t x, int64_t y) const { return containsPoint(Point{double(x), double(y)}); }

bool VL2Region::containsPoint(const Point& point) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const auto& rect) { return holdsPoint(member(rect), point.X, point.Y); });
}

bool VL2Region::containsRect(int64_t x, int64_t y, int64_t width, int64_t height) const {
    return containsRect(probe(double(x), double(y), double(width), double(height)));
}

bool VL2Region::containsRect(int64_t x, int64_t y, const Size& size) const {
    return containsRect(probe(double(x), double(y), size.Width, size.Height));
}

bool VL2Region::containsRect(const Point& point, const Size& size) const {
    return containsRect(probe(point.X, point.Y, size.Width, size.Height));
}

bool VL2Region::containsRect(const Rect& rect) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const auto& m) { return holdsRect(member(m), rect); });
}

bool VL2Region::intersects(int64_t x, int64_t y, int64_t width, int64_t height) const {
    return intersects(probe(double(x), double(y), double(width), double(height)));
}

bool VL2Region::intersects(int64_t x, int64_t y, const Size& size) const {
    return intersects(probe(double(x), double(y), size.Width, size.Height));
}

bool VL2Region::intersects(const Point& point, int64_t width, int64_t height) const {
    return intersects(probe(point.X, point.Y, double(width), double(height)));
}

bool VL2Region::intersects(const Point& point, const Size& size) const {
    return intersects(probe(point.X, point.Y, size.Width, size.Height));
}

bool VL2Region::intersects(const Rect& rect) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const auto& m) { return overlaps(member(m), rect); });
}

void VL2Region::offset(int64_t x, int64_t y) { offset(Point{double(x), double(y)}); }

void VL2Region::offset(const Point& delta) {
    // Moves each member in place; the shared rectangle objects themselves change.
    for (const auto& rect : rects_) member(rect).Offset(delta.X, delta.Y);
}

// ---- archiving ----

void VL2Region::encodeWithCoder(VL2Encoder& encoder) {
    platform::VariantArray members;
    members.reserve(rects_.size());
    for (const auto& rect : rects_) members.emplace_back(rect);
    encoder.encodeObjectArray(members, "mrect", /*byReference=*/false);
}

void VL2Region::initWithCoder(VL2Decoder& decoder) {
    platform::VariantArray current;
    for (const auto& rect : rects_) current.emplace_back(rect);
    // The current members, wrapped as an array, are the decoder's default answer.
    platform::Variant answer = decoder.decodeObjectArray("mrect", platform::Variant::array(std::move(current)));
    // An archive without the key keeps the members.
    if (answer.isNil()) return;
    // Members are read into a separate list and swapped in only at the end, so a bad element
    // leaves the region as it was.
    RectList read;
    for (const platform::Variant& element : *answer.toArray()) {
        // An element that is not an object, or an object that is not a Rect, ends the read with
        // IllegalCastException; empty rectangles are kept here, unlike in append.
        auto rect = element.isObject() ? element.toObjectOf<Rect>() : nullptr;
        if (!rect) throw platform::IllegalCastException("An archived region member is not a rectangle.");
        read.push_back(std::move(rect));
    }
    rects_ = std::move(read);
}
