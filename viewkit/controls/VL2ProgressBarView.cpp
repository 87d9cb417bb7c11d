/*
 * Paints a pill-shaped progress bar from Value, Maximum and three colour fields, and lets those
 * fields be read and written by name and archived. Event_Created seeds the colours from the
 * current theme. Event_PaintRect derives the filled width from the fields on each paint. The
 * named-property handlers map short names to the fields and repaint once per set.
 */
#include "viewkit/controls/VL2ProgressBarView.h"

#include <algorithm>
#include <cmath>

#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/theme/VorlenColor.h"

using platform::Variant;
using namespace VL2ControlProperties;

namespace {

bool isBarProperty(const std::string& name) {
    // The six names that Event_PropertyGet and Event_PropertySet handle.
    return name == "int" || name == "over_max" || name == "max" || name == "empty_color" || name == "over_color" ||
           name == "value_color";
}

}  // namespace

std::shared_ptr<platform::Object> VL2ProgressBarView::createInstance() { return platform::make<VL2ProgressBarView>(); }

void VL2ProgressBarView::Event_Created() {
    VL2View::Event_Created();
    const platform::Color primary = Vorlen2Theme::CurrentTheme()->PrimaryColor;
    ValueColor = primary;
    OverColor = VorlenColor::WithDarkerPercent(primary, 0.5);
}

void VL2ProgressBarView::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    const int64_t w = Width();
    const int64_t h = Height();
    const auto r = static_cast<double>(h);
    g.setForeColor(Vorlen2Theme::CurrentTheme()->BackgroundColor);
    // Corner radii equal to the height round the ends into semicircles.
    g.FillRoundRect(0, 0, w, h, h, h);
    g.setForeColor(ValueColor);
    g.DrawRoundRect(0, 0, w, h, h, h);
    if (Value <= 0 || Maximum <= 0) return;

    // The fills below use ValueColor, still set from the outline.
    const int64_t filled = std::min(Value, Maximum);
    // Example: width 200, Value 150, Maximum 100. With AllowOverMax the scale is 150 and fw =
    // trunc(200 × 100/150) = 133, leaving 67 for OverColor; without it the scale is 100 and the
    // bar fills all 200.
    const int64_t scale = AllowOverMax ? std::max(Value, Maximum) : Maximum;
    const auto fw = static_cast<int64_t>(std::trunc(static_cast<double>(w) * (double(filled) / double(scale))));
    const int64_t rest = w - fw;
    // With Value above Maximum, fw stays below w for any positive width, so rest > 0 fails only on
    // a bar of no width.
    if (AllowOverMax && Value > Maximum && rest > 0) {
        // The two parts round complementary corners with radius r/2 (each passes 0 where the other
        // passes r/2), so they meet with a straight edge.
        g.FillRoundRectangle(0, 0, double(fw), r, r / 2, 0, r / 2, 0);
        g.setForeColor(OverColor);
        g.FillRoundRectangle(double(fw), 0, double(rest), r, 0, r / 2, 0, r / 2);
        return;
    }
    g.FillRoundRect(0, 0, fw, h, h, h);
}

// ---- Named properties ----

VL2EventAnswer<bool> VL2ProgressBarView::Event_PropertyCheck(const platform::VariantArray& names) {
    return allKnown(names, isBarProperty, /*skipOthers=*/true);
}

VL2EventAnswer<bool> VL2ProgressBarView::Event_PropertyGet(const platform::VariantArray& names,
                                                           const std::shared_ptr<platform::Dictionary>& answers) {
    return answerInOrder(names, *answers, [this](const std::string& name) -> std::optional<Variant> {
        if (name == "int") return Variant(Value);
        if (name == "over_max") return Variant(AllowOverMax);
        if (name == "max") return Variant(Maximum);
        if (name == "empty_color") return colorVariant(EmptyColor);
        if (name == "over_color") return colorVariant(OverColor);
        if (name == "value_color") return colorVariant(ValueColor);
        return std::nullopt;
    });
}

VL2EventAnswer<bool> VL2ProgressBarView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    bool allKnownKeys = true;
    for (const auto& [key, value] : *values) {
        // A key that is not text becomes the empty name and counts as unknown.
        const std::string name = key.isText() ? key.toText() : std::string();
        if (name == "int") {
            // A Value or Maximum of 0 or less is accepted here and makes the paint draw only the
            // track.
            Value = value.toInt64();
        } else if (name == "over_max") {
            AllowOverMax = value.toBool();
        } else if (name == "max") {
            Maximum = value.toInt64();
        } else if (name == "empty_color") {
            EmptyColor = colorFromVariant(value);
        } else if (name == "over_color") {
            OverColor = colorFromVariant(value);
        } else if (name == "value_color") {
            ValueColor = colorFromVariant(value);
        } else {
            allKnownKeys = false;
        }
    }
    // One repaint for the whole dictionary, even when no key was known.
    Refresh();
    return allKnownKeys;
}

// ---- Archiving ----

void VL2ProgressBarView::encodeWithCoder(VL2Encoder& encoder) {
    // initWithCoder reads these same key names, so the two lists must change together.
    VL2View::encodeWithCoder(encoder);
    encoder.encodeBoolean(AllowOverMax, "allowovermax");
    encoder.encodeColor(EmptyColor, "emptycolor");
    encoder.encodeInteger(Maximum, "maximum");
    encoder.encodeColor(OverColor, "overcolor");
    encoder.encodeInteger(Value, "value");
    encoder.encodeColor(ValueColor, "valuecolor");
}

void VL2ProgressBarView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    AllowOverMax = decoder.decodeBoolean("allowovermax");
    EmptyColor = decoder.decodeColor("emptycolor");
    Maximum = decoder.decodeInteger("maximum");
    OverColor = decoder.decodeColor("overcolor");
    Value = decoder.decodeInteger("value");
    ValueColor = decoder.decodeColor("valuecolor");
}
