/*
 * Builds and runs the read-only text view. The factories set the style, the text, the size mode
 * and the theme's two colours. setupForSize puts the colour and the style's font into a graphics
 * object, and both IntrinsicSize and painting start from it, so measuring and drawing use the same
 * font. setText repaints an attached view and, with DynamicSize, resizes it through AutoSize,
 * which measures with IntrinsicSize. Named properties and archiving read and write the fields
 * directly.
 */
#include "viewkit/controls/VL2StaticTextView.h"

#include <algorithm>
#include <cmath>

#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/Vorlen2FontExtends.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Variant;
using namespace VL2ControlProperties;

namespace {

// Truncates toward zero, so a negative centring offset moves up, not down: -2.5 gives -2, not -3.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// The test that allKnown applies to each name in a property check; a name other than these two
// makes the check answer false.
bool isTextProperty(const std::string& name) { return name == "text" || name == "color"; }

}  // namespace

// ---- Creation ----

std::shared_ptr<VL2StaticTextView> VL2StaticTextView::make(int64_t style, const std::string& text, bool dynamicSize) {
    // The view is new and not yet attached, so setText here only stores the text; nothing is
    // measured or resized until the view is attached and sized.
    auto view = platform::make<VL2StaticTextView>();
    view->Style = style;
    view->setText(text);
    view->DynamicSize = dynamicSize;
    auto theme = Vorlen2Theme::CurrentTheme();
    view->TextColor = theme->StandardTextColor(theme->BackgroundColor);
    view->HighlightedTextColor = theme->StandardTextColor(theme->PrimaryColor);
    return view;
}

std::shared_ptr<VL2StaticTextView> VL2StaticTextView::Label(const std::string& text, bool dynamicSize) {
    return make(LabelStyle, text, dynamicSize);
}

std::shared_ptr<VL2StaticTextView> VL2StaticTextView::Title(const std::string& text, bool dynamicSize) {
    return make(TitleStyle, text, dynamicSize);
}

std::shared_ptr<VL2StaticTextView> VL2StaticTextView::Caption(const std::string& text, bool dynamicSize) {
    return make(CaptionStyle, text, dynamicSize);
}

std::shared_ptr<platform::Object> VL2StaticTextView::createInstance() { return platform::make<VL2StaticTextView>(); }

std::shared_ptr<VL2StaticTextView> VL2StaticTextView::attachTo(const std::shared_ptr<VL2Surface>& surface, bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2StaticTextView>();
}

// ---- Text and size ----

void VL2StaticTextView::setText(const std::string& value) {
    // An equal text returns before anything else, so a DynamicSize view is not measured again for
    // the same text.
    if (value == text_) return;
    text_ = value;
    if (!mSurface()) return;
    // Refresh runs before AutoSize and again after it, so both the frame the text had and the
    // frame it is sized to are repainted.
    Refresh();
    if (DynamicSize) {
        AutoSize();
        Refresh();
    }
}

void VL2StaticTextView::setupForSize(VL2Graphics& g) {
    // The colour is set before the style switch, so an unknown Style, which returns early, still
    // leaves the right colour in g.
    g.setForeColor(highlighted() ? HighlightedTextColor : TextColor);
    std::shared_ptr<VL2Font> font;
    switch (Style) {
        case LabelStyle:
            font = Vorlen2Theme::CurrentTheme()->ControlFont;
            break;
        case TitleStyle:
            font = Vorlen2Theme::CurrentTheme()->BoldControlFont;
            break;
        case CaptionStyle:
            font = Vorlen2Theme::CurrentTheme()->SmallControlFont;
            break;
        default:
            return;
    }
    g.setFont(Vorlen2Extends::Offset(font, FontSizeOffset));
}

platform::Size VL2StaticTextView::IntrinsicSize() {
    VL2Graphics g;
    setupForSize(g);
    const auto lineHeight = static_cast<double>(g.TextHeight());
    // A single line measures its string width, capped by MaximumWidth when that is above 0: a
    // 140-wide text with MaximumWidth 100 measures 100, and painting then condenses it to the
    // view's width.
    if (!Multiline) {
        const int64_t width = g.StringWidth(text_);
        return {static_cast<double>(MaximumWidth > 0 ? std::min(width, MaximumWidth) : width), lineHeight};
    }
    // Multiline keeps the current width and asks how tall the text wraps at it. ceil rounds up to
    // whole lines: a height of 50 at a line height of 16 is 3.125, so 4 lines and a height of 64.
    const auto height = static_cast<double>(g.StringHeight(text_, Width()));
    // Whole lines; a font without a line height has none.
    const double lines = lineHeight > 0 ? std::ceil(height / lineHeight) : 0;
    return {static_cast<double>(Width()), lineHeight * lines};
}

void VL2StaticTextView::AutoSize() { Resize(IntrinsicSize(), /*refresh=*/true); }

// ---- Painting ----

void VL2StaticTextView::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    setupForSize(g);
    // Multiline text starts at the top, so the first baseline is the ascent. A single line is
    // centred: height 30, text height 16 and ascent 12 give 15 - 8 + 12 = 19.
    const int64_t baseline =
        Multiline ? g.TextAscent()
                  : truncated(Height() / 2.0 - static_cast<double>(g.TextHeight()) / 2.0 + double(g.TextAscent()));
    const int64_t textWidth = g.StringWidth(text_);
    int64_t x = 0;
    // Right alignment puts the text's right edge on the view's; centring uses half the spare
    // width. Both are floored at 0: width 100 and text 60 give 40 (right) or 20 (centre), while a
    // 140-wide text starts at 0 either way.
    if (Alignment == Vorlen2Engine::AlignRight) {
        x = std::max<int64_t>(Width() - textWidth, 0);
    } else if (Alignment == Vorlen2Engine::AlignCenter) {
        x = truncated(std::max(Width() / 2.0 - static_cast<double>(textWidth) / 2.0, 0.0));
    }
    // Condensing is asked for only when a single line is wider than the view; multiline text wraps
    // at Width() instead.
    g.DrawString(text_, x, baseline, Width(), /*condense=*/!Multiline && Width() < textWidth);
}

// ---- Named properties ----

VL2EventAnswer<bool> VL2StaticTextView::Event_PropertyCheck(const platform::VariantArray& names) {
    return allKnown(names, isTextProperty);
}

VL2EventAnswer<bool> VL2StaticTextView::Event_PropertyGet(const platform::VariantArray& names,
                                                          const std::shared_ptr<platform::Dictionary>& answers) {
    // Answers come in the order the names were asked; "color" reports TextColor, never
    // HighlightedTextColor.
    return answerInOrder(names, *answers, [this](const std::string& name) -> std::optional<Variant> {
        if (name == "text") return Variant(text_);
        if (name == "color") return colorVariant(TextColor);
        return std::nullopt;
    });
}

VL2EventAnswer<bool> VL2StaticTextView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    // Keys that are not text are skipped and unknown names are ignored; each known key repaints on
    // its own, and the set answers true whatever it found.
    for (const auto& [key, value] : *values) {
        if (!key.isText()) continue;
        if (key.toText() == "text") {
            text_ = value.toText();
            Refresh();
        } else if (key.toText() == "color") {
            TextColor = colorFromVariant(value);
            Refresh();
        }
    }
    return true;
}

// ---- Archiving ----

void VL2StaticTextView::encodeWithCoder(VL2Encoder& encoder) {
    // The base view's keys come first, then the text's own four. DynamicSize, Style, MaximumWidth,
    // FontSizeOffset and HighlightedTextColor are not archived, so a decoded view keeps the class
    // defaults for them.
    VL2View::encodeWithCoder(encoder);
    encoder.encodeInteger(Alignment, "alignment");
    encoder.encodeBoolean(Multiline, "multiline");
    encoder.encodeString(text_, "text");
    encoder.encodeColor(TextColor, "textcolor");
}

void VL2StaticTextView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    Alignment = decoder.decodeInteger("alignment");
    Multiline = decoder.decodeBoolean("multiline");
    // Assigned directly, so decoding neither repaints nor resizes the view.
    text_ = decoder.decodeString("text");
    TextColor = decoder.decodeColor("textcolor");
}
