#pragma once

#include <memory>

#include "platform/ui/PlatformApplication.h"

namespace platform::gtk {

// The application's identifier on the desktop.
inline constexpr const char* kApplicationId = "com.quenlo.penwick";

// Opens the display and makes the GTK desktop application, named "penwick" on the desktop (GTK takes its own
// command-line options out of argc/argv). Answers null after saying on standard error that no display could be
// opened.
std::unique_ptr<PlatformApplication> openDesktop(int* argc, char*** argv);

}  // namespace platform::gtk
