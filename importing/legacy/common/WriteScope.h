#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"

// One top-level write of an older document's controller. Given the caller's connection it only hands that on:
// the caller commits or rolls back. Given none, it opens the controller's own connection and begins a transaction
// on it, so that everything the write does below (every nested call is handed the same connection) lands at once
// with commit(), or not at all: a scope left without commit(), by an exception or an early return, rolls back and
// then runs the forget steps the write registered, so that the caches drop the objects whose rows went back.
namespace LegacyDocument {

class WriteScope {
public:
    WriteScope(ControllerBase& controller, const Connection& given);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // False when the controller's own connection could not be opened (or BEGIN failed).
    explicit operator bool() const { return static_cast<bool>(db_); }
    const Connection& db() const { return db_; }
    bool isOwn() const { return own_; }

    // Commits the own connection's transaction; raises platform::NilObjectException naming what failed when the
    // document refuses. Nothing for the caller's connection.
    void commit();
    // Ends an own write without its changes (the forget steps run). Nothing for the caller's connection.
    void rollback();
    // A step to run when the own write is rolled back. On the caller's connection it goes to the own write that
    // opened that connection, if one is in progress on this thread.
    void onRollback(std::function<void()> forget);

private:
    Connection db_;
    bool own_ = false;
    bool finished_ = false;
    std::vector<std::function<void()>> forget_;
};

}  // namespace LegacyDocument
