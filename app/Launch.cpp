#include "app/Launch.h"

#include "app/PenwickApplication.h"
#include "app/PenwickFileTypes.h"
#include "platform/MainLoop.h"
#include "viewkit/controls/VL2ButtonControlsCoding.h"

int runPenwick(platform::PlatformApplication& desktop, const std::vector<std::string>& documentPaths) {
    PenwickFileTypes::_Initialize();
    Vorlen2Engine::VL2DeclareControlCodingClasses();
    auto application = platform::make<PenwickApplication>();
    platform::MainLoop::setUnhandledExceptionHandler(
        [&desktop](std::exception_ptr exception) { return desktop.notifyUnhandledException(exception); });
    // One call for all, so each request is answered after the one before it (a refusal waits for its button).
    if (!documentPaths.empty()) {
        platform::MainLoop::post(0, [&desktop, documentPaths] {
            for (const std::string& path : documentPaths) desktop.notifyDocumentOpened(path);
        });
    }
    int status = desktop.run();
    platform::MainLoop::setUnhandledExceptionHandler(nullptr);
    return status;
}
