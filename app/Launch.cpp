#include "app/Launch.h"

#include "app/PenwickApplication.h"
#include "app/PenwickFileTypes.h"
#include "platform/MainLoop.h"

int runPenwick(platform::PlatformApplication& desktop, const std::vector<std::string>& documentPaths) {
    PenwickFileTypes::_Initialize();
    auto application = platform::make<PenwickApplication>();
    platform::MainLoop::setUnhandledExceptionHandler(
        [&desktop](std::exception_ptr exception) { return desktop.notifyUnhandledException(exception); });
    for (const std::string& path : documentPaths) {
        platform::MainLoop::post(0, [&desktop, path] { desktop.notifyDocumentOpened(path); });
    }
    int status = desktop.run();
    platform::MainLoop::setUnhandledExceptionHandler(nullptr);
    return status;
}
