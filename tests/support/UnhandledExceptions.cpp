/*
 * Turns exceptions that reach the main loop into messages that a test can check.
 */
#include "tests/support/UnhandledExceptions.h"

#include <exception>

#include "platform/MainLoop.h"

namespace testsupport {

void collectUnhandledExceptions(std::vector<std::string>& messages) {
    platform::MainLoop::setUnhandledExceptionHandler([&messages](std::exception_ptr exception) {
        try {
            // Rethrowing is how the handler reads e.what() out of the opaque exception_ptr.
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            messages.push_back(e.what());
        }
        return true;
    });
}

}  // namespace testsupport
