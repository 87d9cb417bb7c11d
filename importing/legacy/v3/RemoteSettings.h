#pragma once

#include <memory>

#include "importing/legacy/common/SettingsRecords.h"

// The remote-entry settings of a version-3 document (see LegacyDocument::RemoteSettingsBase); the controller
// makes a new one on every syncEntrySettings call. Nothing is cached: every getter reads the document.
namespace FileFormatV3 {

class StorageController;

class RemoteSettings : public LegacyDocument::RemoteSettingsBase {
public:
    void initWithStorageController(const std::shared_ptr<StorageController>& controller);
};

}  // namespace FileFormatV3
