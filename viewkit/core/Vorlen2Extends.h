#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// True when every text is a key of the dictionary, checked in order and stopping at the first that is not; true
// for no texts without reading the dictionary. A null dictionary with texts to check raises NilObjectException.
bool keysExist(const std::shared_ptr<platform::Dictionary>& dictionary, const std::vector<std::string>& keys);

// "X,Y" with no space, each written with the number pattern "#;-#;0": a whole number (a fraction rounded, halves
// away from zero), a leading "-" when negative, "0" for zero.
std::string Description(const platform::Point& point);
// Moves the point by dx, dy; then, when bounds are given, clamps it into them with both edges inclusive: X becomes
// the larger of Left and the smaller of Right and X, Y likewise. Bounds of negative width or height put the point
// on their left or top edge. Without bounds the point only moves.
void Offset(platform::Point& point, int64_t dx, int64_t dy, const platform::Rect* bounds = nullptr);
// The same, by the delta's X and Y.
void Offset(platform::Point& point, const platform::Point& delta, const platform::Rect* bounds = nullptr);
// A new point at X + dx, Y + dy.
platform::Point OffsetClone(const platform::Point& point, int64_t dx, int64_t dy);

}  // namespace Vorlen2Extends
