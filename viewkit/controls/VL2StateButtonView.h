#pragma once

// VL2StateButtonView: the checkbox and the radio button. A button with two hot spots, the box or circle (the
// VL2TagRect tagged "picture") and its label (tagged "label"), and an integer value that each click steps by
// mStep from mMinimum towards mMaximum. The current theme draws it as the part "checkbox" or "radio_button".
//
// Rules:
// - A click (a release inside the spot pressed) with Editable true steps the value: past mMaximum it wraps to
//   mMinimum when WrapValue is set and is otherwise ignored entirely; below mMinimum it becomes mMaximum. A
//   checkbox therefore goes 0, 1, 0; a radio button goes from 0 to 1 and then ignores clicks.
// - A click that stepped the value of a SoloStyle button (a radio button) first tells the family through the
//   process-wide notification centre: every other live state button of the same style and Family whose value is
//   not 0 becomes 0 and repaints, in any window, without an event. Only then is 'actn' fired with the new value
//   under 'valu'; when nothing is bound the Action hook is raised instead.
// - Assigning Value, IntegerValue or text repaints nothing, fires nothing and tells no family; the hot spots get
//   their sizes from the theme's control font at every resize (ArrangeSpots) and at no other time.
// - Editable false: clicks do nothing, and the themes draw no box or circle.
// - The keyboard (VL2KeyboardControl): an editable button takes the focus from Tab, and Space clicks it (the value
//   steps, the family is told, 'actn' fires); the focused button shows the focus ring.
//
// Failures: an exception from an 'actn' handler or a family member passes out of the click, with the value
// already stepped (the button base still ends the press). Measuring and arranging need the application's theme
// with a control font (NilObjectException otherwise).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Variant.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/views/VL2ButtonView.h"

class VL2StateButtonView : public VL2ButtonView, public VL2StateButtonPart {
public:
    // The notification that ties a radio family together, and its code.
    static constexpr const char* FamilyNotification = "_vl2_statebutton";
    static constexpr int64_t FamilyChangedCode = platform::fourCharCode("schg");

    static std::shared_ptr<platform::Object> createInstance();
    // A new checkbox with the label, on or off; not attached, not sized.
    static std::shared_ptr<VL2StateButtonView> Checkbox(const std::string& label, bool value);
    // A new radio button of the family, on or off (the family is not told).
    static std::shared_ptr<VL2StateButtonView> Radio(const std::string& label, int64_t family, bool value);

    // Label, style, bounds, step and wrap of a checkbox (0 to 1, wrapping) or a radio button (0 to 1, solo).
    // Neither touches the value or the family.
    void SetupCheckbox(const std::string& label);
    void SetupRadioButton(const std::string& label);

    // Attach, answering the button so that making and attaching chain.
    std::shared_ptr<VL2StateButtonView> AttachChained(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);

    // ---- Value ----
    int64_t IntegerValue() const { return mValue; }
    // Stored as it is: no bounds test.
    void setIntegerValue(int64_t value) { mValue = value; }
    // Whether the value differs from mMinimum.
    bool Value() const { return mValue != mMinimum; }
    // True stores mMaximum, false mMinimum.
    void setValue(bool on) { mValue = on ? mMaximum : mMinimum; }
    int64_t StateStyle() const { return mStateStyle; }
    const std::string& text() const { return mLabel; }
    void setText(const std::string& label) { mLabel = label; }
    // On when the value is mMaximum; else Pressed while pressed with the pointer inside; else Normal. Enabled
    // plays no part.
    int64_t ControlState() const;
    int64_t controlState() const override { return ControlState(); }

    // ---- Layout ----
    // The box, a square of 13/16 of the control font's line height, at the left edge and centred vertically; the
    // label 4 to its right, as large as its text, centred vertically.
    void ArrangeSpots();
    // 4 + the box + the label's width, by 1.375 line heights; not rounded.
    platform::Size IntrinsicSize() override;

    // ---- VL2StateButtonPart ----
    VL2StateButtonLook stateButtonLook() const override;

    // ---- Archiving ----
    // The button base's keys, then "family", "mlabel", "mmaximum", "mminimum", "mstatestyle", "mstep", "mvalue",
    // "solostyle" and "wrapvalue". Editable and the hot spots are not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2StateButtonView"; }

    // Adds the two hot spots, joins the family notification and takes the keyboard focus from Tab.
    void Event_Created() override;
    // Enabled, Editable and focusable.
    bool DoesAcceptFocus() override;

    // ---- Fields ----
    int64_t mValue = 0;
    int64_t mMinimum = 0;
    int64_t mMaximum = 0;
    int64_t mStep = 0;
    bool WrapValue = false;
    // CheckboxStyle or RadioButtonStyle; any other style draws nothing.
    int64_t mStateStyle = CheckboxStyle;
    // A click that changes the value turns the rest of the family off.
    bool SoloStyle = false;
    int64_t Family = 0;
    bool Editable = true;
    std::string mLabel;
    std::shared_ptr<VL2TagRect> PictureRect;
    std::shared_ptr<VL2TagRect> LabelRect;

protected:
    // The click: steps the value, tells the family, fires 'actn' (Action when nothing is bound).
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    // The family's notices; other messages go on to HandleMessage.
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    void Event_Resized(const platform::Rect& oldFrame) override;
    // Space clicks an editable button; every other key is left to the window.
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    // Repaint for the focus ring.
    void Event_GotFocus() override { Refresh(); }
    void Event_LostFocus() override { Refresh(); }
    // The theme draws the part for the style.
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // "bool" (Value) and "int" (IntegerValue).
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

    // ---- The state button's events ----
    // A click that stepped the value found nothing bound to 'actn'.
    virtual void Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {}
    // A message that is not the family's.
    virtual void HandleMessage(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Message>& message) {}

private:
    // The set-ups' common part: bounds 0 to 1, step 1.
    void setup(const std::string& label, int64_t style, bool solo, bool wrap);
};
