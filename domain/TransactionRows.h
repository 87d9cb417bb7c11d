#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "domain/RegisterQuery.h"
#include "domain/SavedChanges.h"
#include "domain/StorageEntities.h"
#include "platform/Currency.h"

class PWKTransactionRows;
namespace Storage {
bool patchTransactionRows(PWKTransactionRows& rows, const std::shared_ptr<Account>& account,
                          const std::shared_ptr<PWKTransactionRequest>& request,
                          const PWKSavedChanges::AccountChange& change);
}  // namespace Storage

// The rows of a register, in display order: the object IDs the register query found, turned into transactions
// only when a row is asked for (ObjectContext::objectWithObjectID hands out the registered object or a fault that
// loads on first use), so a register of 100,000 transactions builds the 30 objects it shows. The first row asked
// for in a block of kLoadBlock rows reads the whole block's rows with one query. Row i is element i. The sum of
// the amounts is added up by the store with the same query. The register, its export, the printed register and
// the reports read the same rows.
//
// The rows hold their object context weakly: once it is gone every row answers null. Making rows of a context
// without a store coordinator or model raises platform::NilObjectException.
class PWKTransactionRows {
public:
    static constexpr size_t kLoadBlock = 64;

    PWKTransactionRows() = default;
    PWKTransactionRows(std::shared_ptr<OskeraStorage::ObjectContext> context, std::vector<int64_t> ids,
                       platform::Currency sum);

    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    // The transaction of the row; null outside the rows.
    std::shared_ptr<Storage::Transaction> at(int64_t row) const;
    int64_t objectIDAt(size_t row) const { return ids_[row]; }
    // The first row of the object ID; nullopt when it is not shown.
    std::optional<int64_t> rowOfObjectID(int64_t objectID) const;
    // Every amount of the rows, void and unconfirmed ones too.
    platform::Currency amountSum() const { return sum_; }
    // The object context the rows were made in; null once it is gone.
    std::shared_ptr<OskeraStorage::ObjectContext> context() const { return context_.lock(); }

private:
    // The patch of a save changes the IDs, the sum and the loaded blocks in place.
    friend bool Storage::patchTransactionRows(PWKTransactionRows&, const std::shared_ptr<Storage::Account>&,
                                              const std::shared_ptr<PWKTransactionRequest>&,
                                              const PWKSavedChanges::AccountChange&);
    // Marks the blocks from the one holding the row on as not read: their rows moved.
    void forgetBlocksFrom(size_t row);

    std::weak_ptr<OskeraStorage::ObjectContext> context_;
    std::shared_ptr<OskeraStorage::EntityDescription> entity_;
    std::vector<int64_t> ids_;
    platform::Currency sum_;
    // The blocks of rows whose objects were read.
    mutable std::vector<bool> loadedBlocks_;
};

namespace Storage {

// The rows of the account's saved transactions that match the request, with their sum: the register query run
// once for the IDs and once for the sum. NilObjectException for a missing account, request or context.
PWKTransactionRows transactionRowsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                        const std::shared_ptr<PWKTransactionRequest>& request);

// Patches the rows the request gave before a save into those it gives after it, from the account's part of the
// save: the rows that went are taken out, those that moved are put back where their request places them, and the
// sum follows. The result equals transactionRowsForAccountWithRequest on the saved store, as long as the rows
// given are what the request gave just before the save. Queries only the moved transactions, and reads the
// positions of about log2(rows) others; the rows are changed in place, so a save into a large register copies
// nothing. False, with the rows untouched, when the change is too large to patch, or when rows move under a
// request that sorts by other keys than the register order (the store orders equal keys).
// NilObjectException for a missing account or request.
bool patchTransactionRows(PWKTransactionRows& rows, const std::shared_ptr<Account>& account,
                          const std::shared_ptr<PWKTransactionRequest>& request,
                          const PWKSavedChanges::AccountChange& change);

}  // namespace Storage
