#include "importing/legacy/common/WriteScope.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace LegacyDocument {

namespace {
// The own writes in progress on this thread, innermost last: a nested write on the same connection hands its
// forget steps to the write that owns the connection.
thread_local std::vector<WriteScope*> ownWrites;
}  // namespace

WriteScope::WriteScope(ControllerBase& controller, const Connection& given) {
    if (given) {
        db_ = given;
        return;
    }
    Connection own = controller.openDB();
    if (!own || !own->beginTransaction()) return;
    db_ = std::move(own);
    own_ = true;
    ownWrites.push_back(this);
}

WriteScope::~WriteScope() {
    if (own_ && !finished_) rollback();
    if (own_) std::erase(ownWrites, this);
}

void WriteScope::commit() {
    if (!own_ || finished_) return;
    if (!db_->commitTransaction()) {
        const std::string message = "The changes could not be saved (" + db_->errorMessage() + ").";
        rollback();
        throw platform::NilObjectException(message);
    }
    finished_ = true;
    forget_.clear();
}

void WriteScope::rollback() {
    if (!own_ || finished_) return;
    finished_ = true;
    db_->rollbackTransaction();
    // Newest first: an object touched twice gets back what it had before the write.
    for (auto step = forget_.rbegin(); step != forget_.rend(); ++step) (*step)();
    forget_.clear();
}

void WriteScope::onRollback(std::function<void()> forget) {
    if (own_) {
        if (!finished_) forget_.push_back(std::move(forget));
        return;
    }
    for (auto write = ownWrites.rbegin(); write != ownWrites.rend(); ++write) {
        if ((*write)->db_ == db_) {
            (*write)->onRollback(std::move(forget));
            return;
        }
    }
}

}  // namespace LegacyDocument
