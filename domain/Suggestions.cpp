#include "domain/Suggestions.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "domain/AttributeKeys.h"
#include "domain/FetchSupport.h"
#include "domain/Model.h"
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

// ---- description suggestions ----

// A prefix that more of the account's rows than this begin with is looked for newest first (such a prefix
// usually matches a recent row soon); a rarer one among the rows that begin with it, through the index on the
// lower-cased description. Counting them reads the index alone.
constexpr int64_t kFewRows = 64;

std::string asciiLowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

// The least text above every text that begins with the bytes of the key, or none when there is no such text
// (a key of 0xFF bytes only). Texts compare as their bytes (SQLite's BINARY collation).
std::optional<std::string> successorOfPrefix(std::string key) {
    while (!key.empty() && static_cast<unsigned char>(key.back()) == 0xFF) key.pop_back();
    if (key.empty()) return std::nullopt;
    key.back() = char(static_cast<unsigned char>(key.back()) + 1);
    return key;
}

enum class PrefixForm { Range, Scan };

// The descriptions that begin with the prefix's bytes, ASCII letter case ignored, as a range of the lower-cased
// description.
void addPrefixRange(detail::Conditions& conditions, const std::string& prefix) {
    const std::string key = asciiLowered(prefix);
    conditions.add("lower(" + kDescription + ") >= ?", Variant(key));
    if (auto above = successorOfPrefix(key)) conditions.add("lower(" + kDescription + ") < ?", Variant(*above));
}

// The request's conditions but its date window, and the prefix in the form given: as a range of the lower-cased
// description (which the index answers) or as the same test row by row. Both mean: the description begins with
// the bytes of the prefix, ASCII letter case ignored; a blank prefix adds nothing.
detail::Conditions conditionsOf(const std::shared_ptr<Account>& account, const PWKDescriptionRequest& request,
                                PrefixForm form) {
    detail::Conditions conditions;
    conditions.add("account = ?", Variant(account));
    if (request.depositFlag && !request.withdrawalFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Deposit)));
    } else if (!request.depositFlag && request.withdrawalFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Withdrawal)));
    } else if (request.transferFlag) {
        conditions.add("mode = ?", Variant(int64_t(Transaction::Transfer)));
    }
    if (request.scheduledFlag) conditions.add("scheduledTransaction <> ?", Variant(int64_t(0)));
    if (!request.typeCodes.empty()) {
        std::string clause = "(";
        for (size_t i = 0; i < request.typeCodes.size(); ++i) {
            clause += (i ? " OR " : "") + detail::equalsIgnoringCase(kType);
            conditions.addValue(Variant(request.typeCodes[i]));
        }
        conditions.add(clause + ")");
    }
    if (request.checkNumberFlag) conditions.add("CAST( type AS Integer) <> 0");
    if (!platform::text::trim(request.prefix).empty()) {
        if (form == PrefixForm::Scan) {
            conditions.add(detail::startsWithIgnoringCase(kDescription), Variant(request.prefix));
        } else {
            addPrefixRange(conditions, request.prefix);
        }
    }
    return conditions;
}

// The cutoff of a date window, as the store compares it with the stored dates.
std::string cutoffText(const platform::Date& now, int64_t recentDays) {
    return now.addingDays(-recentDays).sqlDateTime();
}

// Whether a stored date lies in the window of the cutoff: a text at or above it (NULL and numbers never).
bool reaches(const Variant& storedDate, const std::string& cutoff) {
    return storedDate.kind() == platform::VariantKind::Text && storedDate.toText() >= cutoff;
}

std::vector<std::shared_ptr<SortDescriptor>> newestFirst() {
    return {SortDescriptor::sortDescriptorWithName(kEventDate, /*ascending=*/false),
            SortDescriptor::sortDescriptorWithName(kSortOrder, /*ascending=*/false)};
}

// Runs the request's look-ups; counts the statements for the callers that keep count.
class DescriptionSearch {
public:
    DescriptionSearch(const std::shared_ptr<Account>& account, int64_t* statements)
        : account_(account), context_(detail::contextOf(account)), statements_(statements) {}

    std::vector<std::string> run(std::shared_ptr<PWKDescriptionRequest> stage) {
        const platform::Date now = platform::Date::now();
        // The prefix never widens.
        const PrefixForm form = prefixForm(*stage);
        while (stage) {
            // The newest matching row of any date. Every window holds the rows from its cutoff on, so the first
            // window (of the widening) that holds any match is the first that holds this one, and the newest
            // row of that window is this one.
            if (const auto newest = newestMatch(*stage, form)) {
                while (stage->recentDays > 0 && !reaches(newest->eventDate, cutoffText(now, stage->recentDays))) {
                    stage = widened(*stage);
                }
                if (stage->limit == 1) return {newest->description.toText()};
                return descriptionsInWindow(*stage, form, now);
            }
            // Nothing matches at any date: no window would find anything either.
            while (stage->recentDays > 0) stage = widened(*stage);
            stage = widened(*stage);
        }
        return {};
    }

private:
    std::shared_ptr<OskeraStorage::FetchRequest> fetchOf(detail::Conditions conditions) {
        auto fetch = detail::requestFor(context_, Transaction::kEntityName);
        fetch->predicate = conditions.predicate();
        if (statements_) ++*statements_;
        return fetch;
    }

    PrefixForm prefixForm(const PWKDescriptionRequest& request) {
        if (platform::text::trim(request.prefix).empty()) return PrefixForm::Scan;
        detail::Conditions conditions;
        conditions.add("account = ?", Variant(account_));
        addPrefixRange(conditions, request.prefix);
        auto fetch = fetchOf(std::move(conditions));
        fetch->fetchLimit = kFewRows;
        return int64_t(context_->objectIDsForFetchRequest(fetch).size()) < kFewRows ? PrefixForm::Range
                                                                                    : PrefixForm::Scan;
    }

    struct StoredRow {
        Variant description;
        Variant eventDate;
    };
    // The newest matching row, as stored; none when nothing matches.
    std::optional<StoredRow> newestMatch(const PWKDescriptionRequest& request, PrefixForm form) {
        auto fetch = fetchOf(conditionsOf(account_, request, form));
        fetch->sortDescriptors = newestFirst();
        fetch->fetchLimit = 1;
        auto values = context_->storedValuesForFetchRequest(fetch, {kDescription, kEventDate});
        if (values.size() < 2) return std::nullopt;
        return StoredRow{values[0], values[1]};
    }

    // The distinct descriptions of the window's matching rows, each placed by its newest row. Through the
    // description index the window is applied to the rows read (newest first, so the first row before the cutoff
    // ends them), since a date condition would lead SQLite to the date index.
    std::vector<std::string> descriptionsInWindow(const PWKDescriptionRequest& request, PrefixForm form,
                                                  const platform::Date& now) {
        detail::Conditions conditions = conditionsOf(account_, request, form);
        const std::string cutoff = request.recentDays > 0 ? cutoffText(now, request.recentDays) : "";
        if (!cutoff.empty() && form == PrefixForm::Scan) conditions.add("eventDate >= ?", Variant(cutoff));
        auto fetch = fetchOf(std::move(conditions));
        fetch->sortDescriptors = newestFirst();
        const auto values = context_->storedValuesForFetchRequest(fetch, {kDescription, kEventDate});
        std::vector<std::string> result;
        // A description that was never set (NULL) and the empty one are two suggestions, both "".
        std::unordered_set<std::string> seen;
        bool seenNull = false;
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            const Variant& description = values[i];
            if (!cutoff.empty() && !reaches(values[i + 1], cutoff)) break;
            if (description.isNil()) {
                if (std::exchange(seenNull, true)) continue;
            } else if (!seen.insert(description.toText()).second) {
                continue;
            }
            result.push_back(description.toText());
            if (request.limit > 0 && int64_t(result.size()) == request.limit) break;
        }
        return result;
    }

    std::shared_ptr<Account> account_;
    std::shared_ptr<OskeraStorage::ObjectContext> context_;
    int64_t* statements_;
};

std::vector<std::string> searchDescriptions(const std::shared_ptr<Account>& account,
                                            const std::shared_ptr<PWKDescriptionRequest>& request,
                                            int64_t* statements) {
    DescriptionSearch search(account, statements);
    platform::require(request, "No description request given.");
    return search.run(request);
}

// Whether two requests differ at most in their prefixes.
bool sameRestrictions(const PWKDescriptionRequest& a, const PWKDescriptionRequest& b) {
    return a.checkNumberFlag == b.checkNumberFlag && a.depositFlag == b.depositFlag && a.limit == b.limit &&
           a.recentDays == b.recentDays && a.scheduledFlag == b.scheduledFlag && a.transferFlag == b.transferFlag &&
           a.typeCodes == b.typeCodes && a.withdrawalFlag == b.withdrawalFlag;
}

}  // namespace

std::vector<std::string> descriptionsWithRequest(const std::shared_ptr<Account>& account,
                                                 const std::shared_ptr<PWKDescriptionRequest>& request) {
    return searchDescriptions(account, request, nullptr);
}

std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account) {
    return descriptionsWithRequest(account, platform::make<PWKDescriptionRequest>());
}

platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account, const std::string& description) {
    auto context = detail::contextOf(account);
    auto fetch = detail::requestFor(context, Transaction::kEntityName);
    // Equality of the whole text with ASCII letter case ignored; "%" or "_" in a description are ordinary
    // characters, so "50% off" never picks up the amount of "50 % offer" or "5000 off".
    const std::string matching = "account = ? AND " + detail::equalsIgnoringCase(kDescription);
    fetch->predicate = OskeraStorage::Predicate::predicateWithFormat(matching, account, description);
    // Asked newest first, SQLite reads the account's rows by date until one matches: all of them for a
    // description used long ago or never. So the dates of the matching rows come first, through the description
    // index; when they are few, the newest is looked for among the rows of its day alone.
    fetch->fetchLimit = kFewRows;
    const auto dates = context->storedValuesForFetchRequest(fetch, {kEventDate});
    if (dates.empty()) return platform::Currency();
    if (int64_t(dates.size()) < kFewRows) {
        // A text sorts above numbers and NULL, so the greatest text date is the newest day, if any.
        const Variant* newest = nullptr;
        for (const Variant& date : dates) {
            if (date.kind() == platform::VariantKind::Text && (!newest || date.toText() > newest->toText())) {
                newest = &date;
            }
        }
        if (newest) {
            fetch->predicate = OskeraStorage::Predicate::predicateWithFormat(matching + " AND eventDate = ?", account,
                                                                             description, newest->toText());
        }
    }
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
    // The distinct types one at a time, each the least above the one before: every step is a seek in the partial
    // index of the offered types, so a book of many rows and thousands of check numbers costs no more than a
    // small one.
    std::vector<std::string> stored;
    const std::string offered = std::string("account = ? AND ") + kOfferedTypeCondition;
    while (true) {
        auto fetch = detail::requestFor(context, Transaction::kEntityName);
        fetch->predicate = stored.empty() ? OskeraStorage::Predicate::predicateWithFormat(offered, account)
                                          : OskeraStorage::Predicate::predicateWithFormat(offered + " AND type > ?",
                                                                                          account, stored.back());
        fetch->sortDescriptors = {SortDescriptor::sortDescriptorWithName(kType, /*ascending=*/true)};
        fetch->fetchLimit = 1;
        const auto values = context->storedValuesForFetchRequest(fetch, {kType});
        if (values.empty()) break;
        stored.push_back(values.front().toText());
    }

    // A stored type stands in for the built-in code it matches, whatever its letter case, so the list never
    // offers "ATM" and "atm" side by side.
    std::vector<std::string> remaining = kBuiltInTypeCodes;
    std::vector<std::string> result;
    for (const auto& type : stored) {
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

// ---- PWKDescriptionLookup ----

PWKDescriptionLookup::~PWKDescriptionLookup() {
    if (auto context = context_.lock()) context->removeDidSaveObserver(saveObserver_);
}

void PWKDescriptionLookup::forget() {
    kept_.reset();
    answer_.clear();
}

void PWKDescriptionLookup::watchSaves(const std::shared_ptr<Storage::Account>& account) {
    auto context = Storage::detail::contextOf(account);
    if (account_.lock() == account && context_.lock() == context) return;
    if (auto previous = context_.lock()) previous->removeDidSaveObserver(saveObserver_);
    forget();
    account_ = account;
    context_ = context;
    std::weak_ptr<PWKDescriptionLookup> self = selfAs<PWKDescriptionLookup>();
    saveObserver_ = context->addDidSaveObserver([self](const auto&) {
        if (auto lookup = self.lock()) lookup->forget();
    });
}

std::vector<std::string> PWKDescriptionLookup::descriptionsWithRequest(
    const std::shared_ptr<Storage::Account>& account, const std::shared_ptr<PWKDescriptionRequest>& request) {
    platform::require(request, "No description request given.");
    watchSaves(account);
    if (request->limit != 1) return Storage::searchDescriptions(account, request, &statements_);

    // A prefix that goes on from the kept one finds a subset of its rows, at the same step of the widening. The
    // kept description was the newest of them all, so while it still begins with the prefix it is the newest of
    // the subset; and a prefix that found nothing finds nothing when it goes on.
    const std::string lowered = Storage::asciiLowered(request->prefix);
    if (kept_ && Storage::sameRestrictions(*kept_, *request) && lowered.starts_with(kept_->prefix)) {
        if (answer_.empty()) return {};
        if (platform::text::trim(request->prefix).empty() ||
            Storage::asciiLowered(answer_.front()).starts_with(lowered)) {
            return answer_;
        }
    }
    answer_ = Storage::searchDescriptions(account, request, &statements_);
    kept_ = request->copy();
    kept_->prefix = lowered;
    return answer_;
}
