#include "viewkit/core/Vorlen2Extends.h"

#include "platform/Exceptions.h"

namespace Vorlen2Extends {

std::shared_ptr<platform::Dictionary> Copy(const std::shared_ptr<platform::Dictionary>& dictionary) {
    platform::require(dictionary, "There is no dictionary to copy.");
    auto copy = platform::Dictionary::create();
    for (const auto& [key, value] : *dictionary) copy->set(key, value);
    return copy;
}

platform::Variant FindValue(const std::shared_ptr<platform::Dictionary>& dictionary, const platform::Variant& key,
                            const platform::Variant& fallback) {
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

bool IsEmpty(const platform::Rect& rect) { return !(rect.Width > 0 && rect.Height > 0); }

void Offset(platform::Rect& rect, const platform::Point& delta) { rect.Offset(delta.X, delta.Y); }

}  // namespace Vorlen2Extends
