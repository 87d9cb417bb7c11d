#include "app/CrashLog.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace PWKCrashLog {

namespace {

constexpr const char* kOpeningMarker = "> =======================================";
constexpr const char* kClosingMarker = "======================================= <";

// Letters, digits, "_" and every byte of a multi-byte UTF-8 character make up words.
bool isWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

// Whether the secret stands at `at` in the text as a whole word: no word character runs on into it from either
// side. A side where the secret itself ends in a separator ("...=") needs no boundary.
bool standsAsWord(const std::string& text, size_t at, const std::string& secret) {
    if (text.compare(at, secret.size(), secret) != 0) return false;
    const size_t end = at + secret.size();
    if (isWordByte(secret.front()) && at > 0 && isWordByte(text[at - 1])) return false;
    if (isWordByte(secret.back()) && end < text.size() && isWordByte(text[end])) return false;
    return true;
}

}  // namespace

ExceptionReport ExceptionReport::describe(const std::exception_ptr& exception) {
    ExceptionReport report;
    try {
        std::rethrow_exception(exception);
    } catch (const platform::RuntimeException& e) {
        report = {e.className(), e.message(), e.errorNumber(), e.stack()};
    } catch (const std::exception& e) {
        report.className = platform::dottedTypeName(typeid(e).name());
        report.message = e.what();
    } catch (...) {
        report.className = "unknown exception";
    }
    return report;
}

ExceptionReport ExceptionReport::withoutSecrets(std::vector<std::string> secrets) const {
    std::erase(secrets, std::string());
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // One pass from the left, so a secret is never looked for inside the text that replaced another.
    auto hide = [&secrets](const std::string& text) {
        std::string shown;
        for (size_t at = 0; at < text.size();) {
            auto found = std::find_if(secrets.begin(), secrets.end(),
                                      [&](const std::string& secret) { return standsAsWord(text, at, secret); });
            if (found == secrets.end()) {
                shown += text[at++];
            } else {
                shown += kHiddenText;
                at += found->size();
            }
        }
        return shown;
    };
    // The frames name code (binary paths, symbols, offsets and addresses), never data, so no secret stands there;
    // looking for a short one in them could only point at it ("libc.so.6").
    ExceptionReport hidden = *this;
    hidden.message = hide(message);
    return hidden;
}

std::string fileNameFor(const platform::Date& when) {
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d%02d%02d.text", when.year(), when.month(), when.day(),
                  when.hour(), when.minute(), when.second());
    return name;
}

std::vector<std::string> recordLines(const ExceptionReport& report, const VersionTexts& version,
                                     const platform::Date& when) {
    std::string stack;
    for (size_t i = 0; i < report.stack.size(); ++i) stack += (i ? "\n" : "") + report.stack[i];
    return {kOpeningMarker,
            "Penwick " + version.shortVersion,
            "Version: " + version.numbers,
            "Date: " + when.sqlDateTime(),
            "Exception: " + report.className,
            "Message: " + report.message,
            "Code: " + std::to_string(report.errorNumber),
            stack,
            kClosingMarker};
}

std::filesystem::path writeRecord(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                                  const platform::Date& when) {
    std::filesystem::path file = folder / fileNameFor(when);
    std::string record;
    for (const std::string& line : lines) record += line + '\n';
    platform::files::appendToPrivateFile(file, record);
    return file;
}

std::string dialogMessage(const ExceptionReport& report) {
    return "An " + report.className + " error occurred that was not properly handled.";
}

std::string dialogExplanation(const std::string& fileName) {
    return "A crash log has been created called:\n\n" + fileName +
           "\n\nPlease report this error and provide the log file to support for further investigation.";
}

std::string dialogExplanationWithoutLog(const std::string& reason) {
    return "No crash log could be written (" + reason +
           ").\n\nPlease report this error to support; the details were written to the program's standard error.";
}

}  // namespace PWKCrashLog
