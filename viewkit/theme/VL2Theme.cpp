/*
 * Holds the theme's colour and font rules and turns named parts into calls to their drawing
 * methods. drawPart only raises the Event_PerformDrawPart hook, while dispatchPart unpacks the
 * parameter array by position, using getParam and parameterOf, and calls the Draw method for the
 * part name. The check mark is drawn directly on fractional spots and as a copied stamp on
 * whole-unit ones. The control fonts set by VL2DefaultTheme must exist before OffsetFontSize or
 * StandardTableRowHeight runs, since both require them.
 */
#include "viewkit/theme/VL2Theme.h"

#include <cmath>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/theme/VorlenColor.h"

namespace {

// A parameter that must be an object of class T: Nil gives null (the drawing operation fails at its first read),
// anything else that is not a T raises IllegalCastException.
template <class T>
std::shared_ptr<T> parameterOf(const platform::Variant& value, const char* whatItMustBe) {
    // Nil gives null before any type check, so a missing parameter never raises here; it fails
    // later, in the drawing method that reads it.
    if (value.isNil()) return nullptr;
    std::shared_ptr<T> object;
    // A value that is not an object leaves the pointer null, so it raises just like an object of
    // the wrong class.
    if (value.isObject()) object = std::dynamic_pointer_cast<T>(value.toObject());
    if (!object) throw platform::IllegalCastException(whatItMustBe);
    return object;
}

constexpr const char* kNotAControl = "The first parameter of a part is not a control of that part.";
constexpr const char* kNotARect = "A part's frame parameter is not a rectangle.";

}  // namespace

// The desktop selection colour is read once, when the theme is made.
VL2Theme::VL2Theme() : TextSelectionColor(platform::desktopSelectionColor()) {}

// ---- rules ----

platform::Color VL2Theme::controlBackgroundColor(int64_t state) {
    if (state == VL2Control::State::Pressed) return platform::Color(0xCCCCCC);
    if (state == VL2Control::State::On) return platform::Color(0xB3B3B3);
    // Any state other than Pressed and On, unknown codes included, gets this lightest grey.
    return platform::Color(0xFAFAFA);
}

void VL2Theme::drawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                        const platform::VariantArray& params) {
    // The arguments go to the hook unchanged; dispatchPart takes no state.
    Event_PerformDrawPart(g, part, state, params);
}

bool VL2Theme::DrawView(const std::shared_ptr<platform::Object>&) { return false; }

platform::Variant VL2Theme::getParam(const platform::VariantArray& params, int64_t index) {
    // An index past either end gives Nil: index 3 of a three-element array reads as a missing
    // parameter.
    if (index < 0 || index >= static_cast<int64_t>(params.size())) return platform::Variant();
    return params[static_cast<size_t>(index)];
}

void VL2Theme::OffsetFontSize(int64_t offset) {
    // Each font is rebuilt from its own name with a fixed bold flag, so the two regular fonts lose
    // any bold. The fonts are replaced one by one: if the small font is missing, the control font
    // has already been replaced when the call raises.
    ControlFont = VL2Font::SystemFontWithOffset(
        offset, platform::require(ControlFont, "The theme has no control font.")->Name, /*bold=*/false);
    SmallControlFont = VL2Font::SystemFontWithOffset(
        offset, platform::require(SmallControlFont, "The theme has no small control font.")->Name, /*bold=*/false);
    BoldControlFont = VL2Font::SystemFontWithOffset(
        offset, platform::require(BoldControlFont, "The theme has no bold control font.")->Name, /*bold=*/true);
}

platform::Color VL2Theme::PressedColor(platform::Color color) { return VorlenColor::Darken(color, 0.3); }

platform::Color VL2Theme::SecondaryTextColor(platform::Color background) {
    platform::Color text = Vorlen2Extends::IsLight(background) ? DarkTextColor : LightTextColor;
    // The chosen text colour is then given an alpha of 0.65.
    return Vorlen2Extends::WithAlphaPercent(text, 0.65);
}

int64_t VL2Theme::StandardTableRowHeight() {
    const auto& font = platform::require(ControlFont, "The theme has no control font.");
    // The sum is scaled and truncated: Height 15 and Margin 3 give 18 * 1.1 = 19.8, so 19.
    return static_cast<int64_t>((font->Height + font->Margin) * 1.1);
}

platform::Color VL2Theme::StandardTextColor(platform::Color background) {
    // Unlike SecondaryTextColor, a clear background gets dark text whatever its colour, and the
    // text stays fully opaque.
    return Vorlen2Extends::IsClear(background) || Vorlen2Extends::IsLight(background) ? DarkTextColor : LightTextColor;
}

// ---- part dispatch ----

void VL2Theme::dispatchPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part,
                            const platform::VariantArray& params) {
    // Parameters by position. A push button takes the control, its frame and a flag; a part name
    // matched by none of the branches draws nothing.
    if (part == VL2ThemePartName::PushButton) {
        DrawPushButton(g, parameterOf<VL2PushButtonPart>(getParam(params, 0), kNotAControl),
                       parameterOf<platform::Rect>(getParam(params, 1), kNotARect), getParam(params, 2).toBool());
    } else if (part == VL2ThemePartName::Checkbox || part == VL2ThemePartName::RadioButton) {
        // Checkboxes and radio buttons share one layout: control, hot-spot dictionary, text, two
        // integers, frame and a flag.
        auto button = parameterOf<VL2StateButtonPart>(getParam(params, 0), kNotAControl);
        auto spots =
            parameterOf<platform::Dictionary>(getParam(params, 1), "A state button's hot spots are not a dictionary.");
        DrawStateButton(g, button, Vorlen2Utilities::VL2RectListFromDictionary(spots), getParam(params, 2).toText(),
                        getParam(params, 3).toInt64(), getParam(params, 4).toInt64(),
                        parameterOf<platform::Rect>(getParam(params, 5), kNotARect), getParam(params, 6).toBool());
    } else if (part == VL2ThemePartName::PopupMenu) {
        DrawPopupMenu(g, parameterOf<VL2PopupMenuPart>(getParam(params, 0), kNotAControl), getParam(params, 1).toBool(),
                      getParam(params, 2).toBool());
    } else if (part == VL2ThemePartName::ScrollBar) {
        DrawScrollbar(g, parameterOf<VL2ScrollbarPart>(getParam(params, 0), kNotAControl));
    }
}

// ---- helpers of the drawing operations ----

std::string VL2Theme::spotTag(const std::shared_ptr<platform::Rect>& spot) {
    // A missing spot fails in require; a rectangle that is not a VL2TagRect raises
    // IllegalCastException.
    auto tagged = std::dynamic_pointer_cast<VL2TagRect>(platform::require(spot, "A hot spot is missing."));
    if (!tagged) throw platform::IllegalCastException("A hot spot is not a tagged rectangle.");
    return tagged->Tag.toText();
}

int64_t VL2Theme::scrollArrowDirection(int64_t orientation, bool decrement) {
    // The decrement end points towards the lower values: up for a vertical bar, left for a
    // horizontal one. Any other orientation gives NoArrow.
    if (orientation == VL2ScrollbarPart::Vertical) return decrement ? VL2Graphics::ArrowUp : VL2Graphics::ArrowDown;
    if (orientation == VL2ScrollbarPart::Horizontal) {
        return decrement ? VL2Graphics::ArrowLeft : VL2Graphics::ArrowRight;
    }
    return NoArrow;
}

namespace {

void drawCheckMarkLines(VL2Graphics& g, const platform::Rect& spot) {
    const auto truncated = [](double value) { return static_cast<int64_t>(value); };
    // Sums are made in doubles and truncated only at the end: Left 10.5 + 3 = 13.5 gives 13.
    const double L = spot.Left, T = spot.Top, W = spot.Width, H = spot.Height;
    // For the spot (10, 20, 12, 12), the middle is (16, 27). The strokes run (13, 23) to (16, 27),
    // then to (21, 19), which is above the spot's top.
    const int64_t midX = truncated(L + W / 2), midY = truncated(T + H / 2 + 1);
    // The pen is pushed and popped around the strokes, so the caller's pen size is back in force
    // afterwards.
    g.PushPenSize(2, 2);
    g.DrawLine(truncated(L + 3), truncated(T + 3), midX, midY);
    g.DrawLine(midX, midY, truncated(L + W - 1), truncated(T - 1));
    g.PopPenSize();
}

// Room around the spot that holds all of the mark: it reaches above the spot and its pen hangs past the right end.
constexpr int64_t kCheckMarkMargin = 4;

}  // namespace

void VL2Theme::drawCheckMark(VL2Graphics& g, const platform::Rect& spot) {
    // The stamp's area is in whole units, so a spot with any fractional edge is drawn directly to
    // keep its exact position.
    const bool whole = std::trunc(spot.Left) == spot.Left && std::trunc(spot.Top) == spot.Top &&
                       std::trunc(spot.Width) == spot.Width && std::trunc(spot.Height) == spot.Height;
    if (!whole) {
        drawCheckMarkLines(g, spot);
        return;
    }
    // A register shows a mark on most rows: it is drawn once per size and colour, then copied.
    const int64_t m = kCheckMarkMargin;
    const auto left = static_cast<int64_t>(spot.Left), top = static_cast<int64_t>(spot.Top);
    const auto width = static_cast<int64_t>(spot.Width), height = static_cast<int64_t>(spot.Height);
    // The area is the spot grown by the margin on each side: (10, 20, 12, 12) becomes (6, 16, 20,
    // 20). The painter rebuilds the spot from the stamp's corner plus the margin, so the lines
    // land where direct drawing would put them.
    g.DrawStamp("check mark", left - m, top - m, width + 2 * m, height + 2 * m,
                [width, height](VL2Graphics& stamp, int64_t stampLeft, int64_t stampTop) {
                    drawCheckMarkLines(stamp, platform::Rect(double(stampLeft + m), double(stampTop + m),
                                                             double(width), double(height)));
                });
}

VL2DefaultTheme::VL2DefaultTheme() {
    // All three fonts start at the default size without underline or italic; only the bold one
    // differs from the control font.
    ControlFont = VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/false, /*underline=*/false,
                                        /*italic=*/false);
    SmallControlFont = VL2Font::FontWithName("SmallSystem", VL2Font::DefaultSize, /*bold=*/false,
                                             /*underline=*/false, /*italic=*/false);
    BoldControlFont = VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/true, /*underline=*/false,
                                            /*italic=*/false);
}
