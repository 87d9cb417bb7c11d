/*
 * Reads a version-3.3 category row into its record and lists the category's children through the
 * controller, which keeps the category cache.
 */
#include "importing/legacy/v33/Category.h"

#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

const std::vector<std::string>& Category::db_fields() {
    static const std::vector<std::string> fields = {"id",        "sync_id", "date_created", "date_modified",
                                                    "label",     "parent_id", "type",       "tax_deduct"};
    return fields;
}

void Category::initWithDatabaseRecord(LegacyDocument::RowReader& row) {
    using LegacyDocument::DateReading;
    // parent_id is not read here; the loader resolves it to the parent object itself.
    id = row.int64("id");
    label = row.text("label");
    type = row.int64("type");
    taxDeductable = row.boolean("tax_deduct");
    syncid = row.text("sync_id");
    dateCreated = row.date("date_created", DateReading::Plain);
    dateModified = row.date("date_modified", DateReading::Plain);
}

std::vector<std::shared_ptr<Category>> Category::children() {
    // The controller is held weakly, so it is locked first. A controller that is gone raises
    // rather than giving an empty list.
    std::shared_ptr<StorageController> controller =
        platform::require(storage(), "The category has no document controller.");
    return controller->categoryChildrenForParentCategoryID(id);
}

}  // namespace FileFormatV33
