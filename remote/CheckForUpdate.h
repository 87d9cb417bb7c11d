#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The update check: asks the version service whether a newer version of the program exists.
//
// Rules:
// - DoCheckForUpdate sends a GET without body to versionCheckAddress(), read afresh at each check, through the
//   application's web-request session (WebServices.h), and returns at once; the outcome arrives on the main loop;
// - while a check with a live delegate is under way, another DoCheckForUpdate is dropped without any report;
// - the outcome is an update only for a status-200 answer that names a version above the running one with a
//   date and a page (answers/UpdateAnswer.h); everything else, a request that got no answer or an address the
//   client refuses included, is NoUpdate with the check's silent flag;
// - the delegate, held weakly, hears every outcome and is then let go. Without one (or once it is gone) the
//   check reports in dialogs: "An newer version is available for download." with "More Info" (which opens the
//   page when it is an absolute http or https address) and "Cancel"; "No Update Found." unless silent.
//
// Everything runs on the main thread.
namespace CheckForUpdate {

// The outcome of a check.
struct UpdateValues {
    bool hasUpdate = false;
    std::string moreInfoURL;
    bool silentCheck = false;
    std::string updatedVersion;

    static UpdateValues NoUpdate(bool silent) {
        UpdateValues values;
        values.silentCheck = silent;
        return values;
    }
    static UpdateValues UpdateFound(std::string version, std::string moreInfoURL, bool silent) {
        return UpdateValues{.hasUpdate = true,
                            .moreInfoURL = std::move(moreInfoURL),
                            .silentCheck = silent,
                            .updatedVersion = std::move(version)};
    }
};

class CheckForUpdateDelegate {
public:
    virtual ~CheckForUpdateDelegate() = default;
    virtual void checkForUpdateDidFinish(const UpdateValues& values) = 0;
};

inline constexpr const char* kUpdateAvailableMessage = "An newer version is available for download.";
inline constexpr const char* kNoUpdateMessage = "No Update Found.";

// Starts a check and returns at once (see the rules above).
void DoCheckForUpdate(bool silent, const std::shared_ptr<CheckForUpdateDelegate>& delegate);
// True while a check with a live delegate is under way.
bool isChecking();
// The address of the version request: the setting "update_check_address" (PWKServiceSettings), by default
// "https://www.quenlo.com/api/version/penwick/desktop".
std::string versionCheckAddress();
// The address the check under way (or the last one) asked; empty before the first check.
const std::string& requestedAddress();

// The session's two handlers, reached only through the check.
void VersionCheckFinished(int64_t status, const std::string& content);
void VersionCheckFailed();

}  // namespace CheckForUpdate
