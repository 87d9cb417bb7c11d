#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/Version.h"

// The version service's answer to the update check: at status 200 a JSON object whose members "version" (the
// four-part dotted text), "date" (an SQL date, used for nothing else) and "info" (the address of a page about the
// version) are all texts.
//
// Rules: any other status, a body that is no JSON object, a missing or non-text member, a version text that
// Version refuses or a date that does not read give no update; so does a version that is not above the running
// one. Reading never raises.
namespace CheckForUpdate {

struct NewerVersion {
    // The version in dotted form as Version writes it.
    std::string version;
    std::string moreInfoURL;
};

std::optional<NewerVersion> readVersionAnswer(int64_t status, std::string_view body, const Version& running);

}  // namespace CheckForUpdate
