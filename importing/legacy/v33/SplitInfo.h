#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importing/legacy/common/Values.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"

// A split row of a version-3.3 document: one part of a transaction with its own amount, category and
// description. Splits are not cached: every listing makes new objects. The loader sets the transaction and the
// category and then fills the rest from the row.
//
// A split refers to its transaction strongly, except while it waits in a new transaction's list of splits not
// stored yet: the transaction holds the split then, and a strong reference both ways would keep an entry that is
// abandoned before it is stored alive for good. Storing the transaction gives its splits the strong reference.
namespace FileFormatV33 {

class Category;
class Transaction;

class SplitInfo : public platform::Object {
public:
    // The split's transaction, held strongly or (waiting in a new transaction) weakly; used like a pointer.
    class TransactionLink {
    public:
        TransactionLink() = default;
        TransactionLink(std::nullptr_t) {}
        TransactionLink(std::shared_ptr<Transaction> transaction) : strong_(std::move(transaction)) {}
        static TransactionLink weak(const std::shared_ptr<Transaction>& transaction) {
            TransactionLink link;
            link.weak_ = transaction;
            return link;
        }

        std::shared_ptr<Transaction> get() const { return strong_ ? strong_ : weak_.lock(); }
        operator std::shared_ptr<Transaction>() const { return get(); }
        Transaction* operator->() const { return get().get(); }
        explicit operator bool() const { return get() != nullptr; }
        bool operator==(const std::shared_ptr<Transaction>& other) const { return get() == other; }

    private:
        std::shared_ptr<Transaction> strong_;
        std::weak_ptr<Transaction> weak_;
    };

    static constexpr std::string_view kTable = "split";
    static constexpr std::string_view kMetaKind = "split";

    platform::Currency amount;
    std::shared_ptr<Category> category;
    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    std::string description;
    int64_t id = -1;
    std::string syncid;
    TransactionLink transaction;

    // The columns of table split that the record reads and writes.
    static const std::vector<std::string>& db_fields();
    std::string id_to_s() const { return LegacyDocument::idToString(id); }

    // Fills amount, description, id, syncid and the two stamps from the current row.
    void initWithDatabaseRecord(LegacyDocument::RowReader& row);
};

}  // namespace FileFormatV33
