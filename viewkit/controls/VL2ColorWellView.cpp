/*
 * Shows one colour as a swatch button and replaces it through the platform colour picker.
 * Event_Action runs the picker, stores the choice, repaints and fires the action event with the
 * colour as an integer. When no handler takes the event, it raises the Action hook. PaintRect
 * draws the body, frame and swatch from the theme, shading them while pressed. The named property
 * "color" and the coder read and write the same mValue.
 */
#include "viewkit/controls/VL2ColorWellView.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/theme/VorlenColor.h"
#include "viewkit/views/VL2HostWindow.h"

namespace {

constexpr const char* kColorProperty = "color";
// The swatch's inset from each edge, the body's darkening while pressed and the grey the swatch is averaged with.
constexpr int64_t kSwatchInset = 5;
constexpr double kPressedDarkening = 0.2;
constexpr uint32_t kPressedGrey = 0x6D6D6D;

bool isColorName(const platform::Variant& name) { return VL2ControlProperties::isName(name, kColorProperty); }

// Colours travel by name as their integer value. Event_PropertySet casts that integer back to 32
// bits, so the two round-trip.
platform::Variant asVariant(platform::Color color) { return static_cast<int64_t>(color.value()); }

}  // namespace

std::shared_ptr<platform::Object> VL2ColorWellView::createInstance() { return platform::make<VL2ColorWellView>(); }

void VL2ColorWellView::Event_Created() {
    VL2ButtonView::Event_Created();
    // The frame is set on the field directly, so no resize event is raised.
    mBounds = platform::Rect(0, 0, 52, 24);
}

// ---- The click ----

void VL2ColorWellView::Event_Action(const std::shared_ptr<platform::Rect>&, int64_t, int64_t) {
    // The picker runs a loop of its own, in which anything may happen to the well: it is held until the end.
    auto self = selfAs<VL2ColorWellView>();
    auto host = std::dynamic_pointer_cast<VL2HostWindow>(parent(/*root=*/true));
    // Without a host window, the picker is shown with no owner window.
    platform::PlatformWindow* owner = host ? host->platformWindow().get() : nullptr;
    // The current value is passed in as the picker's starting colour.
    const auto chosen = platform::PlatformApplication::current().dialogs().chooseColor(mValue, "", owner);
    // A cancelled picker, or a well no longer on a surface when the picker returns, leaves the
    // value unchanged.
    if (!chosen || !mSurface()) return;
    mValue = *chosen;
    Refresh();
    auto info = platform::make<platform::Dictionary>();
    info->set(ValueKey, asVariant(mValue));
    // A false answer from the handler table runs the Action hook instead.
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>(), info)) Action();
}

// ---- Painting ----

void VL2ColorWellView::PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    // Both flags must hold, so moving the mouse out of the view while it is held restores the
    // normal look.
    const bool pressed = MouseWithin && DownFrame;
    const auto radius = static_cast<int64_t>(theme->CornerRadius);
    g.setForeColor(pressed ? VorlenColor::WithDarkerPercent(theme->BackgroundColor, kPressedDarkening)
                           : theme->BackgroundColor);
    g.FillRoundRect(0, 0, Width(), Height(), radius, radius);
    g.setForeColor(Enabled ? theme->PrimaryColor : theme->DisabledPrimaryColor);
    g.DrawRoundRect(0, 0, Width(), Height(), radius, radius);
    g.setForeColor(
        pressed ? VorlenColor::Blend(mValue, platform::Color(kPressedGrey), VorlenColor::VL2ColorBlendMode::Average)
                : mValue);
    // Example: a new 52 x 24 well gets a 42 x 14 swatch at (5, 5).
    g.FillRect(kSwatchInset, kSwatchInset, Width() - 2 * kSwatchInset, Height() - 2 * kSwatchInset);
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2ColorWellView::Event_PropertyCheck(const platform::VariantArray& names) {
    return VL2ControlProperties::textNamesAreAmong(names, {kColorProperty});
}

VL2EventAnswer<bool> VL2ColorWellView::Event_PropertyGet(const platform::VariantArray& names,
                                                         const std::shared_ptr<platform::Dictionary>& answers) {
    for (const platform::Variant& name : names) {
        // Unknown names are passed over, and the answer is true whatever was asked.
        if (isColorName(name)) answers->set(kColorProperty, asVariant(mValue));
    }
    return true;
}

VL2EventAnswer<bool> VL2ColorWellView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    for (const auto& [name, value] : *values) {
        if (!isColorName(name)) continue;
        // The integer is truncated to the 32 bits that asVariant widened it from.
        mValue = platform::Color(static_cast<uint32_t>(value.toInt64()));
        Refresh();
    }
    return true;
}

// ---- Archiving ----

void VL2ColorWellView::encodeWithCoder(VL2Encoder& encoder) {
    VL2ButtonView::encodeWithCoder(encoder);
    // initWithCoder reads the same "value" key after the button base's keys.
    encoder.encodeColor(mValue, "value");
}

void VL2ColorWellView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    mValue = decoder.decodeColor("value");
}
