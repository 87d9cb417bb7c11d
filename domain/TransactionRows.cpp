/*
 * Keeps a register's rows as object IDs and turns them into transactions only when asked, loading
 * kLoadBlock rows at a time through the weakly held object context. After a save the rows are
 * brought up to date in place instead of rerunning the whole query.
 * transactionRowsForAccountWithRequest builds the rows from two store queries.
 * patchTransactionRows later edits the same ids_ and sum_ directly, and then calls
 * forgetBlocksFrom. at() and the patch share loadedBlocks_, which must be cleared from the first
 * changed row on so that at() reads those blocks again.
 */
#include "domain/TransactionRows.h"

#include <algorithm>
#include <unordered_map>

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
    // The entity description is looked up once here, and every block load in at() reuses it.
    entity_ =
        platform::require(store->model, "The store has no model.")->entityDescriptionWithName(Transaction::kEntityName);
}

std::shared_ptr<Transaction> PWKTransactionRows::at(int64_t row) const {
    if (row < 0 || row >= int64_t(ids_.size())) return nullptr;
    auto context = context_.lock();
    if (!context) return nullptr;
    // For example, row 130 lies in block 2, which covers indices 128 to 191. The last block may be
    // shorter: with 150 IDs, block 2 reads 22 IDs, hence the min.
    const size_t block = size_t(row) / kLoadBlock;
    if (!loadedBlocks_[block]) {
        const auto first = ids_.begin() + ptrdiff_t(block * kLoadBlock);
        context->loadObjectsWithObjectIDs(
            entity_, {first, first + ptrdiff_t(std::min(kLoadBlock, ids_.size() - block * kLoadBlock))});
        loadedBlocks_[block] = true;
    }
    return std::dynamic_pointer_cast<Transaction>(context->objectWithObjectID(entity_, ids_[size_t(row)]));
}

void PWKTransactionRows::forgetBlocksFrom(size_t row) {
    const size_t blocks = (ids_.size() + kLoadBlock - 1) / kLoadBlock;
    // The vector is first cut back to the blocks before the one holding the row, then regrown with
    // false to the current block count, which changes when rows were erased or inserted. With 200
    // IDs and row 70, only block 0 stays marked.
    loadedBlocks_.resize(std::min(loadedBlocks_.size(), row / kLoadBlock));
    loadedBlocks_.resize(blocks, false);
}

std::optional<int64_t> PWKTransactionRows::rowOfObjectID(int64_t objectID) const {
    // A linear scan that returns the first match, O(rows).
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

bool patchTransactionRows(PWKTransactionRows& rows, const std::shared_ptr<Account>& account,
                          const std::shared_ptr<PWKTransactionRequest>& request,
                          const PWKSavedChanges::AccountChange& change) {
    platform::require(account, "No account given.");
    platform::require(request, "No transaction request given.");
    // Every check that can return false comes before the first erase, so a false result leaves the
    // rows untouched.
    if (change.tooLarge) return false;
    // This is tested before sortBy, so a save that touched nothing here succeeds even under a
    // custom sort.
    if (change.removed.empty() && change.placed.empty()) return true;
    if (!request->sortBy.empty()) return false;
    auto context = platform::require(account->context(), "The account belongs to no object context.");

    // Where the leaving rows are; a placed transaction among the staying rows means rows older than the save.
    // The few IDs of the change are each looked for in the plain array of IDs, which stays in memory as it is.
    std::vector<int64_t>& ids = rows.ids_;
    std::vector<size_t> leaving;
    for (const auto& [id, amount] : change.removed) {
        // Removed IDs that the rows never showed are skipped.
        if (auto at = std::find(ids.begin(), ids.end(), id); at != ids.end()) leaving.push_back(size_t(at - ids.begin()));
    }
    std::vector<int64_t> placedIDs;
    std::unordered_map<int64_t, std::shared_ptr<Transaction>> placed;
    for (const auto& transaction : change.placed) {
        const int64_t id = transaction->objectID();
        const bool alsoLeaving = std::any_of(change.removed.begin(), change.removed.end(),
                                             [id](const auto& removed) { return removed.first == id; });
        // A placed ID that is also removed is a moved transaction: it is erased and inserted
        // again. A placed ID that is already shown but not removed means the rows predate the
        // save, so they are stale.
        if (!alsoLeaving && std::find(ids.begin(), ids.end(), id) != ids.end()) return false;
        placedIDs.push_back(id);
        placed.emplace(id, transaction);
    }
    // The placed transactions the request shows, in its order; asked before anything changes.
    const std::vector<int64_t> shownPlaced = transactionIDsForAccountWithRequest(account, request, placedIDs);

    // The leaving rows go, back to front, each with the amount the store held.
    std::sort(leaving.begin(), leaving.end());
    // The store's amount from the change is subtracted, not the object's current one, because a
    // save can change the amount. Erasing back to front keeps the smaller indices valid: for IDs
    // [10,11,12,13] with 11 and 13 removed, index 3 goes, then index 1, and firstChanged ends at
    // 1.
    Currency sum = rows.sum_;
    size_t firstChanged = ids.size();
    for (auto at = leaving.rbegin(); at != leaving.rend(); ++at) {
        const int64_t id = ids[*at];
        for (const auto& [removedID, amount] : change.removed) {
            if (removedID == id) {
                sum -= amount;
                break;
            }
        }
        ids.erase(ids.begin() + ptrdiff_t(*at));
        firstChanged = *at;
    }

    // Each shown placed transaction goes in before the first staying row that the register shows after it. The
    // staying rows kept their order, so their positions can be halved; the rows placed already are passed over.
    const auto& store = platform::require(context->coordinator, "The object context has no store coordinator.");
    const auto entity =
        platform::require(store->model, "The store has no model.")->entityDescriptionWithName(Transaction::kEntityName);
    // Only the probed rows are fetched, about log2(rows) per insertion.
    auto positionOf = [&](int64_t id) {
        auto transaction = std::dynamic_pointer_cast<Transaction>(context->objectWithObjectID(entity, id));
        return platform::require(transaction, "A row is no transaction.")->sortOrder();
    };
    const bool ascending = request->ascending;
    // This flips for descending registers, so a single binary search serves both orders.
    auto showsBefore = [ascending](int64_t a, int64_t b) { return ascending ? a < b : a > b; };
    size_t from = 0;
    // shownPlaced is in display order, so each insertion lands after the previous one. from then
    // skips past it.
    for (int64_t id : shownPlaced) {
        const auto& transaction = placed.at(id);
        const int64_t position = transaction->sortOrder();
        size_t low = from, high = ids.size();
        // New entries usually go to an end of the register.
        if (low < high && !showsBefore(positionOf(ids[low]), position)) {
            high = low;
        } else if (low < high && showsBefore(positionOf(ids[high - 1]), position)) {
            low = high;
        }
        // This is a lower bound, ending at the first staying row not shown before the position, so
        // ties go before it. For example, ascending positions [5,8,12] and a new 9 give low 2.
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (showsBefore(positionOf(ids[middle]), position)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        ids.insert(ids.begin() + ptrdiff_t(low), id);
        // The placed transaction's current amount is added.
        sum += transaction->amount();
        firstChanged = std::min(firstChanged, low);
        from = low + 1;
    }
    rows.sum_ = sum;
    rows.forgetBlocksFrom(firstChanged);
    return true;
}

}  // namespace Storage
