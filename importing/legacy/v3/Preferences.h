#pragma once

#include <memory>

#include "importing/legacy/common/SettingsRecords.h"

// The display preferences of a version-3 document (see LegacyDocument::PreferencesBase). The controller makes
// one on first use and keeps it; it refers to its controller weakly.
namespace FileFormatV3 {

class StorageController;

class Preferences : public LegacyDocument::PreferencesBase {
public:
    void initWithStorageController(const std::shared_ptr<StorageController>& controller);
    std::shared_ptr<StorageController> storageController() const;
};

}  // namespace FileFormatV3
