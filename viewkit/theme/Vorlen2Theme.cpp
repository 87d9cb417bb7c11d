#include "viewkit/theme/Vorlen2Theme.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"

namespace Vorlen2Theme {

void VL2Theme_ChangeTheme(const std::shared_ptr<VL2Theme>& theme) {
    auto object = platform::require(Vorlen2Engine::VL2ApplicationObject(), "There is no application object.");
    auto application = std::dynamic_pointer_cast<VL2ThemeApplication>(object);
    if (!application) throw platform::IllegalCastException("The application object is not the application base.");
    application->setApplicationTheme(theme);
    application->RefreshTheme();
}

}  // namespace Vorlen2Theme
