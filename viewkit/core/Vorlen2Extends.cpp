/*
 * Small stateless helpers that work only on their arguments: a shallow dictionary copy and a
 * lookup with a fallback, exact equality and emptiness tests for rectangles, points and sizes, and
 * point offsets that can clamp the result into bounds.
 */
#include "viewkit/core/Vorlen2Extends.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"

namespace Vorlen2Extends {

std::shared_ptr<platform::Dictionary> Copy(const std::shared_ptr<platform::Dictionary>& dictionary) {
    platform::require(dictionary, "There is no dictionary to copy.");
    auto copy = platform::Dictionary::create();
    // Each entry is set with its value as is, so the copy has the same keys as the original, and
    // changing the copy's entries later leaves the original untouched.
    for (const auto& [key, value] : *dictionary) copy->set(key, value);
    return copy;
}

platform::Variant FindValue(const std::shared_ptr<platform::Dictionary>& dictionary, const platform::Variant& key,
                            const platform::Variant& fallback) {
    // A null dictionary is never read; the caller's fallback comes back as given.
    if (!dictionary) return fallback;
    return dictionary->value(key, fallback);
}

bool IsEqualTo(const platform::Rect& rect, const platform::Rect& other) {
    return rect.Left == other.Left && rect.Top == other.Top && rect.Width == other.Width &&
           rect.Height == other.Height;
}

bool IsEqualTo(const platform::Rect& rect, const std::shared_ptr<platform::Rect>& other) {
    return other && IsEqualTo(rect, *other);
}

bool IsEqualTo(const platform::Point& point, const platform::Point& other) {
    return point.X == other.X && point.Y == other.Y;
}

bool IsEqualTo(const platform::Size& size, const platform::Size& other) {
    return size.Width == other.Width && size.Height == other.Height;
}

// A zero or negative width or height counts as empty, and so does a NaN side, since every
// comparison with NaN is false.
bool IsEmpty(const platform::Rect& rect) { return !(rect.Width > 0 && rect.Height > 0); }

void Offset(platform::Rect& rect, const platform::Point& delta) { rect.Offset(delta.X, delta.Y); }

bool keysExist(const std::shared_ptr<platform::Dictionary>& dictionary, const std::vector<std::string>& keys) {
    if (keys.empty()) return true;
    platform::require(dictionary, "No dictionary to look the keys up in.");
    return std::all_of(keys.begin(), keys.end(),
                       [&](const std::string& key) { return dictionary->find(platform::Variant(key)) != nullptr; });
}

std::string Description(const platform::Point& point) {
    // For example, the point {2.5, -3.2} is written "3,-3".
    constexpr const char* kWholeNumber = "#;-#;0";
    auto marks = platform::NumberMarks::fixed();
    return platform::formatNumber(point.X, kWholeNumber, marks) + "," +
           platform::formatNumber(point.Y, kWholeNumber, marks);
}

void Offset(platform::Point& point, int64_t dx, int64_t dy, const platform::Rect* bounds) {
    // The whole-number steps become doubles and go through the delta overload, so clamping works
    // the same way for both forms.
    Offset(point, platform::Point{double(dx), double(dy)}, bounds);
}

void Offset(platform::Point& point, const platform::Point& delta, const platform::Rect* bounds) {
    point.X += delta.X;
    point.Y += delta.Y;
    if (!bounds) return;
    // For example, bounds with Left 0, Top 0, Right() 10 and Bottom() 5, a point (8, 3) and a
    // delta (5, -7) give (13, -4) before clamping and (10, 0) after it.
    point.X = std::max(bounds->Left, std::min(bounds->Right(), point.X));
    point.Y = std::max(bounds->Top, std::min(bounds->Bottom(), point.Y));
}

platform::Point OffsetClone(const platform::Point& point, int64_t dx, int64_t dy) {
    // The source point is left unchanged, and no bounds are applied.
    return platform::Point{point.X + double(dx), point.Y + double(dy)};
}

}  // namespace Vorlen2Extends
