// The default theme's part drawing (its constructor is with the theme base, in VL2Theme.cpp).

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"

using platform::Color;

namespace {

// The fixed corner arcs of push buttons and popup menus, and of the scroll bar's thumb.
constexpr int64_t kControlArc = 6;
// These are fixed values, so the thumb and the label keep these colours whatever the theme's
// colour fields hold.
constexpr int64_t kThumbArc = 7;
constexpr Color kThumbColor{0xD4D4D6};
constexpr Color kLabelColor{0x111111};

}  // namespace

void VL2DefaultTheme::DrawPushButton(const std::shared_ptr<VL2Graphics>& g,
                                     const std::shared_ptr<VL2PushButtonPart>& button,
                                     const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) {
    const VL2PushButtonLook look = platform::require(button, "There is no push button to draw.")->pushButtonLook();
    // Unlike the popup menu, the push button shows pressed only while it is enabled, has a down
    // frame and has the mouse within.
    const bool pressed = look.Enabled && downFrame && mouseWithin;
    const Color background = controlBackgroundColor(pressed ? VL2Control::State::Pressed : VL2Control::State::Normal);
    g->setForeColor(background);
    g->FillRoundRect(0, 0, g->Width, g->Height, kControlArc, kControlArc);
    g->setFont(ControlFont);
    const auto lineHeight = static_cast<double>(g->TextHeight());
    const auto ascent = static_cast<double>(g->TextAscent());
    const auto textWidth = static_cast<double>(g->StringWidth(look.Text));
    // Example: Width 80 and a caption 30 wide give 25, drawn at 24. With ascent 12, Height 22 and
    // line height 16 the baseline is 15, drawn at 14.
    const double x = std::max(0.0, static_cast<double>(look.Width) / 2 - textWidth / 2);
    g->setForeColor(StandardTextColor(background));
    // One unit up and left of the centred position, so a caption wider than the button starts at -1.
    g->DrawString(look.Text, truncated(x) - 1,
                  truncated(ascent + (static_cast<double>(look.Height) / 2 - lineHeight / 2)) - 1, look.Width,
                  /*condense=*/true);
    // The outline is always drawn, in PanelSeparatorColor, over the fill.
    g->setForeColor(PanelSeparatorColor);
    g->DrawRoundRect(0, 0, g->Width, g->Height, kControlArc, kControlArc);
}

void VL2DefaultTheme::DrawPopupMenu(const std::shared_ptr<VL2Graphics>& g,
                                    const std::shared_ptr<VL2PopupMenuPart>& popup, bool down, bool mouseWithin) {
    // There is no Enabled test here, so a disabled popup still fills with the pressed background
    // when down with the mouse within.
    const Color background =
        controlBackgroundColor(down && mouseWithin ? VL2Control::State::Pressed : VL2Control::State::Normal);
    g->setForeColor(background);
    g->FillRoundRect(0, 0, g->Width, g->Height, kControlArc, kControlArc);
    // This is read after the fill, so a nil popup raises with the background already painted.
    const VL2PopupMenuLook look = platform::require(popup, "There is no popup menu to draw.")->popupMenuLook();
    g->setFont(ControlFont);
    const auto lineHeight = static_cast<double>(g->TextHeight());
    const auto ascent = static_cast<double>(g->TextAscent());
    g->setForeColor(StandardTextColor(background));
    // The text starts at a fixed x of 9, and look.Width - 25 is its width.
    g->DrawString(look.text, 9, truncated(ascent + (static_cast<double>(look.Height) / 2 - lineHeight / 2)) - 1,
                  look.Width - 25, /*condense=*/true);
    // Two small arrows near the right end, measured from the view's unrounded right edge.
    const auto height = static_cast<double>(g->Height);
    // Example: BoundsRight 120 and Height 22 put both arrows at x 105. The up arrow is at y 4 and
    // the down arrow at y 12, each 6 by 5, in the caption colour still set.
    const int64_t arrowLeft = truncated(look.BoundsRight - height + 7);
    g->FillArrow(arrowLeft, truncated(height / 2 - 7), 6, 5, VL2Graphics::ArrowUp);
    g->FillArrow(arrowLeft, truncated(height / 2 + 1), 6, 5, VL2Graphics::ArrowDown);
    g->setForeColor(PanelSeparatorColor);
    g->DrawRoundRect(0, 0, g->Width, g->Height, kControlArc, kControlArc);
}

void VL2DefaultTheme::DrawScrollbar(const std::shared_ptr<VL2Graphics>& g,
                                    const std::shared_ptr<VL2ScrollbarPart>& bar) {
    // The whole view is filled with the Normal background before the bar is checked.
    const Color background = controlBackgroundColor(VL2Control::State::Normal);
    const Color foreground = StandardTextColor(background);
    g->setForeColor(background);
    g->FillRect(0, 0, g->Width, g->Height);
    const VL2ScrollbarLook look = platform::require(bar, "There is no scroll bar to draw.")->scrollbarLook();
    // Spots are painted in list order, so a later spot covers an earlier one where they overlap.
    for (const auto& spot : look.HotSpot) {
        const std::string tag = spotTag(spot);
        const double L = spot->Left, T = spot->Top, W = spot->Width, H = spot->Height;
        const int64_t left = truncated(L), top = truncated(T), width = truncated(W), height = truncated(H);
        if (tag == "decrement" || tag == "increment") {
            // The box is drawn before the direction test, so an arrow spot with no direction still
            // gets its outline.
            g->setForeColor(PanelSeparatorColor);
            g->DrawRect(left, top, width, height);
            const int64_t direction = scrollArrowDirection(look.Orientation, /*decrement=*/tag == "decrement");
            if (direction == NoArrow) continue;
            g->setForeColor(foreground);
            g->FillArrow(truncated(L + 5), truncated(T + 5), 7, 7, direction);
        } else if (tag == "thumb") {
            // The thumb is outlined first, then filled one unit in; both use the fixed thumb arc.
            g->setForeColor(PanelSeparatorColor);
            g->DrawRoundRect(left, top, width, height, kThumbArc, kThumbArc);
            g->setForeColor(kThumbColor);
            g->FillRoundRect(truncated(L + 1), truncated(T + 1), truncated(W - 2), truncated(H - 2), kThumbArc,
                             kThumbArc);
        } else if (tag == "track") {
            g->setForeColor(PanelSeparatorColor);
            g->DrawRect(left, top, width, height);
            // The track is outlined, and its inside is filled with PrimaryPanelColor.
            g->setForeColor(PrimaryPanelColor);
            g->FillRect(truncated(L + 1), truncated(T + 1), truncated(W - 2), truncated(H - 2));
        }
    }
}

void VL2DefaultTheme::DrawStateButton(const std::shared_ptr<VL2Graphics>& g,
                                      const std::shared_ptr<VL2StateButtonPart>& button, const RectList& spots,
                                      const std::string& label, int64_t style, int64_t value,
                                      const std::shared_ptr<platform::Rect>&, bool) {
    const VL2StateButtonLook look = platform::require(button, "There is no state button to draw.")->stateButtonLook();
    const int64_t state = look.ControlState;
    // The background follows ControlState, so a pressed button fills its box or circle with the
    // pressed background.
    const Color background = controlBackgroundColor(state);
    for (const auto& spot : spots) {
        const std::string tag = spotTag(spot);
        const double L = spot->Left, T = spot->Top, W = spot->Width, H = spot->Height;
        const int64_t left = truncated(L), top = truncated(T), width = truncated(W), height = truncated(H);
        const int64_t innerLeft = truncated(L + 1), innerTop = truncated(T + 1);
        const int64_t innerWidth = truncated(W - 2), innerHeight = truncated(H - 2);
        if (tag == "label") {
            g->setFont(ControlFont);
            // The label uses the fixed label colour, not a theme field.
            g->setForeColor(kLabelColor);
            g->DrawString(label, left, truncated(T + static_cast<double>(g->TextAscent())), VL2Graphics::SingleLine,
                          /*condense=*/false);
        } else if (tag == "picture" && style == VL2StateButtonPart::CheckboxStyle) {
            if (look.Editable) {
                g->setForeColor(background);
                g->FillRect(left, top, width, height);
                g->setForeColor(PanelSeparatorColor);
                g->DrawRect(left, top, width, height);
                // The inner rectangle is drawn one unit in, still in PanelSeparatorColor.
                if (state == VL2Control::State::Pressed) g->DrawRect(innerLeft, innerTop, innerWidth, innerHeight);
            }
            // The check mark follows the value argument (any nonzero value), while the radio dot
            // below follows ControlState On.
            if (value != 0) {
                g->setForeColor(StandardTextColor(background));
                drawCheckMark(*g, *spot);
            }
        } else if (tag == "picture" && style == VL2StateButtonPart::RadioButtonStyle) {
            // An unpressed radio circle is fill only; it gets a ring only while pressed.
            if (look.Editable) {
                g->setForeColor(background);
                g->FillOval(left, top, width, height);
                if (state == VL2Control::State::Pressed) {
                    g->setForeColor(PanelSeparatorColor);
                    g->DrawOval(innerLeft, innerTop, innerWidth, innerHeight);
                }
            }
            if (state == VL2Control::State::On) {
                g->setForeColor(StandardTextColor(background));
                // The dot is inset 3 on each side: a 14-unit spot gives an 8-unit dot.
                g->FillOval(truncated(L + 3), truncated(T + 3), truncated(W - 6), truncated(H - 6));
            }
        }
    }
}
