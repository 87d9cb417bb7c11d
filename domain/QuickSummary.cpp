#include "domain/QuickSummary.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "domain/AttributeKeys.h"
#include "domain/FetchSupport.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/Threads.h"

using platform::Currency;

PWKQuickSummaryItem::PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description)
    : account(std::move(account)), description(std::move(description)) {}

PWKQuickSummaryItem::PWKQuickSummaryItem(std::shared_ptr<Storage::Account> account, std::string description,
                                         Figures figures, Loader load)
    : account(std::move(account)),
      description(std::move(description)),
      pending_(Pending{figures, platform::require(std::move(load), "No loader was given to the summary item.")}) {}

void PWKQuickSummaryItem::loadTransactions() const {
    if (!pending_) return;
    transactions_ = pending_->load();
    pending_.reset();
}

void PWKQuickSummaryItem::addTransaction(const std::shared_ptr<Storage::Transaction>& transaction) {
    platform::require(transaction, "No transaction was given to the summary item.");
    loadTransactions();
    transactions_.push_back(transaction);
}

const std::vector<std::shared_ptr<Storage::Transaction>>& PWKQuickSummaryItem::transactions() const {
    loadTransactions();
    return transactions_;
}

int64_t PWKQuickSummaryItem::count() const {
    return pending_ ? pending_->figures.count : int64_t(transactions_.size());
}

Currency PWKQuickSummaryItem::amount() const {
    if (pending_) return pending_->figures.amount;
    Currency sum;
    for (const auto& transaction : transactions_) sum += transaction->amount();
    return sum;
}

Currency PWKQuickSummaryItem::depositAmount() const {
    if (pending_) return pending_->figures.deposits;
    Currency sum;
    for (const auto& transaction : transactions_) {
        const Currency value = transaction->amount();
        if (!value.isNegative() && !value.isZero()) sum += value;
    }
    return sum;
}

Currency PWKQuickSummaryItem::withdrawalAmount() const {
    if (pending_) return pending_->figures.withdrawals;
    Currency sum;
    for (const auto& transaction : transactions_) {
        const Currency value = transaction->amount();
        if (value.isNegative()) sum += value;
    }
    return sum;
}

namespace Storage {

namespace {

using platform::Variant;

// The most descriptions one read of an item's transactions binds; older SQLite builds take at most 999 values in a
// statement.
constexpr size_t kMostDescriptionsPerRead = 500;

// Lets a map of texts be searched with a view of a text, without copying it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

std::shared_ptr<PWKTransactionRequest> requestOver(const std::shared_ptr<PWKDateRange>& range) {
    auto request = std::make_shared<PWKTransactionRequest>();
    request->dateRange = range;
    return request;
}

// The rows that may count: those with a confirm date. Whether a date stored there reads as one, and whether a void
// date does, is decided as affectsBalance decides it.
detail::Conditions confirmedRows() {
    detail::Conditions conditions;
    conditions.add(detail::kConfirmedClause, Variant(""));
    return conditions;
}

// Whether a date column's stored value reads as a date, as the store's objects read it.
bool readsAsDate(const Variant& stored) {
    if (stored.isNil()) return false;
    if (stored.isDate()) return true;
    return stored.isText() ? platform::Date::fromSQL(stored.textView()).has_value()
                           : platform::Date::fromSQL(stored.toText()).has_value();
}

// The descriptions, as written, that one item gathers.
struct Written {
    std::vector<std::string> texts;
    // A transaction without a description (NULL in the store), which reads as the empty text.
    bool none = false;
};

// The text with the ASCII letters in small letters, as SQLite's lower() writes it.
std::string asciiLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return lowered;
}

// The counted transactions of the range written as one of the descriptions with ASCII letter case ignored (which only
// the descriptions of one item match), newest first in register order.
std::vector<std::shared_ptr<Transaction>> countedTransactionsWritten(const std::shared_ptr<Account>& account,
                                                                     const std::shared_ptr<PWKDateRange>& range,
                                                                     const Written& written) {
    auto context = detail::contextOf(account);
    const auto request = requestOver(range);
    // Writings that differ only in ASCII letter case are one value to the description index.
    std::vector<std::string> lowered;
    std::unordered_set<std::string> seen;
    for (const std::string& text : written.texts) {
        std::string key = asciiLower(text);
        if (seen.insert(key).second) lowered.push_back(std::move(key));
    }
    std::vector<std::shared_ptr<Transaction>> found;
    std::unordered_set<const Transaction*> kept;
    auto read = [&](const detail::Conditions& narrowing) {
        auto fetch = detail::fetchForAccountWithRequest(context, account, request, narrowing);
        if (!fetch) return;
        // Sorted below: a fetch in register order would walk the whole chain rather than the description index.
        fetch->sortDescriptors.clear();
        for (auto& transaction : detail::objectsOf<Transaction>(context->executeFetchRequest(fetch))) {
            // Two reads never share a row, unless the store lowers more than ASCII letters.
            if (affectsBalance(transaction) && kept.insert(transaction.get()).second) {
                found.push_back(std::move(transaction));
            }
        }
    };
    for (size_t start = 0; start < lowered.size(); start += kMostDescriptionsPerRead) {
        const size_t end = std::min(lowered.size(), start + kMostDescriptionsPerRead);
        detail::Conditions narrowing = confirmedRows();
        // Spelt as the description index is, so that the store reads only these rows.
        std::string clause = "lower(" + keys::kDescription + ") IN ( ";
        for (size_t i = start; i < end; ++i) {
            clause += i > start ? ", lower(?)" : "lower(?)";
            narrowing.addValue(Variant(lowered[i]));
        }
        narrowing.add(clause + " )");
        read(narrowing);
    }
    if (written.none) {
        detail::Conditions narrowing = confirmedRows();
        narrowing.add(keys::kDescription + " IS NULL");
        read(narrowing);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->sortOrder() > b->sortOrder(); });
    return found;
}

}  // namespace

std::vector<std::shared_ptr<PWKQuickSummaryItem>> quickSummaryItems(const std::shared_ptr<Account>& account,
                                                                    const std::shared_ptr<PWKDateRange>& range) {
    if (!range) return {};
    auto context = detail::contextOf(account);
    auto fetch = detail::fetchForAccountWithRequest(context, account, requestOver(range), confirmedRows());
    if (!fetch) return {};
    // Newest first in register order: the first row of a group gives the item its description. Only the values the
    // figures need are read, and no object is made.
    enum Column : size_t { kDescriptionColumn, kAmountColumn, kConfirmColumn, kVoidColumn, kColumns };
    const platform::VariantArray values = context->storedValuesForFetchRequest(
        fetch, {keys::kDescription, keys::kAmount, keys::kConfirmDate, keys::kVoidDate});

    struct Group {
        std::string key;
        std::string description;
        PWKQuickSummaryItem::Figures figures;
        Written written;
    };
    std::vector<Group> groups;
    // The group of each fold, and of each description as written, so that a description is folded once.
    std::unordered_map<std::string, size_t> groupByKey;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> groupByText;
    std::optional<size_t> groupOfNone;
    for (size_t row = 0; row + kColumns <= values.size(); row += kColumns) {
        platform::yieldToOthers();
        if (!readsAsDate(values[row + kConfirmColumn]) || readsAsDate(values[row + kVoidColumn])) continue;
        const Variant& text = values[row + kDescriptionColumn];
        const bool none = text.isNil();
        // A description stored as something other than text reads as its text, as the transaction reads it.
        std::string converted = text.isText() || none ? std::string() : text.toText();
        const std::string_view description = text.isText() ? text.textView() : std::string_view(converted);
        size_t index = 0;
        if (none && groupOfNone) {
            index = *groupOfNone;
        } else if (auto known = none ? groupByText.end() : groupByText.find(description); known != groupByText.end()) {
            index = known->second;
        } else {
            auto [found, inserted] = groupByKey.try_emplace(platform::text::fold(description), groups.size());
            if (inserted) groups.push_back({found->first, std::string(description), {}, {}});
            index = found->second;
            if (none) {
                groupOfNone = index;
                groups[index].written.none = true;
            } else {
                groupByText.emplace(description, index);
                groups[index].written.texts.emplace_back(description);
            }
        }
        PWKQuickSummaryItem::Figures& figures = groups[index].figures;
        const Variant& stored = values[row + kAmountColumn];
        const Currency amount = stored.isNil() ? Currency() : stored.toCurrency();
        ++figures.count;
        figures.amount += amount;
        if (amount.isNegative()) {
            figures.withdrawals += amount;
        } else if (!amount.isZero()) {
            figures.deposits += amount;
        }
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.key < b.key; });

    std::vector<std::shared_ptr<PWKQuickSummaryItem>> items;
    items.reserve(groups.size());
    for (Group& group : groups) {
        auto load = [account, range, written = std::move(group.written)] {
            return countedTransactionsWritten(account, range, written);
        };
        items.push_back(std::make_shared<PWKQuickSummaryItem>(account, std::move(group.description), group.figures,
                                                              std::move(load)));
    }
    return items;
}

PWKQuickSummaryTotals quickSummaryTotals(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items) {
    PWKQuickSummaryTotals totals;
    for (const auto& item : items) {
        totals.balance += item->amount();
        totals.deposits += item->depositAmount();
        totals.withdrawals += item->withdrawalAmount();
    }
    return totals;
}

}  // namespace Storage
