// The register query of a version-3.3 document.
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

std::vector<std::shared_ptr<Transaction>> StorageController::transactionsForAccountWithRequest(
    const std::shared_ptr<Account>& account, const std::shared_ptr<TransactionRequest>& request) {
    platform::require(account, "No account to list.");
    platform::require(request, "No request to list by.");
    std::vector<std::shared_ptr<Transaction>> result;
    auto query = LegacyDocument::registerQuery(account->id, *request, Transaction::db_fields());
    if (!query) return result;
    LegacyDocument::ScopedConnection db(*this, nullptr);
    if (!db) return result;
    auto rows = db->selectSQL(query->sql, query->values);
    if (!rows || db->error()) return result;
    // The statement selects every column: a transaction not held yet is made from its own row, on this one
    // connection.
    LegacyDocument::RowReader reader(*rows, std::string(Transaction::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) result.push_back(transactionFromRow(reader, db.get()));
    return result;
}

}  // namespace FileFormatV33
