/*
 * Draws push buttons, popup menus, scroll bars, check boxes and radio buttons from the theme's
 * colour fields, through the VL2Graphics wrapper. Each method reads its part's look and then
 * paints fills, text and outlines in a fixed order, so later strokes lie over earlier ones.
 * PressedColor gives the pressed shade of any colour, and ControlOutlineColor derives the box
 * outline from ContentBorderColor; both are recomputed on every call. The hot-spot loops branch on
 * each spot's tag and skip any spot whose tag they do not handle.
 */
#include "viewkit/theme/FlexibleTheme.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/theme/VorlenColor.h"

using platform::Color;

// The three fonts are probed once, here, through FindSystemFont; of them the drawing methods below
// set only ControlFont.
FlexibleTheme::FlexibleTheme() {
    // A shadow falling one unit straight down, blurred by 2, in black passed through
    // WithAlphaPercent with 0.2.
    auto shadow = platform::make<platform::ShadowBrush>();
    shadow->offsetX = 0;
    shadow->offsetY = 1;
    shadow->blur = 2.0;
    shadow->color = Vorlen2Extends::WithAlphaPercent(Color(0x000000), 0.2);
    PushButtonShadow = shadow;
    ControlFont = VL2Font::FindSystemFont("System", /*bold=*/false);
    SmallControlFont = VL2Font::FindSystemFont("SmallSystem", /*bold=*/false);
    BoldControlFont = VL2Font::FindSystemFont("System", /*bold=*/true);
}

Color FlexibleTheme::PressedColor(Color color) {
    return Vorlen2Extends::IsLight(color) ? VorlenColor::Extends::Darken(color, 0.3)
                                          : VorlenColor::Extends::Lighten(color, 0.3);
}

void FlexibleTheme::DrawPushButton(const std::shared_ptr<VL2Graphics>& g,
                                   const std::shared_ptr<VL2PushButtonPart>& button,
                                   const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) {
    // A nil button raises here, before anything is drawn. The pressed flag ignores Enabled because
    // the disabled branch never reads it.
    const VL2PushButtonLook look = platform::require(button, "There is no push button to draw.")->pushButtonLook();
    const bool pressed = downFrame && mouseWithin;
    // The fill stays BackgroundColor unless one of the enabled cases below replaces it, so a
    // disabled button is filled with BackgroundColor.
    Color fill = BackgroundColor;
    Color caption;
    Color outline;
    if (!look.Enabled) {
        caption = DisabledPrimaryColor;
        outline = DisabledPrimaryColor;
    } else {
        // A default button fills with PrimaryColor or its pressed shade; other enabled buttons
        // keep BackgroundColor unless pressed.
        if (look.IsDefault) fill = pressed ? PressedColor(PrimaryColor) : PrimaryColor;
        if (!look.IsDefault && pressed) fill = PressedColor(BackgroundColor);
        // The caption colour comes from whichever fill was chosen, so it reads against
        // PrimaryColor on a default button.
        caption = StandardTextColor(fill);
        outline = pressed ? PressedColor(PrimaryColor) : PrimaryColor;
    }
    const int64_t arc = cornerArc();
    g->setForeColor(fill);
    g->FillRoundRect(0, 0, g->Width, g->Height, arc, arc);
    g->setFont(ControlFont);
    const double width = static_cast<double>(look.Width);
    // Example: Width 80 and a caption 30 wide give 40 - 15 = 25. A caption wider than the button
    // clamps to 0.
    const int64_t x = truncated(std::max(0.0, width / 2 - static_cast<double>(g->StringWidth(look.Text)) / 2));
    // Example: Height 22, line height 16 and ascent 12 give a baseline of 11 - 8 + 12 = 15.
    const int64_t y = truncated(static_cast<double>(look.Height) / 2 - static_cast<double>(g->TextHeight()) / 2 +
                                static_cast<double>(g->TextAscent()));
    g->setForeColor(caption);
    g->DrawString(look.Text, x, y, look.Width, /*condense=*/true);
    // A default button has fill and outline both PrimaryColor, or both its pressed shade, so this
    // skips its edge; non-default buttons get an outline over the fill.
    if (outline != fill) {
        g->setForeColor(outline);
        g->DrawRoundRect(0, 0, g->Width, g->Height, arc, arc);
    }
}

void FlexibleTheme::DrawPopupMenu(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PopupMenuPart>& popup,
                                  bool down, bool mouseWithin) {
    // Here pressed needs Enabled, so a disabled popup never shows the pressed fill.
    const VL2PopupMenuLook look = platform::require(popup, "There is no popup menu to draw.")->popupMenuLook();
    const bool pressed = look.Enabled && down && mouseWithin;
    const Color fill = pressed ? PressedColor(BackgroundColor) : BackgroundColor;
    const Color outline = !look.Enabled ? DisabledPrimaryColor : (pressed ? PressedColor(PrimaryColor) : PrimaryColor);
    const int64_t arc = cornerArc();
    g->setForeColor(fill);
    g->FillRoundRect(0, 0, g->Width, g->Height, arc, arc);
    g->setFont(ControlFont);
    g->setForeColor(StandardTextColor(fill));
    const int64_t y = truncated(static_cast<double>(look.Height) / 2 - static_cast<double>(g->TextHeight()) / 2 +
                                static_cast<double>(g->TextAscent()));
    // The text starts at the control font's Margin (6 for a 16-unit line) and is given look.Width
    // - 25 as its width.
    g->DrawString(look.text, truncated(ControlFont->Margin), y, look.Width - 25, /*condense=*/true);
    // The menu button fills the square at the right end; the rectangle it is given starts one unit inside the
    // square, so its right-most column falls outside.
    const int64_t side = look.Height - 2;
    // Example: Width 120 and Height 22 clip a 20 by 20 square at x 100, y 1.
    auto square = g->Clip(look.Width - look.Height + 2, 1, side, side);
    Vorlen2Theme::DrawComboMenuButton(square, platform::Rect(1, 0, double(side), double(side)), down, mouseWithin,
                                      look.Enabled);
    // The outline goes on last, so it runs over the menu button's edge.
    g->setForeColor(outline);
    g->DrawRoundRect(0, 0, g->Width, g->Height, arc, arc);
}

void FlexibleTheme::DrawScrollbar(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2ScrollbarPart>& bar) {
    // Arrows use the text colour for BackgroundColor, and the thumb uses that same colour at 0.5.
    const Color arrow = StandardTextColor(BackgroundColor);
    // With OverlayScrollbars nothing is painted under the spots. Otherwise the wash is white at
    // 0.25 over a dark content background, or black at 0.1 over a light one.
    if (!OverlayScrollbars) {
        g->setForeColor(Vorlen2Extends::IsDark(ContentBackgroundColor)
                            ? Vorlen2Extends::WithAlphaPercent(Color(0xFFFFFF), 0.25)
                            : Vorlen2Extends::WithAlphaPercent(Color(0x000000), 0.1));
        g->FillRect(0, 0, g->Width, g->Height);
    }
    // This is read after the wash, so a nil bar raises with the wash already painted.
    const VL2ScrollbarLook look = platform::require(bar, "There is no scroll bar to draw.")->scrollbarLook();
    for (const auto& spot : look.HotSpot) {
        const std::string tag = spotTag(spot);
        const double L = spot->Left, T = spot->Top, W = spot->Width, H = spot->Height;
        // Tags other than the arrows and the thumb draw nothing, so a track shows only the wash.
        if (tag == "decrement" || tag == "increment") {
            const int64_t direction = scrollArrowDirection(look.Orientation, /*decrement=*/tag == "decrement");
            // An orientation that gives no direction skips the spot entirely.
            if (direction == NoArrow) continue;
            g->setForeColor(arrow);
            // A 7 by 7 arrow inset 5 from the spot's corner; it is centred in a 17-unit spot (5 +
            // 7 + 5).
            g->FillArrow(truncated(L + 5), truncated(T + 5), 7, 7, direction);
        } else if (tag == "thumb") {
            // The corner arcs are half the breadth of the whole spot, not of the inset thumb.
            const double r = look.Orientation == VL2ScrollbarPart::Vertical     ? W / 2
                             : look.Orientation == VL2ScrollbarPart::Horizontal ? H / 2
                                                                                : 0;
            // Example: a vertical thumb spot 15 wide gives r = 7.5, truncated to 7, and a thumb 7
            // wide, so its ends are fully round. An unknown orientation gives square corners.
            g->setForeColor(Vorlen2Extends::WithAlphaPercent(arrow, 0.5));
            g->FillRoundRect(truncated(L + 4), truncated(T + 4), truncated(W - 8), truncated(H - 8), truncated(r),
                             truncated(r));
        }
    }
}

// Worked contrast: white (luminance 1) against an outline of luminance 0.5 gives 1.05 / 0.55 ≈
// 1.9, below 3, so the outline darkens. It passes once its luminance is at most 0.3 (1.05 / 0.35 =
// 3).
Color FlexibleTheme::ControlOutlineColor() {
    constexpr double kLeastContrast = 3.0;
    constexpr double kStep = 0.15;
    constexpr int kMostSteps = 10;
    auto contrast = [](Color a, Color b) {
        const double la = VorlenColor::Luminance(a), lb = VorlenColor::Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const bool lightFill = Vorlen2Extends::IsLight(BackgroundColor);
    Color outline = ContentBorderColor;
    // The test runs before each step, so an outline already at 3:1 comes back unchanged. After ten
    // steps the outline is returned even if it is still short.
    for (int step = 0; step < kMostSteps && contrast(outline, BackgroundColor) < kLeastContrast; ++step) {
        outline = lightFill ? VorlenColor::Extends::Darken(outline, kStep) : VorlenColor::Lighten(outline, kStep);
    }
    return outline;
}

void FlexibleTheme::DrawStateButton(const std::shared_ptr<VL2Graphics>& g,
                                    const std::shared_ptr<VL2StateButtonPart>& button, const RectList& spots,
                                    const std::string& label, int64_t style, int64_t,
                                    const std::shared_ptr<platform::Rect>&, bool) {
    // A nil button raises before any spot is drawn. Pressed and on are read from ControlState.
    const VL2StateButtonLook look = platform::require(button, "There is no state button to draw.")->stateButtonLook();
    const int64_t state = look.ControlState;
    for (const auto& spot : spots) {
        const std::string tag = spotTag(spot);
        const double L = spot->Left, T = spot->Top, W = spot->Width, H = spot->Height;
        const int64_t left = truncated(L), top = truncated(T), width = truncated(W), height = truncated(H);
        // Spots are drawn in list order; unknown tags, and pictures of any other style, are
        // skipped.
        if (tag == "label") {
            // The label's colour comes from the application's current theme, not from this one.
            auto current = Vorlen2Theme::CurrentTheme();
            g->setFont(ControlFont);
            g->setForeColor(current->StandardTextColor(current->BackgroundColor));
            // The baseline is the spot's top plus the ascent, so the text's top sits on the spot's
            // top. With SingleLine the label never wraps.
            g->DrawString(label, left, truncated(static_cast<double>(g->TextAscent()) + T), VL2Graphics::SingleLine,
                          /*condense=*/false);
        } else if (tag == "picture" && style == VL2StateButtonPart::CheckboxStyle) {
            // A button that is not editable draws no box, only the mark when on.
            if (look.Editable) {
                g->setForeColor(BackgroundColor);
                g->FillRect(left, top, width, height);
                // When pressed, a second rectangle one unit in is drawn in the pressed background
                // shade.
                g->setForeColor(ControlOutlineColor());
                g->DrawRect(left, top, width, height);
                if (state == VL2Control::State::Pressed) {
                    g->setForeColor(PressedColor(BackgroundColor));
                    g->DrawRect(truncated(L + 1), truncated(T + 1), truncated(W - 2), truncated(H - 2));
                }
            }
            if (state == VL2Control::State::On) {
                // A highlighted, non-editable mark uses the text colour StandardTextColor gives
                // for PrimaryColor; otherwise it uses PrimaryColor itself.
                g->setForeColor(!look.Editable && look.highlighted ? StandardTextColor(PrimaryColor) : PrimaryColor);
                drawCheckMark(*g, *spot);
            }
        } else if (tag == "picture" && style == VL2StateButtonPart::RadioButtonStyle) {
            if (look.Editable) {
                g->setForeColor(BackgroundColor);
                g->FillOval(left, top, width, height);
                // Pressed replaces the outer ring with an inner ring in the pressed shade.
                if (state == VL2Control::State::Pressed) {
                    g->setForeColor(PressedColor(BackgroundColor));
                    g->DrawOval(truncated(L + 1), truncated(T + 1), truncated(W - 2), truncated(H - 2));
                } else {
                    g->setForeColor(ControlOutlineColor());
                    g->DrawOval(left, top, width, height);
                }
            }
            if (state == VL2Control::State::On) {
                g->setForeColor(PrimaryColor);
                // The dot is inset 3 on each side: a 14-unit spot gives an 8-unit dot at L + 3, T
                // + 3.
                g->FillOval(truncated(L + 3), truncated(T + 3), truncated(W - 6), truncated(H - 6));
            }
        }
    }
}
