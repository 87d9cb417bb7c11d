/*
 * Keeps the one installed PWKRemoteEntryScreens maker in a function-local static. installed()
 * reads it and install() replaces it.
 */
#include "screens/sidebar/PWKRemoteEntryScreens.h"

namespace {

std::shared_ptr<PWKRemoteEntryScreens>& installedScreens() {
    static std::shared_ptr<PWKRemoteEntryScreens> screens;
    return screens;
}

}  // namespace

std::shared_ptr<PWKRemoteEntryScreens> PWKRemoteEntryScreens::installed() { return installedScreens(); }

void PWKRemoteEntryScreens::install(std::shared_ptr<PWKRemoteEntryScreens> screens) {
    installedScreens() = std::move(screens);
}
