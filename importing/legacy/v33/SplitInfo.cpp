/*
 * Lists the columns of a version-3.3 split row and fills a split's plain values from that row.
 */
#include "importing/legacy/v33/SplitInfo.h"

namespace FileFormatV33 {

const std::vector<std::string>& SplitInfo::db_fields() {
    static const std::vector<std::string> fields = {"amount",       "category_id",   "description", "id",
                                                    "date_created", "date_modified", "sync_id",     "transaction_id"};
    return fields;
}

void SplitInfo::initWithDatabaseRecord(LegacyDocument::RowReader& row) {
    using LegacyDocument::DateReading;
    // category_id and transaction_id are in the column list but are not read here. The loader
    // turns them into the category and the transaction link.
    amount = row.currency("amount");
    description = row.text("description");
    id = row.int64("id");
    syncid = row.text("sync_id");
    dateCreated = row.date("date_created", DateReading::Plain);
    dateModified = row.date("date_modified", DateReading::Plain);
}

}  // namespace FileFormatV33
