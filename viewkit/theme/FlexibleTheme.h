#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewkit/theme/VL2Theme.h"

// The theme the application installs at start: it draws the built-in parts in the theme's own colours, so the
// application restyles every control the framework draws by setting fields. PrimaryColor fills the default push
// button and draws outlines, check marks and radio dots; BackgroundColor fills the controls; a press shows the
// pressed colour of either, which lightens dark colours and darkens light ones. Corners follow CornerRadius; a
// popup menu ends in the combo field's menu button (Vorlen2Theme::DrawComboMenuButton); the scroll bar has arrows
// and a translucent thumb only, over a translucent wash when OverlayScrollbars is off. A state button that is not
// Editable gets no box or circle, only its mark or dot when on.
//
// The constructor sets the fonts and the push-button shadow (which nothing draws); the application sets the
// colours afterwards. Failures: a nil control raises NilObjectException at its first read, a hot spot that is not
// a VL2TagRect IllegalCastException; what was drawn before stays drawn. A check box or radio button label takes
// its colour from the application's current theme, so drawing one needs an application object with a theme.
class FlexibleTheme : public VL2Theme {
public:
    FlexibleTheme();

    // A light colour (luminance above 0.3) darkened by 0.3 (each channel C - C x 0.3), any other lightened by 0.3
    // (towards white); opaque.
    platform::Color PressedColor(platform::Color color) override;
    // The outline of check boxes and radio buttons: ContentBorderColor, darkened on a light BackgroundColor (the
    // boxes' fill) and lightened on a dark one, 0.15 at a time, until it stands 3:1 from the fill by WCAG contrast
    // (at most ten steps), so that an empty box shows on white.
    platform::Color ControlOutlineColor();

    void DrawPopupMenu(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PopupMenuPart>& popup, bool down,
                       bool mouseWithin) override;
    void DrawPushButton(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2PushButtonPart>& button,
                        const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) override;
    void DrawScrollbar(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2ScrollbarPart>& bar) override;
    // The value, down frame and mouse-within flag are not read: the state is the button's ControlState.
    void DrawStateButton(const std::shared_ptr<VL2Graphics>& g, const std::shared_ptr<VL2StateButtonPart>& button,
                         const RectList& spots, const std::string& label, int64_t style, int64_t value,
                         const std::shared_ptr<platform::Rect>& downFrame, bool mouseWithin) override;

protected:
    void Event_PerformDrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                               const platform::VariantArray& params) override {
        dispatchPart(g, part, params);
    }

private:
    // The corner arcs of push buttons and popup menus.
    int64_t cornerArc() const { return truncated(CornerRadius); }
};
