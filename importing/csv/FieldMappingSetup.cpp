/*
 * Implements the column mapping, kept in two column-ordered maps: fields holds each column's kind
 * and samples its sample texts. The two are filled separately, so a column may appear in one map
 * and not the other.
 */
#include "importing/csv/FieldMappingSetup.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace ImportSupport {

// operator[] inserts or overwrites, so adding a column again drops a kind the user chose.
void FieldMappingSetup::addField(int64_t column) { fields[column] = FieldNameID::None; }

void FieldMappingSetup::addSample(int64_t column, std::string text) { samples[column].push_back(std::move(text)); }

std::string FieldMappingSetup::displayName(FieldNameID kind) {
    switch (kind) {
        case FieldNameID::None: return "";
        case FieldNameID::EventDate: return "Event Date";
        case FieldNameID::Description: return "Description";
        case FieldNameID::Amount: return "Amount";
        case FieldNameID::CheckNumber: return "Check Number";
        case FieldNameID::WithdrawalAmount: return "Withdrawal Amount";
        case FieldNameID::DepositAmount: return "Deposit Amount";
    }
    // Reached only for a value outside the named enumerators, since each case returns.
    return "Unknown";
}

std::vector<FieldMappingSetup::FieldNameID> FieldMappingSetup::fieldNames() {
    return {FieldNameID::None,        FieldNameID::EventDate,     FieldNameID::Description,
            FieldNameID::Amount,      FieldNameID::CheckNumber,   FieldNameID::DepositAmount,
            FieldNameID::WithdrawalAmount};
}

int64_t FieldMappingSetup::fieldIndexAtIndex(int64_t position) const {
    if (position < 0 || position >= fieldCount()) {
        throw platform::OutOfBoundsException("The column mapping has no column at position " +
                                             std::to_string(position) + ".");
    }
    // The map is ordered by column, so its n-th entry is the n-th column in ascending order.
    return std::next(fields.begin(), position)->first;
}

const std::vector<std::string>& FieldMappingSetup::fieldSamples(int64_t column) const {
    // A static empty list lets a column without samples still be answered by reference.
    static const std::vector<std::string> kNone;
    auto found = samples.find(column);
    return found == samples.end() ? kNone : found->second;
}

std::vector<int64_t> FieldMappingSetup::importedFields() const {
    std::vector<int64_t> columns;
    for (const auto& [column, kind] : fields) {
        if (kind != FieldNameID::None) columns.push_back(column);
    }
    return columns;
}

FieldMappingSetup::FieldNameID FieldMappingSetup::selectedFieldName(int64_t column) const {
    auto found = fields.find(column);
    if (found == fields.end()) {
        throw platform::KeyNotFoundException("The column mapping has no column " + std::to_string(column) + ".");
    }
    return found->second;
}

void FieldMappingSetup::setSelectedFieldName(int64_t column, FieldNameID kind) { fields[column] = kind; }

int64_t FieldMappingSetup::sampleCount() const {
    int64_t smallest = 0;
    for (const auto& [column, list] : samples) {
        int64_t n = static_cast<int64_t>(list.size());
        // smallest is 0 only before the first column, so the first list sets it; lists of 3, 5 and
        // 2 samples give 2.
        smallest = smallest > 0 ? std::min(smallest, n) : n;
    }
    return smallest;
}

}  // namespace ImportSupport
