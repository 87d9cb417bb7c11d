// The program's kinds of import file and, for each, its check and conversion (see importing/assistant/ImportFormats.h).

#include "importing/assistant/ImportFormats.h"
#include "importing/convert/CSVConversion.h"
#include "importing/convert/LegacyImport.h"
#include "importing/convert/QIFImport.h"
#include "importing/convert/Version2Import.h"

namespace ImportSupport {

namespace {

// A check that opens no reader and leaves one text.
ImportFormat::Check refusingCheck(const char* text) {
    return [text](ImportSession& session) { session.errors.emplace_back(text); };
}

// Documents of version 3.3 cannot be read yet; the text is the one their version check gives for a version
// it cannot verify.
constexpr const char* kCannotVerifyVersion = "Cannot verify version: error 3";

}  // namespace

std::vector<std::pair<FileKind, ImportFormat>> standardImportFormats() {
    return {
        {FileKind::Version2,
         ImportFormats::forReader<FileFormatV2::Account>(Version2Import::check, Version2Import::convert)},
        {FileKind::Version3, LegacyImport::formatV3()},
        {FileKind::Version33, ImportFormat{refusingCheck(kCannotVerifyVersion), nullptr, nullptr}},
        {FileKind::QIF, QIFImport::format()},
        {FileKind::CSV, CSVConversion::format()},
    };
}

}  // namespace ImportSupport
