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
namespace FileFormatV33 {

class Category;
class Transaction;

class SplitInfo : public platform::Object {
public:
    static constexpr std::string_view kTable = "split";
    static constexpr std::string_view kMetaKind = "split";

    platform::Currency amount;
    std::shared_ptr<Category> category;
    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    std::string description;
    int64_t id = -1;
    std::string syncid;
    std::shared_ptr<Transaction> transaction;

    // The columns of table split that the record reads and writes.
    static const std::vector<std::string>& db_fields();
    std::string id_to_s() const { return LegacyDocument::idToString(id); }

    // Fills amount, description, id, syncid and the two stamps from the current row.
    void initWithDatabaseRecord(LegacyDocument::RowReader& row);
};

}  // namespace FileFormatV33
