#pragma once

// VL2WebLinkView: a one-line text link, underlined in the theme's primary colour, that opens its address in the
// desktop's browser or mail program when clicked. The whole view is the click target; the link fires no event.
//
// Rules:
// - A click opens URL only when it is an http, https or mailto address the platform accepts as well formed, and
//   only through the platform's opener (never a shell); any other address (empty, file:, javascript:, a custom
//   scheme, a malformed one) and an address the desktop does not take give a beep instead.
// - The text is drawn at the left, right or centre (Alignment) of the view, shortened to fit rather than wrapped;
//   pressed with the pointer inside in the theme's pressed primary colour, disabled in its disabled colour.
// - Setting "text" by name repaints; "url" and direct assignments do not.
//
// Failures: measuring and painting need the application's theme with a control font (NilObjectException
// otherwise).

#include <cstdint>
#include <memory>
#include <string>

#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2ButtonView.h"

class VL2WebLinkView : public VL2ButtonView {
public:
    static std::shared_ptr<platform::Object> createInstance();
    // A new link with the text and the address; not attached, not sized.
    static std::shared_ptr<VL2WebLinkView> Link(const std::string& text, const std::string& url);
    // Whether a click would hand the address to the platform: http, https or mailto, well formed.
    static bool isLinkAddress(const std::string& url);

    // Attach, answering the link so that making and attaching chain.
    std::shared_ptr<VL2WebLinkView> AttachChained(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);
    // The text's width in the control font by the font's Height; nothing added for the underline.
    platform::Size IntrinsicSize() override;

    // ---- Archiving ----
    // The button base's keys, then "alignment", "text" and "url".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2WebLinkView"; }

    // ---- Fields ----
    std::string Text;
    std::string URL;
    // Vorlen2Engine::AlignLeft, AlignRight or AlignCenter; any other value draws at the left.
    Vorlen2Engine::VL2Alignment Alignment = Vorlen2Engine::AlignLeft;

protected:
    // Opens the address, or beeps.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // "text" and "url".
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
};
