#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/v3/Account.h"
#include "platform/Object.h"

// The question of a description suggestion list of a version-3 document (StorageController::descriptionsWithRequest).
namespace FileFormatV3 {

class DescriptionRequest : public platform::Object {
public:
    static constexpr int64_t kDefaultRecentDays = 90;

    std::vector<std::shared_ptr<Account>> accounts;  // empty: every account
    bool checkNumberFlag = false;                    // types that are check numbers only
    bool depositFlag = false;                        // alone: positive amounts only
    int64_t limit = 0;                               // 0 or less: no limit
    std::string prefix;                              // ignored when blank
    int64_t recentDays = kDefaultRecentDays;         // 0 or less: no date limit
    bool scheduledFlag = false;                      // entered from a schedule only
    bool transferFlag = false;                       // false: no transfers; true: transfers only
    std::vector<std::string> typeCodes;              // the type matches one of these
    bool withdrawalFlag = false;                     // alone: negative amounts only

    // A new request with the same fields and lists of its own.
    std::shared_ptr<DescriptionRequest> copy() const {
        auto request = platform::make<DescriptionRequest>();
        request->accounts = accounts;
        request->checkNumberFlag = checkNumberFlag;
        request->depositFlag = depositFlag;
        request->limit = limit;
        request->prefix = prefix;
        request->recentDays = recentDays;
        request->scheduledFlag = scheduledFlag;
        request->transferFlag = transferFlag;
        request->typeCodes = typeCodes;
        request->withdrawalFlag = withdrawalFlag;
        return request;
    }
};

}  // namespace FileFormatV3
