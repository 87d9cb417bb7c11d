#pragma once

#include <memory>

#include "viewkit/theme/VL2Theme.h"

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

namespace Vorlen2Theme {

// Makes the theme (null too) the application's current theme and refreshes every window; installing the
// current theme again repeats the refresh. Without an application object NilObjectException; an application
// object that is not the application base IllegalCastException.
void VL2Theme_ChangeTheme(const std::shared_ptr<VL2Theme>& theme);

}  // namespace Vorlen2Theme
