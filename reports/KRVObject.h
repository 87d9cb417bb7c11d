#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"

namespace platform {
class Graphics;
}

// The layout objects of the print layout engine, their style attributes and the ruler.
//
// Every length of the engine is a floating number of inches, measured from the paper's top-left corner; device
// pixels appear only where a block is measured or drawn, converted by the document's one KRVRuler. A layout object
// is a box whose effective size is its requested size capped by its maximum and raised to its minimum (the minimum
// wins when it exceeds the maximum). All six size fields start at 0, so a new object measures 0 by 0 and setting
// Width alone changes nothing; SetWidth and SetHeight fix a size.
//
// Style attributes live in the object's own `properties` dictionary under the keys of KRVStyle. An object reads
// only its own dictionary: nothing is looked up along the page, table or document when a value is read, and a
// shared setting reaches an object only when inheritDefaults copies it in. An absent key gives the reader's
// default; a value of another kind than the reader wants is converted the way platform::Variant converts it.
//
// Objects are made with platform::make, which raises Event_Created (the engine's Created event) once the empty
// dictionary exists; a subclass stores its default attributes there. Nothing here fails for an absent attribute.
// Everything runs on the main thread, within one print.

// The style attribute keys; the one list of them.
namespace KRVStyle {
// Numbers, inches; kept on the document's defaults object.
inline constexpr const char* marginLeft = "margin-left";
inline constexpr const char* marginTop = "margin-top";
inline constexpr const char* marginRight = "margin-right";
inline constexpr const char* marginBottom = "margin-bottom";
// Font size in points (0 or absent: the graphics' default size).
inline constexpr const char* textSize = "text-size";
// Font family name (absent: the graphics' default font).
inline constexpr const char* textFont = "text-font";
// "bold" gives bold; any other text, or none, regular.
inline constexpr const char* textWeight = "text-weight";
// Colours (see colorValue): the text's, black when absent; the block's fill, none when absent.
inline constexpr const char* textColor = "text-color";
inline constexpr const char* backgroundColor = "background-color";
// "left", "center" or "right"; any other text draws as "left".
inline constexpr const char* textAlign = "text-align";

// The keyword values the engine compares with.
inline constexpr const char* bold = "bold";
inline constexpr const char* left = "left";
inline constexpr const char* center = "center";
inline constexpr const char* right = "right";

// A colour as an attribute holds it: the colour's 32-bit value in an Int64 value.
platform::Variant colorValue(platform::Color color);
// The colour of an attribute value (a number read as the colour's value).
platform::Color colorFromValue(const platform::Variant& value);
}  // namespace KRVStyle

// Converts inches to device pixels and back, for one resolution on each axis (72 by 72 until the document takes
// the printer's). Results are not rounded: callers round where they need whole pixels.
class KRVRuler {
public:
    // Axis codes.
    static constexpr int64_t Horizontal = 1;
    static constexpr int64_t Vertical = 2;

    virtual ~KRVRuler() = default;

    // The value times the axis's resolution; 0 for an axis code other than Horizontal and Vertical.
    virtual double inchesToPixels(double value, int64_t axis) const;
    // The value divided by the axis's resolution; 0 for an axis code other than Horizontal and Vertical.
    virtual double pixelsToInches(double value, int64_t axis) const;

    double horizontalResolution = 72;
    double verticalResolution = 72;
};

// The base of every layout object: a box in inches with its limits, its style attributes and a drawing entry.
class KRVObject : public platform::Object {
public:
    KRVObject();

    // The value stored under the key in this object's own properties, or the default when the key is absent.
    virtual platform::Variant FindAttribute(const std::string& key,
                                            const platform::Variant& defaultValue = platform::Variant()) const;
    // The effective size in inches: max(min(Height, MaxHeight), MinHeight), and the same across.
    virtual double getHeight() const;
    virtual double getWidth() const;
    // Copies the source's attributes over this object's (keys only this object has stay), its six size fields and
    // its tag; the name stays.
    virtual void inheritDefaults(const KRVObject& source);
    // Draws the object with its top-left corner at pixel (x, y) of g. The base draws the outline of its box,
    // converted by the ruler, in RGB(18, 52, 86) and answers false; with Width or Height 0 it draws nothing and
    // answers true. Subclasses define their own answer; no caller acts on it.
    virtual bool Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler);
    // Fix the effective size: the field, its minimum and its maximum all take the value.
    virtual void SetHeight(double h);
    virtual void SetWidth(double w);

    double Height = 0;
    double MaxHeight = 0;
    double MaxWidth = 0;
    double MinHeight = 0;
    double MinWidth = 0;
    // Free for the caller; the engine never reads it.
    std::string name;
    // The object's style attributes; made empty by the constructor and owned by the object.
    std::shared_ptr<platform::Dictionary> properties;
    // Free for the caller; inheritDefaults copies it.
    platform::Variant tag;
    double Width = 0;
};
