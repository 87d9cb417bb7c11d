#pragma once

namespace platform::gtk {

// The application's identifier on the desktop.
inline constexpr const char* kApplicationId = "com.quenlo.penwick";

// Runs the GTK application: opens the main window and runs the main loop until the window closes.
// Answers the process exit status: 0 after a normal end, non-zero when no display could be opened
// (with a message on standard error).
int runApplication(int argc, char** argv);

}  // namespace platform::gtk
