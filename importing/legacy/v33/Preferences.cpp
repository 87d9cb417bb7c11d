#include "importing/legacy/v33/Preferences.h"

#include "domain/CurrencyConstants.h"
#include "importing/legacy/v33/RemoteSettings.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Text.h"

namespace FileFormatV33 {

namespace {

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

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
    if (sameText(order, "none")) {
        pattern = "###,##0.00;-###,##0.00;0.00";
    } else if (sameText(order, "prefix")) {
        pattern = symbol + "###,##0.00;-" + symbol + "###,##0.00;" + symbol + "0.00";
    } else if (sameText(order, "suffix")) {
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
