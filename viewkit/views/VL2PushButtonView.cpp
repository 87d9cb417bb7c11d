/*
 * Makes push buttons and connects them to the keyboard: the first push button created registers a
 * handler that the view base asks about Return, Enter and Escape. The handler finds the focused
 * view's nearest default-button container, gathers its marked buttons with FindDefaultButtons, and
 * pushes the first one that is enabled and shown through simulatePush. A click and a push from
 * code both fire 'actn' on the event table and fall back to the Action hook only when nothing
 * answered it. Sizing and drawing go through the current theme.
 */
#include "viewkit/views/VL2PushButtonView.h"

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2PushButtonKeys.h"

namespace {

// The push buttons' answer to the default and cancel keys, registered for the view base.
class PushButtonKeys : public VL2PushButtonKeys {
public:
    // Each method forwards to the VL2PushButtonView static of the same name.
    bool isCancelButtonKey(const std::string& key) override { return VL2PushButtonView::isCancelButtonKey(key); }
    bool isDefaultButtonKey(const std::string& key) override { return VL2PushButtonView::isDefaultButtonKey(key); }
    bool performCancelButtonNearView(const std::shared_ptr<VL2View>& view) override {
        return VL2PushButtonView::performCancelButtonNearView(view);
    }
    bool performDefaultButtonNearView(const std::shared_ptr<VL2View>& view) override {
        return VL2PushButtonView::performDefaultButtonNearView(view);
    }
};

// The button and every view-surface it lies in, up to the window, are visible.
bool isShown(const VL2PushButtonView& button) {
    if (!button.Visible()) return false;
    // Walks every enclosing surface up to the top; a surface that is not a view (the cast answers
    // null) is passed over, so only views' Visible flags count.
    for (auto surface = button.mSurface(); surface; surface = surface->VL2Surface_ParentSurface()) {
        auto view = std::dynamic_pointer_cast<VL2View>(surface);
        if (view && !view->Visible()) return false;
    }
    return true;
}

// Pushes the first marked button of the view's container that can be pressed.
bool pushFirstNearView(const std::shared_ptr<VL2View>& view, bool VL2PushButtonView::*mark) {
    auto container = VL2PushButtonView::FindDefaultButtonContainer(view);
    if (!container) return false;
    for (const auto& button : container->FindDefaultButtons()) {
        // The member pointer picks the mark, IsDefault or IsCancel; buttons are tried in the order
        // FindDefaultButtons answers them, and a disabled or hidden one is skipped rather than
        // ending the search.
        if (button && (*button).*mark && button->Enabled && isShown(*button)) {
            button->simulatePush();
            return true;
        }
    }
    return false;
}

// Keys arrive as one-character strings, so each key code is turned into such a string before
// comparing.
std::string oneCharacter(char code) { return std::string(1, code); }

}  // namespace

std::shared_ptr<platform::Object> VL2PushButtonView::createInstance() { return platform::make<VL2PushButtonView>(); }

void VL2PushButtonView::Event_Created() {
    VL2ButtonView::Event_Created();
    // The keys work wherever a push button exists; a handler registered before (a test's) is kept.
    if (!Vorlen2Engine::VL2PushButtonKeyHandler()) {
        Vorlen2Engine::VL2SetPushButtonKeyHandler(std::make_shared<PushButtonKeys>());
    }
}

// ---- Factories ----

std::shared_ptr<VL2PushButtonView> VL2PushButtonView::Button(const std::string& caption,
                                                             Vorlen2Engine::ActionDelegate action) {
    auto button = platform::make<VL2PushButtonView>();
    button->Text = caption;
    button->addTarget(std::move(action), ActionEvent);
    // Sizing comes after the caption is set, because IntrinsicSize measures Text; it needs the
    // theme's control font.
    button->AutoSize();
    return button;
}

std::shared_ptr<VL2PushButtonView> VL2PushButtonView::DefaultButton(const std::string& caption,
                                                                    Vorlen2Engine::ActionDelegate action) {
    auto button = Button(caption, std::move(action));
    button->IsDefault = true;
    return button;
}

std::shared_ptr<VL2PushButtonView> VL2PushButtonView::CancelButton(const std::string& caption,
                                                                   Vorlen2Engine::ActionDelegate action) {
    auto button = Button(caption, std::move(action));
    button->IsCancel = true;
    return button;
}

std::shared_ptr<VL2PushButtonView> VL2PushButtonView::AttachChained(const std::shared_ptr<VL2Surface>& surface,
                                                                    bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2PushButtonView>();
}

// ---- Keys ----

bool VL2PushButtonView::isDefaultButtonKey(const std::string& key) {
    return key == oneCharacter(platform::keycode::kReturn) || key == oneCharacter(platform::keycode::kEnter);
}

bool VL2PushButtonView::isCancelButtonKey(const std::string& key) {
    return key == oneCharacter(platform::keycode::kEscape);
}

std::shared_ptr<VL2DefaultButtonContainer> VL2PushButtonView::FindDefaultButtonContainer(
    const std::shared_ptr<VL2View>& view) {
    if (!view) return nullptr;
    // A view that is itself a surface is its own first candidate, so a container view finds
    // itself.
    std::shared_ptr<VL2Surface> surface = std::dynamic_pointer_cast<VL2Surface>(view);
    if (!surface) surface = view->parent(/*root=*/false);
    for (; surface; surface = surface->VL2Surface_ParentSurface()) {
        if (auto container = std::dynamic_pointer_cast<VL2DefaultButtonContainer>(surface)) return container;
    }
    return nullptr;
}

VL2PushButtonView::ButtonList VL2PushButtonView::FindDefaultButtons(const VL2ViewList& views) {
    ButtonList found;
    for (const auto& view : views) {
        // The push-button test comes before the surface test, so a button is never searched inside
        // even if it is also a surface.
        if (auto button = std::dynamic_pointer_cast<VL2PushButtonView>(view)) {
            if (button->IsDefault || button->IsCancel) found.push_back(button);
        } else if (auto surface = std::dynamic_pointer_cast<VL2Surface>(view)) {
            // The nested buttons go right after those found so far, keeping depth-first list
            // order: for the views A, a box holding B, and C, all marked, the list is A, B, C.
            const ButtonList inner = FindDefaultButtons(surface->VL2Surface_getViewList());
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

bool VL2PushButtonView::performDefaultButtonNearView(const std::shared_ptr<VL2View>& view) {
    return pushFirstNearView(view, &VL2PushButtonView::IsDefault);
}

bool VL2PushButtonView::performCancelButtonNearView(const std::shared_ptr<VL2View>& view) {
    return pushFirstNearView(view, &VL2PushButtonView::IsCancel);
}

// ---- Pushing ----

void VL2PushButtonView::Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>())) Action(spot, x, y);
}

void VL2PushButtonView::simulatePush() {
    // MouseWithin and the repaint let the theme draw the button hovered while the action runs.
    MouseWithin = true;
    Refresh();
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>())) {
        // With no hot spot, the spot is the whole button in its own coordinates, from 0,0 with its
        // Width and Height.
        auto spot = HotSpot.empty() ? platform::make<platform::Rect>(0, 0, Width(), Height()) : HotSpot.front();
        // The centre is truncated toward zero: Left 10 and Width 75 give 10 + 37.5 = 47.5, so x is
        // 47.
        Action(spot, static_cast<int64_t>(Left() + Width() / 2.0), static_cast<int64_t>(Top() + Height() / 2.0));
    }
    MouseWithin = false;
    Refresh();
}

// ---- Size and drawing ----

platform::Size VL2PushButtonView::IntrinsicSize() {
    // require raises when the theme has no control font, before anything is measured.
    auto font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    VL2Graphics g;
    g.setFont(font);
    const double width = static_cast<double>(g.StringWidth(Text));
    // For a caption 40 wide in a font with Height 14 and Margin 6, the size is 40 + 12 = 52 by 14
    // + 6 = 20.
    return {width + 2 * font->Margin, font->Height + font->Margin};
}

VL2PushButtonLook VL2PushButtonView::pushButtonLook() const {
    return {.Enabled = Enabled, .Width = Width(), .Height = Height(), .Text = Text, .IsDefault = IsDefault};
}

void VL2PushButtonView::PaintRect(VL2Graphics& g, const platform::Rect& area) {
    // A null DownFrame goes to the theme as an empty variant rather than as a null object.
    platform::VariantArray params{platform::Variant(selfAs<VL2PushButtonView>()),
                                  DownFrame ? platform::Variant(DownFrame) : platform::Variant(), MouseWithin};
    Vorlen2Theme::VL2Theme_DrawPart(sharedGraphics(g), VL2ThemePartName::PushButton, 0, params);
}

// ---- Archiving ----

void VL2PushButtonView::encodeWithCoder(VL2Encoder& encoder) {
    // The base's keys come first, then "text", and initWithCoder reads them in the same order.
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeString(Text, "text");
}

void VL2PushButtonView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    Text = decoder.decodeString("text");
}
