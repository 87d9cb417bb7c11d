/*
 * Runs a checkbox or radio button as an integer value that steps between a minimum and a maximum,
 * drawn through the theme. Checkbox and Radio both go through setup, which fixes the range at 0 to
 * 1 with step 1; the two differ in whether the value wraps and whether the button notifies its
 * family. Event_Created adds the box and label spots and subscribes the button to the family
 * notification. A click or the press key goes through Event_Action, which steps the value, posts
 * the family notice for solo buttons and fires 'actn'. Matching buttons of the same family then
 * clear themselves in Event_HandleMessage.
 */
#include "viewkit/controls/VL2StateButtonView.h"

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/controls/VL2KeyboardControl.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/Vorlen2Compositing.h"

namespace {

constexpr const char* kBoolProperty = "bool";
constexpr const char* kIntProperty = "int";
// The box's side in line heights of the control font, the gap to the label, and the button's height.
constexpr double kBoxRatio = 0.8125;
constexpr double kLabelGap = 4;
constexpr double kHeightRatio = 1.375;
// The corners of the focus ring round the box.
constexpr int64_t kFocusRingArc = 4;

// Layout and measuring both go through this, so a theme without a control font fails here with the
// given message.
std::shared_ptr<VL2Font> controlFont() {
    return platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
}

}  // namespace

std::shared_ptr<platform::Object> VL2StateButtonView::createInstance() { return platform::make<VL2StateButtonView>(); }

std::shared_ptr<VL2StateButtonView> VL2StateButtonView::Checkbox(const std::string& label, bool value) {
    auto button = platform::make<VL2StateButtonView>();
    button->SetupCheckbox(label);
    // The value is set after setup has fixed the range at 0 to 1.
    button->setValue(value);
    return button;
}

std::shared_ptr<VL2StateButtonView> VL2StateButtonView::Radio(const std::string& label, int64_t family, bool value) {
    auto button = platform::make<VL2StateButtonView>();
    button->SetupRadioButton(label);
    button->Family = family;
    button->setValue(value);
    return button;
}

void VL2StateButtonView::Event_Created() {
    VL2ButtonView::Event_Created();
    // The two spots are told apart by their tags; ArrangeSpots gives them their geometry at each
    // resize.
    PictureRect = platform::make<VL2TagRect>(platform::Variant("picture"));
    LabelRect = platform::make<VL2TagRect>(platform::Variant("label"));
    HotSpot.push_back(PictureRect);
    HotSpot.push_back(LabelRect);
    CanFocus = true;
    // Every button observes the family notification, solo or not; Event_HandleMessage decides
    // whether to act on it.
    Vorlen2Engine::VL2DefaultNotificationCenter()->addObserver_Deprecated(selfAs<VL2Object>(), FamilyNotification,
                                                                          FamilyChangedCode);
}

// A button that is not editable never takes the focus, whatever the base allows.
bool VL2StateButtonView::DoesAcceptFocus() { return Editable && VL2ButtonView::DoesAcceptFocus(); }

void VL2StateButtonView::SetupCheckbox(const std::string& label) {
    // A checkbox wraps from 1 back to 0 and posts nothing to a family; a radio button stops at 1
    // and posts to its family.
    setup(label, CheckboxStyle, /*solo=*/false, /*wrap=*/true);
}

void VL2StateButtonView::SetupRadioButton(const std::string& label) {
    setup(label, RadioButtonStyle, /*solo=*/true, /*wrap=*/false);
}

void VL2StateButtonView::setup(const std::string& label, int64_t style, bool solo, bool wrap) {
    mLabel = label;
    mStateStyle = style;
    mMinimum = 0;
    mMaximum = 1;
    mStep = 1;
    SoloStyle = solo;
    WrapValue = wrap;
}

std::shared_ptr<VL2StateButtonView> VL2StateButtonView::AttachChained(const std::shared_ptr<VL2Surface>& surface,
                                                                      bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2StateButtonView>();
}

int64_t VL2StateButtonView::ControlState() const {
    // Being at the maximum wins over the pressed look, so a checked box that is held down still
    // reads On.
    if (mValue == mMaximum) return VL2Control::State::On;
    if (DownFrame && MouseWithin) return VL2Control::State::Pressed;
    return VL2Control::State::Normal;
}

VL2StateButtonLook VL2StateButtonView::stateButtonLook() const {
    return {.ControlState = ControlState(), .Editable = Editable, .highlighted = highlighted()};
}

// ---- Clicks and the family ----

void VL2StateButtonView::Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {
    if (!Editable) return;
    // A step past the 64-bit range counts as passing the maximum (or the minimum).
    int64_t stepped = 0;
    // For example, value 1 with step 1 and maximum 1 steps to 2, past the maximum. A checkbox
    // wraps to 0, while a radio button returns at once without posting or firing anything.
    const bool overflow = __builtin_add_overflow(mValue, mStep, &stepped);
    const bool pastMaximum = overflow ? mStep > 0 : stepped > mMaximum;
    if (pastMaximum && !WrapValue) return;
    if (pastMaximum) {
        mValue = mMinimum;
    } else if (overflow || stepped < mMinimum) {
        mValue = mMaximum;
    } else {
        mValue = stepped;
    }
    if (SoloStyle) {
        // Only solo buttons announce an accepted step to their family.
        Vorlen2Engine::VL2DefaultNotificationCenter()->postNotification_Deprecated(
            selfAs<VL2Object>(), FamilyChangedCode, FamilyNotification, nullptr);
    }
    auto info = platform::make<platform::Dictionary>();
    info->set(ValueKey, mValue);
    // The new value travels in the info dictionary under ValueKey; when no handler takes 'actn',
    // the button's own Action runs.
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>(), info)) Action(spot, x, y);
}

void VL2StateButtonView::Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                                             const std::shared_ptr<VL2Message>& message) {
    // Messages of any other category go to the base handling and are not marked handled here.
    if (message->category != FamilyNotification) {
        HandleMessage(sender, message);
        return;
    }
    if (message->selector == FamilyChangedCode) {
        auto other = std::dynamic_pointer_cast<VL2StateButtonView>(sender);
        // The sender must be another solo button of the same style and family whose value is now
        // set, and this button must not already be 0.
        if (other && other.get() != this && other->SoloStyle && other->StateStyle() == mStateStyle && other->Value() &&
            other->Family == Family && mValue != 0) {
            mValue = 0;
            Refresh();
        }
    }
    // Family notices are marked handled even when they change nothing.
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
}

// ---- Keys ----

VL2EventAnswer<bool> VL2StateButtonView::Event_KeyDown(const std::string& key) {
    // Only the press key is answered; a button that is not editable swallows it without acting.
    if (!VL2KeyboardControl::isPressKey(key)) return std::nullopt;
    if (!Editable) return true;
    // The key acts as a click at the box's centre; the repaint follows, because Event_Action
    // itself does not repaint.
    Event_Action(PictureRect, static_cast<int64_t>(PictureRect->Left + PictureRect->Width / 2),
                 static_cast<int64_t>(PictureRect->Top + PictureRect->Height / 2));
    Refresh();
    return true;
}

// ---- Layout and painting ----

void VL2StateButtonView::Event_Resized(const platform::Rect& oldFrame) {
    VL2ButtonView::Event_Resized(oldFrame);
    ArrangeSpots();
}

void VL2StateButtonView::ArrangeSpots() {
    // For a font 16 high the box is 13 square and centred vertically, and the label starts at x =
    // 17.
    const double side = controlFont()->Height * kBoxRatio;
    const double half = static_cast<double>(Height()) / 2;
    PictureRect->Width = side;
    PictureRect->Height = side;
    PictureRect->Top = half - side / 2;
    platform::Rect label;
    // The label's size comes from the engine's auto-sizing of the text, and the label is centred
    // on the same middle line as the box.
    Vorlen2Engine::VL2AutoSizeRectForString(mLabel, label);
    LabelRect->Width = label.Width;
    LabelRect->Height = label.Height;
    LabelRect->Left = side + kLabelGap;
    LabelRect->Top = half - label.Height / 2;
}

platform::Size VL2StateButtonView::IntrinsicSize() {
    auto font = controlFont();
    VL2Graphics g;
    g.setFont(font);
    // For a font 16 high and a label 50 wide this answers 67 by 22.
    return {kLabelGap + kBoxRatio * font->Height + static_cast<double>(g.StringWidth(mLabel)),
            kHeightRatio * font->Height};
}

void VL2StateButtonView::PaintRect(VL2Graphics& g, const platform::Rect& area) {
    const char* part = mStateStyle == CheckboxStyle      ? VL2ThemePartName::Checkbox
                       : mStateStyle == RadioButtonStyle ? VL2ThemePartName::RadioButton
                                                         : nullptr;
    // A style other than checkbox or radio button draws nothing, not even the focus ring.
    if (!part) return;
    platform::VariantArray params{platform::Variant(selfAs<VL2StateButtonView>()),
                                  platform::Variant(Vorlen2Utilities::VL2RectListToDictionary(HotSpot)),
                                  mLabel,
                                  mStateStyle,
                                  mValue,
                                  DownFrame ? platform::Variant(DownFrame) : platform::Variant(),
                                  MouseWithin};
    Vorlen2Theme::VL2Theme_DrawPart(sharedGraphics(g), part, 0, params);
    // The ring marks the box, leaving the label as the theme drew it.
    if (hasFocus() && Editable) VL2KeyboardControl::drawFocusRing(g, *PictureRect, kFocusRingArc);
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2StateButtonView::Event_PropertyCheck(const platform::VariantArray& names) {
    return VL2ControlProperties::textNamesAreAmong(names, {kBoolProperty, kIntProperty});
}

VL2EventAnswer<bool> VL2StateButtonView::Event_PropertyGet(const platform::VariantArray& names,
                                                           const std::shared_ptr<platform::Dictionary>& answers) {
    for (const platform::Variant& name : names) {
        // Names that are not text are skipped. The first unknown text name answers false, and any
        // answers set before it stay in the dictionary.
        if (!name.isText()) continue;
        if (name.textView() == kBoolProperty) {
            // 'bool' reads through Value(), while 'int' answers the raw integer.
            answers->set(name, Value());
        } else if (name.textView() == kIntProperty) {
            answers->set(name, mValue);
        } else {
            return false;
        }
    }
    return true;
}

VL2EventAnswer<bool> VL2StateButtonView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    for (const auto& [name, value] : *values) {
        if (!name.isText()) continue;
        if (name.textView() == kBoolProperty) {
            setValue(value.toBool());
        } else if (name.textView() == kIntProperty) {
            // 'int' writes mValue directly, with no clamping to the range, no repaint and no
            // family notice here.
            mValue = value.toInt64();
        } else {
            // As with get, any values applied before an unknown name stay applied.
            return false;
        }
    }
    return true;
}

// ---- Archiving ----

void VL2StateButtonView::encodeWithCoder(VL2Encoder& encoder) {
    // The base's fields are written first; each key is read back under the same name in
    // initWithCoder.
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeInteger(Family, "family");
    encoder.encodeString(mLabel, "mlabel");
    encoder.encodeInteger(mMaximum, "mmaximum");
    encoder.encodeInteger(mMinimum, "mminimum");
    encoder.encodeInteger(mStateStyle, "mstatestyle");
    encoder.encodeInteger(mStep, "mstep");
    encoder.encodeInteger(mValue, "mvalue");
    encoder.encodeBoolean(SoloStyle, "solostyle");
    encoder.encodeBoolean(WrapValue, "wrapvalue");
}

void VL2StateButtonView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    // The spots are the button's own two, whatever the archive listed.
    HotSpot = {PictureRect, LabelRect};
    // Every field that encodeWithCoder wrote is restored; the spots get their geometry again only
    // at the next resize.
    Family = decoder.decodeInteger("family");
    mLabel = decoder.decodeString("mlabel");
    mMaximum = decoder.decodeInteger("mmaximum");
    mMinimum = decoder.decodeInteger("mminimum");
    mStateStyle = decoder.decodeInteger("mstatestyle");
    mStep = decoder.decodeInteger("mstep");
    mValue = decoder.decodeInteger("mvalue");
    SoloStyle = decoder.decodeBoolean("solostyle");
    WrapValue = decoder.decodeBoolean("wrapvalue");
}
