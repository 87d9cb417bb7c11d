#include "viewkit/theme/Vorlen2Theme.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"

namespace Vorlen2Theme {

namespace {

std::shared_ptr<VL2ThemeApplication> themeApplication() {
    auto object = platform::require(Vorlen2Engine::VL2ApplicationObject(), "There is no application object.");
    auto application = std::dynamic_pointer_cast<VL2ThemeApplication>(object);
    if (!application) throw platform::IllegalCastException("The application object is not the application base.");
    return application;
}

}  // namespace

void VL2Theme_ChangeTheme(const std::shared_ptr<VL2Theme>& theme) {
    auto application = themeApplication();
    application->setApplicationTheme(theme);
    application->RefreshTheme();
}

std::shared_ptr<VL2Theme> CurrentTheme() {
    return platform::require(themeApplication()->applicationTheme(), "The application has no current theme.");
}

void VL2Theme_DrawPart(const std::shared_ptr<VL2Graphics>& g, const std::string& part, int64_t state,
                       const platform::VariantArray& params) {
    CurrentTheme()->drawPart(g, part, state, params);
}

}  // namespace Vorlen2Theme
