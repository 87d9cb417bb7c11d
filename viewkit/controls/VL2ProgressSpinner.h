#pragma once

#include <memory>

#include "platform/Geometry.h"
#include "platform/canvas/Shapes.h"
#include "viewkit/views/VL2View.h"

// The busy indicator: a filled oval in the theme's PrimaryColor that pulses from 30 % to full size and back, in
// 0.3 seconds each way, while the spinner animates. The pulse is a property animation (Vorlen2Animation) of the
// spinner's named property "progressAnimation", the scale of its oval.
//
// Rules: Enabled is the animating flag: an enabled spinner is drawn and pulses, a disabled one draws nothing.
// Opening an enabled spinner (attaching it to a container) starts the pulse; closing it (detaching) cancels the
// pulse but keeps it enabled, so attaching it again restarts from 0.3. Resizing centres the oval in the view,
// inset by its border. "progressAnimation" is answered to get and set requests only (a check answers false).
// Failures: Spinner, StartAnimating and IntrinsicSize need an application object with a theme
// (NilObjectException without one).
class VL2ProgressSpinner : public VL2View {
public:
    // The pulse: the scale runs between these, PulseSeconds each way, sine-eased.
    static constexpr double PulseLow = 0.3;
    static constexpr double PulseHigh = 1.0;
    static constexpr double PulseSeconds = 0.3;

    // A new spinner, animating or still, whose oval fills in the theme's PrimaryColor; its frame is empty.
    static std::shared_ptr<VL2ProgressSpinner> Spinner(bool animating);

    // VL2View::Attach, answering the spinner.
    std::shared_ptr<VL2ProgressSpinner> attachTo(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);

    // Enables the spinner and (re)starts the pulse from PulseLow.
    virtual void StartAnimating();
    // Disables the spinner, stops the pulse and repaints (the oval disappears).
    virtual void StopAnimating();
    // A square as high as a line of label text: the theme's ControlFont Height plus its Margin.
    platform::Size IntrinsicSize() override;

    // The oval drawn; its scale carries the pulse. A spinner always has one.
    std::shared_ptr<platform::OvalShape> Shape = platform::make<platform::OvalShape>();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    void Event_Resized(const platform::Rect& oldFrame) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
};
