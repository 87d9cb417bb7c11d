#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/ImportText.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// A QIF file read into transaction records and messages for the user. Every line starts with a one-character
// code and a line "^" ends a record; of a record only what a checkbook register keeps is taken: date, amount,
// check number or kind, payee, memo and the cleared mark.
//
// Lines end with CR LF, LF or CR, freely mixed, and are numbered from 1. Each line is trimmed; an empty one is
// passed over. Its first character is its letter (compared ignoring case), the rest, trimmed, its value:
//   "!" header, passed over        "C" cleared: posted on the event date     "D" event date
//   "N" type, the last one counts  "P" description in title case, the first  "T" amount
//   "M" memo, the first            "A" address, counted                      "U", "L", "S", "E", "$" passed over
//   "^" ends the record            any other: Unexpected value "X" line type found.
// Lines of an account header block act on the current record like any other lines.
//
// Dates: parseImportDate first (ISO, then month/day/year), then tryExtendedParseDate. Amounts: a C-locale number,
// also with "," grouping ("1,234.56"), then the same after the first "$" is removed. A date or amount in no such
// form, and an empty date, is listed with its line ("Line 16: Date in unexpected format: xx/yy") and leaves the
// record without it, so the record is dropped at its "^" unless another line of it is readable.
//
// At "^" a record with a memo and no description takes the memo as description (not title case). It is
// accepted when it has an event date, a description and an amount other than zero, and gets the event date as
// confirm date; any other record is dropped without a message (zero amounts are not transactions). After the
// last line: "N addresse(s) found that were not imported." when there were address lines.
//
// Failure behaviour: nothing raises for file content. parse answers false, with no records, no messages and
// failure() saying why, when the file cannot be read as text (ImportSupport::readImportText), when its last record
// has no "^" (kEndsInsideRecord; header lines after the last "^" aside), or when it is not empty but has no line
// this reader knows (kNoDataRows). An empty file, or one of header lines only, answers true with nothing in it.
// The progress hook is called after every line; an ImportStopped it raises passes through.
namespace FileFormatQIF {

inline constexpr std::string_view kEndsInsideRecord = "The file ends inside a record.";
inline constexpr std::string_view kNoDataRows = "No data rows";

struct Account {
    std::string name;  // nothing fills it: the import names the account after the file
};

struct Transaction {
    platform::Currency amount;                 // signed as written: below zero a withdrawal
    std::optional<platform::Date> confirmDate; // the event date, set when the record is accepted
    std::string description;
    std::optional<platform::Date> eventDate;
    std::string memo;
    std::optional<platform::Date> postedDate;  // the event date when the record has a "C" line
    std::string type;                          // check number or kind, as written
};

class Document {
public:
    explicit Document(std::filesystem::path file) : file(std::move(file)) {}
    // A document on bytes already in memory (the fuzzers), read by the same text rules as a file.
    static Document fromBytes(std::string bytes);

    // Reads the file once into account, transactions and errors; see the rules above.
    bool parse(const ImportSupport::ProgressHook& progress = {});

    // The reader's own date rules: the text cut into runs of digits and runs of other characters (a blank
    // belongs to none), so "1/ 5'05" gives 1, 5 and 05; exactly three numbers, month 1-12, a day of that month,
    // and a year of one or two digits (below 70: 2000 onwards, else 1900s) or four; leading zeros are not
    // counted ("00" and "0005" are 2000 and 2005). At 00:00:00.
    static std::optional<platform::Date> tryExtendedParseDate(std::string_view text);
    // The amount after the first "$" is removed; on success written to amount.
    static bool tryExtendedParseCurrency(std::string_view text, platform::Currency& amount);
    // Both amount rules in turn.
    static std::optional<platform::Currency> parseAmount(std::string_view text);

    const std::string& failure() const { return failure_; }

    std::optional<Account> account;
    std::vector<std::string> errors;
    std::filesystem::path file;
    std::vector<Transaction> transactions;

private:
    std::optional<std::string> bytes_;
    std::string failure_;
};

}  // namespace FileFormatQIF
