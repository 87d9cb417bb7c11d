#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importing/ImportText.h"
#include "importing/csv/CSVParser.h"
#include "importing/csv/FieldMappingSetup.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// The CSV file under import. Two passes over the file, each with its own reader (CSVParser, header mode off,
// columns by position from 1):
// - createMapping, during the file check: one mapping entry per column of the first row, every kind None (the
//   user chooses them), and samples of the non-empty values of the first rows, read until every column with
//   values has five or the file ends. The rest of the file is read through too, so a quoted field left open
//   anywhere is found at the check.
// - parse, during the conversion: one record per row with the mapping the user chose, and warnings. It reads the
//   file once, keeping the mapped values of every row, and weighs all of its dates and amounts before converting
//   any: the whole file is read in one order of day and month (ImportSupport::DateOrderChoice) and one number form
//   (ImportSupport::NumberFormChoice), whose notes follow the row listings.
//
// Values (parse):
// - "Event Date": ImportSupport::readWrittenDate in the file's order. An empty value, and every row when no column is
//   mapped as "Event Date", gets the run's date and time (read once per pass) and "Some dates were missing, used
//   current date". A value in no date form drops the row, listed as "Row N: Date in unexpected format: V", one that
//   reads only in the other order as "Row N: Date not in the file's order of day and month: V"; both add "Bad date
//   formats found".
// - "Amount", "Deposit Amount": ImportSupport::NumberFormChoice in the file's form (grouping, currency sign,
//   parentheses); "Withdrawal Amount" is the same turned negative (-|v|). A value in no number form drops the row,
//   listed as "Row N: Amount in unexpected format: V", one in the other form of a mixed file as "Row N: Amount in
//   the other number form: V".
// - The row's amount, from all of its amount columns together (any number of each of the three kinds, in any
//   order): the one value that is not zero, so banks that write 0.00 in the unused one of a withdrawal and a deposit
//   column read right; an empty or zero value never replaces another. Zero or empty in every column gives 0. More
//   than one value that is not zero drops the row, listed as "Row N: Amounts in more than one column: V and W".
//   Then reversed when the mapping inverts amounts. A row whose amount columns are all empty, one of them an
//   "Amount", adds "Some entries did not have amount entered"; empty deposit and withdrawal columns add nothing.
// - "Check Number": a whole-text C-locale number, cut to its whole part (0012 is 12, 12.7 is 12); anything else
//   keeps 0 and adds "Found non-numeric check number entries".
// - "Description": the value as read.
// Rows are numbered from 1 as the reader gives them, a skipped first row included. A row whose fields are all
// empty after trimming gives no record and no warning. Several columns of one other kind set the record in column
// order, the last wins. The warnings of the flags come after the row listings, each once, in the order
// "Some mapped fields not supported", "Bad date formats found", "Some dates were missing, used current date",
// "Some entries did not have amount entered", "Found non-numeric check number entries". The progress hook of parse is
// called once a row in each of its two rounds.
//
// Failure behaviour: nothing raises for file content. A file that cannot be read as text, or that holds a
// quoted field with no closing quote (kQuoteNotClosed), makes the pass fail: createMapping gives a set-up
// without columns and parse answers false with no records, and failure() says why; the check lists
// ImportSupport::kUnexpectedFileFormat and that text. A file with rows none of which gave a record (each one listed)
// makes parse answer false with ImportSupport::kNoTransactions, keeping its messages, which say why; a file with no
// row to read (empty, blank rows, or only the skipped first row) answers true with nothing in it. The progress hook
// is called between rows; an ImportStopped it raises passes through.
namespace FileFormatCSV {

inline constexpr std::string_view kQuoteNotClosed = "A quoted field is not closed.";
// A row listing: more than one amount column holds an amount that is not zero.
inline constexpr std::string_view kAmountInSeveralColumns = "Amounts in more than one column: ";

// One row of the file.
struct Transaction {
    platform::Currency amount;                  // above zero a deposit, else a withdrawal
    int64_t checkNumber = 0;                    // 0: none
    std::string description;
    std::optional<platform::Date> eventDate;    // always set on a record parse gives
    int64_t row = 0;                            // the row of the file, from 1
};

class Account {
public:
    using FieldMappingSetup = ImportSupport::FieldMappingSetup;

    explicit Account(std::filesystem::path file) : file(std::move(file)) {}
    // A document on bytes already in memory (the fuzzers), read by the same text rules as a file.
    static Account fromBytes(std::string bytes);

    std::shared_ptr<FieldMappingSetup> createMapping(const ImportSupport::ProgressHook& progress = {});
    bool parse(const FieldMappingSetup& setup, const ImportSupport::ProgressHook& progress = {});

    // Why the last pass failed; empty when it did not.
    const std::string& failure() const { return failure_; }

    std::vector<std::string> errors;
    std::filesystem::path file;
    std::vector<Transaction> transactions;

private:
    std::unique_ptr<CSVParser> openReader();

    std::optional<std::string> bytes_;
    std::string failure_;
};

}  // namespace FileFormatCSV
