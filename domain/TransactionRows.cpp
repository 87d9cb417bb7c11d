#include "domain/TransactionRows.h"

#include <algorithm>

#include "persistence/ObjectContext.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"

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

}  // namespace Storage
