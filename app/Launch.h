#pragma once

#include <string>
#include <vector>

#include "platform/ui/PlatformApplication.h"

// Runs the program on a desktop application made by a backend (GTK for the program): registers the document
// type, makes the application object, hands every exception nothing caught to it, turns each path of the
// command line into an open-document request delivered once the main loop runs, and runs the loop. Answers the
// exit status.
int runPenwick(platform::PlatformApplication& desktop, const std::vector<std::string>& documentPaths);
