#include "importing/legacy/common/DocumentException.h"
#include "importing/legacy/v3/StorageController.h"
#include "tests/fuzz/LegacyFuzzSupport.h"

namespace fuzztargets {

// The input as a version-3 document: the controller's check, the settings the migration reads, and the import road
// into the import batch's rows. Only DocumentException may leave the reading; the document stays as it was, alone in
// its folder.
void fuzzV3(std::string_view bytes) {
    const legacy::DocumentFile document(bytes, "Fuzz.pwkd");
    {
        auto controller = platform::make<FileFormatV3::StorageController>();
        controller->initWithFile(document.file());
        const int64_t code = controller->checkOrUpdateVersion();
        PENWICK_FUZZ_CHECK(code == 0 || code == 1 || code == 2 || code == 3 || code == 11);
        try {
            auto preferences = controller->preferences();
            (void)preferences->alternateRowColorInLists();
            (void)preferences->currencySymbolCode();
            (void)preferences->currencySymbolOrder();
            auto remote = controller->syncEntrySettings();
            (void)remote->enabled();
            (void)remote->username();
            (void)remote->securityPin();
            legacy::convertAndCheck(ImportSupport::LegacyImport::recordsOf(*controller, legacy::importDay()));
        } catch (const LegacyDocument::DocumentException& e) {
            PENWICK_FUZZ_CHECK(!e.message().empty());
        }
        PENWICK_FUZZ_CHECK(controller->errors.empty());
    }
    PENWICK_FUZZ_CHECK(platform::files::readBytes(document.file()) == bytes);
    PENWICK_FUZZ_CHECK(document.alone());
}

}  // namespace fuzztargets
