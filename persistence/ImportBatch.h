#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persistence/StorageModel.h"
#include "platform/Variant.h"

namespace OskeraStorage {

// Rows that an import hands to an object context in one piece: new rows of the model's entities given as plain
// values, never as objects, linked to each other by their position in the batch. The context holds one batch
// (ObjectContext::importBatch); it counts in hasChanges, the next save writes it before the context's own
// objects in the same store transaction, and rollback drops it. A batch can be made anywhere (a worker thread)
// and moved into the context afterwards.
//
// Rules:
// - a row's attributes that are not given take the entity's defaults, its to-one links that are not given "no
//   object", as for a new object that never set them;
// - a to-one link names another row of the batch; when its inverse is to-one as well, the other row's inverse
//   is set to this row, as the objects' own upkeep does (a to-many inverse holds no column and needs nothing);
// - the save gives every row its ID ahead (see StoreCoordinator::nextObjectIDForEntity), so each row is one
//   INSERT that holds its links; the rows of one entity take their IDs in batch order.
//
// Failures: a name the entity lacks raises platform::NilObjectException naming it, a value of the wrong type
// platform::TypeMismatchException, a position outside the batch or a link to a row of another entity than the
// relationship's destination platform::OutOfBoundsException; nothing is changed then.
class ImportBatch {
public:
    using Position = size_t;

    struct Row {
        std::shared_ptr<EntityDescription> entity;
        // The given attribute values, each attribute once. The descriptions belong to the batch's model, which the
        // batch keeps.
        std::vector<std::pair<const AttributeDescription*, platform::Variant>> values;
        // The given to-one links, each relationship once, to the position of the linked row.
        std::vector<std::pair<const RelationshipDescription*, Position>> links;

        // The given value of the attribute, or null.
        const platform::Variant* valueOf(const std::string& attributeName) const;
        // Whether the link is given, and where it leads.
        bool linkOf(const std::string& relationshipName, Position& target) const;
    };

    ImportBatch() = default;
    explicit ImportBatch(std::shared_ptr<StorageModel> model) : model_(std::move(model)) {}

    const std::shared_ptr<StorageModel>& model() const { return model_; }
    // A new row of the named entity, with nothing given yet.
    Position addRow(const std::string& entityName);
    void setValue(Position row, const std::string& attributeName, platform::Variant value);
    void setLink(Position row, const std::string& relationshipName, Position target);

    bool empty() const { return rows_.empty(); }
    size_t size() const { return rows_.size(); }
    const std::vector<Row>& rows() const { return rows_; }
    // Moves the other batch's rows to the end of this one, their links shifted with them.
    void append(ImportBatch&& other);
    void clear() { rows_.clear(); }
    // Drops the rows from the position on (rows added by changes that failed).
    void dropRowsFrom(Position first) {
        if (first < rows_.size()) rows_.resize(first);
    }

private:
    Row& rowAt(Position row);
    void link(Row& row, const RelationshipDescription* relationship, Position target);

    std::shared_ptr<StorageModel> model_;
    std::vector<Row> rows_;
};

}  // namespace OskeraStorage
