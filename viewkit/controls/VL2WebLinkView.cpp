/*
 * Opens the link's address when the link is clicked, after checking it. isLinkAddress needs both
 * an accepted scheme and the platform's own well-formedness check; any refusal from it or from the
 * opener ends in a beep. The text is measured and drawn in the theme's control font. The text and
 * address can also be read and written by name through the property events. Alignment, text and
 * address are archived after the button base's keys.
 */
#include "viewkit/controls/VL2WebLinkView.h"

#include <algorithm>
#include <cctype>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

constexpr const char* kTextProperty = "text";
constexpr const char* kUrlProperty = "url";

// The address's scheme in lower case; empty when it has none.
std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

std::shared_ptr<platform::Object> VL2WebLinkView::createInstance() { return platform::make<VL2WebLinkView>(); }

std::shared_ptr<VL2WebLinkView> VL2WebLinkView::Link(const std::string& text, const std::string& url) {
    auto link = platform::make<VL2WebLinkView>();
    link->Text = text;
    link->URL = url;
    return link;
}

bool VL2WebLinkView::isLinkAddress(const std::string& url) {
    const std::string scheme = schemeOf(url);
    // The scheme test comes first, so the platform check only ever sees http, https or mailto
    // addresses.
    return (scheme == "http" || scheme == "https" || scheme == "mailto") && platform::isOpenableUrl(url);
}

std::shared_ptr<VL2WebLinkView> VL2WebLinkView::AttachChained(const std::shared_ptr<VL2Surface>& surface, bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2WebLinkView>();
}

platform::Size VL2WebLinkView::IntrinsicSize() {
    auto font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    // A graphics object made only for measuring, so measuring needs no attached surface.
    VL2Graphics g;
    g.setFont(font);
    return {static_cast<double>(g.StringWidth(Text)), font->Height};
}

void VL2WebLinkView::Event_Action(const std::shared_ptr<platform::Rect>&, int64_t, int64_t) {
    auto& services = platform::PlatformApplication::current().services();
    // Short-circuiting means a rejected address never reaches openUrl. The beep covers both a
    // rejected address and openUrl returning false.
    if (!isLinkAddress(URL) || !services.openUrl(URL)) services.beep();
}

void VL2WebLinkView::PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    if (!Enabled)
        g.setForeColor(theme->DisabledPrimaryColor);
    else if (DownFrame && MouseWithin)
        g.setForeColor(theme->PressedColor(theme->PrimaryColor));
    else
        g.setForeColor(theme->PrimaryColor);
    g.setFont(platform::require(theme->ControlFont, "The theme has no control font."));
    g.setUnderline(true);
    const double w = static_cast<double>(Width());
    const double textHeight = static_cast<double>(g.TextHeight());
    // Centres the font's line box in the view, then moves down by the ascent to reach the
    // baseline. For example, height 20, text height 14 and ascent 11 give y = 10 - 7 + 11 = 14.
    const auto y =
        static_cast<int64_t>(static_cast<double>(Height()) / 2 - textHeight / 2 + static_cast<double>(g.TextAscent()));
    const double textWidth = static_cast<double>(g.StringWidth(Text));
    double x = 0;
    // Clamped at 0 so that text wider than the view starts at the left edge and is condensed to
    // Width(). With a width of 100 and text 60 wide, right alignment gives x 40 and centring gives
    // x 20.
    if (Alignment == Vorlen2Engine::AlignRight) x = std::max(w - textWidth, 0.0);
    if (Alignment == Vorlen2Engine::AlignCenter) x = std::max(w / 2 - textWidth / 2, 0.0);
    g.DrawString(Text, static_cast<int64_t>(x), y, Width(), /*condense=*/true);
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2WebLinkView::Event_PropertyCheck(const platform::VariantArray& names) {
    // all_of answers true for an empty list of names.
    return std::all_of(names.begin(), names.end(), [](const platform::Variant& name) {
        return VL2ControlProperties::isName(name, kTextProperty) || VL2ControlProperties::isName(name, kUrlProperty);
    });
}

VL2EventAnswer<bool> VL2WebLinkView::Event_PropertyGet(const platform::VariantArray& names,
                                                       const std::shared_ptr<platform::Dictionary>& answers) {
    // Stops at the first unknown name and answers false. Answers already set for earlier names
    // stay in the dictionary.
    for (const platform::Variant& name : names) {
        if (VL2ControlProperties::isName(name, kTextProperty))
            answers->set(name, Text);
        else if (VL2ControlProperties::isName(name, kUrlProperty))
            answers->set(name, URL);
        else
            return false;
    }
    return true;
}

VL2EventAnswer<bool> VL2WebLinkView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    // Unknown names are skipped, and the answer is true in every case.
    for (const auto& [name, value] : *values) {
        if (VL2ControlProperties::isName(name, kTextProperty)) {
            Text = value.toText();
            Refresh();
        } else if (VL2ControlProperties::isName(name, kUrlProperty)) {
            URL = value.toText();
        }
    }
    return true;
}

// ---- Archiving ----

void VL2WebLinkView::encodeWithCoder(VL2Encoder& encoder) {
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeInteger(Alignment, "alignment");
    encoder.encodeString(Text, "text");
    encoder.encodeString(URL, "url");
}

void VL2WebLinkView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    // Read in the same keys as encodeWithCoder writes, after the button base's own keys.
    Alignment = decoder.decodeInteger("alignment");
    Text = decoder.decodeString("text");
    URL = decoder.decodeString("url");
}
