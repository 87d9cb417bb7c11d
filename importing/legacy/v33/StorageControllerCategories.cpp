// The version-3.3 controller's categories: the loader with its parent chain, the lists and the write.

#include "importing/legacy/v33/StorageController.h"

#include <mutex>
#include <unordered_set>

#include "importing/legacy/v33/WriteTransaction.h"
#include "platform/Text.h"

namespace FileFormatV33 {

using LegacyDocument::RowReader;
using LegacyDocument::ScopedConnection;
using platform::Variant;

namespace {

// Built once on first use; it selects every field of one category by id.
const std::string& selectCategoryById() {
    static const std::string statement =
        "SELECT " + platform::text::join(Category::db_fields(), ",") + " FROM category WHERE id=? LIMIT 1";
    return statement;
}

// The categories of the ids a statement selects (id first, one bound value), in its order. The ids are read to the
// end before the loader runs its own statements on the same connection; empty when the document cannot be read.
std::vector<std::shared_ptr<Category>> categoriesSelectedBy(StorageController& controller, std::string_view statement,
                                                            int64_t value, const Connection& db) {
    ScopedConnection database(controller, db);
    if (!database) return {};
    auto rows = database->selectSQL(statement, {Variant(value)});
    if (!rows || database->error()) return {};
    std::vector<int64_t> ids;
    // The error is checked again after stepping, because a read can fail partway through the rows.
    for (; !rows->eof(); rows->moveNext()) ids.push_back(rows->valueAt(1).toInt64());
    if (database->error()) return {};
    rows.reset();
    std::vector<std::shared_ptr<Category>> categories;
    // Each id goes through the cached loader, so a category already loaded comes back as the same
    // object.
    for (int64_t id : ids) categories.push_back(controller.categoryWithCategoryID(id, database.get()));
    return categories;
}

}  // namespace

// One category with id 0 is shared by the whole process; the mutex guards both its creation and
// its storage assignment.
std::shared_ptr<Category> StorageController::noCategory() {
    static std::mutex mutex;
    static std::shared_ptr<Category> none;
    std::lock_guard lock(mutex);
    if (!none) {
        none = platform::make<Category>();
        none->id = 0;
    }
    // The controller that first asked, while it lives; after it, the one asking now.
    if (!none->storage()) none->setStorage(selfAs<StorageController>());
    return none;
}

std::shared_ptr<Category> StorageController::categoryWithCategoryID(int64_t id, const Connection& db) {
    // The cache is checked first, so a category is read from the document at most once while it
    // stays cached.
    if (auto cached = categoryCache_.objectForID(id)) return cached;
    if (id == 0) return categoryCache_.putObject(noCategory(), 0);
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    auto statement = database->prepare(selectCategoryById());
    if (!statement) raiseDamaged(Category::kTable, *database);

    // Reads up the parent chain until it reaches a category already loaded, id 0 or a parent without a row; the
    // categories read are then linked and cached from the top down, so each enters the cache with its whole chain.
    struct Loaded {
        int64_t id;
        std::shared_ptr<Category> category;
    };
    std::vector<Loaded> chain;
    std::unordered_set<int64_t> met;
    std::shared_ptr<Category> top;
    for (int64_t next = id;;) {
        // An id meets the set only after its category was pushed, so the chain is never empty
        // here. For example, 5 with parent 7 and 7 with parent 5 gives the chain [5, 7]: the error
        // names row 7, and 7 gets the shared empty category as its parent.
        if (met.count(next) != 0) {
            const int64_t last = chain.back().id;
            errors.push_back("The document \"" + documentName() + "\": table \"category\", row " +
                             std::to_string(last) + ": Parent categories form a loop; the category is read without a "
                             "parent.");
            top = noCategory();
            break;
        }
        // A cached ancestor ends the walk, and the new categories hang below it.
        if (auto cached = categoryCache_.objectForID(next)) {
            top = cached;
            break;
        }
        if (next == 0) {
            top = categoryCache_.putObject(noCategory(), 0);
            break;
        }
        // The one prepared statement is rebound for each ancestor instead of being prepared again.
        statement->bind(0, Variant(next), platform::BindType::Int64);
        auto rows = statement->select();
        if (!rows || database->error()) raiseDamaged(Category::kTable, *database);
        if (rows->eof()) {
            // Only the requested id itself being absent yields null. A missing ancestor instead
            // leaves top null, so the highest category read ends up with a null parent.
            if (chain.empty()) return nullptr;
            break;  // the parent has no row: the category has none
        }
        auto category = platform::make<Category>();
        category->setStorage(selfAs<StorageController>());
        RowReader reader(*rows, std::string(Category::kTable), readProblems());
        // The parent id is taken before the record is handed to the category, and it drives the
        // next step of the walk.
        const int64_t parentId = reader.int64("parent_id");
        category->initWithDatabaseRecord(reader);
        chain.push_back({next, std::move(category)});
        met.insert(next);
        next = parentId;
    }
    // The walk runs from the highest category read down to the requested one, so each category is
    // linked and cached after its parent. For example, with the chain [12, 4], category 4 gets top
    // as its parent and is cached, then 12 gets 4.
    for (size_t i = chain.size(); i-- > 0;) {
        chain[i].category->parent = i + 1 < chain.size() ? chain[i + 1].category : top;
        categoryCache_.putObject(chain[i].category, chain[i].id);
    }
    // The first entry is always the requested id.
    return chain.front().category;
}

std::vector<std::shared_ptr<Category>> StorageController::categoryChildrenForParentCategoryID(int64_t parentId,
                                                                                              const Connection& db) {
    // Children come ordered by label; only the id column is used.
    return categoriesSelectedBy(*this, "SELECT id, label FROM category WHERE parent_id=? ORDER BY label ASC", parentId,
                                db);
}

std::vector<std::shared_ptr<Category>> StorageController::rootCategories() {
    // Roots are the categories whose type equals the root type, ordered by label.
    return categoriesSelectedBy(*this, "SELECT id, label FROM category WHERE type=? ORDER BY label ASC",
                                Category::kRootType, nullptr);
}

std::shared_ptr<Category> StorageController::defaultRootCategory(const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database) return nullptr;
    // Without the option the id is -1, which is then looked up like any other id.
    const int64_t id = LegacyDocument::leadingInteger(GetOption(kDefaultRootCategoryKey, "-1", database.get()));
    return categoryWithCategoryID(id, database.get());
}

void StorageController::UpdateCategory(const std::shared_ptr<Category>& category) {
    platform::require(category, "No category was given to write.");
    WriteTransaction write(*this, nullptr, writeLog(), "a category");
    // The parent is checked before any statement runs, so a category without one writes nothing.
    const int64_t parentId = platform::require(category->parent, "The category has no parent.")->id;
    const platform::Date now = platform::Date::now();

    // For a new category, its id, dates and cache entry are set only after the commit, so a failed
    // insert leaves the object unchanged.
    if (category->id == -1) {
        platform::DatabaseRecord record;
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        LegacyDocument::setStoredText(record, "sync_id", category->syncid);
        LegacyDocument::setStoredText(record, "label", category->label);
        record.setInt64("parent_id", parentId);
        record.setInt64("type", category->type);
        record.setBoolean("tax_deduct", category->taxDeductable);
        if (!write->insertRecord(Category::kTable, record)) write.fail("the insert");
        const int64_t newId = write->lastRowID();
        write.commit();
        category->id = newId;
        category->dateCreated = now;
        category->dateModified = now;
        categoryCache_.putObject(category, newId);
        return;
    }

    const int64_t id = category->id;
    try {
        auto rows = write->selectSQL(selectCategoryById(), {Variant(id)});
        if (!rows || write->error()) write.fail("the lookup");
        // A category that has an id but no row throws, after which the handler below drops it from
        // the cache.
        if (rows->eof()) throw platform::NilObjectException("The category's row is missing.");
        category->dateModified = now;
        if (!rows->edit()) write.fail("the edit");
        rows->field("date_modified").setDate(now);
        LegacyDocument::setStoredText(rows->field("sync_id"), category->syncid);
        LegacyDocument::setStoredText(rows->field("label"), category->label);
        rows->field("parent_id").setInt64(parentId);
        rows->field("type").setInt64(category->type);
        rows->field("tax_deduct").setBoolean(category->taxDeductable);
        if (!rows->update()) write.fail("the update");
        write.commit();
    } catch (...) {
        // Any failure removes the cached category so that the next lookup rereads the document,
        // and the exception is then rethrown unchanged.
        categoryCache_.removeObject(id);
        throw;
    }
}

}  // namespace FileFormatV33
