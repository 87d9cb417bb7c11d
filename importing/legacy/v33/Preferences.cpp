#include "importing/legacy/v33/Preferences.h"

#include "domain/CurrencyConstants.h"
#include "importing/legacy/v33/RemoteSettings.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Text.h"

namespace FileFormatV33 {

void Preferences::initWithStorageController(const std::shared_ptr<StorageController>& controller) {
    setController(controller);
}

std::string Preferences::currencyFormatString() {
    if (!cacheCurrencyFormatString_.empty()) return cacheCurrencyFormatString_;
    // The symbol is made literal by a backslash before it. Code 0 has no symbol, and a backslash before nothing
    // would make the pattern's own first "#" literal instead.
    const std::string code = CurrencyConstants::SymbolForCode(currencySymbolCode());
    const std::string symbol = code.empty() ? std::string() : "\\" + code;
    const std::string order = currencySymbolOrder();
    std::string pattern;
    if (platform::text::equalsIgnoringCase(order, "none")) {
        pattern = "###,##0.00;-###,##0.00;0.00";
    } else if (platform::text::equalsIgnoringCase(order, "prefix")) {
        pattern = symbol + "###,##0.00;-" + symbol + "###,##0.00;" + symbol + "0.00";
    } else if (platform::text::equalsIgnoringCase(order, "suffix")) {
        pattern = "###,##0.00" + symbol + ";-###,##0.00" + symbol + ";0.00" + symbol;
    } else {
        pattern = "\\$###,##0.00;-\\$###,##0.00;\\$0.00";
    }
    cacheCurrencyFormatString_ = pattern;
    return pattern;
}

void RemoteSettings::initWithStorageController(const std::shared_ptr<StorageController>& controller) {
    setController(controller);
}

}  // namespace FileFormatV33
