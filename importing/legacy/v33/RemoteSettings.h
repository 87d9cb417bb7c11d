#pragma once

#include <memory>

#include "importing/legacy/common/SettingsRecords.h"

// The remote-entry settings of a version-3.3 document (see LegacyDocument::RemoteSettingsBase): nothing cached,
// every getter reads the document.
namespace FileFormatV33 {

class StorageController;

class RemoteSettings : public LegacyDocument::RemoteSettingsBase {
public:
    void initWithStorageController(const std::shared_ptr<StorageController>& controller);
};

}  // namespace FileFormatV33
