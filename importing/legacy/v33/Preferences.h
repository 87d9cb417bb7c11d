#pragma once

#include <memory>
#include <string>

#include "importing/legacy/common/SettingsRecords.h"

// The display and currency preferences of a version-3.3 document (see LegacyDocument::PreferencesBase). Version
// 3.3 adds the amount format pattern built from the currency settings; it is kept until the symbol code or the
// order is changed through this object.
namespace FileFormatV33 {

class StorageController;

class Preferences : public LegacyDocument::PreferencesBase {
public:
    void initWithStorageController(const std::shared_ptr<StorageController>& controller);

    // The number pattern of amounts (three sections: positive, negative, zero) with the stored symbol by the
    // stored order, compared ignoring letter case: "prefix" "\$###,##0.00;-\$###,##0.00;\$0.00", "suffix" the
    // symbol after each section, "none" "###,##0.00;-###,##0.00;0.00", any other order the dollar pattern.
    // Raises platform::OutOfBoundsException for a stored code without a symbol (nothing is kept then).
    std::string currencyFormatString();
};

}  // namespace FileFormatV33
