#pragma once

#include <string>
#include <string_view>

#include "importing/legacy/common/TransactionChain.h"
#include "platform/Exceptions.h"

// One top-level write of the version-3.3 controller that names what it writes in its failures: the shared
// LegacyDocument::WriteScope (on a connection of its own one SQLite transaction, rolled back unless commit() ran,
// after which the write log makes the caches forget what the write noted; on the caller's connection nothing: the
// caller commits or rolls back). Failures raise platform::NilObjectException saying what could not be written;
// a document that cannot be opened is one of them.
namespace FileFormatV33 {

class WriteTransaction {
public:
    WriteTransaction(LegacyDocument::ControllerBase& controller, const LegacyDocument::Connection& given,
                     LegacyDocument::WriteLog* log, std::string what)
        : scope_(controller, given, log), what_(std::move(what)) {
        if (!scope_) throw platform::NilObjectException("The document could not be opened: " + what_ + ".");
    }

    platform::Database* operator->() const { return scope_.operator->(); }
    const LegacyDocument::Connection& get() const { return scope_.get(); }
    bool isOwn() const { return scope_.isOwn(); }

    // Raises, naming what was being written, with the write left to be rolled back.
    [[noreturn]] void fail(std::string_view step) const {
        throw platform::NilObjectException("The document refused " + std::string(step) + ": " + what_ + ".");
    }
    // Commits an own connection; nothing on the caller's.
    void commit() { scope_.commit(); }

private:
    LegacyDocument::WriteScope scope_;
    std::string what_;
};

}  // namespace FileFormatV33
