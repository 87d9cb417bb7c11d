#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas/Color.h"
#include "viewkit/views/VL2View.h"

// A horizontal progress bar in the shape of a pill: a track with semicircular ends in the theme's background
// colour, outlined in ValueColor, filled from the left to Value / Maximum of its width. With AllowOverMax a Value
// above Maximum rescales the bar to Value and paints the excess at the right end in OverColor.
//
// Rules: the properties are plain fields; nothing repaints until Refresh (the named-property messages repaint once).
// At creation the colours come from the application's current theme (ValueColor its PrimaryColor, OverColor that
// colour at half brightness). EmptyColor is stored, archived and answered by name, never painted.
// A Value of 0 or less, or a Maximum of 0 or less (a fraction of nothing), draws the outlined track only; with
// AllowOverMax a Value at or below Maximum draws one part, as without it.
// Failures: creating or painting a bar needs an application object with a theme (NilObjectException without one).
class VL2ProgressBarView : public VL2View {
public:
    // A new bar with the theme's colours, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // Takes the colours from the current theme.
    void Event_Created() override;

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ProgressBarView"; }

    bool AllowOverMax = false;
    platform::Color EmptyColor{0x313131};
    int64_t Maximum = 100;
    platform::Color OverColor{0xFF0000};
    int64_t Value = 0;
    platform::Color ValueColor{0x39B449};

protected:
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // Names: "int" (Value), "over_max", "max", "empty_color", "over_color", "value_color". A check passes names
    // that are not texts over; a set applies every known key, answers false for any other, and repaints once.
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
};
