#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Variant.h"
#include "viewkit/theme/VL2Theme.h"

class VL2Graphics;

// Implemented by the application base, which holds the current theme and hands a theme change on to every
// window that hosts views. The drawing layer reaches it through the registered application object
// (Vorlen2Engine::VL2ApplicationObject), so it needs nothing of the views.
class VL2ThemeApplication {
public:
    virtual ~VL2ThemeApplication() = default;

    virtual std::shared_ptr<VL2Theme> applicationTheme() = 0;
    virtual void setApplicationTheme(std::shared_ptr<VL2Theme> theme) = 0;
    // Tells every window that hosts views about the current theme and has it repainted.
    virtual void RefreshTheme() = 0;
};

// The application-wide theme entry points. They keep no state: the current theme is the application object's.
// Without an application object they raise NilObjectException; an application object that is not the application
// base raises IllegalCastException.
namespace Vorlen2Theme {

// Makes the theme (null too) the application's current theme and refreshes every window; installing the
// current theme again repeats the refresh.
void VL2Theme_ChangeTheme(const std::shared_ptr<VL2Theme>& theme);

// The application's current theme; NilObjectException when there is none.
std::shared_ptr<VL2Theme> CurrentTheme();

// Has the current theme draw the part (VL2ThemeParts.h) into g, whose origin is the control's top-left corner and
// whose size is the part's area. Controls pass state 0: the themes work the state out from the control.
void VL2Theme_DrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                       const platform::VariantArray& params);

// The combo field's menu button: a rounded fill in the current theme's PrimaryColor (the pressed colour of it when
// held with the pointer within, DisabledPrimaryColor when not enabled) with a small down arrow, drawn at g's origin
// in the rectangle's width and height; its left and top are not used, so callers clip g to the button first. The
// fill spans (0, 1, W - 2, H - 2) with corner arcs of CornerRadius - 1; the arrow is 8 x 4 at (W / 2 - 5, H / 2 -
// 1), in the text colour for PrimaryColor, or, pressed, the text colour for the fill's base colour darkened by 20 %.
void DrawComboMenuButton(const std::shared_ptr<VL2Graphics>& g, const platform::Rect& rect, bool held, bool within,
                         bool enabled);

}  // namespace Vorlen2Theme
