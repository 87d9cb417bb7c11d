#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Object.h"

// What a description field asks for: restrictions on the transactions whose descriptions are suggested.
class PWKDescriptionRequest : public platform::Object {
public:
    // Only checks: transactions whose type reads as a non-zero integer.
    bool checkNumberFlag = false;
    // With withdrawalFlag and transferFlag: deposit alone selects mode 1, withdrawal alone mode 2, otherwise
    // transferFlag selects mode 3; any other combination does not restrict the mode.
    bool depositFlag = false;
    // Most descriptions returned; 0 or less for no limit.
    int64_t limit = 0;
    // Only descriptions that begin with it, every byte literally (ASCII letter case ignored); blank means no
    // restriction.
    std::string prefix;
    // Only transactions dated within this many days before now; 0 or less for no date restriction.
    int64_t recentDays = 90;
    // Only transactions entered by a scheduled transaction.
    bool scheduledFlag = false;
    bool transferFlag = false;
    // Only transactions whose type equals one of these (ASCII letter case ignored).
    std::vector<std::string> typeCodes;
    bool withdrawalFlag = false;

    // A new request with the same values and a list of type codes of its own.
    virtual std::shared_ptr<PWKDescriptionRequest> copy() const;
};

// Suggestions from an account's saved history for the entry screens. Each is one query of the store; nothing
// is changed or cached.
namespace Storage {

// The distinct descriptions of the account's transactions that match the request, newest first. When none
// match, the request is widened one step at a time (the date window doubles up to 2000 days, then goes; then
// the type codes go; then the check-number restriction; then the mode and schedule restrictions) until a
// step finds some or nothing is left to widen. The caller's request is never changed.
std::vector<std::string> descriptionsWithRequest(const std::shared_ptr<Account>& account,
                                                 const std::shared_ptr<PWKDescriptionRequest>& request);
// descriptionsWithRequest with a default request: the descriptions of the last 90 days, or of the first
// wider window that has any.
std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account);
// The signed amount of the newest transaction whose description equals the text (ASCII letter case ignored;
// "%" and "_" are ordinary characters here); of several on that day, the earliest in the register. 0 when
// none matches.
platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account, const std::string& description);
// The greatest check number used in the account plus one (999 and 1000 give 1001); 0 without checks.
int64_t nextCheckNumberForAccount(const std::shared_ptr<Account>& account);
// The type codes for the type field: every type the account used outside transfers that is not a check
// number, and the built-in "ATM", "BANK", "FEE" and "POS", once each, sorted ascending.
std::vector<std::string> transactionTypes(const std::shared_ptr<Account>& account);

}  // namespace Storage
