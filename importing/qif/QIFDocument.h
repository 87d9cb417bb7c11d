#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/ImportDates.h"
#include "importing/ImportText.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// A QIF file read into transaction records and messages for the user. Every line starts with a one-character
// code and a line "^" ends a record; of a record only what a checkbook register keeps is taken: date, amount,
// check number or kind, payee, memo and the cleared mark.
//
// Lines end with CR LF, LF or CR, freely mixed, and are numbered from 1. Each line is trimmed; an empty one is
// passed over. Its first character is its letter (compared ignoring case), the rest, trimmed, its value.
//
// Sections: a "!Type:" line starts a section of that type (compared ignoring case). Transactions come only from the
// Bank, Cash, CCard, Oth A and Oth L sections, and from the lines before the first "!Type:" line. The records of any
// other section (Invst, Memorized, Cat, Class, Security, Prices, Bill, Invoice, ...) are counted, not read, and each
// such section holding records is listed once by its "!Type:" line: "Line 7: 2 investment records (!Type:Invst)
// were not imported.". Other "!" lines ("!Option:", "!Clear:") are passed over.
//
// Accounts: an "!Account" line starts an account header block, whose lines are passed over without a message but
// for its first non-empty "N" value (the account's name) and "T" value (its type). The block ends the section before
// it, and ends at its "^" or at the next "!Type:" line. The records after its "^" up to the next "!Type:" line are
// read as a section of its type, listed (when not a transaction section) by the "T" line: "Line 9: 2 investment
// records (TInvst) were not imported."; a block without a "T" line leaves them read as the lines before the first
// "!Type:" line are. The records after the block, up to the next block, its "!Type:" sections included, are that
// account's register: when the transactions taken come from the registers of two accounts or more, one note says so
// after the listed lines, each name once in file order: "The file holds the registers of 2 accounts (Home,
// Checking); their transactions were imported into this one account.". Between "!Option:AutoSwitch" and
// "!Clear:AutoSwitch" the accounts are a list: their blocks are header lines up to the "!Clear:AutoSwitch" line (or
// the "^" after it), which neither end the section before the list nor start a register.
//
// Lines of a record in a transaction section:
//   "C" cleared: posted on the event date     "D" event date                "N" type, the last one counts
//   "P" description in title case, the first "T" amount                    "M" memo, the first
//   "A" address, counted                      "U", "L", "S", "E", "$" passed over
//   "^" ends the record                       any other: "Line N: Unexpected value "X" line type found."
//
// Every date and amount of the file is read before any is converted, so the whole file is read in one order of day
// and month (ImportSupport::DateOrderChoice) and one number form (ImportSupport::NumberFormChoice); their notes
// follow the listed lines. Dates: the shared written forms (ImportSupport::readWrittenDate), then the reader's own
// (tryExtendedParseDate's, in the file's order). A "D" line whose value is empty ("Line N: Missing date value"),
// reads in no form ("Line N: Date in unexpected format: V"), reads only in the other order ("Line N: Date not in the
// file's order of day and month: V") is listed; so is a "T" value in no number form ("Line N: Amount in unexpected
// format: V") or only in the other form of a mixed file ("Line N: Amount in the other number form: V"). The last
// readable "D" and "T" of a record count.
//
// At "^" a record with a memo and no description takes the memo as description (not title case). A record with an
// event date and an amount is accepted, also with an empty description or a zero amount, and gets the event date as
// confirm date. Any other record that had lines is listed by its first line with what it lacked: "Line N: A record
// with no date and an unreadable amount was not imported."; so is a "^" in a transaction section whose record's
// lines all came before the "!Type:" line that started the section, as lacking both. So every record ended by "^"
// is taken, listed by its line, counted in its section's listing, or is an account header. After the listed lines,
// in line order: the note on registers, the notes of order and form, then "N addresse(s) found that were not
// imported." when there were address lines.
//
// Failure behaviour: nothing raises for file content. parse answers false, with no records, no messages and
// failure() saying why, when the file cannot be read as text (ImportSupport::readImportText), when it holds lines
// other than headers but no record ended with "^" (kNoRecordRead: prose, a page of anything else), or when its last
// record has no "^" (kEndsInsideRecord; header lines after the last "^" aside). When records ended but none was
// accepted, parse answers false with kNoTransactions and keeps its messages, which say why. An empty file, or one of
// header lines only, answers true with nothing in it. The progress hook is called after every line and every record;
// an ImportStopped it raises passes through.
namespace FileFormatQIF {

inline constexpr std::string_view kEndsInsideRecord = "The file ends inside a record.";
inline constexpr std::string_view kNoRecordRead = "No QIF record could be read.";
inline constexpr std::string_view kNoTransactions = ImportSupport::kNoTransactions;

struct Account {
    std::string name;  // nothing fills it: the import names the account after the file
};

struct Transaction {
    int64_t line = 0;                          // the record's first line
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
    // belongs to none), so "1/ 5'05" gives 1, 5 and 05; exactly three numbers, month and day (in the file's order),
    // and a year of one or two digits (below 70: 2000 onwards, else 1900s) or four; leading zeros are not
    // counted ("00" and "0005" are 2000 and 2005). writtenDate gives the numbers, tryExtendedParseDate the date
    // month first (month 1-12, a day of that month). At 00:00:00.
    static std::optional<ImportSupport::WrittenDate> writtenDate(std::string_view text);
    static std::optional<platform::Date> tryExtendedParseDate(std::string_view text);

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
