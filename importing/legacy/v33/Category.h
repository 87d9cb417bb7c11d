#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importing/legacy/common/Values.h"
#include "platform/Date.h"
#include "platform/Object.h"

// A category row of a version-3.3 document: a labelled node of the category tree. Made by
// StorageController::categoryWithCategoryID, which sets the controller and the parent and then fills the rest from
// the row. Id 0 stands for no category: one shared object of the whole process (StorageController::noCategory),
// without parent, ends every parent chain.
//
// A category refers to its controller weakly: the shared id-0 object outlives every controller, and a
// process-wide object must not keep a document's controller (and the private copy it may read) alive. The id-0
// object refers to the controller that first asked for it while that one lives, then to the next one asking.
namespace FileFormatV33 {

class StorageController;

class Category : public platform::Object {
public:
    static constexpr std::string_view kTable = "category";
    static constexpr std::string_view kMetaKind = "category";
    // The type of the root categories (rootCategories lists them); a new category starts as kChildType.
    static constexpr int64_t kRootType = 0;
    static constexpr int64_t kChildType = 1;

    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    int64_t id = -1;
    std::string label;
    std::shared_ptr<Category> parent;
    std::string syncid;
    bool taxDeductable = false;
    int64_t type = kChildType;

    // The columns of table category, in the order of its definition.
    static const std::vector<std::string>& db_fields();
    std::string id_to_s() const { return LegacyDocument::idToString(id); }

    // Fills id, label, type, taxDeductable, syncid and the two stamps from the current row; parent and the
    // controller are the loader's.
    void initWithDatabaseRecord(LegacyDocument::RowReader& row);

    // The categories whose parent is this one, by label, through the controller's cache. Raises
    // platform::NilObjectException when the controller is gone.
    std::vector<std::shared_ptr<Category>> children();

    std::shared_ptr<StorageController> storage() const { return storage_.lock(); }
    void setStorage(const std::shared_ptr<StorageController>& controller) { storage_ = controller; }

private:
    std::weak_ptr<StorageController> storage_;
};

}  // namespace FileFormatV33
