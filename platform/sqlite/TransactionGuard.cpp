/*
 * Opens a database transaction for the guard's lifetime and rolls it back on destruction unless
 * commit or rollback has ended it. A failed commit leaves the guard open, so the transaction is
 * still rolled back later.
 */
#include "platform/Sqlite.h"

namespace platform {

TransactionGuard::TransactionGuard(std::shared_ptr<Database> database) : database_(std::move(database)) {
    require(database_, "Cannot begin a transaction without a database.");
    // Throwing here means no destructor runs, so a transaction that never began is never rolled
    // back.
    if (!database_->beginTransaction()) throw DatabaseException(*database_);
}

TransactionGuard::~TransactionGuard() {
    if (open_) database_->rollbackTransaction();
}

bool TransactionGuard::commit() {
    if (!open_) return true;
    if (!database_->commitTransaction()) return false;
    open_ = false;
    return true;
}

void TransactionGuard::rollback() {
    if (!open_) return;
    database_->rollbackTransaction();
    open_ = false;
}

}  // namespace platform
