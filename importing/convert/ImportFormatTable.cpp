// The program's kinds of import file and, for each, its check and conversion (see importing/assistant/ImportFormats.h).

#include "importing/assistant/ImportFormats.h"
#include "importing/convert/CSVConversion.h"
#include "importing/convert/LegacyImport.h"
#include "importing/convert/QIFImport.h"
#include "importing/convert/Version2Import.h"

namespace ImportSupport {

std::vector<std::pair<FileKind, ImportFormat>> standardImportFormats() {
    return {
        {FileKind::Version2,
         ImportFormats::forReader<FileFormatV2::Account>(Version2Import::check, Version2Import::convert)},
        {FileKind::Version3, LegacyImport::formatV3()},
        {FileKind::Version33, LegacyImport::formatV33()},
        {FileKind::QIF, QIFImport::format()},
        {FileKind::CSV, CSVConversion::format()},
    };
}

}  // namespace ImportSupport
