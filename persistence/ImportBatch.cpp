/*
 * Holds an import's rows and checks every given value or link against the storage model before
 * storing it. addRow looks up the entity. setValue and setLink turn names into the model's
 * descriptions, keep them in the row as raw pointers, and replace an entry already given for the
 * same attribute or relationship. append joins another batch on and shifts that batch's link
 * positions. Every check runs before a row is touched, so a call that throws leaves the batch as
 * it was.
 */
#include "persistence/ImportBatch.h"

#include "platform/Exceptions.h"

namespace OskeraStorage {

using platform::Variant;

// A linear search by name. The returned pointer points into values and is only good until the
// row's values change.
const Variant* ImportBatch::Row::valueOf(const std::string& attributeName) const {
    for (const auto& [attribute, value] : values) {
        if (attribute->name == attributeName) return &value;
    }
    return nullptr;
}

// target is written only when the link is found; otherwise the caller's variable keeps its value.
bool ImportBatch::Row::linkOf(const std::string& relationshipName, Position& target) const {
    for (const auto& [relationship, position] : links) {
        if (relationship->name == relationshipName) {
            target = position;
            return true;
        }
    }
    return false;
}

ImportBatch::Position ImportBatch::addRow(const std::string& entityName) {
    // A batch built without a model cannot take rows. platform::require raises on the missing
    // model before the entity is looked up.
    const auto& model = platform::require(model_, "The import batch has no storage model.");
    const auto& entity = model->entityDescriptionWithName(entityName);
    if (!entity || !entity->objectIDAttribute) {
        throw platform::NilObjectException("No entity named " + entityName + " with an object-ID attribute.");
    }
    // The new row's position is its index, so the first row is 0 and the fifth is 4.
    rows_.push_back(Row{entity, {}, {}});
    return rows_.size() - 1;
}

ImportBatch::Row& ImportBatch::rowAt(Position row) {
    if (row >= rows_.size()) {
        throw platform::OutOfBoundsException("The import batch has no row " + std::to_string(row) + ".");
    }
    return rows_[row];
}

void ImportBatch::setValue(Position position, const std::string& attributeName, Variant value) {
    Row& row = rowAt(position);
    const auto& attribute = row.entity->attributeDescriptionWithName(attributeName);
    // The object-ID attribute is refused, because the save gives each row its ID ahead of the
    // insert.
    if (!attribute || attribute == row.entity->objectIDAttribute) {
        throw platform::NilObjectException("The entity " + row.entity->name + " has no attribute " + attributeName +
                                           " to import.");
    }
    if (!AttributeDescription::verifyValue(value, attribute->type)) {
        throw platform::TypeMismatchException("Invalid type " + std::to_string(value.kindCode()) + " for key " +
                                              attributeName);
    }
    // Entries are matched by description pointer, so giving the same attribute twice keeps the
    // later value in the first entry's place.
    for (auto& [given, held] : row.values) {
        if (given == attribute.get()) {
            held = std::move(value);
            return;
        }
    }
    row.values.emplace_back(attribute.get(), std::move(value));
}

void ImportBatch::setLink(Position position, const std::string& relationshipName, Position target) {
    Row& row = rowAt(position);
    const auto& relationship = row.entity->relationshipDescriptionWithName(relationshipName);
    if (!relationship || relationship->isToMany || !relationship->definesColumn) {
        throw platform::NilObjectException("The entity " + row.entity->name + " has no to-one relationship " +
                                           relationshipName + " to import.");
    }
    Row& other = rowAt(target);
    // The target must be a row of exactly the destination entity. Example: if row 3 is linked to
    // row 0, row 0 must have been added with that entity's name.
    if (other.entity != relationship->destinationEntity()) {
        throw platform::OutOfBoundsException(
            "The row " + std::to_string(target) + " is no " +
            (relationship->destinationEntity() ? relationship->destinationEntity()->name : std::string("entity")) +
            " for " + relationshipName + ".");
    }
    auto inverse = relationship->inverseRelationship();
    link(row, relationship.get(), target);
    // With setLink(3, r, 0) and a to-one inverse of r that defines a column, row 3 holds (r, 0)
    // and row 0 holds (inverse, 3).
    if (inverse && !inverse->isToMany && inverse->definesColumn) link(other, inverse.get(), position);
}

void ImportBatch::link(Row& row, const RelationshipDescription* relationship, Position target) {
    for (auto& [given, position] : row.links) {
        if (given == relationship) {
            position = target;
            return;
        }
    }
    row.links.emplace_back(relationship, target);
}

void ImportBatch::append(ImportBatch&& other) {
    // A batch without a model takes the other batch's model. A batch with a model accepts another
    // batch that has none.
    if (!model_) model_ = other.model_;
    if (other.model_ && other.model_ != model_) {
        throw platform::OutOfBoundsException("The import rows were made for another storage model.");
    }
    const Position offset = rows_.size();
    rows_.reserve(rows_.size() + other.rows_.size());
    for (Row& row : other.rows_) {
        // Links count positions within their own batch. Example: if this batch holds 5 rows, a
        // moved link to row 2 becomes 7.
        for (auto& link : row.links) link.second += offset;
        rows_.push_back(std::move(row));
    }
    other.rows_.clear();
}

}  // namespace OskeraStorage
