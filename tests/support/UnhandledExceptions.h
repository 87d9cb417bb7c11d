#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Installs a main-loop handler (platform::MainLoop::setUnhandledExceptionHandler) that collects the messages of
// the exceptions reaching it into `messages`, so that a test can check them instead of the program ending. Only
// std::exception is collected; anything else stays unhandled. `messages` must outlive the handler: a fixture
// removes it in TearDown with setUnhandledExceptionHandler(nullptr).
void collectUnhandledExceptions(std::vector<std::string>& messages);

}  // namespace testsupport
