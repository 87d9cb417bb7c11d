#include "domain/Suggestions.h"

#include <algorithm>
#include <limits>

#include "domain/AttributeKeys.h"
#include "domain/FetchSupport.h"
#include "platform/Date.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

using platform::Variant;

std::shared_ptr<PWKDescriptionRequest> PWKDescriptionRequest::copy() const {
    auto request = platform::make<PWKDescriptionRequest>();
    request->checkNumberFlag = checkNumberFlag;
    request->depositFlag = depositFlag;
    request->limit = limit;
    request->prefix = prefix;
    request->recentDays = recentDays;
    request->scheduledFlag = scheduledFlag;
    request->transferFlag = transferFlag;
    for (const auto& code : typeCodes) request->typeCodes.push_back(code);
    request->withdrawalFlag = withdrawalFlag;
    return request;
}

namespace Storage {

namespace {

using OskeraStorage::SortDescriptor;
using namespace keys;

const std::vector<std::string> kBuiltInTypeCodes = {"ATM", "BANK", "FEE", "POS"};

// The request one step wider, or null when nothing is left to widen.
std::shared_ptr<PWKDescriptionRequest> widened(const PWKDescriptionRequest& request) {
    auto wider = request.copy();
    if (wider->recentDays > 0) {
        wider->recentDays = wider->recentDays < 2000 ? wider->recentDays * 2 : 0;
    } else if (!wider->typeCodes.empty()) {
        wider->typeCodes.clear();
    } else if (wider->checkNumberFlag) {
        wider->checkNumberFlag = false;
    } else if (wider->withdrawalFlag || wider->depositFlag || wider->scheduledFlag || wider->transferFlag) {
        wider->withdrawalFlag = false;
        wider->depositFlag = false;
        wider->scheduledFlag = false;
        wider->transferFlag = false;
    } else {
        return nullptr;
    }
    return wider;
}

std::vector<std::string> texts(const platform::VariantArray& values) {
    std::vector<std::string> result;
    result.reserve(values.size());
    for (const auto& value : values) result.push_back(value.toText());
    return result;
}

}  // namespace

std::vector<std::string> descriptionsWithRequest(const std::shared_ptr<Account>& account,
                                                 const std::shared_ptr<PWKDescriptionRequest>& request) {
    auto context = detail::contextOf(account);
    platform::require(request, "No description request given.");
    auto fetch = detail::requestFor(context, Transaction::kEntityName);
    fetch->distinctColumnName = kDescription;

    detail::Conditions conditions;
    conditions.add("account = ?", Variant(account));
    if (request->depositFlag && !request->withdrawalFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Deposit)));
    } else if (!request->depositFlag && request->withdrawalFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Withdrawal)));
    } else if (request->transferFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Transfer)));
    }
    if (request->scheduledFlag) conditions.add("scheduledTransaction <> ?", Variant(int64_t(0)));
    if (!request->typeCodes.empty()) {
        std::string clause = "(";
        for (size_t i = 0; i < request->typeCodes.size(); ++i) {
            clause += (i ? " OR " : "") + detail::equalsIgnoringCase(kType);
            conditions.addValue(Variant(request->typeCodes[i]));
        }
        conditions.add(clause + ")");
    }
    if (request->recentDays > 0) {
        platform::Date cutoff = platform::Date::now().addingDays(-request->recentDays);
        conditions.add("eventDate >= ?", Variant(cutoff));
    }
    if (request->checkNumberFlag) conditions.add("CAST( type AS Integer) <> 0");
    if (!platform::text::trim(request->prefix).empty()) {
        conditions.add(detail::startsWithIgnoringCase(kDescription), Variant(request->prefix));
    }
    fetch->predicate = conditions.predicate();
    fetch->sortDescriptors = {SortDescriptor::sortDescriptorWithName(kEventDate, /*ascending=*/false),
                              SortDescriptor::sortDescriptorWithName(kSortOrder, /*ascending=*/false)};
    if (request->limit > 0) fetch->fetchLimit = request->limit;

    std::vector<std::string> descriptions = texts(context->executeFetchRequest(fetch));
    if (!descriptions.empty()) return descriptions;
    auto wider = widened(*request);
    if (!wider) return {};
    return descriptionsWithRequest(account, wider);
}

std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account) {
    return descriptionsWithRequest(account, platform::make<PWKDescriptionRequest>());
}

platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account, const std::string& description) {
    auto context = detail::contextOf(account);
    auto fetch = detail::requestFor(context, Transaction::kEntityName);
    // Equality of the whole text with ASCII letter case ignored; "%" or "_" in a description are ordinary
    // characters, so "50% off" never picks up the amount of "50 % offer" or "5000 off".
    fetch->predicate = OskeraStorage::Predicate::predicateWithFormat(
        "account = ? AND " + detail::equalsIgnoringCase(kDescription), account, description);
    fetch->sortDescriptors = {SortDescriptor::sortDescriptorWithName(kEventDate, /*ascending=*/false),
                              SortDescriptor::sortDescriptorWithName(kSortOrder, /*ascending=*/true)};
    fetch->fetchLimit = 1;
    auto rows = detail::objectsOf<Transaction>(context->executeFetchRequest(fetch));
    return rows.empty() ? platform::Currency() : rows.front()->amount();
}

int64_t nextCheckNumberForAccount(const std::shared_ptr<Account>& account) {
    auto context = detail::contextOf(account);
    auto fetch = detail::requestFor(context, Transaction::kEntityName);
    // The distinct types are enough: the greatest one is found here, by value, not by text order.
    fetch->distinctColumnName = kType;
    fetch->predicate = OskeraStorage::Predicate::predicateWithFormat("account = ? AND CAST(type as integer) != ?",
                                                                     account, int64_t(0));
    int64_t greatest = 0;
    bool found = false;
    for (const auto& type : texts(context->executeFetchRequest(fetch))) {
        int64_t number = platform::parseLeadingInteger(type);
        if (number == 0) continue;
        if (!found || number > greatest) greatest = number;
        found = true;
    }
    if (!found) return 0;
    return greatest == std::numeric_limits<int64_t>::max() ? greatest : greatest + 1;
}

std::vector<std::string> transactionTypes(const std::shared_ptr<Account>& account) {
    auto context = detail::contextOf(account);
    auto fetch = detail::requestFor(context, Transaction::kEntityName);
    fetch->distinctColumnName = kType;
    fetch->predicate = OskeraStorage::Predicate::predicateWithFormat(
        "account = ? AND CAST(type as integer) == ? AND type != ? AND transferSource = ? AND transferDestination = ?",
        account, int64_t(0), std::string(), int64_t(0), int64_t(0));

    // A stored type stands in for the built-in code it matches, whatever its letter case, so the list never
    // offers "ATM" and "atm" side by side.
    std::vector<std::string> remaining = kBuiltInTypeCodes;
    std::vector<std::string> result;
    for (const auto& type : texts(context->executeFetchRequest(fetch))) {
        result.push_back(type);
        auto builtIn = std::find_if(remaining.begin(), remaining.end(), [&type](const std::string& code) {
            return platform::text::equalsIgnoringCase(code, type);
        });
        if (builtIn != remaining.end()) remaining.erase(builtIn);
    }
    result.insert(result.end(), remaining.begin(), remaining.end());
    std::stable_sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        int order = platform::text::compareIgnoringCase(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return result;
}

}  // namespace Storage
