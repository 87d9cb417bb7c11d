#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The column mapping of one CSV file under import: for every column of the file the kind of field it feeds, a
// few sample values per column from the top of the file, and two options. The CSV document builds it during the
// file check (FileFormatCSV::Account::createMapping), the mapping step lets the user change kinds and options,
// and the conversion reads it back (FileFormatCSV::Account::parse).
//
// Columns are numbered from 1, as the CSV document numbers them; the model puts no bound on them and validates
// nothing: any kind may be stored for any column, several columns may hold the same kind, and a kind outside
// the known ones is kept (its display name is "Unknown"). Both maps are ordered by column.
//
// Failure behaviour: selectedFieldName of a column that has no entry raises platform::KeyNotFoundException;
// fieldIndexAtIndex outside 0 to fieldCount() - 1 raises platform::OutOfBoundsException. Callers pass only
// columns and positions taken from the model.
//
// Filled on the file-check worker, edited on the main thread, read on the conversion worker, one after the
// other through the import session; it takes no lock.
namespace ImportSupport {

class FieldMappingSetup {
public:
    // The kind a column feeds. The values are those the mapping step tags its menu items with.
    enum class FieldNameID : int64_t {
        None = 0,  // the column is not imported
        EventDate = 1,
        Description = 2,
        Amount = 3,
        CheckNumber = 4,
        WithdrawalAmount = 5,
        DepositAmount = 6,
    };

    std::map<int64_t, FieldNameID> fields;
    // A column has an entry once it has its first sample.
    std::map<int64_t, std::vector<std::string>> samples;
    // The conversion starts at the file's second row (the first is a header).
    bool skipFirstLine = false;
    // The conversion reverses the sign of every value of an amount column.
    bool invertedAmount = false;

    // Enters the column with kind None; a column entered again is reset to None.
    void addField(int64_t column);
    // Appends the text to the column's samples, also an empty text (the document passes only non-empty ones).
    void addSample(int64_t column, std::string text);

    // "", "Event Date", "Description", "Amount", "Check Number", "Withdrawal Amount", "Deposit Amount";
    // "Unknown" for any other value.
    static std::string displayName(FieldNameID kind);
    // The seven kinds in menu order: None, EventDate, Description, Amount, CheckNumber, DepositAmount,
    // WithdrawalAmount.
    static std::vector<FieldNameID> fieldNames();

    // The column at that position (from 0) of the columns in ascending order.
    int64_t fieldIndexAtIndex(int64_t position) const;
    // The column's samples; the stored list itself, an empty list for a column without samples.
    const std::vector<std::string>& fieldSamples(int64_t column) const;
    // The columns whose kind is not None, in ascending order.
    std::vector<int64_t> importedFields() const;
    FieldNameID selectedFieldName(int64_t column) const;
    // Stores the kind for the column, entering the column when it has no entry; no other column changes.
    void setSelectedFieldName(int64_t column, FieldNameID kind);

    int64_t fieldCount() const { return static_cast<int64_t>(fields.size()); }
    // The fewest samples any column with samples holds; 0 when no column has one. The document samples rows
    // until this reaches 5 or the file ends.
    int64_t sampleCount() const;
};

}  // namespace ImportSupport
