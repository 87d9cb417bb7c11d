/*
 * Builds a search box from a borderless text field and two picture buttons, and turns the text
 * field's events into events of the search field itself. Event_Created makes the three subviews
 * and binds each of their events to a message category. Event_HandleMessage maps those messages
 * back to 'chgd' or 'actn' on the search field and then works out again, through
 * updateAccessoryViewsForMode and showByMode, which accessories show. Escape reaches cancelPressed
 * through the key target and findAction, and the clear button reaches it through the clear_box
 * message. LayoutSubviews places the subviews from the box's height, and the painting methods draw
 * the frame and both button pictures.
 */
#include "viewkit/controls/VL2SearchFieldView.h"

#include <cmath>

#include "platform/Text.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

using platform::Variant;
using platform::VariantArray;

// The action name that the Escape key target is bound to; findAction resolves it to cancelPressed.
constexpr const char* kCancelPressed = "cancelPressed";
constexpr int64_t kEscape = 27;

}  // namespace

// The three values go straight to the text field through the inline setters, so this raises no
// event of the search field and leaves the accessories as they are.
std::shared_ptr<VL2SearchFieldView> VL2SearchFieldView::Search(const std::string& text, const std::string& emptyMessage,
                                                               const std::string& measuringText) {
    auto field = platform::make<VL2SearchFieldView>();
    field->setText(text);
    field->setEmptyMessage(emptyMessage);
    field->setMeasuringText(measuringText);
    return field;
}

// ---- Set-up ----

void VL2SearchFieldView::Event_Created() {
    // The base set-up runs first; self is then used to attach the subviews and as the source of
    // the weak pointer.
    VL2ContainerView::Event_Created();
    auto self = selfAs<VL2SearchFieldView>();
    std::weak_ptr<VL2SearchFieldView> weakSelf = self;
    // The drawings reach the search field weakly: the buttons it owns must not keep it alive.
    auto drawing = [weakSelf](void (VL2SearchFieldView::*draw)(VL2Graphics&, bool, bool)) {
        // Each drawing locks the field on every call and draws nothing once the field is gone.
        return [weakSelf, draw](VL2Graphics& g, bool within, bool held) {
            if (auto field = weakSelf.lock()) ((*field).*draw)(g, within, held);
        };
    };

    RightAccessoryView = platform::make<VL2PictureButtonView>();
    RightAccessoryView->DynamicPicture = drawing(&VL2SearchFieldView::CancelButtonDrawing);
    // The button's ActionEvent arrives as a clear_box message, which Event_HandleMessage sends on
    // to cancelPressed.
    RightAccessoryView->addTarget(selfAs<VL2Object>(), VL2ButtonView::ActionEvent, ClearBoxMessage, 0);
    RightAccessoryView->Attach(self);

    LeftAccessoryView = platform::make<VL2PictureButtonView>();
    LeftAccessoryView->DynamicPicture = drawing(&VL2SearchFieldView::SpyglassDrawing);
    LeftAccessoryView->Attach(self);

    TextField = platform::make<VL2TextField>();
    TextField->Border = false;
    TextField->BackgroundColor = platform::Color(0xFF000000);
    TextField->Attach(self);
    // Each of the four text-field events becomes a message of its own category, handled in
    // Event_HandleMessage.
    TextField->addTarget(selfAs<VL2Object>(), VL2TextField::ChangedEvent, TextChangedMessage, 0);
    TextField->addTarget(selfAs<VL2Object>(), GotFocusEvent, GotFocusMessage, 0);
    TextField->addTarget(selfAs<VL2Object>(), LostFocusEvent, LostFocusMessage, 0);
    TextField->addTarget(selfAs<VL2Object>(), VL2TextField::ActionEvent, ActionMessage, 0);
    // Escape, as a one-character key string, invokes the cancelPressed action that findAction
    // looks up.
    TextField->addKeyTarget(selfAs<VL2Object>(), std::string(1, char(kEscape)), kCancelPressed);

    // The accessories are shown by their modes before any event has arrived.
    updateAccessoryViewsForMode();
}

// ---- Behaviour ----

void VL2SearchFieldView::ChangeFocus(int64_t direction) { TextField->ChangeFocus(direction); }

void VL2SearchFieldView::cancelPressed() {
    // The focus is given before the visibility update so that focus-dependent modes see the field
    // as focused. With the default modes the clear button then hides, because the text is now
    // empty.
    TextField->setText("");
    TextField->ChangeFocus(TakeFocus);
    fire(VL2TextField::ChangedEvent);
    updateAccessoryViewsForMode();
}

void VL2SearchFieldView::showByMode(VL2View& accessory, int64_t mode) {
    // Focus and emptiness are read once, before the switch. For example, an unfocused field with
    // text shows the accessory under WhileNotEmpty and WhileNotEditing but hides it under
    // WhileEditingWithText.
    const bool focus = TextField->hasFocus();
    const bool text = !TextField->Text().empty();
    switch (mode) {
        case Never:
            accessory.setVisible(false);
            break;
        case WhileEditingWithText:
            accessory.setVisible(focus && text);
            break;
        case WhileNotEditing:
            accessory.setVisible(!focus);
            break;
        case Always:
            accessory.setVisible(true);
            break;
        case WhileNotEmpty:
            accessory.setVisible(text);
            break;
        // An unknown mode keeps the current visibility, but the accessory is still refreshed
        // below.
        default:
            break;
    }
    accessory.Refresh();
}

void VL2SearchFieldView::updateAccessoryViewsForMode() {
    showByMode(*LeftAccessoryView, LeftAccessoryMode);
    showByMode(*RightAccessoryView, RightAccessoryMode);
}

void VL2SearchFieldView::fire(int64_t eventCode) {
    // Fires from this view's own handler table with the search field as sender, so handlers never
    // see the text field.
    EventHandlerTable->triggerEventHandler(eventCode, selfAs<VL2Object>());
}

VL2Action VL2SearchFieldView::findAction(const std::string& name) {
    // The table is built once for the class, and bind ties an entry to this instance. A name that
    // is not in the table falls through to the container's lookup.
    static const VL2ActionTable<VL2SearchFieldView> table{
        {kCancelPressed,
         [](VL2SearchFieldView& self, const VariantArray&) {
             self.cancelPressed();
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2ContainerView::findAction(name);
}

void VL2SearchFieldView::Event_HandleMessage(const std::shared_ptr<VL2Object>&,
                                             const std::shared_ptr<VL2Message>& message) {
    // Categories are compared without regard to case, so "Text_Changed" matches
    // TextChangedMessage.
    auto is = [&](const char* category) { return platform::text::equalsIgnoringCase(message->category, category); };
    if (is(TextChangedMessage)) {
        fire(VL2TextField::ChangedEvent);
        updateAccessoryViewsForMode();
    } else if (is(ActionMessage)) {
        fire(VL2TextField::ActionEvent);
        updateAccessoryViewsForMode();
    } else if (is(ClearBoxMessage)) {
        cancelPressed();
    } else if (is(GotFocusMessage) || is(LostFocusMessage)) {
        updateAccessoryViewsForMode();
    } else {
        // An unknown category returns before the result is set, so the message stays unhandled.
        return;
    }
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
}

// ---- Layout ----

platform::Size VL2SearchFieldView::IntrinsicSize() {
    // For example, a text field of 100 by 20 with a margin of 4 gives 148 by 22: the two added
    // heights leave room for the square accessories.
    const platform::Size field = TextField->IntrinsicSize();
    const double margin = Vorlen2Theme::CurrentTheme()->ControlFont->Margin;
    return {field.Width + 2 * field.Height + 2 * margin, field.Height + 2};
}

void VL2SearchFieldView::LayoutSubviews() {
    const int64_t w = Width();
    const int64_t h = Height();
    // The right button is resized before it is moved, because its new width sets its x. With W =
    // 200 and H = 24, both buttons are 22 square, at x = 177 and x = 1, and the text field is 152
    // by 22 at x = 24.
    RightAccessoryView->Resize(h - 2, h - 2, /*refresh=*/false);
    RightAccessoryView->Move(w - RightAccessoryView->Width() - 1, 1, /*refresh=*/false);
    LeftAccessoryView->Resize(h - 2, h - 2, /*refresh=*/false);
    LeftAccessoryView->Move(1, 1, /*refresh=*/false);
    TextField->Resize(w - 2 * h, h - 2, /*refresh=*/false);
    TextField->Move(h, 1, /*refresh=*/false);
}

// Every resize runs the layout again, whatever the old frame was.
void VL2SearchFieldView::Resized(const platform::Rect&) { LayoutSubviews(); }

// ---- Painting ----

void VL2SearchFieldView::PaintRect(VL2Graphics& g, const platform::Rect&, int64_t) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const auto w = static_cast<int64_t>(g.context()->width());
    const auto h = static_cast<int64_t>(g.context()->height());
    // The size comes from the graphics context but the arc comes from the view's height, so the
    // ends are fully rounded when the two agree.
    const int64_t arc = Height();
    g.setForeColor(theme->ContentBackgroundColor);
    // The fill sits one pixel inside the outline that is drawn next.
    g.FillRoundRect(1, 1, w - 2, h - 2, arc, arc);
    g.setForeColor(theme->ContentBorderColor);
    g.DrawRoundRect(0, 0, w, h, arc, arc);
}

void VL2SearchFieldView::CancelButtonDrawing(VL2Graphics& g, bool within, bool held) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const double w = g.context()->width();
    const double h = g.context()->height();
    // The radius is w / 2.75 rounded up, and the circle is centred in the button; for w = 22, r =
    // 8 and the circle spans 3 to 19.
    const auto r = static_cast<int64_t>(std::ceil(w / 2.75));
    const auto x0 = static_cast<int64_t>(w / 2 - double(r));
    const auto y0 = static_cast<int64_t>(h / 2 - double(r));
    // The circle takes the pressed colour only while the pointer is held down inside the button.
    g.setForeColor(within && held ? theme->PressedColor(theme->ContentBorderColor) : theme->ContentBorderColor);
    g.FillOval(x0, y0, 2 * r, 2 * r);
    const int64_t half = r / 2;
    // The cross's side t is the diameter over the square root of two, less half the radius. For r
    // = 8, t = int(11.31 - 4) = 7, and the cross starts at 11 - 3.5 = 7.5, truncated to 7.
    const auto t = static_cast<int64_t>(double(2 * r) / std::sqrt(2.0) - double(half));
    const auto x1 = static_cast<int64_t>(double(x0 + r) - double(t) / 2);
    const auto y1 = static_cast<int64_t>(double(y0 + r) - double(t) / 2);
    // The strokes use the background colour, so they read as cut out of the filled circle.
    g.setForeColor(theme->BackgroundColor);
    g.DrawLine(x1, y1, x1 + t, y1 + t);
    g.DrawLine(x1 + t, y1, x1, y1 + t);
}

void VL2SearchFieldView::SpyglassDrawing(VL2Graphics& g, bool, bool) {
    const double w = g.context()->width();
    // The pen, the ring's offset and its diameter all scale with the width; for w = 22 the pen is
    // 2 and the ring is 8 across at (4, 4).
    const auto pen = static_cast<int64_t>(std::floor(w * 0.1));
    g.PushPenSize(pen, pen);
    g.setForeColor(Vorlen2Theme::CurrentTheme()->ContentBorderColor);
    const double c = std::floor(w * 0.2);
    const double d = std::floor(w * 0.4);
    g.DrawOval(static_cast<int64_t>(c), static_cast<int64_t>(c), static_cast<int64_t>(d), static_cast<int64_t>(d));
    const double angle = 0.785398175;
    const double rho = d / 2;
    // The handle starts on the ring's rim, offset from the ring's centre c + rho. For w = 22, rho
    // = 4 and ex = ey = 2, so the handle runs from (10, 10) to (16, 16).
    const double ex = std::floor(rho * std::cos(angle));
    const double ey = std::floor(rho * std::sin(angle));
    const auto end = static_cast<int64_t>(std::floor(w * 0.75));
    g.DrawLine(static_cast<int64_t>(c + rho + ex), static_cast<int64_t>(c + rho + ey), end, end);
    // The pop undoes the push above, so the button's graphics get their previous pen size back.
    g.PopPenSize();
}
