#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/convert/ImportedRecords.h"
#include "persistence/ImportBatch.h"
#include "persistence/ObjectContext.h"
#include "persistence/StorageModel.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"

// Turns what a conversion read (ImportedRecords.h) into the rows of the object context's import batch, so that an
// import of any size is written by the next save in one store transaction, one INSERT a row.
//
// Rules: the rows are those the objects' path stores, field for field: inserting the account, its schedules and
// its transactions as objects, then, where the account asks for it, Storage::UpdateAccount,
// Storage::UpdateScheduledTransaction on each schedule and Storage::processScheduledTransactions, and at the end
// Storage::repairAccountSortOrder; a transaction's schedule and, after all accounts, the transfers' links set as
// given. A transaction's values go under the attributes of the domain's field map (Storage::forEachGivenValue),
// the one Storage::newTransaction writes through. The chain (day order, positions, links, running balances, first
// and last) and the posting of due schedules come from the domain's value-level rules (Storage::layOutChain,
// Storage::postDueOccurrences), which those operations use as well. Accounts follow each other in the batch in the
// order given; within one, the account, its schedules, its transactions and then the posted occurrences, so the
// row IDs are those of the objects' path too.
//
// Threads: rowsFor reads no object context and changes nothing shared, so a conversion's worker can call it; only
// write touches the context, on the thread that owns it.
//
// Failures: a running balance beyond the currency's range raises BalanceBeyondRange, which says which transaction
// (or which schedule's posting) took it there; a schedule or transfer half given by a place that holds none raises
// platform::OutOfBoundsException; nothing is added to the context then. A posting that the objects' path would
// leave out for that reason (it disables the schedule) fails the whole import here instead, so nothing is
// half-imported.
namespace ImportSupport {

// An imported account's running balance leaves the range of amounts. The message names the account; a converter
// that knows where its records came from says so instead (a document's table and row).
class BalanceBeyondRange : public platform::OutOfBoundsException {
public:
    BalanceBeyondRange(size_t account, const std::string& title, std::optional<size_t> transaction,
                       std::optional<size_t> schedule);

    // The account's place in the accounts given.
    size_t account;
    // The place, in the account's transactions, of the one whose amount took the balance out of range; none when
    // it was a posting of the schedule at `schedule`.
    std::optional<size_t> transaction;
    std::optional<size_t> schedule;
};

class BulkWriter {
public:
    // The rows of the accounts for the model's tables. `now` is the import's moment: the stamps, the day an undated
    // transaction gets and the day up to which schedules are posted.
    static OskeraStorage::ImportBatch rowsFor(const std::shared_ptr<OskeraStorage::StorageModel>& model,
                                              const std::vector<ImportedAccount>& accounts, const platform::Date& now,
                                              const std::vector<ImportedTransfer>& transfers = {});
    // rowsFor with the context's model and platform::Date::now(), added to the context's import batch.
    static void write(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                      const std::vector<ImportedAccount>& accounts,
                      const std::vector<ImportedTransfer>& transfers = {});
    // write for a file read record by record (QIF by line, CSV by row) into one account: a running balance out of
    // range raises platform::OutOfBoundsException naming the record by `word` and the number `places` gives the
    // transaction ("Line 7: The running balance after this record is beyond the range of amounts.", "Row 4: ...");
    // a transaction `places` does not cover, or a schedule's posting, keeps the account's own text.
    static void writeNamingRecords(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                   const std::vector<ImportedAccount>& accounts, std::string_view word,
                                   const std::vector<int64_t>& places);
};

}  // namespace ImportSupport
