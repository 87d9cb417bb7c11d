/*
 * A pulsing shape that shows work in progress. StartAnimating loops the property
 * "progressAnimation" between PulseLow and PulseHigh, and the property handlers read and write
 * that value as Shape->scale. Enabled doubles as the running flag: Event_Open starts the pulse
 * only when it is set, Event_Close cancels it, and painting draws the shape only while it is set.
 */
#include "viewkit/controls/VL2ProgressSpinner.h"

#include "viewkit/core/VorlenEasing.h"
#include "viewkit/desktop/Vorlen2Animation.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Variant;

namespace {

constexpr const char* kPulseKey = "progressAnimation";

}  // namespace

std::shared_ptr<VL2ProgressSpinner> VL2ProgressSpinner::Spinner(bool animating) {
    auto spinner = platform::make<VL2ProgressSpinner>();
    // Only records the wish to animate; the pulse starts when the view opens.
    spinner->Enabled = animating;
    spinner->Shape->fillColor = Vorlen2Theme::CurrentTheme()->PrimaryColor;
    return spinner;
}

std::shared_ptr<VL2ProgressSpinner> VL2ProgressSpinner::attachTo(const std::shared_ptr<VL2Surface>& surface,
                                                                 bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2ProgressSpinner>();
}

void VL2ProgressSpinner::StartAnimating() {
    Enabled = true;
    // Resetting the scale first makes each start begin from the low end.
    Shape->scale = PulseLow;
    Vorlen2Animation::Animate(selfAs<VL2ProgressSpinner>(), kPulseKey, Variant(PulseHigh), PulseSeconds,
                              /*looping=*/true, /*reversing=*/true, VorlenEasing::EasingInOutSine);
}

void VL2ProgressSpinner::StopAnimating() {
    Enabled = false;
    Vorlen2Animation::CancelAnimations(selfAs<VL2ProgressSpinner>());
    Refresh();
}

platform::Size VL2ProgressSpinner::IntrinsicSize() {
    const auto& font = *platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    const double side = font.Height + font.Margin;
    return {side, side};
}

void VL2ProgressSpinner::Event_Open() {
    if (Enabled) StartAnimating();
}

void VL2ProgressSpinner::Event_Close() {
    // Enabled stays set, so reopening the view restarts the pulse.
    if (Enabled) Vorlen2Animation::CancelAnimations(selfAs<VL2ProgressSpinner>());
}

void VL2ProgressSpinner::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    if (Enabled) g.DrawObject(*Shape, 0, 0);
}

void VL2ProgressSpinner::Event_Resized(const platform::Rect&) {
    // Example: a 20 by 20 view with border 2 gives a 16 by 16 shape centred at (10, 10).
    Shape->width = static_cast<double>(Width()) - 2 * Shape->borderWidth;
    Shape->height = static_cast<double>(Height()) - 2 * Shape->borderWidth;
    Shape->x = static_cast<double>(Width()) / 2;
    Shape->y = static_cast<double>(Height()) / 2;
}

VL2EventAnswer<bool> VL2ProgressSpinner::Event_PropertyGet(const platform::VariantArray& names,
                                                           const std::shared_ptr<platform::Dictionary>& answers) {
    bool answered = false;
    for (const Variant& name : names) {
        if (!name.isText() || name.toText() != kPulseKey) continue;
        answers->set(name, Variant(Shape->scale));
        answered = true;
    }
    // False when none of the names was the pulse key.
    return answered;
}

VL2EventAnswer<bool> VL2ProgressSpinner::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    const Variant key(kPulseKey);
    // Other keys in the dictionary are ignored.
    if (!values->contains(key)) return false;
    Shape->scale = values->at(key).toDouble();
    Refresh();
    return true;
}
