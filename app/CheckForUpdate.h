#pragma once

#include <memory>
#include <string>

// The update check as the main window uses it. Only its least form is built so far: no request is sent, and
// every check ends, on the main loop, as "no update" (UpdateValues::NoUpdate with the check's silent flag).
// The version request goes to versionCheckAddress(), which a check reads afresh each time it starts.
//
// Rules: a check that starts while another is under way is ignored; the running check's delegate hears the
// outcome once, on the main loop, and is then let go, so the next check can start. The delegate is held
// strongly for the duration of the check. Everything runs on the main thread.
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

// Starts a check and returns at once (see the rules above). A null delegate starts nothing.
void DoCheckForUpdate(bool silent, const std::shared_ptr<CheckForUpdateDelegate>& delegate);
// True from DoCheckForUpdate until the outcome was delivered.
bool isChecking();
// The address of the version request: the setting "update_check_address" (PWKServiceSettings), by default
// "https://www.quenlo.com/api/version/penwick/desktop".
std::string versionCheckAddress();
// The address the check under way (or the last one) asked; empty before the first check.
const std::string& requestedAddress();

}  // namespace CheckForUpdate
