#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "importing/assistant/ImportSession.h"
#include "importing/migration/Migrate.h"
#include "importing/version2/RPreferences.h"

// The version-2 installation: every ".pwk" document of the folder "Penwick Accounts" (names sorted, the ending in
// any letter case; nothing else is tested, so a folder named so is taken too) becomes an account of the store,
// with its transactions and schedules, through the import's version-2 conversion. No preference is carried over:
// the preference file is read and its two currency settings asked for and dropped.
//
// All documents are read before any is converted. A document the version-2 reader refuses, or one it read but
// had to leave something of out (a row or a schedule in no form it reads), refuses the whole migration naming the
// document and the line; so does a folder that exists but cannot be read. A preference file that cannot be read
// stops nothing: its preferences are not carried over in any case. Each migrator runs once
// (Migrate::Migrator::start).
namespace Migrate {

class V2Migrator : public Migrator {
public:
    static constexpr const char* kPreferenceFileName = "Penwick Preferences";
    static constexpr const char* kAccountsFolderName = "Penwick Accounts";
    static constexpr const char* kDocumentExtension = ".pwk";
    static constexpr const char* kCurrencySymbolKey = "kPrefCurrencySymbol";
    static constexpr const char* kCurrencySymbolBeforeKey = "kPrefCurrencySymbolBefore";

    V2Migrator(std::filesystem::path preferenceFile, std::filesystem::path accountsFolder)
        : preferenceFile(std::move(preferenceFile)), accountsFolder(std::move(accountsFolder)) {}

    const std::filesystem::path preferenceFile;
    const std::filesystem::path accountsFolder;

    // The folder's documents in the order they are converted.
    static std::vector<std::filesystem::path> documentsIn(const std::filesystem::path& folder);

protected:
    void readSources() override;
    void convert() override;

private:
    std::shared_ptr<RPreferences> preferences_;
    std::vector<std::shared_ptr<ImportSupport::ImportSession>> sessions_;
};

}  // namespace Migrate
