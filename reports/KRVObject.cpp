/*
 * Implements the colour encoding of style attributes, the ruler's inch-to-pixel arithmetic and the
 * base layout object's attribute lookup, size clamping, default copying and outline drawing. Sizes
 * stay in inches in the object's fields and become pixels only inside Render, through the ruler it
 * is given.
 */
#include "reports/KRVObject.h"

#include <algorithm>

#include "platform/canvas/Graphics.h"

// ---- style values ----

platform::Variant KRVStyle::colorValue(platform::Color color) { return platform::Variant(int64_t(color.value())); }

// Takes the low 32 bits of the stored number, so a value written by colorValue gives back the same
// colour.
platform::Color KRVStyle::colorFromValue(const platform::Variant& value) {
    return platform::Color(uint32_t(value.toInt64()));
}

// ---- KRVRuler ----

double KRVRuler::inchesToPixels(double value, int64_t axis) const {
    // A straight product with no rounding: 1.5 inches at 300 per inch gives 450.0 pixels.
    if (axis == Horizontal) return value * horizontalResolution;
    if (axis == Vertical) return value * verticalResolution;
    return 0;
}

double KRVRuler::pixelsToInches(double value, int64_t axis) const {
    if (axis == Horizontal) return value / horizontalResolution;
    if (axis == Vertical) return value / verticalResolution;
    return 0;
}

// ---- KRVObject ----

KRVObject::KRVObject() : properties(platform::Dictionary::create()) {}

platform::Variant KRVObject::FindAttribute(const std::string& key, const platform::Variant& defaultValue) const {
    const platform::Variant* value = properties->find(platform::Variant(key));
    return value ? *value : defaultValue;
}

// min caps first and max raises last, so the minimum wins: Height 5, MaxHeight 3, MinHeight 4
// gives min 3, then 4.
double KRVObject::getHeight() const { return std::max(std::min(Height, MaxHeight), MinHeight); }

double KRVObject::getWidth() const { return std::max(std::min(Width, MaxWidth), MinWidth); }

void KRVObject::inheritDefaults(const KRVObject& source) {
    // set overwrites each key the source has, and the dictionary pointer itself stays this
    // object's own.
    for (const auto& [key, value] : *source.properties) properties->set(key, value);
    Width = source.Width;
    MinWidth = source.MinWidth;
    MaxWidth = source.MaxWidth;
    Height = source.Height;
    MinHeight = source.MinHeight;
    MaxHeight = source.MaxHeight;
    tag = source.tag;
}

bool KRVObject::Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) {
    // Returns before touching g, so the drawing colour is left as the caller set it.
    if (Width == 0 || Height == 0) return true;
    g.setDrawingColor(platform::Color::rgb(18, 52, 86));
    g.drawRectangle(double(x), double(y), ruler.inchesToPixels(Width, KRVRuler::Horizontal),
                    ruler.inchesToPixels(Height, KRVRuler::Vertical));
    return false;
}

void KRVObject::SetHeight(double h) { Height = MinHeight = MaxHeight = h; }

void KRVObject::SetWidth(double w) { Width = MinWidth = MaxWidth = w; }
