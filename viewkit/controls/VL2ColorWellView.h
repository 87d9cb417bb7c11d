#pragma once

// VL2ColorWellView: a small rounded button showing one colour as a swatch; a click opens the platform's colour
// picker. The whole view is its one hot spot; a new well is 52 x 24.
//
// Rules:
// - A chosen colour (even the same one) becomes the value, repaints and fires 'actn' with the colour (its
//   platform::Color value as an integer) under 'valu', or raises the Action hook when nothing is bound. A
//   cancelled picker changes nothing.
// - The picker's call waits while the user chooses; the well is kept alive through it, and a well taken out of its
//   window meanwhile takes no choice. The press ends after the click whatever happens (the button base).
// - Assigning colorValue repaints nothing; setting "color" by name repaints.
//
// Failures: an exception from an 'actn' handler passes out of the click, the colour already taken. Painting needs
// the application's theme.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas/Color.h"
#include "viewkit/views/VL2ButtonView.h"

class VL2ColorWellView : public VL2ButtonView {
public:
    static std::shared_ptr<platform::Object> createInstance();

    platform::Color colorValue() const { return mValue; }
    void setColorValue(platform::Color color) { mValue = color; }

    // ---- Archiving ----
    // The button base's keys, then the colour under "value".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ColorWellView"; }

    // The frame (0, 0, 52, 24), set without a resize event.
    void Event_Created() override;

    // ---- Fields ----
    // Opaque black at first.
    platform::Color mValue;

protected:
    // Opens the colour picker and takes its choice.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    // The theme's body and frame, the swatch inside 5 from each edge; pressed, the body 20 % darker and the swatch
    // averaged with a mid grey.
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // "color".
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

    // ---- The colour well's event ----
    // A chosen colour found nothing bound to 'actn'.
    virtual void Action() {}
};
