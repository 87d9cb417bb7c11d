/*
 * Turns the version service's status and body into a newer version or none, rejecting step by
 * step: the status first, then the JSON shape and member types, then the version text, the date
 * and the ranking against the running version. The result carries the offered version rewritten in
 * dotted form together with the "info" text.
 */
#include "remote/answers/UpdateAnswer.h"

#include <nlohmann/json.hpp>

#include "platform/Date.h"

namespace CheckForUpdate {

namespace {

constexpr int64_t kStatusOK = 200;

}  // namespace

std::optional<NewerVersion> readVersionAnswer(int64_t status, std::string_view body, const Version& running) {
    if (status != kStatusOK) return std::nullopt;
    // With exceptions off, malformed JSON comes back as a discarded value, which the next line
    // checks.
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    for (const char* member : {"version", "date", "info"}) {
        auto it = answer.find(member);
        if (it == answer.end() || !it->is_string()) return std::nullopt;
    }
    std::optional<Version> offered;
    try {
        offered = Version(answer["version"].get<std::string>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!platform::Date::fromSQL(answer["date"].get<std::string>())) return std::nullopt;
    // Only a positive comparison passes, so an offered version equal to the running one gives no
    // update.
    if (offered->Operator_Compare(running) <= 0) return std::nullopt;
    return NewerVersion{offered->ToDotNotationString(), answer["info"].get<std::string>()};
}

}  // namespace CheckForUpdate
