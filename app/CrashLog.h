#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Date.h"

// The crash log: one plain-text file per second of crash time in the crash-log folder, named
// "YYYY-MM-DD-HHMMSS.text" and appended to when a second crash falls in the same second. It tells of paths and
// exception texts, so it is readable by its owner only (0600) whatever the umask. A record is nine lines
// (more when the message or the stack has line breaks), from "> " and 39 "=" to 39 "=" and " <", with nothing
// between records. Only what the exception carries is written: its class, message, error number and stack, never
// a setting; and a secret (the remote-entry token or PIN) that the message happens to carry as a whole word is
// replaced by kHiddenText before the record is made (ExceptionReport::withoutSecrets). Only whole words of the
// message are hidden, and the stack, which names code and never data, is written whole: a short PIN must not blank
// every matching digit of addresses, numbers and library names and so show the reader what it is. The program
// raises no message that holds the PIN.
//
// Failures: a file that cannot be opened or written raises platform::IOException with the system's reason; the
// record may then be incomplete.
namespace PWKCrashLog {

// What the log tells of an exception. A platform::RuntimeException gives all four; another std::exception its
// dotted class name and what(); anything else the class name "unknown exception".
struct ExceptionReport {
    std::string className;
    std::string message;
    int64_t errorNumber = 0;
    std::vector<std::string> stack;

    static ExceptionReport describe(const std::exception_ptr& exception);
    // A copy whose message shows kHiddenText wherever one of the secrets stood as a whole word (neither preceded
    // nor followed by a letter, digit, "_" or non-ASCII character that runs on into it); the stack is kept as it
    // is. Empty secrets are skipped, and a longer secret is replaced before a shorter one it contains.
    ExceptionReport withoutSecrets(std::vector<std::string> secrets) const;
};

constexpr const char* kHiddenText = "(hidden)";

// The running version as the record writes it.
struct VersionTexts {
    std::string shortVersion;  // "4.0.1"
    std::string numbers;       // "4.0.1.0"
};

// "2024-03-07-091502.text".
std::string fileNameFor(const platform::Date& when);
// The record's lines, without line ends.
std::vector<std::string> recordLines(const ExceptionReport& report, const VersionTexts& version,
                                     const platform::Date& when);
// Appends the record to (or creates) the file of that time in the folder; answers the file's path.
std::filesystem::path writeRecord(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                                  const platform::Date& when);

// The crash dialog's texts.
std::string dialogMessage(const ExceptionReport& report);
std::string dialogExplanation(const std::string& fileName);
// The explanation when no log could be written, with the reason; the record went to standard error.
std::string dialogExplanationWithoutLog(const std::string& reason);

}  // namespace PWKCrashLog
