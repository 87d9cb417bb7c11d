// The program's kinds of import file and, for each, its check and conversion (see importing/assistant/ImportFormats.h).
// A kind whose reader is not part of the program yet has a check that says so and opens nothing.

#include "importing/assistant/ImportFormats.h"
#include "importing/convert/QIFImport.h"

namespace ImportSupport {

namespace {

// A check that opens no reader and leaves one text.
ImportFormat::Check refusingCheck(const char* text) {
    return [text](ImportSession& session) { session.errors.emplace_back(text); };
}

// Documents of versions 3 and 3.3 cannot be opened yet; the text is the one their version check gives for a version
// it cannot verify.
constexpr const char* kCannotVerifyVersion = "Cannot verify version: error 3";
constexpr const char* kNotReadableYet = "Files of this kind cannot be imported yet.";

}  // namespace

std::vector<std::pair<FileKind, ImportFormat>> standardImportFormats() {
    return {
        {FileKind::Version2, ImportFormat{refusingCheck(kNotReadableYet), nullptr, nullptr}},
        {FileKind::Version3, ImportFormat{refusingCheck(kCannotVerifyVersion), nullptr, nullptr}},
        {FileKind::Version33, ImportFormat{refusingCheck(kCannotVerifyVersion), nullptr, nullptr}},
        {FileKind::QIF, QIFImport::format()},
        {FileKind::CSV, ImportFormat{refusingCheck(kNotReadableYet), nullptr, nullptr}},
    };
}

}  // namespace ImportSupport
