/*
 * Runs one update check at a time, using file-level state that the current check shares with its
 * callbacks: the silent flag, a weak delegate and the address asked. DoCheckForUpdate records that
 * state and sends the GET. The session reports either to VersionCheckFinished, which reads the
 * answer against the running version, or to VersionCheckFailed. Both funnel into notifyComplete,
 * which lets go of the delegate and then reports either to it or in dialogs.
 */
#include "remote/CheckForUpdate.h"

#include "domain/App.h"
#include "domain/ServiceSettings.h"
#include "domain/Version.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "remote/WebServices.h"
#include "remote/answers/UpdateAnswer.h"

namespace CheckForUpdate {

namespace {

// Silent flag of the latest check started; the callbacks read it when the answer arrives.
bool silentCheck = false;
// The delegate of the check under way; let go when it reports, so an empty or expired one means none is under way.
std::weak_ptr<CheckForUpdateDelegate> updateDelegate;
std::string lastAddress;

void showUpdateDialog(const UpdateValues& values) {
    platform::MessageDialogOptions options;
    options.message = kUpdateAvailableMessage;
    options.action = {.caption = "More Info", .visible = true, .isDefault = true, .isCancel = false};
    options.cancel = {.caption = "Cancel", .visible = true, .isDefault = false, .isCancel = true};
    auto& desktop = platform::PlatformApplication::current();
    // The page opens only when the user picks "More Info" and the URL is a web page address;
    // otherwise the dialog just closes.
    if (desktop.dialogs().showMessageDialog(options) == platform::DialogResult::Action &&
        platform::isWebPageUrl(values.moreInfoURL)) {
        desktop.services().openUrl(values.moreInfoURL);
    }
}

void notifyComplete(const UpdateValues& values) {
    std::shared_ptr<CheckForUpdateDelegate> delegate = updateDelegate.lock();
    // The delegate is released before it is called, so isChecking is already false and a delegate
    // that starts a new check from checkForUpdateDidFinish is not dropped.
    updateDelegate.reset();
    if (delegate) {
        delegate->checkForUpdateDidFinish(values);
    } else if (values.hasUpdate) {
        showUpdateDialog(values);
    } else if (!values.silentCheck) {
        platform::PlatformApplication::current().dialogs().showMessageBox(kNoUpdateMessage);
    }
}

}  // namespace

void DoCheckForUpdate(bool silent, const std::shared_ptr<CheckForUpdateDelegate>& delegate) {
    // isChecking sees only a live delegate, so checks started without one are never blocked and
    // may overlap.
    if (isChecking()) return;
    silentCheck = silent;
    updateDelegate = delegate;
    // The address is read fresh from the settings on each check and kept for requestedAddress.
    lastAddress = versionCheckAddress();
    WebServices::Session::application()->Send(
        "GET", lastAddress, {}, "", "",
        [](int64_t status, const WebServices::Headers&, const std::string& content) {
            VersionCheckFinished(status, content);
        },
        [](const WebServices::RequestFailedException&) { VersionCheckFailed(); });
}

void VersionCheckFinished(int64_t status, const std::string& content) {
    std::optional<NewerVersion> newer = readVersionAnswer(status, content, Version::Current());
    // A failed or unreadable answer yields no NewerVersion and is reported as NoUpdate, carrying
    // the same silent flag as a real "no update".
    notifyComplete(newer ? UpdateValues::UpdateFound(newer->version, newer->moreInfoURL, silentCheck)
                         : UpdateValues::NoUpdate(silentCheck));
}

void VersionCheckFailed() { notifyComplete(UpdateValues::NoUpdate(silentCheck)); }

std::string versionCheckAddress() { return PWKServiceSettings(App().settings()).updateCheckAddress(); }

const std::string& requestedAddress() { return lastAddress; }

bool isChecking() { return !updateDelegate.expired(); }

}  // namespace CheckForUpdate
