#include "domain/TransactionRows.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "persistence/ObjectContext.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"

using platform::Currency;
using Storage::Transaction;

PWKTransactionRows::PWKTransactionRows(std::shared_ptr<OskeraStorage::ObjectContext> context, std::vector<int64_t> ids,
                                       platform::Currency sum)
    : context_(context), ids_(std::move(ids)), sum_(sum), loadedBlocks_((ids_.size() + kLoadBlock - 1) / kLoadBlock) {
    const auto& store =
        platform::require(platform::require(context, "The rows belong to no object context.")->coordinator,
                          "The object context has no store coordinator.");
    entity_ =
        platform::require(store->model, "The store has no model.")->entityDescriptionWithName(Transaction::kEntityName);
}

std::shared_ptr<Transaction> PWKTransactionRows::at(int64_t row) const {
    if (row < 0 || row >= int64_t(ids_.size())) return nullptr;
    auto context = context_.lock();
    if (!context) return nullptr;
    const size_t block = size_t(row) / kLoadBlock;
    if (!loadedBlocks_[block]) {
        const auto first = ids_.begin() + ptrdiff_t(block * kLoadBlock);
        context->loadObjectsWithObjectIDs(
            entity_, {first, first + ptrdiff_t(std::min(kLoadBlock, ids_.size() - block * kLoadBlock))});
        loadedBlocks_[block] = true;
    }
    return std::dynamic_pointer_cast<Transaction>(context->objectWithObjectID(entity_, ids_[size_t(row)]));
}

std::optional<int64_t> PWKTransactionRows::rowOfObjectID(int64_t objectID) const {
    for (size_t row = 0; row < ids_.size(); ++row) {
        if (ids_[row] == objectID) return int64_t(row);
    }
    return std::nullopt;
}

namespace Storage {

PWKTransactionRows transactionRowsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                        const std::shared_ptr<PWKTransactionRequest>& request) {
    auto ids = transactionIDsForAccountWithRequest(account, request);
    auto sum = amountSumForAccountWithRequest(account, request);
    return PWKTransactionRows(account->context(), std::move(ids), sum);
}

std::optional<PWKTransactionRows> patchedTransactionRows(const PWKTransactionRows& rows,
                                                         const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request,
                                                         const PWKSavedChanges::AccountChange& change) {
    platform::require(account, "No account given.");
    platform::require(request, "No transaction request given.");
    if (change.tooLarge) return std::nullopt;
    if (change.removed.empty() && change.placed.empty()) return rows;
    if (!request->sortBy.empty()) return std::nullopt;
    auto context = platform::require(account->context(), "The account belongs to no object context.");

    // The rows that stay, in their order; a placed transaction among them means rows older than the save.
    std::unordered_map<int64_t, Currency> leaving;
    for (const auto& [id, amount] : change.removed) leaving.emplace(id, amount);
    std::vector<int64_t> placedIDs;
    std::unordered_map<int64_t, std::shared_ptr<Transaction>> placed;
    for (const auto& transaction : change.placed) {
        placedIDs.push_back(transaction->objectID());
        placed.emplace(placedIDs.back(), transaction);
    }
    Currency sum = rows.amountSum();
    std::vector<int64_t> kept;
    kept.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        const int64_t id = rows.objectIDAt(row);
        if (auto gone = leaving.find(id); gone != leaving.end()) {
            sum -= gone->second;
            leaving.erase(gone);
        } else if (placed.contains(id)) {
            return std::nullopt;
        } else {
            kept.push_back(id);
        }
    }

    // The moved transactions the request shows, in its order, each merged in before the first staying row that
    // the register shows after it. The staying rows kept their order, so their positions can be halved.
    const auto& store = platform::require(context->coordinator, "The object context has no store coordinator.");
    const auto entity =
        platform::require(store->model, "The store has no model.")->entityDescriptionWithName(Transaction::kEntityName);
    auto positionOf = [&](int64_t id) {
        auto transaction = std::dynamic_pointer_cast<Transaction>(context->objectWithObjectID(entity, id));
        return platform::require(transaction, "A row is no transaction.")->sortOrder();
    };
    const bool ascending = request->ascending;
    auto showsBefore = [ascending](int64_t a, int64_t b) { return ascending ? a < b : a > b; };
    std::vector<int64_t> ids;
    ids.reserve(kept.size() + placedIDs.size());
    size_t from = 0;
    for (int64_t id : transactionIDsForAccountWithRequest(account, request, placedIDs)) {
        const auto& transaction = placed.at(id);
        const int64_t position = transaction->sortOrder();
        size_t low = from, high = kept.size();
        // New entries usually go to an end of the register.
        if (low < high && !showsBefore(positionOf(kept[low]), position)) {
            high = low;
        } else if (low < high && showsBefore(positionOf(kept[high - 1]), position)) {
            low = high;
        }
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (showsBefore(positionOf(kept[middle]), position)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        ids.insert(ids.end(), kept.begin() + ptrdiff_t(from), kept.begin() + ptrdiff_t(low));
        ids.push_back(id);
        sum += transaction->amount();
        from = low;
    }
    ids.insert(ids.end(), kept.begin() + ptrdiff_t(from), kept.end());
    return PWKTransactionRows(context, std::move(ids), sum);
}

}  // namespace Storage
