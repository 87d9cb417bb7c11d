#include "register/PWKSidebarController.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "register/PWKMenuValidation.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2ContainerView.h"

namespace {

void beep() { platform::PlatformApplication::current().services().beep(); }

}  // namespace

void PWKSidebarController::loadView() {
    auto column = platform::make<VL2ContainerView>();
    column->Resize(SidebarWidth, 0, /*refresh=*/false);
    setView(column);
}

bool PWKSidebarController::validateMenuItem(const std::string& action) {
    if (action == "newAccount") return true;
    if (action == "showAccountInformation" || action == "deleteAccount") return selectedAccount() != nullptr;
    return false;
}

void PWKSidebarController::newAccount() { beep(); }

void PWKSidebarController::showAccountInformation() {
    if (!selectedAccount()) beep();
}

void PWKSidebarController::deleteAccount() {
    if (!selectedAccount()) beep();
}

VL2Action PWKSidebarController::findAction(const std::string& name) {
    using Self = PWKSidebarController;
    static const VL2ActionTable<Self> actions{
        {"newAccount",
         [](Self& self, const platform::VariantArray&) {
             self.newAccount();
             return platform::Variant();
         }},
        {"showAccountInformation",
         [](Self& self, const platform::VariantArray&) {
             self.showAccountInformation();
             return platform::Variant();
         }},
        {"deleteAccount",
         [](Self& self, const platform::VariantArray&) {
             self.deleteAccount();
             return platform::Variant();
         }},
        {"validateMenuItem", [](Self& self, const platform::VariantArray& args) {
             return platform::Variant(self.validateMenuItem(PWKMenuItemArgument(args)->actionSelector));
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
