#include "app/CheckForUpdate.h"

#include "domain/App.h"
#include "domain/ServiceSettings.h"
#include "platform/MainLoop.h"

namespace CheckForUpdate {

namespace {

// The delivery of the check under way; a check whose delivery was dropped with its loop counts as ended.
platform::CallId runningCheck = 0;
std::string lastAddress;

}  // namespace

void DoCheckForUpdate(bool silent, const std::shared_ptr<CheckForUpdateDelegate>& delegate) {
    if (!delegate || isChecking()) return;
    lastAddress = versionCheckAddress();
    runningCheck = platform::MainLoop::post(0, [silent, delegate] {
        runningCheck = 0;
        delegate->checkForUpdateDidFinish(UpdateValues::NoUpdate(silent));
    });
}

std::string versionCheckAddress() { return PWKServiceSettings(App().settings()).updateCheckAddress(); }

const std::string& requestedAddress() { return lastAddress; }

bool isChecking() { return runningCheck != 0 && platform::MainLoop::isPending(runningCheck); }

}  // namespace CheckForUpdate
