#include <string>

#include "remote/answers/SEResponse.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

void fuzzRemoteAnswers(std::string_view bytes) {
    // Each of the three answers read from the same status-200 body: never raises, and either gives its value or
    // says why not, never both.
    auto device = platform::make<SERegisterDeviceResponse>();
    device->initWithAnswer(200, 0, bytes);
    PENWICK_FUZZ_CHECK(device->deviceId.empty() || device->errorMessage.empty());
    auto account = platform::make<SECreatePWKAccountResponse>();
    account->initWithAnswer(200, 0, bytes);
    PENWICK_FUZZ_CHECK(account->accountID.empty() || account->errorMessage.empty());

    // A list keeps only valid records, each with every expected value and an amount the register can hold.
    auto list = platform::make<SEGetTransactionListResponse>();
    list->initWithAnswer(200, 0, bytes);
    for (const auto& record : list->transactions) {
        PENWICK_FUZZ_CHECK(record && record->isValid() && record->missingNodes.empty());
        PENWICK_FUZZ_CHECK(record->amount.raw() >= -platform::Currency::kLargestExactRaw &&
                           record->amount.raw() <= platform::Currency::kLargestExactRaw);
    }
    // A body that could not be read gives nothing; a number that could not be read stays 0.
    PENWICK_FUZZ_CHECK(!list->unreadableBody || (list->transactions.empty() && list->incompleteItems == 0));
    for (const auto& record : list->transactions) {
        for (const std::string& key : record->unreadableNodes) {
            PENWICK_FUZZ_CHECK(key == "amount" ? record->amount.isZero() : record->typeId == 0);
        }
    }
    // Reading is deterministic.
    auto again = platform::make<SEGetTransactionListResponse>();
    again->initWithAnswer(200, 0, bytes);
    PENWICK_FUZZ_CHECK(again->transactions.size() == list->transactions.size());
    PENWICK_FUZZ_CHECK(again->errorMessage == list->errorMessage);
    // Any other status is not read at all.
    auto other = platform::make<SEGetTransactionListResponse>();
    other->initWithAnswer(204, 0, bytes);
    PENWICK_FUZZ_CHECK(other->transactions.empty() && other->errorMessage.empty() && !other->unreadableBody);
}

}  // namespace fuzztargets
