#pragma once

#include <memory>
#include <vector>

#include "importing/assistant/ImportFormats.h"
#include "importing/convert/ImportedRecords.h"
#include "importing/csv/CSVDocument.h"
#include "platform/Date.h"

// The CSV kind's check and conversion (its entry of the file kinds registry, importing/assistant/ImportFormats.h).
//
// Rules:
// - the check opens the file as a CSV document and builds its column mapping: the document goes to the session's
//   provider and the mapping to fieldMapping, which sends the assistant to the mapping step. It adds no text of its
//   own, also for a file without rows;
// - the conversion reads every row with the mapping as the user left it and makes one account titled with the file's
//   name (extension included; also an empty account for a file with no row to read, such as a header row alone)
//   holding one transaction a record, in file order: amount with its sign, confirmed on its
//   event date, never posted, the empty memo, the description as read, deposit (mode 1) above zero and withdrawal
//   (mode 2) otherwise, the check number in decimal as its type when not 0, and the moment of the conversion (read
//   once) as created and modified. The bulk writer lays out order, links and balances. The document's warnings follow
//   the texts already listed, each once;
// - neither step touches the context: the conversion leaves its records as the session's pending write.
// Failures: a file that cannot be read as CSV (not text, unreadable, a quoted field not closed) fails the run at
// whichever step meets it: "Nothing was imported.", "Unexpected file format." and the reason, no reader, nothing
// written. A file whose rows were all left out fails the conversion the same way with "Nothing was imported.",
// ImportSupport::kNoTransactions and the document's listing, and no account is made. A conversion without the check's document or mapping raises platform::NilObjectException, which the
// session turns into a failed run.
// A running balance that leaves the range of amounts fails the write: "Nothing was imported." and "Row N: The running
// balance after this record is beyond the range of amounts.", N the row that took it there, numbered as the
// document's row listings are.
namespace ImportSupport {

class CSVConversion {
public:
    // The registry's entry for FileKind::CSV.
    static ImportFormat format();

    static void check(ImportSession& session);
    static void convert(ImportSession& session, FileFormatCSV::Account& document);

    // The account the document's records make; `now` stamps every transaction. The hook is called after each.
    static ImportedAccount accountFor(const std::string& title, const std::vector<FileFormatCSV::Transaction>& records,
                                      const platform::Date& now, const ProgressHook& progress = {});
};

}  // namespace ImportSupport
