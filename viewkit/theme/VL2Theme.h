#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Shapes.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2ThemeParts.h"

class VL2Graphics;

// How the controls the framework draws itself look: a palette of named colours, three control fonts, a corner
// radius, the overlay-scroll-bar switch and the push-button shadow, the rules that derive text, pressed and row
// sizes from them, and the part-drawing protocol. Exactly one theme is current: the application object's Theme.
//
// Part drawing: a control hands the current theme a part name and a parameter list whose first element is the
// control itself (Vorlen2Theme::VL2Theme_DrawPart); drawPart raises Event_PerformDrawPart, and a concrete theme
// handles it with dispatchPart, which converts the parameters and calls its drawing operation. The base draws
// nothing and sets no fonts; the concrete themes set the fonts.
//
// Failures: a rule that needs a font the theme lacks raises NilObjectException (OffsetFontSize keeps the fonts it
// replaced before); the dispatch raises IllegalCastException for a parameter of the wrong kind (VL2ThemeParts.h)
// and NilObjectException for a missing hot-spot dictionary. An unknown part name draws nothing.
class VL2Theme : public platform::Object {
public:
    VL2Theme();

    // ---- rules ----
    // Pressed &hCCCCCC, On &hB3B3B3, any other state &hFAFAFA.
    virtual platform::Color controlBackgroundColor(int64_t state);
    // Raises Event_PerformDrawPart with the same arguments.
    virtual void drawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                          const platform::VariantArray& params);
    // Draws nothing and answers false.
    virtual bool DrawView(const std::shared_ptr<platform::Object>& view);
    // The element at index, or Nil when the index lies outside the list.
    virtual platform::Variant getParam(const platform::VariantArray& params, int64_t index);
    // Replaces the three fonts by their names at the system size plus offset points (bold stays bold); offsets
    // never accumulate, and 0 returns them to the system size. Repaints nothing.
    virtual void OffsetFontSize(int64_t offset);
    // Each channel multiplied by 1 - 0.3 and truncated; opaque.
    virtual platform::Color PressedColor(platform::Color color);
    // DarkTextColor on a light background (luminance above 0.3; a clear one counts by its channels), else
    // LightTextColor; at 65 % opacity.
    virtual platform::Color SecondaryTextColor(platform::Color background);
    // The list row height for the control font: trunc((Height + Margin) x 1.1).
    virtual int64_t StandardTableRowHeight();
    // DarkTextColor on a clear background or one whose luminance is above 0.3, else LightTextColor.
    virtual platform::Color StandardTextColor(platform::Color background);

    // ---- drawing operations, called by dispatchPart; the base draws nothing ----
    using RectList = std::vector<std::shared_ptr<platform::Rect>>;
    virtual void DrawPopupMenu(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PopupMenuPart>& popup,
                               bool down, bool mouseWithin) {}
    // downFrame: the rectangle of the press in progress, null when none.
    virtual void DrawPushButton(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PushButtonPart>& button,
                                const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) {}
    virtual void DrawScrollbar(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2ScrollbarPart>& bar) {}
    // spots: the button's hot spots ("label", "picture"); style: VL2StateButtonPart::CheckboxStyle or
    // RadioButtonStyle.
    virtual void DrawStateButton(const std::shared_ptr<VL2Graphics>& g,
                                 const std::shared_ptr<VL2StateButtonPart>& button, const RectList& spots,
                                 const std::string& label, int64_t style, int64_t value,
                                 const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) {}

    platform::Color BackgroundColor{0xFFFFFF};
    std::shared_ptr<VL2Font> BoldControlFont;
    platform::Color ContentBackgroundColor{0xFFFFFF};
    platform::Color ContentBorderColor{0xD9D9D9};
    platform::Color ContentBorderShadowColor{0x22929292};
    std::shared_ptr<VL2Font> ControlFont;
    double CornerRadius = 6.0;
    platform::Color DarkTextColor{0x191919};
    platform::Color DisabledPrimaryColor{0x000000};
    platform::Color DisabledSecondaryColor{0x000000};
    platform::Color LightTextColor{0xFFFEFE};
    bool OverlayScrollbars = true;
    platform::Color PanelSeparatorColor{0xD9D9D9};
    platform::Color PrimaryBarColor{0xFFFFFF};
    platform::Color PrimaryColor{0x0096FF};
    platform::Color PrimaryPanelColor{0xF0F0F0};
    std::shared_ptr<platform::ShadowBrush> PushButtonShadow;
    platform::Color SecondaryBarColor{0xEBEBF0};
    std::shared_ptr<VL2Font> SmallControlFont;
    platform::Color TableRowAlternateColor{0xFF000000};
    platform::Color TableRowColor{0xFF000000};
    // The desktop's selection colour when the theme was made (platform::desktopSelectionColor).
    platform::Color TextSelectionColor;

protected:
    // Raised by drawPart; the base does nothing.
    virtual void Event_PerformDrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                                       const platform::VariantArray& params) {}
    // The concrete themes' handler of Event_PerformDrawPart: picks the drawing operation by the part name
    // ("push_button", then "checkbox" or "radio_button", then "popup_menu", then "scroll_bar") and converts the
    // parameters as VL2ThemeParts.h describes; any other name draws nothing.
    void dispatchPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part,
                      const platform::VariantArray& params);

    // ---- helpers of the drawing operations ----
    // A computed coordinate as a whole number: truncated toward zero.
    static int64_t truncated(double value) { return static_cast<int64_t>(value); }
    // The tag of a hot spot as text; a spot that is not a VL2TagRect raises IllegalCastException, a null one
    // NilObjectException.
    static std::string spotTag(const std::shared_ptr<platform::Rect>& spot);
    // The direction of a scroll bar's arrow (VL2Graphics::ArrowUp, ...) for its decrement or increment spot, or
    // NoArrow for an orientation that is neither vertical nor horizontal.
    static constexpr int64_t NoArrow = -1;
    static int64_t scrollArrowDirection(int64_t orientation, bool decrement);
    // The check mark of a check box in the colour in force, with a pen of 2: from three units inside the spot's
    // top-left corner down to one unit below its centre, then up to one unit left of its right edge and one unit
    // above its top.
    static void drawCheckMark(VL2Graphics& g, const platform::Rect& spot);
};

// The built-in theme, used when the application brings none: the base palette and the platform's system
// fonts at their default sizes. It draws the parts flat: fills by controlBackgroundColor, one-pixel outlines in
// PanelSeparatorColor, fixed corners of 6 and small arrows; captions sit one unit up and left of centre. A state
// button that is not Editable gets no box or circle, only its mark or dot.
class VL2DefaultTheme : public VL2Theme {
public:
    VL2DefaultTheme();

    void DrawPopupMenu(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PopupMenuPart>& popup, bool down,
                       bool mouseWithin) override;
    void DrawPushButton(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PushButtonPart>& button,
                        const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) override;
    void DrawScrollbar(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2ScrollbarPart>& bar) override;
    void DrawStateButton(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2StateButtonPart>& button,
                         const RectList& spots, const std::string& label, int64_t style, int64_t value,
                         const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) override;

protected:
    void Event_PerformDrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                               const platform::VariantArray& params) override {
        dispatchPart(g, part, params);
    }
};
