/*
 * Checks the column-to-kind mapping used when importing CSV. Columns are added by number and kept
 * in ascending order, and each may be given one FieldNameID kind. The kinds have fixed display
 * names in menu order, and the sample values gathered per column decide how many sample rows
 * exist. Lookups of unknown columns and out-of-range positions are expected to throw platform
 * exceptions.
 */
#include <gtest/gtest.h>

#include "importing/csv/FieldMappingSetup.h"
#include "platform/Exceptions.h"

using ImportSupport::FieldMappingSetup;
using Kind = FieldMappingSetup::FieldNameID;

TEST(FieldMappingSetup, ColumnsKindsAndTheirOrder) {
    FieldMappingSetup setup;
    EXPECT_FALSE(setup.skipFirstLine);
    EXPECT_FALSE(setup.invertedAmount);
    // Columns added as 3, 1, 2 come back sorted through fieldIndexAtIndex: position 0 is column 1
    // and position 2 is column 3.
    for (int64_t column : {3, 1, 2}) setup.addField(column);
    EXPECT_EQ(setup.fieldCount(), 3);
    // A newly added column has kind None and so is not among the imported fields.
    EXPECT_TRUE(setup.importedFields().empty());
    EXPECT_EQ(setup.fieldIndexAtIndex(0), 1);
    EXPECT_EQ(setup.fieldIndexAtIndex(2), 3);

    // One kind may feed several columns; choosing it for one leaves the others alone.
    setup.setSelectedFieldName(3, Kind::Amount);
    setup.setSelectedFieldName(2, Kind::Amount);
    EXPECT_EQ(setup.selectedFieldName(2), Kind::Amount);
    EXPECT_EQ(setup.selectedFieldName(3), Kind::Amount);
    EXPECT_EQ(setup.selectedFieldName(1), Kind::None);
    // importedFields lists the columns whose kind is not None, in ascending column order.
    EXPECT_EQ(setup.importedFields(), (std::vector<int64_t>{2, 3}));

    setup.addField(3);  // entered again: back to not imported
    EXPECT_EQ(setup.selectedFieldName(3), Kind::None);
    setup.setSelectedFieldName(9, Kind::EventDate);  // a new column is entered
    // Setting a kind for a column not yet added adds it, raising the count from 3 to 4, whereas
    // selectedFieldName on an unknown column throws.
    EXPECT_EQ(setup.fieldCount(), 4);
    EXPECT_EQ(setup.importedFields(), (std::vector<int64_t>{2, 9}));

    EXPECT_THROW(setup.selectedFieldName(5), platform::KeyNotFoundException);
    // fieldIndexAtIndex is 0-based over the four columns, so 4 and -1 both lie outside.
    EXPECT_THROW(setup.fieldIndexAtIndex(4), platform::OutOfBoundsException);
    EXPECT_THROW(setup.fieldIndexAtIndex(-1), platform::OutOfBoundsException);
}

TEST(FieldMappingSetup, NamesAndMenuOrder) {
    std::vector<std::string> names;
    // fieldNames lists the kinds in menu order, starting with None, whose display name is empty.
    for (Kind kind : FieldMappingSetup::fieldNames()) names.push_back(FieldMappingSetup::displayName(kind));
    EXPECT_EQ(names, (std::vector<std::string>{"", "Event Date", "Description", "Amount", "Check Number",
                                               "Deposit Amount", "Withdrawal Amount"}));
    // Values outside the seven listed kinds, above or below, are named Unknown rather than
    // rejected.
    EXPECT_EQ(FieldMappingSetup::displayName(static_cast<Kind>(7)), "Unknown");
    EXPECT_EQ(FieldMappingSetup::displayName(static_cast<Kind>(-1)), "Unknown");
}

TEST(FieldMappingSetup, SampleCountIsTheFewestOfColumnsWithSamples) {
    FieldMappingSetup setup;
    // With no columns there is nothing to compare and the count is 0.
    EXPECT_EQ(setup.sampleCount(), 0);
    struct {
        int64_t column;
        int count;
    } columns[] = {{1, 5}, {2, 7}, {3, 6}};
    for (auto [column, count] : columns) {
        setup.addField(column);
        for (int i = 0; i < count; ++i) setup.addSample(column, std::to_string(i));
    }
    setup.addField(4);  // a column without values holds nothing up
    // Column 4 has no samples and is skipped, so the least of 5, 7 and 6 is taken.
    EXPECT_EQ(setup.sampleCount(), 5);
    EXPECT_TRUE(setup.fieldSamples(4).empty());
    // fieldSamples returns a reference to the entry in the public samples map, so the two
    // addresses match.
    EXPECT_EQ(&setup.fieldSamples(2), &setup.samples.at(2));  // the stored list, not a copy
    // Samples keep the order they were added in: column 2 received 0 to 6, so the last is 6.
    EXPECT_EQ(setup.fieldSamples(2).back(), "6");
}
