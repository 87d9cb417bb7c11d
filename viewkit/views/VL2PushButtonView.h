#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/views/VL2ButtonView.h"
#include "viewkit/views/VL2DefaultButtonContainer.h"

// The push button: a one-line caption drawn by the current theme as the part "push_button". A click (a release
// inside the button) fires 'actn' on its event table without information, or raises the Action hook when
// nothing is bound. IsDefault marks the button Return and Enter push, IsCancel the one Escape pushes.
//
// The keys: a key the focused view leaves unhandled reaches the registered VL2PushButtonKeys handler
// (VL2View::DoKeyDown); the push buttons' handler, registered when the first push button is made unless a handler
// is already registered, pushes the first marked button of the focused view's nearest VL2DefaultButtonContainer
// that is enabled and shown (it and the containers it lies in visible), with simulatePush; with none the key stays
// unhandled. simulatePush itself consults neither Enabled nor visibility.
//
// Failures: an exception from an 'actn' handler passes out of the click (the press is ended first, see
// VL2ButtonView) or out of simulatePush (which then leaves MouseWithin true). IntrinsicSize needs the application's
// theme with a control font (NilObjectException otherwise).
class VL2PushButtonView : public VL2ButtonView, public VL2PushButtonPart {
public:
    using ButtonList = std::vector<std::shared_ptr<VL2PushButtonView>>;

    static std::shared_ptr<platform::Object> createInstance();
    // A new unattached button with the caption, the action bound to 'actn', sized to its IntrinsicSize.
    static std::shared_ptr<VL2PushButtonView> Button(const std::string& caption, Vorlen2Engine::ActionDelegate action);
    // Button, marked IsDefault.
    static std::shared_ptr<VL2PushButtonView> DefaultButton(const std::string& caption,
                                                            Vorlen2Engine::ActionDelegate action);
    // Button, marked IsCancel.
    static std::shared_ptr<VL2PushButtonView> CancelButton(const std::string& caption,
                                                           Vorlen2Engine::ActionDelegate action);

    // ---- Keys ----
    // Return (13) or Enter (3).
    static bool isDefaultButtonKey(const std::string& key);
    // Escape (27).
    static bool isCancelButtonKey(const std::string& key);
    // The nearest surface implementing VL2DefaultButtonContainer, starting at the view itself when it is a surface,
    // else at its hosting surface, and walking up the parent surfaces; null at the top.
    static std::shared_ptr<VL2DefaultButtonContainer> FindDefaultButtonContainer(const std::shared_ptr<VL2View>& view);
    // The push buttons marked IsDefault or IsCancel among the views and, depth first in list order, inside the
    // surfaces among them; visibility and Enabled play no part.
    static ButtonList FindDefaultButtons(const VL2ViewList& views);
    // Pushes the first enabled, shown button marked IsDefault (IsCancel) of the view's nearest container; true
    // when one was pushed.
    static bool performDefaultButtonNearView(const std::shared_ptr<VL2View>& view);
    static bool performCancelButtonNearView(const std::shared_ptr<VL2View>& view);

    // Attach, answering the button so that making and attaching chain (VL2View::Attach answers nothing).
    std::shared_ptr<VL2PushButtonView> AttachChained(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);
    // A push from code: MouseWithin on and a repaint, 'actn' (or Action with the first hot spot, the whole button
    // when there is none, at the button's centre in its surface's coordinates), MouseWithin off and a repaint.
    // DownFrame is not set, so the button is not drawn pressed.
    virtual void simulatePush();
    // The caption's width in the theme's control font plus twice the font's Margin, by the font's Height plus its
    // Margin; not rounded.
    platform::Size IntrinsicSize() override;

    // ---- VL2PushButtonPart ----
    VL2PushButtonLook pushButtonLook() const override;

    // ---- Archiving ----
    // The button base's keys, then "text". The marks are not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2PushButtonView"; }

    // ---- Fields ----
    std::string Text;
    bool IsDefault = false;
    bool IsCancel = false;

    // Registers the push buttons' key handler when none is registered.
    void Event_Created() override;

protected:
    // Fires 'actn', or raises Action when nothing is bound.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    // The theme draws the button: the part "push_button" with the button, DownFrame and MouseWithin.
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;

    // ---- The push button's event ----
    // A push that found nothing bound to 'actn'.
    virtual void Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {}
};
