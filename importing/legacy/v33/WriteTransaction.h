#pragma once

#include <string>
#include <string_view>

#include "importing/legacy/common/ControllerBase.h"
#include "platform/Exceptions.h"

// The transaction of one top-level write of the version-3.3 controller. On a connection the write opened itself
// it begins at construction and, unless commit() ran, rolls back at destruction, so a write that fails half way
// leaves the document as it was. On the caller's connection it does nothing: the caller commits or rolls back.
// Failures raise platform::NilObjectException saying what could not be written.
namespace FileFormatV33 {

class WriteTransaction {
public:
    WriteTransaction(LegacyDocument::ScopedConnection& database, std::string what)
        : database_(database), what_(std::move(what)) {
        if (!database_) throw platform::NilObjectException("The document could not be opened: " + what_ + ".");
        if (database_.isOwn() && !database_->beginTransaction())
            throw platform::NilObjectException("The document refused to begin writing: " + what_ + ".");
    }
    ~WriteTransaction() {
        if (database_.isOwn() && !committed_) database_->rollbackTransaction();
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Raises, naming what was being written, with the write left to be rolled back.
    [[noreturn]] void fail(std::string_view step) const {
        throw platform::NilObjectException("The document refused " + std::string(step) + ": " + what_ + ".");
    }
    // Commits an own connection; nothing on the caller's.
    void commit() {
        if (database_.isOwn() && !database_->commitTransaction()) fail("the commit");
        committed_ = true;
    }

private:
    LegacyDocument::ScopedConnection& database_;
    std::string what_;
    bool committed_ = false;
};

}  // namespace FileFormatV33
