#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2View.h"

// A read-only text: one line centred vertically in the view, or (Multiline) lines wrapped at the view's width
// from its top. Labels, titles and captions differ only in the theme font they use.
//
// Rules:
// - the font is read from the application's current theme at every measurement and paint, so a changed font
//   size shows at once; the colours are the view's own (the factories take them from the theme once);
// - setting Text to the text it has does nothing (texts compare exactly: "paid" -> "Paid" is a change); before
//   the view is attached a new text is only stored; an attached view repaints, and with DynamicSize also sizes
//   itself to the text, telling its surface so that a hosting stack lays out again;
// - a single line wider than the view is drawn from x = 0, cut to the view's width with an ellipsis; with a
//   MaximumWidth above 0 a single line measures no wider than it, so a sized label keeps to it and cuts;
// - named properties "text" and "color" (the "text" property stores without the unchanged test or DynamicSize).
// Failures: measuring and painting a label, title or caption need an application object with a theme
// (NilObjectException without one); any other Style leaves the graphics' font as it is.
class VL2StaticTextView : public VL2View {
public:
    // Style: which theme font the text uses.
    static constexpr int64_t LabelStyle = 0;    // ControlFont
    static constexpr int64_t TitleStyle = 1;    // BoldControlFont
    static constexpr int64_t CaptionStyle = 2;  // SmallControlFont

    // A new text of that style with the text stored, DynamicSize set as given, the text colour that reads on the
    // theme's background and the highlighted colour that reads on its PrimaryColor. The frame is empty.
    static std::shared_ptr<VL2StaticTextView> Label(const std::string& text, bool dynamicSize = false);
    static std::shared_ptr<VL2StaticTextView> Title(const std::string& text, bool dynamicSize = false);
    static std::shared_ptr<VL2StaticTextView> Caption(const std::string& text, bool dynamicSize = false);
    // A new text with the class defaults, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // VL2View::Attach, answering the view, so a screen can create, attach and keep a text in one expression.
    std::shared_ptr<VL2StaticTextView> attachTo(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);

    const std::string& Text() const { return text_; }
    void setText(const std::string& value);

    // The measured text: one line's width and height, or (Multiline) the current width and whole lines of the
    // text wrapped at it. No margin.
    platform::Size IntrinsicSize() override;
    // Resizes to the intrinsic size (truncated) and tells the surface.
    void AutoSize() override;
    // Puts the text colour (HighlightedTextColor while highlighted) and the style's font, FontSizeOffset points
    // larger, into g.
    virtual void setupForSize(VL2Graphics& g);

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2StaticTextView"; }

    Vorlen2Engine::VL2Alignment Alignment = Vorlen2Engine::AlignLeft;
    bool DynamicSize = false;
    int64_t FontSizeOffset = 0;
    platform::Color HighlightedTextColor{0xFFFFFF};
    // The widest a single line measures (IntrinsicSize); 0: no limit.
    int64_t MaximumWidth = 0;
    bool Multiline = false;
    int64_t Style = LabelStyle;
    platform::Color TextColor{0x000000};

protected:
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

private:
    static std::shared_ptr<VL2StaticTextView> make(int64_t style, const std::string& text, bool dynamicSize);

    std::string text_;
};
