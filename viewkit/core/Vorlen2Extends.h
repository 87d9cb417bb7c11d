#pragma once

#include <memory>

#include "platform/Dictionary.h"
#include "platform/Geometry.h"
#include "platform/Variant.h"

// Dictionary and geometry helpers shared by the framework.
namespace Vorlen2Extends {

// A new dictionary with every key of the given one and the same values (a shallow copy); null raises
// NilObjectException.
std::shared_ptr<platform::Dictionary> Copy(const std::shared_ptr<platform::Dictionary>& dictionary);
// The dictionary's value for the key when it has the key, otherwise the fallback (also for a null dictionary).
platform::Variant FindValue(const std::shared_ptr<platform::Dictionary>& dictionary, const platform::Variant& key,
                            const platform::Variant& fallback);

// Exact comparisons, without tolerance; a null other is never equal. Rectangles compare Left, Top, Width and
// Height.
bool IsEqualTo(const platform::Rect& rect, const platform::Rect& other);
bool IsEqualTo(const platform::Rect& rect, const std::shared_ptr<platform::Rect>& other);
bool IsEqualTo(const platform::Point& point, const platform::Point& other);
bool IsEqualTo(const platform::Size& size, const platform::Size& other);
// True unless both the width and the height are greater than 0.
bool IsEmpty(const platform::Rect& rect);
// Moves the rectangle by the delta; its size stays.
void Offset(platform::Rect& rect, const platform::Point& delta);

}  // namespace Vorlen2Extends
